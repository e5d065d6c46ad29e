// Another program holding the clipboard that answers late, or never (hung, or stopped in a
// debugger): the program goes on answering. What the window thread does on its own — the
// idle updates of the tool bars, whose paste buttons follow the clipboard — never asks the
// clipboard's owner. A paste the user asks for, by every road the program has, reads the
// clipboard off the window thread: while the owner holds its answer the window processes
// what comes (a posted event) and shows a busy cursor, and when the owner answers, its
// text lands in the cell or box that asked. Offscreen a reader for tests plays the owner;
// ctest runs the same cases on a real X server (app_paste_x11), where another X client
// holds the clipboard.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <functional>

#include "app/app_ids.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "app/tests/paste_probe.h"
#include "forms/designer/wnd_design_ctrl.h"
#include "forms/model/wnd_design_data.h"
#include "grid/cell_edit_box.h"
#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/clipboard_read.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/clipboard_cases.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/ui/report_ctrl.h"
#include "tabletools/rename_dlg.h"
#include "tableview/table_view_link_ids.h"

namespace {

class ClipboardOwnerTest : public PasteWindowsTest {
 protected:
  void SetUp() override {
    PasteWindowsTest::SetUp();
    // The owner answers when the test lets it, however long the test takes.
    m_limit = ClipboardReadLimit();
    SetClipboardReadLimit(std::chrono::hours(1));
  }
  void TearDown() override {
    DropClipboardRead();
    SetClipboardReadLimit(m_limit);
    PasteWindowsTest::TearDown();
  }

  // The first editable text column of the grid; -1 when there is none.
  int TextColumn() {
    COTableDefCtrl* grid = Grid();
    const int first = grid->GetFixedRowCount();
    for (int c = grid->GetFixedColumnCount(); c < grid->GetColumnCount(); ++c) {
      const COField* field = grid->GetTableDef()->FindField(grid->GetCellFieldName(first, c));
      if (field != nullptr && field->GetType() == kFieldText && grid->IsCellEditable(first, c)) return c;
    }
    return -1;
  }

  // Runs `paste` with the owner holding its answer: the window must stay free and what
  // `text` shows unchanged; then the owner answers and the paste lands in `text`.
  void PasteHeld(const std::function<void()>& paste, const std::function<QString()>& text) {
    ASSERT_EQ(m_cases.Hold(), QString());
    const QString before = text();
    paste();
    const QString why = WindowFreeWhileReading();
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    EXPECT_EQ(text(), before) << "pasted before the owner answered";
    ASSERT_EQ(m_cases.Answer(), QString());
    SettleClipboardRead();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor stays";
  }

  // Sends 编辑 > 粘贴 through the designer `dialog` with the owner holding the objects
  // of its canvas, copied before: the window free meanwhile, the objects pasted after.
  void PasteByCommand(QDialog* dialog) {
    auto* commands = dynamic_cast<CCmdTarget*>(dialog);
    ASSERT_NE(commands, nullptr);
    std::function<QString()> count;
    ClipboardOffers offers = {{"UTF8_STRING", kClipboardCaseText.toUtf8()}};
    if (auto* canvas = dialog->findChild<CWndDesignCtrl*>()) {
      offers.emplace_back(CWndDesignCtrl::kClipboardMime, CopyCanvasObjects(canvas));
      count = [canvas] { return QString::number(canvas->GetDesign()->GetObjectCount()); };
    } else if (auto* report = dialog->findChild<CReporterCtrl*>()) {
      offers.emplace_back(kReportClipboardFormat, CopyCanvasObjects(report));
      count = [report] { return QString::number(report->GetCurrentBand()->GetObjectCount()); };
    }
    ASSERT_TRUE(count) << "no canvas";
    ASSERT_FALSE(offers.back().second.isEmpty()) << "nothing copied";
    ASSERT_EQ(m_cases.HoldOffering(offers), QString());
    const QString before = count();
    PasteHeld([commands] { commands->SendCommand(ID_EDIT_PASTE); }, count);
    EXPECT_GT(count().toInt(), before.toInt()) << "the objects offered were not pasted";
  }

