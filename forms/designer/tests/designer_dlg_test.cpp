// The designer dialog's commands: generate, import and export, the index box, the
// default window, the tab-page mode, layout commands and the test hook.

#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "forms/designer/designer_ids.h"
#include "forms/designer/designer_resources.h"
#include "forms/designer/tests/designer_fixture.h"
#include "forms/designer/wnd_tools.h"
#include "forms/model/wnd_button.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/bar_images.h"
#include "platform/ui/tests/screenshot.h"

namespace {

using DesignerDlgTest = DesignerTest;

// Whether the dialog's route enables (and checks) a command, as its menu would show it.
struct CommandState {
  // The defaults stand for a command that nothing on the route updates: disabled and unchecked.
  bool enabled = false;
  int checked = 0;
};
// Records what an update handler asks for instead of changing a menu item or button.
class CProbeCmdUI : public CCmdUI {
 public:
  explicit CProbeCmdUI(UINT id) : CCmdUI(id) {}
  CommandState state;

 protected:
  void DoEnable(bool on) override { state.enabled = on; }
  void DoSetCheck(int check) override { state.checked = check; }
};
// Sends only the update pass along the dialog's command route, so asking for the state does not
// carry out the command.
CommandState StateOf(CWndDesignDlg* dialog, UINT id) {
  CProbeCmdUI ui(id);
  dialog->OnCmdMsg(id, CmdPass::update, &ui);
  return ui.state;
}

// Answers the next file dialog with `path`.
class CFileAnswer {
 public:
  // The hook keeps its own copy of the path. It stays set until this object is destroyed, which is
  // why the tests put it in a block around a single command.
  explicit CFileAnswer(const QString& path) {
    SetFileDialogHook(
        [path](const FileDialogRequest&) -> std::optional<CString> { return FromQString(path); });
  }
  ~CFileAnswer() { SetFileDialogHook(nullptr); }
};

// A file that cannot be opened reads as empty, so callers comparing two files must check that one
// of them has content.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(DesignerDlgTest, GenerateAsksWhetherToDeleteTheOldObjects) {
  CWndObj* old = AddLabel(10, 10, 40, 30);
  Canvas()->Select(old, FALSE);
  // The nudge puts a step on the undo list, so the test can see whether generating keeps or drops
  // it.
  Canvas()->NudgeSelection(2, 0);
  ASSERT_TRUE(Canvas()->GetUndoStack().CanUndo());

  m_sink.QueueAnswer(IDNO);  // keep them: the generated objects come after
  m_dialog->SendCommand(ID_GENERATE_CONTROLS);
  // The kept label stays at index 0, with the generated objects behind it. Generation alone makes
  // 21, as the second run shows.
  EXPECT_EQ(m_design.GetItem(0), old);
  EXPECT_GT(m_design.GetObjectCount(), 20);
  EXPECT_TRUE(Canvas()->GetUndoStack().CanUndo());

  m_sink.QueueAnswer(IDYES);  // delete them: the undo lists go with them
  m_dialog->SendCommand(ID_GENERATE_CONTROLS);
  EXPECT_EQ(m_design.GetObjectCount(), 21);
  // The selection refers to objects by pointer, so it must let go of those that were deleted.
  EXPECT_TRUE(Canvas()->GetSelection().empty());
  EXPECT_FALSE(Canvas()->GetUndoStack().CanUndo());
  m_dialog->SendCommand(ID_EDIT_UNDO);  // must touch nothing deleted
  EXPECT_EQ(m_design.GetObjectCount(), 21);
  // One question for each generate command; the undo with nothing to undo adds no message.
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0], Text(IDS_DELETE_OLD_CONTROLS));
}

