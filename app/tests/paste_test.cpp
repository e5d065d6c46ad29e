// Ctrl+V, pressed as a user presses it, into every kind of edit box the program opens on
// the shipped sample (as Admin): the cell editor, single- and multi-line, opened by a click
// on a cell of 订单 and typing "m3"; and every text box, grid cell editor and designer
// canvas of the windows the program's commands open — the main frame with its find bar,
// the record window, a business window with its edits and memo, the window and report
// designers, the formula builder and the query dialog. The boxes are found by walking
// each window, so a box added to one is covered unasked. With each clipboard a paste must
// take nothing from (empty, an image only, another program's private format, an owner
// that has gone) the program lives on, every box keeps its text, the cell its value, and
// nothing is said; with text the cell editor takes it. ctest runs the same cases on a real
// X server too (app_paste_x11), where the clipboard is another program's.

#include <QApplication>
#include <QFile>
#include <QTest>
#include <functional>
#include <set>

#include "app/app_ids.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "app/tests/paste_probe.h"
#include "forms/model/wnd_design_data.h"
#include "formula/builder/formula_builder_dlg.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/cell_edit_box.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/clipboard_cases.h"
#include "tabletools/query_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/rename_dlg.h"
#include "tableview/table_view_link_ids.h"

namespace {

// The designers' dialogs (their id headers clash with the grid's).
constexpr UINT kWindowDesignerDialog = 147, kReportDesignerDialog = 180, kAutoReportFieldsDialog = 272;

CString Utf8(const char* text) { return CString::FromUtf8(text); }

QWidget* Focus() { return QApplication::focusWidget(); }

class PasteTest : public ProgramTest, public ::testing::WithParamInterface<ClipboardCase> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_NE(OpenSampleCopy("sample.odb"), nullptr);
    // A memo in the orders and their business window, made as the table design makes them.
    COTableDef* orders = m_app->GetDocuments().front()->GetDatabase()->FindTable(Utf8("订单"));
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(orders->AddField(Utf8("备注"), kFieldMemo, TRUE));
    auto* window = DynamicDowncast<CWndDesignData>(orders->FindInputWindow(Utf8("录入"), TRUE));
    ASSERT_NE(window, nullptr);
    window->GenerateInputWindow();
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, Utf8("订单"), nullptr, TRUE, TRUE));
    ProcessEvents();
    ASSERT_EQ(Frame()->GetActiveDataView()->GetTableName(), Utf8("订单"));
    Grid()->RefreshGrid();
    Frame()->resize(1100, 760);
    Frame()->show();
    Activate(Frame());
  }
  COTableDefCtrl* Grid() { return Frame()->GetActiveDataView()->GetGrid(); }
  static void Activate(QWidget* window) {
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 2000);
  }
  std::size_t Said() const { return m_sink.Messages().size(); }

  // Ctrl+V as the keyboard gives it to the focused widget, with the parameter's clipboard.
  void PasteInto(QWidget* target) {
    ASSERT_EQ(m_cases.Offer(GetParam()), QString());
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    ProcessEvents();
  }

  // Opens the cell editor of `grid` as a user does: a click on the cell and "m3" typed.
  CCellEditBox* OpenEditor(CGridCtrl* grid, int row, int col) {
    grid->EnsureVisible(row, col);
    CRect rect;
    if (!grid->GetCellRect(row, col, &rect)) return nullptr;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.CenterPoint().x, rect.CenterPoint().y));
    ProcessEvents();
    for (const char key : {'m', '3'}) {
      if (Focus() == nullptr) return nullptr;
      QTest::keyClick(Focus(), key);
      ProcessEvents();
    }
    return qobject_cast<CCellEditBox*>(Focus());
  }

  // Every box of `window` (the cell editors only outside the main frame, whose grid the
  // case before probes); the kinds of box probed.
  std::set<std::string> ProbeWindow(QWidget* window) {
    const std::set<std::string> kinds = m_probe.Probe(window, window != Frame());
    const QStringList faults = m_probe.TakeFaults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    return kinds;
  }

  CClipboardCases m_cases;
  CPasteProbe m_probe{{GetParam()}, false, [this] { return Said(); }};
};

