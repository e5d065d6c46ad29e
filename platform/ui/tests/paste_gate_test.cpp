// The paste gate on every kind of text box and every road a paste takes into one: the
// paste keys, the box's context menu (offered while the clipboard held text, chosen after
// it changed), a program's own paste, and the X11 middle button. A clipboard that holds no
// text leaves the box as it was, its selection included; text is pasted.

#include "platform/ui/paste_gate.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>
#include <QValidator>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/ui/clipboard_read.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/tests/clipboard_cases.h"
#include "platform/ui/x11_selection_reader.h"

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

// Where a right click on a box lands: a multi-line box's viewport, a combo box's line edit.
QWidget* MenuTarget(QWidget* box) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->viewport();
  if (auto* rich = qobject_cast<QTextEdit*>(box)) return rich->viewport();
  if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->lineEdit();
  return box;
}

// Right-clicks `box`: its context menu, shown; null when none shows.
QMenu* OpenMenu(QWidget* box) {
  QWidget* target = MenuTarget(box);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(target, &event);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* MenuItem(QMenu* menu, const char* name) {
  for (QAction* action : menu->actions())
    if (action->objectName() == QLatin1String(name)) return action;
  return nullptr;
}

struct Road {
  const char* name;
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
      {"Ctrl+V",
       [](QWidget* box, CClipboardCases& cases, ClipboardCase kind) {
         ASSERT_EQ(cases.Offer(kind), QString());
         Press(box, Qt::Key_V, Qt::ControlModifier);
       }},
      {"Shift+Insert",
       [](QWidget* box, CClipboardCases& cases, ClipboardCase kind) {
         ASSERT_EQ(cases.Offer(kind), QString());
         Press(box, Qt::Key_Insert, Qt::ShiftModifier);
       }},
      {"context menu",
       [](QWidget* box, CClipboardCases& cases, ClipboardCase kind) {
         // Offered while the clipboard held text: the paste item is enabled.
         ASSERT_EQ(cases.Offer(ClipboardCase::text), QString());
         QMenu* menu = OpenMenu(box);
         ASSERT_NE(menu, nullptr);
         QAction* paste = MenuItem(menu, "edit-paste");
         ASSERT_NE(paste, nullptr);
         ASSERT_TRUE(paste->isEnabled());
         ASSERT_EQ(cases.Offer(kind), QString());
         paste->trigger();
         menu->close();
       }},
      {"the program's paste",
       [](QWidget* box, CClipboardCases& cases, ClipboardCase kind) {
         ASSERT_EQ(cases.Offer(kind), QString());
         QWidget* target = box;
         if (qobject_cast<QLineEdit*>(box) == nullptr)
           target = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
         if (target == nullptr) target = box;
         EXPECT_TRUE(PasteIntoBox(target));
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
      SCOPED_TRACE(std::string(kindOfBox.name) + " by " + road.name);
      box->resize(200, 80);
      box->show();
      box->activateWindow();
      QApplication::processEvents();
      Fill(box.get());
      road.paste(box.get(), m_cases, kind);
      SettleClipboardRead();
      QString expected = QStringLiteral("abc");
      if (kind == ClipboardCase::text) {
        expected = QStringLiteral("ab") + (dynamic_cast<CCapitalsEdit*>(box.get()) ? kClipboardCaseText.toUpper()
                                                                                     : kClipboardCaseText);
      }
      EXPECT_EQ(TextOf(box.get()), expected);
    }
  }
}

// Where a click on a box lands: a multi-line box's viewport, the line edit of a combo or
// spin box.
QWidget* ClickTarget(QWidget* box) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->viewport();
  if (auto* rich = qobject_cast<QTextEdit*>(box)) return rich->viewport();
  if (qobject_cast<QLineEdit*>(box) == nullptr) {
    if (auto* line = box->findChild<QLineEdit*>()) return line;
  }
  return box;
}