TEST_F(DesignerDlgTest, ExportImportExportGivesTheSameBytes) {
  QTemporaryDir dir;
  const QString first = dir.path() + "/a.inw", second = dir.path() + "/b.inw";
  m_sink.QueueAnswer(IDYES);
  m_dialog->SendCommand(ID_GENERATE_CONTROLS);
  // A picture name is set so that the file also carries something the generator did not make.
  m_design.m_picture = "back.bmp";
  {
    CFileAnswer answer(first);
    m_dialog->SendCommand(ID_EXPORT_WINDOW);
  }
  // A different design in the same designer is replaced by the file's.
  m_sink.QueueAnswer(IDYES);
  m_dialog->SendCommand(ID_GENERATE_CONTROLS);
  // Name, positions, selection and undo list now all differ from the exported state, so each shows
  // whether the import really replaced it.
  m_design.SetName("other");
  Canvas()->SelectAll();
  Canvas()->NudgeSelection(0, 2);
  m_sink.QueueAnswer(IDYES);
  {
    CFileAnswer answer(first);
    m_dialog->SendCommand(ID_IMPORT_WINDOW);
  }
  // The design had not been renamed when it was exported, so the file brings back the default name
  // in place of "other".
  EXPECT_EQ(m_design.GetName(), Text(IDS_INPUT_WINDOW));
  EXPECT_EQ(m_design.GetTable(), m_table.get());  // the table stays
  // The undo steps and the selection belonged to the replaced objects and must go with them.
  EXPECT_FALSE(Canvas()->GetUndoStack().CanUndo());
  EXPECT_TRUE(Canvas()->GetSelection().empty());
  {
    CFileAnswer answer(second);
    m_dialog->SendCommand(ID_EXPORT_WINDOW);
  }
  const QByteArray bytes = ReadAll(first);
  // Without this check two failed exports would compare as equal, since both would read as empty.
  EXPECT_FALSE(bytes.isEmpty());
  EXPECT_EQ(ReadAll(second), bytes);
}

TEST_F(DesignerDlgTest, ImportThatIsRefusedOrFailsChangesNothing) {
  QTemporaryDir dir;
  const QString broken = dir.path() + "/broken.inw";
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Four bytes are too little for a window file, so the import must refuse them after reading.
  file.write("\xff\xff\xd5\x07");
  // Closing writes the buffered bytes out before the import opens the file.
  file.close();
  CWndObj* label = AddLabel(10, 10, 40, 30);
  Canvas()->Select(label, FALSE);
  Canvas()->NudgeSelection(2, 0);

  // Three tries follow: the user declines, the file is not a window file, and the file does not
  // exist.
  m_sink.QueueAnswer(IDNO);
  {
    CFileAnswer answer(broken);
    m_dialog->SendCommand(ID_IMPORT_WINDOW);
  }
  m_sink.QueueAnswer(IDYES);
  {
    CFileAnswer answer(broken);
    m_dialog->SendCommand(ID_IMPORT_WINDOW);
  }
  m_sink.QueueAnswer(IDYES);
  {
    CFileAnswer answer(dir.path() + "/missing.inw");
    m_dialog->SendCommand(ID_IMPORT_WINDOW);
  }
  ASSERT_EQ(m_design.GetObjectCount(), 1);
  // The very same label must survive, not an equal copy. An import may therefore drop the old
  // objects only once the new ones have been read completely.
  EXPECT_EQ(m_design.GetItem(0), label);
  EXPECT_TRUE(Canvas()->GetUndoStack().CanUndo());
  const std::vector<CString> messages = Messages();
  // The declined import leaves one message, its question. The two failed ones leave a question and
  // an error each: 1 + 2 + 2 = 5.
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0], Text(IDS_IMPORT_REPLACES));
  EXPECT_EQ(messages[2],
            FormatString(Text(IDS_NOT_A_WINDOW_FILE).GetString(), FromQString(broken).GetString()));
  EXPECT_EQ(messages[4], FormatString(Text(IDS_CANNOT_READ_FILE).GetString(),
                                      FromQString(dir.path() + "/missing.inw").GetString()));
}

TEST_F(DesignerDlgTest, TheIndexBoxExchangesThePrimaryObjectWithAnother) {
  CWndObj* a = AddLabel(10, 10, 40, 30);
  CWndObj* b = AddLabel(50, 10, 80, 30);
  CWndObj* c = AddLabel(90, 10, 120, 30);
  // The point (100, 20) lies inside c alone, whose rectangle runs from 90 to 120 across, so the
  // click makes c the primary object at index 2.
  Press(Canvas(), CPoint(100, 20));
  Release(Canvas(), CPoint(100, 20));
  QLineEdit* box = m_dialog->GetIndexBox();
  EXPECT_EQ(box->text(), "2");
  box->setText("2");  // its own index: nothing changes
  m_dialog->SendCommand(ID_DESIGN_INDEX);
  EXPECT_EQ(m_design.GetItem(2), c);
  // With three objects the valid indices are 0 to 2: "3" is one too many, and the others are no
  // numbers.
  for (const char* refused : {"3", "", "x"}) {
    box->setText(refused);
    m_dialog->SendCommand(ID_DESIGN_INDEX);
    EXPECT_EQ(m_design.GetItem(2), c) << refused;
  }
  box->setText("0");
  m_dialog->SendCommand(ID_DESIGN_INDEX);  // "退出" and Enter: the designer stays open
  // The two objects swap places: a, b, c becomes c, b, a, and b keeps index 1. Inserting c at the
  // front would have given c, a, b instead.
  EXPECT_EQ(m_design.GetItem(0), c);
  EXPECT_EQ(m_design.GetItem(2), a);
  EXPECT_EQ(m_design.GetItem(1), b);
  EXPECT_TRUE(m_dialog->isVisible());
}

