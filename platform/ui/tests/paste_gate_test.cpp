// The paste gate on every kind of text box and every road a paste takes into one: the
// paste keys, the box's own context menu (offered while the clipboard held text, chosen
// after it changed), a program's own paste, and the X11 middle button. A clipboard that
// holds no text leaves the box as it was, its selection included; text is pasted.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QValidator>
#include <functional>
#include <memory>

#include "platform/ui/paste_gate.h"
#include "platform/ui/tests/clipboard_cases.h"

namespace {

// A box with its own paste rule, as the program's boxes have: it takes text in capitals.
class CCapitalsEdit : public QPlainTextEdit {
 protected:
  void insertFromMimeData(const QMimeData* source) override {
    QMimeData upper;
    upper.setText(source->text().toUpper());
    QPlainTextEdit::insertFromMimeData(&upper);
  }
};

// A spin box that takes any text, so that a paste shows where its text lands. Like every
// spin box it keeps the focus and hands the paste key on to its line edit itself.
class CAnyTextSpinBox : public QAbstractSpinBox {
 protected:
  QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
};

struct Box {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
};

const std::vector<Box>& Boxes() {
  static const std::vector<Box> boxes = {
      {"plain", [] { return std::make_unique<QPlainTextEdit>(); }},
      {"rich", [] { return std::make_unique<QTextEdit>(); }},
      {"line", [] { return std::make_unique<QLineEdit>(); }},
      {"combo",
       [] {
         auto combo = std::make_unique<QComboBox>();
         combo->setEditable(true);
         return combo;
       }},
      {"spin", [] { return std::make_unique<CAnyTextSpinBox>(); }},
      {"own rule", [] { return std::make_unique<CCapitalsEdit>(); }},
  };
  return boxes;
}

QString TextOf(QWidget* box) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
  if (auto* rich = qobject_cast<QTextEdit*>(box)) return rich->toPlainText();
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->currentText();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(box)) return spin->text();
  return QString();
}

// "abc" with the "c" selected.
void Fill(QWidget* box) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
    plain->setPlainText(QStringLiteral("abc"));
    QTextCursor cursor = plain->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    plain->setTextCursor(cursor);
  } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
    rich->setPlainText(QStringLiteral("abc"));
    QTextCursor cursor = rich->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    rich->setTextCursor(cursor);
  } else {
    // A combo or spin box shows its text in a line edit of its own.
    QLineEdit* line = qobject_cast<QLineEdit*>(box);
    if (line == nullptr) line = box->findChild<QLineEdit*>();
    line->setText(QStringLiteral("abc"));
    line->setSelection(2, 1);
  }
}

// Where a multi-line box shows its context menu.
QWidget* MenuTarget(QWidget* box) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->viewport();
  if (auto* rich = qobject_cast<QTextEdit*>(box)) return rich->viewport();
  return box;
}

struct Road {
  const char* name;
  // A line edit's own menu enables its paste item by the clipboard's text and reads that
  // text again when chosen (a read that cannot crash): the gate leaves it to Qt.
  bool multiLineOnly;
  // Pastes into `box` with `kind` on the clipboard.
  std::function<void(QWidget* box, CClipboardCases& cases, ClipboardCase kind)> paste;
};

// The key as the window system delivers it to the focused box: the shortcut question
// first, then the press and the release.
void Press(QWidget* box, int key, Qt::KeyboardModifiers modifiers) {
  box->setFocus();
  QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : box;
  const QString text = key == Qt::Key_V ? QString(QChar(0x16)) : QString();
  QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers, text);
  QApplication::sendEvent(target, &shortcut);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = {
      {"Ctrl+V", false,
       [](QWidget* box, CClipboardCases& cases, ClipboardCase kind) {
         ASSERT_EQ(cases.Offer(kind), QString());
         Press(box, Qt::Key_V, Qt::ControlModifier);
       }},
      {"Shift+Insert", false,
       [](QWidget* box, CClipboardCases& cases, ClipboardCase kind) {
         ASSERT_EQ(cases.Offer(kind), QString());
         Press(box, Qt::Key_Insert, Qt::ShiftModifier);
       }},
      {"context menu", true,
       [](QWidget* box, CClipboardCases& cases, ClipboardCase kind) {
         // Offered while the clipboard held text: the paste item is enabled.
         ASSERT_EQ(cases.Offer(ClipboardCase::text), QString());
         QWidget* target = MenuTarget(box);
         QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
         QApplication::sendEvent(target, &event);
         auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
         ASSERT_NE(menu, nullptr);
         QAction* paste = nullptr;
         for (QAction* action : menu->actions())
           if (action->objectName() == QLatin1String("edit-paste")) paste = action;
         ASSERT_NE(paste, nullptr);
         ASSERT_TRUE(paste->isEnabled());
         ASSERT_EQ(cases.Offer(kind), QString());
         paste->trigger();
         menu->close();
       }},
      {"the program's paste", false,
       [](QWidget* box, CClipboardCases& cases, ClipboardCase kind) {
         ASSERT_EQ(cases.Offer(kind), QString());
         QWidget* target = box;
         if (qobject_cast<QLineEdit*>(box) == nullptr)
           target = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
         if (target == nullptr) target = box;
         EXPECT_EQ(PasteIntoBox(target), kind == ClipboardCase::text);
       }},
  };
  return roads;
}

