#include "platform/ui/font_dialog.h"

#include <QFontDialog>

#include "platform/ui/font.h"

namespace {

FontDialogHook& Hook() {
  static FontDialogHook hook;
  return hook;
}

}  // namespace

BOOL ChooseFont(LOGFONT* font, QWidget* parent) {
  if (Hook()) return Hook()(font);
  bool ok = false;
  // A zeroed record (no face, no height) starts the dialog on the default font.
  QFont initial = font->lfFaceName[0] ? LogFontToQFont(*font) : QFont();
  QFont chosen = QFontDialog::getFont(&ok, initial, parent);
  if (!ok) return FALSE;
  BYTE charSet = font->lfCharSet ? font->lfCharSet : GB2312_CHARSET;
  *font = QFontToLogFont(chosen, charSet, parent ? parent->logicalDpiY() : 96);
  return TRUE;
}

void SetFontDialogHook(FontDialogHook hook) { Hook() = std::move(hook); }