TEST_F(DesignerDlgTest, DefaultWindowToggles) {
  // The table remembers its default window by name, so the design needs a name the test can
  // recognise.
  m_design.SetName("W");
  EXPECT_TRUE(StateOf(m_dialog.get(), ID_DEFAULT_WINDOW).enabled);
  m_dialog->SendCommand(ID_DEFAULT_WINDOW);
  EXPECT_EQ(m_table->GetDefaultInputWnd(), "W");
  EXPECT_EQ(StateOf(m_dialog.get(), ID_DEFAULT_WINDOW).checked, 1);
  m_dialog->SendCommand(ID_DEFAULT_WINDOW);
  EXPECT_EQ(m_table->GetDefaultInputWnd(), "");
}

TEST_F(DesignerDlgTest, ButtonsAreRefusedOnATabPage) {
  m_dialog->m_tabPageMode = TRUE;
  m_dialog->SendCommand(ID_INSERT_BUTTON);
  // The refused command must leave the select tool active; a grid, by contrast, is allowed on a
  // tab page.
  EXPECT_EQ(ToolState().currentTool, kToolSelect);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], Text(IDS_NO_BUTTON_IN_TAB));
  m_dialog->SendCommand(ID_INSERT_GRID);
  EXPECT_EQ(ToolState().currentTool, kToolGrid);
}

TEST_F(DesignerDlgTest, LayoutCommandsFollowTheSelection) {
  CWndObj* a = AddLabel(10, 10, 40, 30);
  CWndObj* b = AddLabel(30, 50, 60, 70);
  Canvas()->Select(a, FALSE);
  // Aligning needs a second object to align with, while centring works on a single one.
  EXPECT_FALSE(StateOf(m_dialog.get(), ID_ALIGN_LEFT).enabled);
  EXPECT_TRUE(StateOf(m_dialog.get(), ID_CENTER_HORIZONTAL).enabled);
  EXPECT_TRUE(StateOf(m_dialog.get(), ID_BRING_TO_FRONT).enabled);
  EXPECT_FALSE(StateOf(m_dialog.get(), ID_SEND_TO_BACK).enabled);  // already first
  // TRUE adds b to the selection instead of replacing it.
  Canvas()->Select(b, TRUE);
  EXPECT_TRUE(StateOf(m_dialog.get(), ID_ALIGN_LEFT).enabled);
  // Spacing needs more than the two objects selected here.
  EXPECT_FALSE(StateOf(m_dialog.get(), ID_SPACE_ACROSS).enabled);
  EXPECT_FALSE(StateOf(m_dialog.get(), ID_BRING_TO_FRONT).enabled);  // two selected
  m_dialog->SendCommand(ID_ALIGN_RIGHT);
  // Label a is 30 wide and moves 20 to the right, until its right edge meets b's at 60; its width
  // and vertical position stay.
  EXPECT_EQ(a->GetRect(), CRect(30, 10, 60, 30));
  m_dialog->SendCommand(ID_FONT_BIGGER);
  EXPECT_EQ(a->GetFontSize(), 11);  // the primary object only
  EXPECT_EQ(b->GetFontSize(), 9);
  m_dialog->SendCommand(ID_FONT_BOLD);
  EXPECT_EQ(StateOf(m_dialog.get(), ID_FONT_BOLD).checked, 1);
  // A single undo must reach the alignment although two font commands came after it, so those
  // leave no undo step of their own.
  m_dialog->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(a->GetRect(), CRect(10, 10, 40, 30));
}