TEST_P(PasteTest, TheCellEditorKeepsTheTypedTextAndTheCellItsValue) {
  COField* client = Frame()->GetActiveDataView()->GetTableDef()->FindField(Utf8("客户"));
  ASSERT_NE(client, nullptr);
  for (const bool multiLine : {false, true}) {
    SCOPED_TRACE(multiLine ? "multi-line" : "single-line");
    client->m_multiLine = multiLine ? 1 : 0;
    Grid()->RefreshGrid();
    ProcessEvents();
    const int row = Grid()->GetFixedRowCount();
    const int col = Grid()->FindColumnByFieldName(Utf8("客户"));
    const CString value = Grid()->GetItemText(row, col);
    CCellEditBox* editor = OpenEditor(Grid(), row, col);
    ASSERT_NE(editor, nullptr) << "typing opens the cell editor";
    // A single-line editor starts from the typed key, a multi-line one adds it to the text.
    const QString typed = ToQString(editor->GetWindowText());
    EXPECT_TRUE(typed.endsWith(QStringLiteral("m3"))) << typed.toStdString();
    EXPECT_EQ((editor->GetStyle() & ES_MULTILINE) != 0, multiLine);
    const std::size_t said = Said();
    PasteInto(Focus());
    ASSERT_EQ(Focus(), editor) << "the editor is still open";
    const bool text = GetParam() == ClipboardCase::text;
    EXPECT_EQ(ToQString(editor->GetWindowText()), typed + (text ? kClipboardCaseText : QString()));
    EXPECT_EQ(Said(), said) << "nothing is said";
    QTest::keyClick(editor, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_EQ(Grid()->GetItemText(row, col), value) << "Esc leaves the cell as it was";
  }
}

// How the program opens a window: a command sent through the main frame, the dialogs it
// shows on the way (each probed, then taken as it stands) and the window's own dialog
// (none: the main frame itself), with the kinds of box the window must have.
struct Road {
  const char* name;
  UINT command;
  std::vector<UINT> onTheWay;
  UINT dialog;
  std::set<std::string> kinds;
};

TEST_P(PasteTest, EveryEditBoxOfTheProgramsWindowsKeepsItsText) {
  if (GetParam() == ClipboardCase::text) GTEST_SKIP() << "where a text lands is each box's own matter";
  const std::vector<Road> roads = {
      {"the main frame with the find bar", ID_VIEW_FINDBAR, {}, 0, {"QLineEdit", "QPlainTextEdit"}},
      {"the record window", ID_SHOW_RECORD_WINDOW, {}, CRecordWndDlg::IDD, {"cell editor"}},
      {"the business window", ID_SHOW_INPUT_WINDOW, {}, CWndRunDlg::kDialogId, {"QLineEdit", "QPlainTextEdit"}},
      {"the window designer", ID_DESIGN_INPUT_WINDOW, {}, kWindowDesignerDialog, {"window designer"}},
      {"the report designer", ID_NEW_REPORT, {CRenameDlg::IDD, kAutoReportFieldsDialog}, kReportDesignerDialog,
       {"report designer"}},
      {"the formula builder", ID_COLUMN_FORMULA, {}, CFormulaBuilderDlg::IDD, {"QLineEdit"}},
      {"the query dialog", ID_QUERY_WINDOW, {}, CQueryDlg::IDD, {"QLineEdit"}},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // The formula builder edits the focus column's formula.
    Grid()->SetFocusCell(CCellID(Grid()->GetFixedRowCount(), Grid()->FindColumnByFieldName(Utf8("金额"))));
    std::set<std::string> kinds;
    bool shown = false;
    if (road.dialog == 0) {
      ASSERT_TRUE(Frame()->SendCommand(road.command));
      ProcessEvents();
      kinds = ProbeWindow(Frame());
      shown = true;
    } else {
      for (const UINT id : road.onTheWay) {
        WhenDialogShows(id, [this](QDialog* dialog) {
          ProbeWindow(dialog);
          dialog->accept();
        });
      }
      WhenDialogShows(road.dialog, [&](QDialog* dialog) {
        shown = true;
        kinds = ProbeWindow(dialog);
        m_sink.QueueAnswer(IDNO);  // nothing kept
        dialog->reject();
      });
      ASSERT_TRUE(Frame()->SendCommand(road.command));
      ProcessEvents();
    }
    EXPECT_TRUE(shown);
    for (const std::string& kind : road.kinds) EXPECT_TRUE(kinds.count(kind)) << "no " << kind << " probed";
    Activate(Frame());
  }
}

INSTANTIATE_TEST_SUITE_P(Clipboards, PasteTest,
                         ::testing::Values(ClipboardCase::empty, ClipboardCase::image, ClipboardCase::foreign,
                                           ClipboardCase::ownerGone, ClipboardCase::text),
                         [](const ::testing::TestParamInfo<ClipboardCase>& info) {
                           return ClipboardCaseName(info.param);
                         });

}  // namespace
