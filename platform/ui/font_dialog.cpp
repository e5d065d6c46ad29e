#include "platform/ui/font_dialog.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/base/lifted_rights.h"
#include "platform/base/string_table.h"
#include "platform/ui/colors.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/font.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

FontDialogHook& CurrentFontDialogHook() {
  static FontDialogHook hook;
  return hook;
}

FontColourDialogHook& CurrentFontColourHook() {
  static FontColourDialogHook hook;
  return hook;
}

void ShowSwatch(QPushButton* button, const QColor& colour) {
  QPixmap swatch(16, 16);
  swatch.fill(colour);
  button->setIcon(QIcon(swatch));
}

// The dialog's owner: the window `parent` lies in, which outlives the views and frames
// inside it that may go while the dialog shows.
QWidget* DialogOwner(QWidget* parent) { return parent != nullptr ? parent->window() : nullptr; }

}  // namespace

BOOL ChooseFont(LOGFONT* font, QWidget* parent) {
  const CSuspendLiftedRights wait("font dialog");
  if (CurrentFontDialogHook()) return CurrentFontDialogHook()(font);
  bool ok = false;
  // A zeroed record (no face, no height) starts the dialog on the default font.
  QFont initial = font->lfFaceName[0] ? LogFontToQFont(*font) : QFont();
  const int dpi = parent ? parent->logicalDpiY() : 96;
  QFont chosen = RunFontDialog(&ok, initial, DialogOwner(parent));
  if (!ok) return FALSE;
  BYTE charSet = font->lfCharSet ? font->lfCharSet : GB2312_CHARSET;
  *font = QFontToLogFont(chosen, charSet, dpi);
  return TRUE;
}

void SetFontDialogHook(FontDialogHook hook) { CurrentFontDialogHook() = std::move(hook); }

void SetFontColourDialogHook(FontColourDialogHook hook) { CurrentFontColourHook() = std::move(hook); }

std::optional<FontChoice> ChooseFontAndColour(const FontChoice& initial, QWidget* parent) {
  const CSuspendLiftedRights wait("font dialog");
  if (CurrentFontColourHook()) return CurrentFontColourHook()(initial);
  const int dpi = parent ? parent->logicalDpiY() : 96;
  QDialog dialog(DialogOwner(parent));
  dialog.setWindowTitle(QFontDialog::tr("Select Font"));
  auto* layout = MakeQtChild<QVBoxLayout>(&dialog);
  auto* fonts = MakeQtChild<QFontDialog>(LogFontToQFont(initial.font));
  fonts->setWindowFlags(Qt::Widget);
  fonts->setOptions(QFontDialog::NoButtons);
  layout->addWidget(fonts);
  QColor colour = ToQColor(initial.colour);
  auto* pick = MakeQtChild<QPushButton>(QColorDialog::tr("Select Color"));
  ShowSwatch(pick, colour);
  layout->addWidget(pick);
  QObject::connect(pick, &QPushButton::clicked, &dialog, [&] {
    QColor chosen = RunColourDialog(colour, &dialog);
    if (!chosen.isValid()) return;
    colour = chosen;
    ShowSwatch(pick, colour);
  });
  auto* buttons = MakeQtChild<QDialogButtonBox>();
  buttons->addButton(ToQString(LoadResString(IDS_BUTTON_OK)), QDialogButtonBox::AcceptRole);
  buttons->addButton(ToQString(LoadResString(IDS_BUTTON_CANCEL)), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (RunModal(dialog, "font dialog") != QDialog::Accepted) return std::nullopt;
  FontChoice choice;
  choice.font = QFontToLogFont(fonts->currentFont(),
                               initial.font.lfCharSet ? initial.font.lfCharSet : GB2312_CHARSET, dpi);
  choice.colour = FromQColor(colour);
  return choice;
}