// The X11 selection pastes where the middle button lets go, in a multi-line box and a line
// edit alike: nothing when nothing is selected anywhere (the selection has no owner), the
// selected text when there is some.
TEST(PasteGateSelection, TheMiddleButtonPastesTheSelectionsTextOnly) {
  if (!QApplication::clipboard()->supportsSelection()) GTEST_SKIP() << "this platform has no selection";
  InstallPasteGate();
  QClipboard* clipboard = QApplication::clipboard();
  for (const bool selected : {false, true}) {
    for (const bool line : {false, true}) {
      SCOPED_TRACE(std::string(selected ? "text selected" : "nothing selected") +
                   (line ? ", line edit" : ""));
      clipboard->setText(QStringLiteral("chosen"), QClipboard::Selection);
      if (!selected) clipboard->clear(QClipboard::Selection);
      QApplication::processEvents();
      std::unique_ptr<QWidget> box;
      if (line) {
        box = std::make_unique<QLineEdit>(QStringLiteral("abc"));
      } else {
        box = std::make_unique<QPlainTextEdit>(QStringLiteral("abc"));
      }
      box->resize(200, 80);
      box->show();
      QApplication::processEvents();
      QTest::mouseClick(ClickTarget(box.get()), Qt::MiddleButton, Qt::NoModifier, QPoint(2, 2));
      SettleClipboardRead();
      EXPECT_EQ(TextOf(box.get()), selected ? QStringLiteral("chosenabc") : QStringLiteral("abc"));
    }
  }
}

// A read takes what is offered in the formats it asks for, and nothing else.
TEST(PasteGateRead, AReadTakesWhatIsOfferedInItsFormatsAndNothingElse) {
  CClipboardCases cases;
  QWidget asker;
  asker.show();
  const QString text = QStringLiteral("text/plain"), foreign = QStringLiteral("application/x-ledger-private");
  const auto read = [&asker](const QString& format) {
    QByteArray got;
    ReadClipboardFor(&asker, QClipboard::Clipboard, {format}, [&](const QMimeData& data) {
      got = format == QLatin1String("text/plain") ? data.text().toUtf8() : data.data(format);
    });
    SettleClipboardRead();
    return got;
  };
  for (const ClipboardCase kind : {ClipboardCase::empty, ClipboardCase::image, ClipboardCase::ownerGone,
                                   ClipboardCase::text}) {
    SCOPED_TRACE(ClipboardCaseName(kind));
    ASSERT_EQ(cases.Offer(kind), QString());
    EXPECT_TRUE(read(foreign).isEmpty());
    EXPECT_EQ(read(text), kind == ClipboardCase::text ? kClipboardCaseText.toUtf8() : QByteArray());
  }
  ASSERT_EQ(cases.Offer(ClipboardCase::foreign), QString());
  EXPECT_EQ(read(foreign), QByteArray("\x01\x02 ledger", 9));
  EXPECT_TRUE(read(text).isEmpty());
}