class PasteGateTest : public ::testing::TestWithParam<ClipboardCase> {
 protected:
  void SetUp() override { InstallPasteGate(); }
  CClipboardCases m_cases;
};

TEST_P(PasteGateTest, EveryRoadIntoEveryBoxPastesTextOnly) {
  const ClipboardCase kind = GetParam();
  for (const Box& kindOfBox : Boxes()) {
    for (const Road& road : Roads()) {
      std::unique_ptr<QWidget> box = kindOfBox.make();
      const bool multiLine = qobject_cast<QPlainTextEdit*>(box.get()) || qobject_cast<QTextEdit*>(box.get());
      if (road.multiLineOnly && !multiLine) continue;
      SCOPED_TRACE(std::string(kindOfBox.name) + " by " + road.name);
      box->resize(200, 80);
      box->show();
      box->activateWindow();
      QApplication::processEvents();
      Fill(box.get());
      road.paste(box.get(), m_cases, kind);
      QApplication::processEvents();
      QString expected = QStringLiteral("abc");
      if (kind == ClipboardCase::text) {
        expected = QStringLiteral("ab") + (dynamic_cast<CCapitalsEdit*>(box.get()) ? kClipboardCaseText.toUpper()
                                                                                     : kClipboardCaseText);
      }
      EXPECT_EQ(TextOf(box.get()), expected);
    }
  }
}

// The X11 selection pastes where the middle button lets go: nothing when nothing is
// selected anywhere (the selection has no owner), the selected text when there is some.
TEST(PasteGateSelection, TheMiddleButtonPastesTheSelectionsTextOnly) {
  if (!QApplication::clipboard()->supportsSelection()) GTEST_SKIP() << "this platform has no selection";
  InstallPasteGate();
  QClipboard* clipboard = QApplication::clipboard();
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "text selected" : "nothing selected");
    clipboard->setText(QStringLiteral("chosen"), QClipboard::Selection);
    if (!selected) clipboard->clear(QClipboard::Selection);
    QApplication::processEvents();
    QPlainTextEdit box;
    box.setPlainText(QStringLiteral("abc"));
    box.resize(200, 80);
    box.show();
    QApplication::processEvents();
    QTest::mouseClick(box.viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(2, 2));
    QApplication::processEvents();
    EXPECT_EQ(box.toPlainText(), selected ? QStringLiteral("chosenabc") : QStringLiteral("abc"));
  }
}

// The one read of bytes in a format: what was offered is read once, and a clipboard
// without them gives nothing.
TEST(PasteGateBytes, ClipboardBytesReadWhatIsOfferedAndNothingElse) {
  CClipboardCases cases;
  for (const ClipboardCase kind : {ClipboardCase::empty, ClipboardCase::image, ClipboardCase::ownerGone,
                                   ClipboardCase::text}) {
    SCOPED_TRACE(ClipboardCaseName(kind));
    ASSERT_EQ(cases.Offer(kind), QString());
    EXPECT_TRUE(ClipboardBytes(QStringLiteral("application/x-ledger-private")).isEmpty());
    EXPECT_EQ(ClipboardTextData() != nullptr, kind == ClipboardCase::text);
  }
  ASSERT_EQ(cases.Offer(ClipboardCase::foreign), QString());
  EXPECT_FALSE(ClipboardBytes(QStringLiteral("application/x-ledger-private")).isEmpty());
  EXPECT_EQ(ClipboardTextData(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Clipboards, PasteGateTest,
                         ::testing::Values(ClipboardCase::empty, ClipboardCase::image, ClipboardCase::foreign,
                                           ClipboardCase::ownerGone, ClipboardCase::text),
                         [](const ::testing::TestParamInfo<ClipboardCase>& info) {
                           return ClipboardCaseName(info.param);
                         });

}  // namespace
