#include "platform/ui/font_dialog.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/base/command_unit.h"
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

// What the dialog opens on for `font`: the family it is drawn with (a face the machine
// lacks draws with a substitute, which the dialog's list holds, where the face itself
// would leave the list on another) at its size in points, style and effects.
QFont ShownFont(const LOGFONT& font, int dpi) {
  const QFont drawn = LogFontToQFont(font);
  const QFontInfo info(drawn);
  QFont shown(info.family());
  shown.setPointSizeF(info.pixelSize() * 72.0 / dpi);
  shown.setWeight(drawn.weight());
  shown.setItalic(drawn.italic());
  shown.setUnderline(drawn.underline());
  shown.setStrikeOut(drawn.strikeOut());
  return shown;
}

// The font chosen from `initial`: only what the user changed in the dialog (`offered`
// is what it showed before he acted, `chosen` what it shows at OK) changes, so a choice of
// the colour alone keeps the face name and the exact height, which the dialog's whole
// points would round.
LOGFONT ChosenFont(const LOGFONT& initial, const QFont& offered, const QFont& chosen, int dpi) {
  const BYTE charSet = initial.lfCharSet ? initial.lfCharSet : GB2312_CHARSET;
  // A record without a face had no font to keep: the dialog's font is the choice.
  if (!initial.lfFaceName[0]) return QFontToLogFont(chosen, charSet, dpi);
  LOGFONT font = initial;
  const LOGFONT picked = QFontToLogFont(chosen, charSet, dpi);
  if (chosen.family() != offered.family()) {
    font.SetFaceName(picked.GetFaceName());
    font.lfPitchAndFamily = 0;
  }
  if (chosen.pointSizeF() != offered.pointSizeF()) font.lfHeight = picked.lfHeight;
  if (chosen.weight() != offered.weight()) font.lfWeight = picked.lfWeight;
  if (chosen.italic() != offered.italic()) font.lfItalic = picked.lfItalic;
  if (chosen.underline() != offered.underline()) font.lfUnderline = picked.lfUnderline;
  if (chosen.strikeOut() != offered.strikeOut()) font.lfStrikeOut = picked.lfStrikeOut;
  return font;
}

// The font dialog over `parent`, opened on `initial` (a record without a face opens on the
// default font), with the colour button when `withColour`. The choice, nullopt when
// cancelled.
std::optional<FontChoice> RunFontChoice(const FontChoice& initial, bool withColour, QWidget* parent) {
  const int dpi = parent ? parent->logicalDpiY() : 96;
  QDialog dialog(DialogOwner(parent));
  dialog.setObjectName(QString::fromLatin1(kFontDialogName));
  dialog.setWindowTitle(QFontDialog::tr("Select Font"));
  auto* layout = MakeQtChild<QVBoxLayout>(&dialog);
  auto* fonts = MakeQtChild<QFontDialog>(initial.font.lfFaceName[0] ? ShownFont(initial.font, dpi) : QFont());
  fonts->setWindowFlags(Qt::Widget);
  fonts->setOptions(QFontDialog::NoButtons);
  layout->addWidget(fonts);
  const QFont offered = fonts->currentFont();
  QColor colour = ToQColor(initial.colour);
  if (withColour) {
    auto* pick = MakeQtChild<QPushButton>(QColorDialog::tr("Select Color"));
    ShowSwatch(pick, colour);
    layout->addWidget(pick);
    QObject::connect(pick, &QPushButton::clicked, &dialog, [&dialog, &colour, pick] {
      QColor chosen = RunColourDialog(colour, &dialog);
      if (!chosen.isValid()) return;
      colour = chosen;
      ShowSwatch(pick, colour);
    });
  }
  auto* buttons = MakeQtChild<QDialogButtonBox>();
  buttons->addButton(ToQString(LoadResString(IDS_BUTTON_OK)), QDialogButtonBox::AcceptRole);
  buttons->addButton(ToQString(LoadResString(IDS_BUTTON_CANCEL)), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (RunModal(dialog, "font dialog") != QDialog::Accepted) return std::nullopt;
  FontChoice choice;
  choice.font = ChosenFont(initial.font, offered, fonts->currentFont(), dpi);
  choice.colour = withColour ? FromQColor(colour) : initial.colour;
  return choice;
}

}  // namespace

BOOL ChooseFont(LOGFONT* font, QWidget* parent) {
  const CUserWait user;
  const CSuspendLiftedRights wait("font dialog");
  if (CurrentFontDialogHook()) return CurrentFontDialogHook()(font);
  const std::optional<FontChoice> chosen = RunFontChoice(FontChoice{*font, 0}, false, parent);
  if (!chosen) return FALSE;
  *font = chosen->font;
  return TRUE;
}

void SetFontDialogHook(FontDialogHook hook) { CurrentFontDialogHook() = std::move(hook); }

void SetFontColourDialogHook(FontColourDialogHook hook) { CurrentFontColourHook() = std::move(hook); }

std::optional<FontChoice> ChooseFontAndColour(const FontChoice& initial, QWidget* parent) {
  const CUserWait user;
  const CSuspendLiftedRights wait("font dialog");
  if (CurrentFontColourHook()) return CurrentFontColourHook()(initial);
  return RunFontChoice(initial, true, parent);
}
