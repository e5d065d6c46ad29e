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
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <set>

#include "app/app_ids.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "forms/designer/wnd_design_ctrl.h"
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
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/ui/report_ctrl.h"
#include "tabletools/query_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/rename_dlg.h"
#include "tableview/table_view_link_ids.h"

namespace {

// The designers' dialogs (their id headers clash with the grid's).
constexpr UINT kWindowDesignerDialog = 147, kReportDesignerDialog = 180, kAutoReportFieldsDialog = 272;

CString Utf8(const char* text) { return CString::FromUtf8(text); }

QWidget* Focus() { return QApplication::focusWidget(); }

bool IsTextBox(QWidget* w) {
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

bool IsReadOnly(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->isReadOnly();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->isReadOnly();
  return qobject_cast<QTextEdit*>(box)->isReadOnly();
}

QString TextOf(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
  return qobject_cast<QTextEdit*>(box)->toPlainText();
}

// How a failure names a box: its class and the object names up to its window.
std::string NameOf(QWidget* box) {
  QString name = QString::fromLatin1(box->metaObject()->className());
  for (QWidget* w = box; w != nullptr && !w->isWindow(); w = w->parentWidget())
    if (!w->objectName().isEmpty()) name += '/' + w->objectName();
  return name.toStdString();
}

// The design objects of a report, all bands together.
int ReportObjectCount(CReporterCtrl* canvas) {
  int count = 0;
  if (CReporterData* report = canvas->GetReportData()) {
    for (int i = 0; i < report->GetBandCount(); ++i) count += report->GetBand(i)->GetObjectCount();
  }
  return count;
}

class PasteTest : public ProgramTest, public ::testing::WithParamInterface<ClipboardCase> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const CString path = Scratch("sample.odb");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TV_BINARY_DIR "/app/") + ToQString(LoadResString(IDS_SAMPLE_FILE)),
                            ToQString(path)));
    QFile::setPermissions(ToQString(path), QFile::ReadOwner | QFile::WriteOwner);
    m_login.QueueAttempt("Admin", "");
    ASSERT_NE(Open(path), nullptr);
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

  // Every text box of `window` outside the grids (whose editors come next), each focused
  // in turn; then the cell editor of every grid in a dialog, on its first editable cell;
  // then the designer canvases. Returns the kinds of box probed.
  std::set<std::string> ProbeWindow(QWidget* window) {
    Activate(window);
    std::set<std::string> kinds;
    for (QWidget* box : window->findChildren<QWidget*>()) {
      if (!IsTextBox(box) || !box->isVisible() || !box->isEnabled() || IsReadOnly(box)) continue;
      bool inGrid = false;
      for (QWidget* w = box->parentWidget(); w != window && w != nullptr; w = w->parentWidget())
        inGrid = inGrid || qobject_cast<CGridCtrl*>(w) != nullptr;
      if (inGrid) continue;
      box->setFocus(Qt::OtherFocusReason);
      ProcessEvents();
      const QString before = TextOf(box);
      const std::size_t said = Said();
      PasteInto(Focus() == box ? Focus() : box);
      EXPECT_EQ(TextOf(box), before) << NameOf(box);
      EXPECT_EQ(Said(), said) << NameOf(box);
      kinds.insert(box->metaObject()->className());
    }
    if (window != Frame()) {
      for (CGridCtrl* grid : window->findChildren<CGridCtrl*>()) {
        if (!grid->isVisible()) continue;
        CCellID cell;
        for (int r = grid->GetFixedRowCount(); r < grid->GetRowCount() && !grid->IsValid(cell); ++r) {
          for (int c = grid->GetFixedColumnCount(); c < grid->GetColumnCount(); ++c) {
            if (grid->IsCellEditable(r, c) && grid->GetColumnWidth(c) > 0) {
              cell = CCellID(r, c);
              break;
            }
          }
        }
        if (!grid->IsValid(cell)) continue;
        CCellEditBox* editor = OpenEditor(grid, cell.row, cell.col);
        if (editor == nullptr) continue;  // a cell with a list or a check box
        const CString typed = editor->GetWindowText();
        PasteInto(editor);
        EXPECT_EQ(editor->GetWindowText(), typed) << NameOf(grid);
        QTest::keyClick(editor, Qt::Key_Escape);
        ProcessEvents();
        kinds.insert("cell editor");
      }
    }
    for (CWndDesignCtrl* canvas : window->findChildren<CWndDesignCtrl*>()) {
      const int objects = canvas->GetDesign()->GetObjectCount();
      canvas->setFocus(Qt::OtherFocusReason);
      PasteInto(canvas);
      EXPECT_EQ(canvas->GetDesign()->GetObjectCount(), objects) << "window designer";
      kinds.insert("window designer");
    }
    for (CReporterCtrl* canvas : window->findChildren<CReporterCtrl*>()) {
      const int objects = ReportObjectCount(canvas);
      canvas->setFocus(Qt::OtherFocusReason);
      PasteInto(canvas);
      EXPECT_EQ(ReportObjectCount(canvas), objects) << "report designer";
      kinds.insert("report designer");
    }
    return kinds;
  }

  CClipboardCases m_cases;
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