// Every box shows the program's own context menu: Qt's items and texts (Chinese with the
// program's translation), built without asking the clipboard's owner anything, each
// enabled as the box allows, paste as far as the program knows the clipboard holds text.
TEST(PasteGateMenu, EveryBoxShowsTheProgramsMenuWithEachItemEnabledAsTheBoxAllows) {
  InstallPasteGate();
  const std::unique_ptr<QTranslator> translator = InstallQtTranslations();
  ASSERT_NE(translator, nullptr) << "Qt's Chinese texts are installed";
  const std::vector<std::pair<const char*, const char*>> items = {
      {"edit-undo", "撤消"},  {"edit-cut", "剪切"},    {"edit-copy", "复制"},
      {"edit-paste", "粘贴"}, {"edit-delete", "删除"}, {"select-all", "全选"}};
  QClipboard* clipboard = QApplication::clipboard();
  for (const bool text : {true, false}) {
    // Held by the program: what it holds is known without asking anyone.
    if (text) {
      clipboard->setText(QStringLiteral("held"));
    } else {
      clipboard->setImage(QImage(4, 4, QImage::Format_RGB32));
    }
    QApplication::processEvents();
    for (const Box& kindOfBox : Boxes()) {
      for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(std::string(kindOfBox.name) + (readOnly ? ", read-only" : "") +
                     (text ? ", text held" : ", an image held"));
        std::unique_ptr<QWidget> box = kindOfBox.make();
        box->resize(200, 80);
        box->show();
        QApplication::processEvents();
        Fill(box.get());
        QWidget* textBox = ClickTarget(box.get());
        if (textBox != box.get() && qobject_cast<QLineEdit*>(textBox) == nullptr) textBox = box.get();
        if (auto* line = qobject_cast<QLineEdit*>(textBox)) line->setReadOnly(readOnly);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(textBox)) plain->setReadOnly(readOnly);
        if (auto* rich = qobject_cast<QTextEdit*>(textBox)) rich->setReadOnly(readOnly);
        QMenu* menu = OpenMenu(box.get());
        ASSERT_NE(menu, nullptr);
        QStringList names;
        for (QAction* action : menu->actions())
          if (!action->objectName().isEmpty()) names << action->objectName();
        ASSERT_EQ(names.size(), static_cast<qsizetype>(items.size())) << names.join(',').toStdString();
        for (std::size_t i = 0; i < items.size(); ++i) {
          EXPECT_EQ(names[static_cast<qsizetype>(i)], QLatin1String(items[i].first));
          EXPECT_TRUE(MenuItem(menu, items[i].first)->text().startsWith(QString::fromUtf8(items[i].second)))
              << MenuItem(menu, items[i].first)->text().toStdString();
        }
        // "abc" with "c" selected, set by the program: nothing to undo yet.
        EXPECT_FALSE(MenuItem(menu, "edit-undo")->isEnabled());
        EXPECT_EQ(MenuItem(menu, "edit-cut")->isEnabled(), !readOnly);
        EXPECT_TRUE(MenuItem(menu, "edit-copy")->isEnabled());
        EXPECT_EQ(MenuItem(menu, "edit-paste")->isEnabled(), !readOnly && text);
        EXPECT_EQ(MenuItem(menu, "edit-delete")->isEnabled(), !readOnly);
        EXPECT_TRUE(MenuItem(menu, "select-all")->isEnabled());
        if (!readOnly) {
          MenuItem(menu, "edit-delete")->trigger();
          EXPECT_EQ(TextOf(box.get()), QStringLiteral("ab"));
        }
        menu->close();
      }
    }
  }
  QCoreApplication::removeTranslator(translator.get());
}

// Another program holds the clipboard and the selection, and answers only when the test
// lets it (an owner that is slow, or hung, for as long as the test likes): the read's own
// limit is lifted meanwhile. On an X server the owner is another X client; offscreen a
// reader for tests plays it.
class PasteGateHeld : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPasteGate();
    m_limit = ClipboardReadLimit();
    SetClipboardReadLimit(std::chrono::hours(1));
    ASSERT_EQ(m_cases.HoldOffering({{"UTF8_STRING", kClipboardCaseText.toUtf8()}}), QString());
  }
  void TearDown() override {
    DropClipboardRead();
    SetClipboardReadLimit(m_limit);
  }

  // While the read is under way the window thread is free, and the box is as it was.
  static void ExpectTheWindowFree(QWidget* box, const QString& before) {
    const QString why = WindowFreeWhileReading();
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    EXPECT_EQ(TextOf(box), before) << "pasted before the owner answered";
  }

  std::chrono::milliseconds m_limit{0};
  CClipboardCases m_cases;
};