TEST_F(DesignerDlgTest, TestRunsThroughTheHookOnRecordZero) {
  // Without a test runner set there is nothing to run the window, and the command is disabled.
  EXPECT_FALSE(StateOf(m_dialog.get(), ID_TEST_WINDOW).enabled);
  CWndDesignData* ran = nullptr;
  // A record other than 0 shows that the command itself goes to record 0 before it calls the
  // runner.
  m_design.m_record = 5;
  SetWndTestRunner([&ran](QWidget*, CODatabase*, CWndDesignData* design) {
    ran = design;
    EXPECT_EQ(design->m_record, 0);
  });
  EXPECT_TRUE(StateOf(m_dialog.get(), ID_TEST_WINDOW).enabled);
  m_dialog->SendCommand(ID_TEST_WINDOW);
  // The runner writes to the local variable ran and the hook outlives this test, so it is taken
  // out before returning.
  SetWndTestRunner(nullptr);
  EXPECT_EQ(ran, &m_design);
}

TEST_F(DesignerDlgTest, ScreenshotOfAGeneratedWindow) {
  m_sink.QueueAnswer(IDYES);
  m_dialog->SendCommand(ID_GENERATE_CONTROLS);
  Canvas()->Select(m_design.GetItem(1), FALSE);
  Canvas()->Select(m_design.GetItem(3), TRUE);
  m_dialog->resize(1000, 560);
  // Lets the resize and the layout take effect before the dialog is grabbed.
  QApplication::processEvents();
  const QImage shot = m_dialog->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("forms/window_designer.png")));
}

// Both tool bars show an image on every button, the theme's or the program's own, and
// the menu the same images for those commands.
TEST_F(DesignerDlgTest, EveryButtonOfBothBarsShowsAnImage) {
  m_dialog->resize(1000, 560);
  QApplication::processEvents();
  for (UINT bar : {IDR_WND_DESIGN_BAR, IDR_WND_FORMAT_BAR}) {
    SCOPED_TRACE(bar);
    bar_images::ExpectEveryButtonHasAnImage(m_dialog.get(), DesignerToolBar(bar), m_dialog->GetMenuBar(),
                                            QStringLiteral("forms/designer_bar_%1.png").arg(bar));
  }
}

// A button's tool tip is the part after "\n" of its command's string; the font buttons,
// whose strings ("增大字号", "加粗" ...) have none, show no tip, not even their names.
TEST_F(DesignerDlgTest, ToolTipsAreTheTipPartsOfTheCommandsStrings) {
  m_dialog->resize(1000, 560);
  QApplication::processEvents();
  int silent = 0;
  for (UINT bar : {IDR_WND_DESIGN_BAR, IDR_WND_FORMAT_BAR}) {
    for (const ToolBarButtonData& b : DesignerToolBar(bar)) {
      // Entries with the id 0 stand for no command and have no tip to check.
      if (b.id == 0) continue;
      SCOPED_TRACE(testing::Message() << "command " << b.id);
      QToolBar* holder = bar_images::BarHolding(m_dialog.get(), b.id);
      QAction* action = holder != nullptr ? FindCommandAction(holder, b.id) : nullptr;
      QWidget* button = action != nullptr ? holder->widgetForAction(action) : nullptr;
      // The cast of a null pointer is null again, so a missing bar or action is passed over here
      // as well.
      if (qobject_cast<QToolButton*>(button) == nullptr) continue;  // the index and font boxes
      CString prompt, tip;
      GetCommandPrompt(b.id, prompt, tip);
      // A tip already up stays as it is when the button shows none.
      const QPoint at = button->mapToGlobal(button->rect().center());
      const QString before = QStringLiteral("(no tip)");
      // A marker tip is put up first. A button with a tip replaces it, and a silent button leaves
      // it, so reading the marker back means that no tip was shown.
      QToolTip::showText(at, before, button);
      QHelpEvent help(QEvent::ToolTip, button->rect().center(), at);
      // sendEvent returns after the button has handled the event, so the tip can be read straight
      // away.
      QApplication::sendEvent(button, &help);
      EXPECT_EQ(QToolTip::text(), tip.IsEmpty() ? before : ToQString(tip));
      silent += tip.IsEmpty() ? 1 : 0;
    }
  }
  // The tool tip is shared by the whole application and must not stay up for the next test.
  QToolTip::hideText();
  // Guards against a loop that skipped its buttons: without the count, finding none of them would
  // pass as well.
  EXPECT_GE(silent, 6) << "the font buttons 33249 to 33254";
}

}  // namespace