  CClipboardCases m_cases;
  std::chrono::milliseconds m_limit{0};
};

TEST_F(ClipboardOwnerTest, AnOwnerThatNeverAnswersLeavesTheKeysAnsweredAndTheNextOwnersTextPastes) {
  COTableDefCtrl* grid = Grid();
  const int first = grid->GetFixedRowCount();
  ASSERT_GT(grid->GetRowCount(), first + 2);
  const int column = TextColumn();
  ASSERT_GE(column, 0) << "a text column to paste into";
  grid->SetFocusCell(CCellID(first, column));
  grid->SetSelectedRange(first, column, first, column);
  grid->setFocus();

  SetClipboardReadLimit(std::chrono::milliseconds(50));
  const QString why = m_cases.HoldWithoutAnswering();
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  // Idle passes (the tool bars' paste buttons among them) and paints never ask the owner,
  // so nothing in them can wait for it; the key after them is answered.
  for (int pass = 0; pass < 3; ++pass) {
    RunIdleUpdates();
    Frame()->repaint();
  }
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->GetFocusCell().row, first + 1);
  EXPECT_EQ(m_cases.TimesAsked(), 0) << "the idle passes asked the clipboard's owner";
  // A paste asks, and gives up after the read's limit with nothing pasted.
  const CString kept = grid->GetItemText(first + 1, column);
  EXPECT_TRUE(IsCommandEnabled(Frame(), ID_EDIT_PASTE)) << "another program's clipboard may hold text";
  Frame()->SendCommand(ID_EDIT_PASTE);
  SettleClipboardRead();
  EXPECT_TRUE(m_cases.WaitUntilAsked());
  EXPECT_EQ(grid->GetItemText(first + 1, column), kept);
  SetClipboardReadLimit(m_limit);

  // A program that answers takes the clipboard: its text pastes.
  const QString offered = m_cases.Offer(ClipboardCase::text);
  ASSERT_TRUE(offered.isEmpty()) << offered.toStdString();
  RunIdleUpdates();
  EXPECT_TRUE(IsCommandEnabled(Frame(), ID_EDIT_PASTE));
  Frame()->SendCommand(ID_EDIT_PASTE);
  SettleClipboardRead();
  EXPECT_EQ(ToQString(grid->GetItemText(first + 1, column)), kClipboardCaseText);
}

// An owner that refuses the text's first target (UTF8_STRING), whether its answer names no
// property or one it never wrote, is asked for the next it offers: its STRING (Latin-1)
// pastes. Only an X server's clipboard has targets to refuse.
TEST_F(ClipboardOwnerTest, AStringOfferPastesAfterARefusedUtf8String) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "an X server's clipboard only";
  COTableDefCtrl* grid = Grid();
  const int column = TextColumn();
  ASSERT_GE(column, 0) << "a text column to paste into";
  const struct {
    const char* name;
    bool unwritten;
  } refusals[] = {{"its answer names no property", false}, {"its answer names a property never written", true}};
  int row = grid->GetFixedRowCount();
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    ASSERT_LT(row, grid->GetRowCount());
    ASSERT_EQ(m_cases.OfferRefusingFirst("UTF8_STRING", refusal.unwritten, {{"STRING", QByteArray("caf\xe9")}}),
              QString());
    grid->SetFocusCell(CCellID(row, column));
    grid->SetSelectedRange(row, column, row, column);
    grid->setFocus();
    Frame()->SendCommand(ID_EDIT_PASTE);
    SettleClipboardRead();
    EXPECT_EQ(ToQString(grid->GetItemText(row, column)), QStringLiteral("caf\u00e9"));
    ++row;
  }
  m_cases.EndOwner();
}