TEST_F(PasteGateHeld, EveryRoadIntoEveryBoxLeavesTheWindowFreeAndPastesWhatArrivesWhereItWasAsked) {
  struct HeldRoad {
    const char* name;
    bool atTheStart;  // pastes where the click put the cursor, not over the selection
    std::function<void(QWidget* box, CClipboardCases& cases)> paste;
  };
  const std::vector<HeldRoad> roads = {
      {"Ctrl+V", false, [](QWidget* box, CClipboardCases&) { Press(box, Qt::Key_V, Qt::ControlModifier); }},
      {"Shift+Insert", false,
       [](QWidget* box, CClipboardCases&) { Press(box, Qt::Key_Insert, Qt::ShiftModifier); }},
      {"the middle button", true,
       [](QWidget* box, CClipboardCases&) {
         QTest::mouseClick(ClickTarget(box), Qt::MiddleButton, Qt::NoModifier, QPoint(2, 2));
       }},
      {"the context menu", false,
       [](QWidget* box, CClipboardCases& cases) {
         const int asked = cases.TimesAsked();
         QMenu* menu = OpenMenu(box);
         ASSERT_NE(menu, nullptr);
         EXPECT_EQ(cases.TimesAsked(), asked) << "the menu asked the clipboard's owner";
         QAction* paste = MenuItem(menu, "edit-paste");
         ASSERT_NE(paste, nullptr);
         ASSERT_TRUE(paste->isEnabled()) << "another program holds the clipboard: it may hold text";
         paste->trigger();
         menu->close();
       }},
  };
  for (const Box& kindOfBox : Boxes()) {
    for (const HeldRoad& road : roads) {
      if (road.atTheStart && !QApplication::clipboard()->supportsSelection()) continue;
      SCOPED_TRACE(std::string(kindOfBox.name) + " by " + road.name);
      ASSERT_EQ(m_cases.Hold(), QString());
      std::unique_ptr<QWidget> box = kindOfBox.make();
      box->resize(200, 80);
      box->show();
      box->activateWindow();
      QApplication::processEvents();
      Fill(box.get());
      road.paste(box.get(), m_cases);
      ExpectTheWindowFree(box.get(), QStringLiteral("abc"));
      ASSERT_EQ(m_cases.Answer(), QString());
      SettleClipboardRead();
      const QString pasted =
          dynamic_cast<CCapitalsEdit*>(box.get()) ? kClipboardCaseText.toUpper() : kClipboardCaseText;
      EXPECT_EQ(TextOf(box.get()),
                road.atTheStart ? pasted + QStringLiteral("abc") : QStringLiteral("ab") + pasted);
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
  }
}

// What drops a paste under way: Esc, a click elsewhere, a newer paste elsewhere, the box
// going or hiding. A click in the box itself keeps it. A dropped paste pastes nothing
// when the owner answers at last, and the busy cursor goes at once.
TEST_F(PasteGateHeld, EscAClickElsewhereANewerPasteAndAGoneBoxDropThePaste) {
  struct Case {
    const char* name;
    std::function<void(std::unique_ptr<QLineEdit>& box, QLineEdit& other)> act;
    bool dropped;  // at once
    bool pastes;
  };
  const std::vector<Case> cases = {
      {"Esc", [](auto& box, QLineEdit&) { QTest::keyClick(box.get(), Qt::Key_Escape); }, true, false},
      {"a click elsewhere", [](auto&, QLineEdit& other) { QTest::mouseClick(&other, Qt::LeftButton); }, true,
       false},
      {"a newer paste elsewhere",
       [](auto&, QLineEdit& other) { Press(&other, Qt::Key_V, Qt::ControlModifier); }, false, false},
      {"the box going", [](auto& box, QLineEdit&) { box.reset(); }, true, false},
      {"the box hidden", [](auto& box, QLineEdit&) { box->hide(); }, true, false},
      {"a click in the box", [](auto& box, QLineEdit&) { QTest::mouseClick(box.get(), Qt::LeftButton); },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(m_cases.Hold(), QString());
    QWidget window;
    auto box = std::make_unique<QLineEdit>(QStringLiteral("abc"), &window);
    QLineEdit other(&window);
    other.move(0, 40);
    window.resize(200, 80);
    window.show();
    QApplication::processEvents();
    QPointer<QLineEdit> asked = box.get();
    Press(box.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(ClipboardReadUnderWay());
    c.act(box, other);
    QApplication::processEvents();
    EXPECT_EQ(ClipboardReadUnderWay(), !c.dropped);
    if (c.dropped) EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(m_cases.Answer(), QString());
    SettleClipboardRead();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (asked != nullptr) {
      EXPECT_EQ(asked->text().contains(kClipboardCaseText), c.pastes) << asked->text().toStdString();
    }
    box.reset();
  }
}

// An owner that never answers is given up after the read's limit, with nothing pasted and
// the busy cursor gone; the next owner's text pastes where it is asked.
TEST(PasteGateLimit, AnOwnerThatNeverAnswersIsGivenUpAndTheNextOwnersTextPastes) {
  InstallPasteGate();
  CClipboardCases cases;
  QLineEdit box(QStringLiteral("abc"));
  box.show();
  QApplication::processEvents();
  const std::chrono::milliseconds limit = ClipboardReadLimit();
  SetClipboardReadLimit(std::chrono::milliseconds(50));
  ASSERT_EQ(cases.HoldWithoutAnswering(), QString());
  Press(&box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(ClipboardReadUnderWay());
  SettleClipboardRead();
  SetClipboardReadLimit(limit);
  EXPECT_FALSE(ClipboardReadUnderWay());
  EXPECT_EQ(box.text(), QStringLiteral("abc"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(cases.WaitUntilAsked());

  ASSERT_EQ(cases.Offer(ClipboardCase::text), QString());
  box.setText(QStringLiteral("abc"));
  box.selectAll();
  Press(&box, Qt::Key_V, Qt::ControlModifier);
  SettleClipboardRead();
  EXPECT_EQ(box.text(), kClipboardCaseText);
}

// The reader on a connection of its own: a long answer sent in pieces arrives whole, and
// a read of an owner that never answers ends as soon as it is cancelled.
TEST(PasteGateReader, ALongAnswerInPiecesArrivesWholeAndACancelledReadEnds) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "an X server's selection only";
  CClipboardCases cases;
  QByteArray text;
  for (int line = 0; text.size() < (3 << 20); ++line) text += QByteArray::number(line) + "\t行\n";
  ASSERT_EQ(cases.OfferInPieces({{"UTF8_STRING", text}}, 65536), QString());
  const SelectionReadResult whole =
      ReadX11Selection(std::string(), "CLIPBOARD", {{"UTF8_STRING"}}, std::chrono::minutes(1), -1);
  ASSERT_EQ(whole.pieces.size(), 1u);
  EXPECT_EQ(whole.pieces[0].target, "UTF8_STRING");
  EXPECT_TRUE(whole.pieces[0].bytes == text.toStdString()) << whole.pieces[0].bytes.size() << " bytes";

  ASSERT_EQ(cases.HoldWithoutAnswering(), QString());
  const int cancel = eventfd(0, EFD_CLOEXEC);
  ASSERT_GE(cancel, 0);
  SelectionReadResult held;
  std::thread reader([&] {
    held = ReadX11Selection(std::string(), "CLIPBOARD", {{"UTF8_STRING"}}, std::chrono::hours(1), cancel);
  });
  // Cancelled once the owner has been asked, so that the read was under way.
  EXPECT_TRUE(cases.WaitUntilAsked());
  (void)eventfd_write(cancel, 1);
  reader.join();
  close(cancel);
  EXPECT_TRUE(held.cancelled);
  EXPECT_FALSE(held.timedOut);
  EXPECT_TRUE(held.pieces.at(0).target.empty());
}

// An owner that answers each request twice: the second answer to the list of what it
// offers comes while the reader waits for the text, and is passed over, not taken for the
// text's answer.
TEST(PasteGateReader, AnAnswerToAnEarlierRequestIsNotTakenForTheNext) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "an X server's selection only";
  CClipboardCases cases;
  ASSERT_EQ(cases.OfferAnsweringTwice({{"UTF8_STRING", kClipboardCaseText.toUtf8()}}), QString());
  const SelectionReadResult read =
      ReadX11Selection(std::string(), "CLIPBOARD", {{"UTF8_STRING"}}, std::chrono::minutes(1), -1);
  ASSERT_EQ(read.pieces.size(), 1u);
  EXPECT_EQ(read.pieces[0].target, "UTF8_STRING");
  EXPECT_EQ(read.pieces[0].bytes, kClipboardCaseText.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Clipboards, PasteGateTest,
                         ::testing::Values(ClipboardCase::empty, ClipboardCase::image, ClipboardCase::foreign,
                                           ClipboardCase::ownerGone, ClipboardCase::text),
                         [](const ::testing::TestParamInfo<ClipboardCase>& info) {
                           return ClipboardCaseName(info.param);
                         });

}  // namespace
