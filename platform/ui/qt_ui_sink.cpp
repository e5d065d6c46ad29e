/*
 * Shows message boxes, a text prompt, the wait cursor and status texts through Qt. ShowMessageBox
 * turns the style bits into a list of buttons and an icon, runs the box modally and finds the
 * answer by matching the clicked button's place in that list. CQtUiSink puts the application's
 * name where a caption is empty, and keeps the wait depth and the status bar between calls.
 */
#include "platform/ui/qt_ui_sink.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <vector>

#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/status_bar.h"

namespace {

struct Button {
  int id;
  UINT captionId;
  QMessageBox::ButtonRole role;
};

// The order of the entries matters: the default-button bits of the style count along this list,
// and ShowMessageBox falls back on its first entry. A type not listed here gets a single OK, so
// the list is never empty.
std::vector<Button> ButtonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, IDS_BUTTON_OK, QMessageBox::AcceptRole},
              {IDCANCEL, IDS_BUTTON_CANCEL, QMessageBox::RejectRole}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, IDS_BUTTON_ABORT, QMessageBox::DestructiveRole},
              {IDRETRY, IDS_BUTTON_RETRY, QMessageBox::AcceptRole},
              {IDIGNORE, IDS_BUTTON_IGNORE, QMessageBox::ActionRole}};
    case MB_YESNOCANCEL:
      return {{IDYES, IDS_BUTTON_YES, QMessageBox::YesRole},
              {IDNO, IDS_BUTTON_NO, QMessageBox::NoRole},
              {IDCANCEL, IDS_BUTTON_CANCEL, QMessageBox::RejectRole}};
    case MB_YESNO:
      return {{IDYES, IDS_BUTTON_YES, QMessageBox::YesRole}, {IDNO, IDS_BUTTON_NO, QMessageBox::NoRole}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, IDS_BUTTON_RETRY, QMessageBox::AcceptRole},
              {IDCANCEL, IDS_BUTTON_CANCEL, QMessageBox::RejectRole}};
    default: return {{IDOK, IDS_BUTTON_OK, QMessageBox::AcceptRole}};
  }
}

QMessageBox::Icon IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// A message box in which Esc and the close button do nothing unless the box has an
// escape button (QMessageBox would otherwise pick the "No" button for them).
class CMessageBox : public QMessageBox {
 public:
  explicit CMessageBox(QWidget* parent) : QMessageBox(parent) {}
  bool m_canEscape = false;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // Swallowed here, before QMessageBox can choose a button for the key by itself.
    if (!m_canEscape && e->matches(QKeySequence::Cancel)) return;
    QMessageBox::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    if (!m_canEscape) {
      // An ignored close event leaves the box open, so a question without a Cancel button has to
      // be answered with one of its buttons.
      e->ignore();
      return;
    }
    QMessageBox::closeEvent(e);
  }
};

}  // namespace

// Room for the icon, the buttons and the margins of a window's title bar.
constexpr int kTitleBarButtons = 120;

int ShowMessageBox(QWidget* parent, const CString& text, const CString& caption, UINT style) {
  CMessageBox box(parent ? parent : QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  QString body = ToQString(text);
  // QMessageBox breaks lines at a bare line feed; the carriage returns are dropped.
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  box.setText(body);
  box.setWindowTitle(ToQString(caption));
  box.setIcon(IconOf(style));
  // A box narrower than its title would have the window system cut the title: a spacer
  // keeps room for it and the title bar's buttons.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int titleWidth = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
    // The spacer gets a row of its own below the rest and spans all columns, so it widens the box
    // without moving anything. A title 200 pixels wide asks for 200 + 120 = 320.
    grid->addItem(MakeQtChild<QSpacerItem>(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  std::vector<Button> buttons = ButtonsOf(style);
  // Runs parallel to `buttons`: index i in both is the same button, which the default choice and
  // the search for the answer rely on.
  std::vector<QPushButton*> made;
  QPushButton* escape = nullptr;
  for (const Button& b : buttons) {
    QPushButton* button = box.addButton(ToQString(LoadResString(b.captionId)), b.role);
    button->setObjectName(QString::number(b.id));
    made.push_back(button);
    if (b.id == IDCANCEL) escape = button;
  }
  // A lone OK also serves as the escape button, as there is nothing else to choose.
  if (escape == nullptr && buttons.size() == 1) escape = made.front();
  box.m_canEscape = escape != nullptr;
  box.setEscapeButton(escape);
  // The third-button bit is tested first. The index is then held inside the list: MB_YESNO with
  // MB_DEFBUTTON3 gives 2, which becomes 1, the No button.
  std::size_t def = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
  box.setDefaultButton(made[std::min(def, made.size() - 1)]);
  RunModal(box, "message box");
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (box.clickedButton() == made[i]) return buttons[i].id;
  }
  // Reached when the box ended without a click on one of these buttons; with MB_OKCANCEL the
  // answer is then IDCANCEL.
  return escape
             ? buttons[static_cast<std::size_t>(std::find(made.begin(), made.end(), escape) - made.begin())]
                   .id
             : buttons.front().id;
}

int CQtUiSink::MessageBox(const CString& text, const CString& caption, UINT style) {
  return ShowMessageBox(nullptr, text, caption.IsEmpty() ? m_appName : caption, style);
}

bool CQtUiSink::PromptText(const CString& prompt, const CString& caption, CString& text) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(ToQString(caption.IsEmpty() ? m_appName : caption));
  dialog.setLabelText(ToQString(prompt));
  dialog.setTextValue(ToQString(text));
  dialog.setOkButtonText(ToQString(LoadResString(IDS_BUTTON_OK)));
  dialog.setCancelButtonText(ToQString(LoadResString(IDS_BUTTON_CANCEL)));
  if (RunModal(dialog, "prompt") != QDialog::Accepted) return false;
  // `text` is written only after OK, so a cancelled prompt leaves the caller's value as it was.
  text = FromQString(dialog.textValue());
  return true;
}

void CQtUiSink::BeginWaitCursor() {
  ++m_waitDepth;
  // Qt keeps override cursors on a stack, so each call pushes one and EndWaitCursor must pop
  // exactly one for it.
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtUiSink::EndWaitCursor() {
  // An end without a begin is ignored; it would otherwise pop an override cursor that was set
  // elsewhere.
  if (m_waitDepth == 0) return;
  --m_waitDepth;
  QApplication::restoreOverrideCursor();
}

void CQtUiSink::SetStatusBar(CStatusBar* bar) { m_statusBar = bar; }

void CQtUiSink::SetStatusText(const CString& text) {
  if (m_statusBar) m_statusBar->SetPaneText(0, text);
}