// The grid's roads (Ctrl+V, Shift+Insert, 编辑 > 粘贴) paste into the cell that asked; the
// cell editor's (the keys, the middle button, its context menu) into the editor.
TEST_F(ClipboardOwnerTest, EveryRoadOfTheGridAndItsCellEditorLeavesTheWindowFreeAndLandsWhereItWasAsked) {
  ASSERT_EQ(m_cases.HoldOffering({{"UTF8_STRING", kClipboardCaseText.toUtf8()}}), QString());
  COTableDefCtrl* grid = Grid();
  const int column = TextColumn();
  ASSERT_GE(column, 0);
  struct GridRoad {
    const char* name;
    std::function<void()> paste;
  };
  const std::vector<GridRoad> gridRoads = {
      {"Ctrl+V", [grid] { QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier); }},
      {"Shift+Insert", [grid] { QTest::keyClick(grid, Qt::Key_Insert, Qt::ShiftModifier); }},
      {"编辑 > 粘贴", [this] { Frame()->SendCommand(ID_EDIT_PASTE); }},
  };
  int row = grid->GetFixedRowCount();
  for (const GridRoad& road : gridRoads) {
    SCOPED_TRACE(road.name);
    grid->SetFocusCell(CCellID(row, column));
    grid->SetSelectedRange(row, column, row, column);
    grid->setFocus();
    const CCellID asked(row, column);
    PasteHeld(road.paste, [grid, asked] { return ToQString(grid->GetItemText(asked.row, asked.col)); });
    EXPECT_EQ(ToQString(grid->GetItemText(row, column)), kClipboardCaseText);
    ++row;
  }

  // The cell editor's menu, closed once the paste landed: offscreen a menu that goes takes
  // the activation along, and the editor, losing the focus, ends.
  QPointer<QMenu> menu;
  struct EditorRoad {
    const char* name;
    bool selection;  // pastes the selection the middle button pastes
    std::function<void(CCellEditBox* editor)> paste;
  };
  const std::vector<EditorRoad> editorRoads = {
      {"Ctrl+V", false,
       [](CCellEditBox* editor) { QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier); }},
      {"Shift+Insert", false,
       [](CCellEditBox* editor) { QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier); }},
      {"the middle button", true,
       [](CCellEditBox* editor) {
         QTest::mouseClick(editor->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(2, 2));
       }},
      {"its context menu", false,
       [this, &menu](CCellEditBox* editor) {
         const int asked = m_cases.TimesAsked();
         QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                 editor->viewport()->mapToGlobal(QPoint(2, 2)));
         QApplication::sendEvent(editor->viewport(), &event);
         menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
         ASSERT_NE(menu, nullptr);
         EXPECT_EQ(m_cases.TimesAsked(), asked) << "the menu asked the clipboard's owner";
         QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
         ASSERT_NE(paste, nullptr);
         ASSERT_TRUE(paste->isEnabled());
         paste->trigger();
       }},
  };
  // Esc after each leaves the cell as it was: every editor opens on the same cell.
  ASSERT_LT(row, grid->GetRowCount());
  for (const EditorRoad& road : editorRoads) {
    if (road.selection && !QApplication::clipboard()->supportsSelection()) continue;
    SCOPED_TRACE(std::string("the cell editor by ") + road.name);
    CCellEditBox* editor = OpenEditor(grid, row, column);
    ASSERT_NE(editor, nullptr) << "typing opens the cell editor";
    QPointer<CCellEditBox> guard = editor;
    PasteHeld([&] { road.paste(editor); },
              [guard] { return guard ? ToQString(guard->GetWindowText()) : QString(); });
    ASSERT_NE(guard, nullptr) << "the editor is still open";
    EXPECT_TRUE(ToQString(editor->GetWindowText()).contains(kClipboardCaseText))
        << ToQString(editor->GetWindowText()).toStdString();
    if (menu != nullptr) CloseContextMenu(menu, Frame());
    if (guard != nullptr) QTest::keyClick(editor, Qt::Key_Escape);
    ProcessEvents();
  }
}

// The designers' paste commands (编辑 > 粘贴 in their menus) read as their keys do: the
// window free while the owner holds its answer, the objects it offers pasted after.
TEST_F(ClipboardOwnerTest, TheDesignersPasteCommandsLeaveTheWindowFreeAndPasteWhatArrives) {
  struct DesignerRoad {
    const char* name;
    UINT command;
    std::vector<UINT> onTheWay;
    UINT dialog;
  };
  const std::vector<DesignerRoad> roads = {
      {"the window designer", ID_DESIGN_INPUT_WINDOW, {}, kWindowDesignerDialog},
      {"the report designer",
       ID_NEW_REPORT,
       {CRenameDlg::IDD, kAutoReportFieldsDialog},
       kReportDesignerDialog},
  };
  for (const DesignerRoad& road : roads) {
    SCOPED_TRACE(road.name);
    for (const UINT id : road.onTheWay) WhenDialogShows(id, [](QDialog* dialog) { dialog->accept(); });
    bool shown = false;
    WhenDialogShows(road.dialog, [&](QDialog* dialog) {
      shown = true;
      PasteByCommand(dialog);
      m_cases.EndOwner();
      m_sink.QueueAnswer(IDNO);  // nothing kept
      dialog->reject();
    });
    ASSERT_TRUE(Frame()->SendCommand(road.command));
    ProcessEvents();
    EXPECT_TRUE(shown);
    Activate(Frame());
  }
}

// Every text box, cell editor and canvas of the program's windows, pasted into by Ctrl+V and
// every text box by its context menu, with the owner holding its answer: the walk finds
// the boxes, so a box added to a window is covered unasked.
TEST_F(ClipboardOwnerTest, EveryBoxOfTheProgramsWindowsLeavesTheWindowFreeAndTakesWhatArrives) {
  CPasteProbe probe(
      {}, false, [this] { return Said(); }, true);
  ProbeEveryWindow(probe);
}

}  // namespace
