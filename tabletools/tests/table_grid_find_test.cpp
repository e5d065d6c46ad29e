// Find and replace over a real table grid, in both forms of the window: the grid's own
// modeless window (command 33550) and the find bar's form pointed at the grid. The match
// becomes the focus cell, the search wraps once, a replacement is undone by the grid.

#include "tabletools/table_grid_find.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "grid/grid_dialogs.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"
#include "tabletools/find_replace_dlg.h"

namespace {

// The program's choice of the find window, as the installed grid dialogs make it.
class CFindDialogs : public IGridDialogs {
 public:
  // The grid reaches the find window through this interface when it gets ID_FIND_REPLACE, so the
  // grid's code needs no knowledge of the window's class.
  void ShowFindReplace(COTableDefCtrl* grid, const CString& field) override {
    ShowTableGridFind(grid, field);
  }
};

// The parameter chooses the form of the window: false opens the grid's own through the command,
// true builds the find bar's form and points it at the grid.
class TableGridFind : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // As in MFC, a null entry removes the whole section, so nothing an earlier run stored there
    // can influence the search.
    m_app.WriteProfileString("FindDlg", nullptr, nullptr);
    auto table = std::make_unique<COTableDef>("T");
    table->AddField("name", kFieldText, FALSE);
    table->AddField("qty", kFieldDouble, FALSE);
    // Two names contain "ab", at records 0 and 2, with others between and after them, so a search
    // must skip lines and wrap to reach both.
    const char* names[] = {"ab", "x", "xab", "y"};
    for (int r = 0; r < 4; ++r) {
      table->AppendRow(-1);
      table->SetCellText("name", r, names[r], 0);
      table->SetCellDouble("qty", r, r, 0);
    }
    // The raw pointer is taken before the move hands the table to m_database.
    m_table = table.get();
    m_database.AddTable(std::move(table));
    m_host = std::make_unique<QWidget>();
    m_host->resize(500, 300);
    m_grid = MakeQtChild<COTableDefCtrl>(0, 0, 0, 0, m_host.get());
    m_grid->Create(CRect(0, 0, 500, 300), m_host.get(), 1000);
    m_grid->SetTableDef(m_table);
    // Must come before the command below, which opens the window through the installed dialogs.
    SetGridDialogs(&m_dialogs);
    // Grid row 0 is the header, so row 1 is record 0. The search starts from this cell.
    m_grid->SetFocusCellAt(1, 1);
    if (GetParam()) {
      m_form = std::make_unique<CFindReplaceDlg>(CFindReplaceDlg::IDD_BAR);
      m_form->show();
      PointFindForm(m_form.get(), m_grid, "name");
      m_window = m_form.get();
    } else {
      m_grid->SendCommand(ID_FIND_REPLACE);
      // The cast gives null when there is no window or one of another class; the test asserts on
      // it before using it.
      m_window = qobject_cast<CFindReplaceDlg*>(m_grid->GetFindWindow());
    }
  }
  void TearDown() override {
    // The installed object is a member of the fixture, so the global pointer is cleared before it
    // dies. The form goes before the host, which deletes the grid the form points at.
    SetGridDialogs(nullptr);
    m_form.reset();
    m_host.reset();
  }
  void Type(UINT id, const char* text) {
    m_window->GetDlgItem<QComboBox>(id)->setEditText(QString::fromUtf8(text));
  }
  void Click(UINT id) { m_window->GetDlgItem<QPushButton>(id)->click(); }
  // Reads the table by its record number from 0, past the grid: record 2 is grid row 3.
  CString Name(int record) {
    CString text;
    m_table->GetCellText("name", record, &text, 0);
    return text;
  }

  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  CWinApp m_app{"tabletools_table_grid_find"};
  CODatabase m_database;
  COTableDef* m_table = nullptr;
  CFindDialogs m_dialogs;
  // Declared after m_database, so even without TearDown the grid is destroyed before the table it
  // shows.
  std::unique_ptr<QWidget> m_host;
  COTableDefCtrl* m_grid = nullptr;
  std::unique_ptr<CFindReplaceDlg> m_form;
  CFindReplaceDlg* m_window = nullptr;
};

TEST_P(TableGridFind, FindsTheNextMatchWrapsAndReplacesWithUndo) {
  ASSERT_NE(m_window, nullptr);
  EXPECT_EQ(m_window->GetDlgItem<QComboBox>(CFindReplaceDlg::kFindField)->currentText(),
            QStringLiteral("name"));
  // The box is filled as the user would type; "ab" also matches inside a longer name, which is why
  // "xab" counts.
  Type(CFindReplaceDlg::kFindText, "ab");  // 包含, the first comparison
  Click(CFindReplaceDlg::kFind);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(3, 1)) << "after the focus record: xab";
  const CCellRange selected = m_grid->GetSelectedCellRange();
  EXPECT_EQ(selected.GetMinRow(), 3);
  EXPECT_EQ(selected.GetMaxRow(), 3);
  Click(CFindReplaceDlg::kFind);
  EXPECT_EQ(m_grid->GetFocusCell(), CCellID(1, 1)) << "wrapped to the top: ab";
  // The wrap itself is silent; a message comes only when a whole round finds nothing, as with "zz"
  // below.
  EXPECT_TRUE(m_sink.Messages().empty());
  Type(CFindReplaceDlg::kFindText, "zz");
  Click(CFindReplaceDlg::kFind);
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_EQ(m_sink.Messages()[0], CString::FromUtf8("查找完成，没有找到指定内容。"));

  // Replace the match in front, then the grid undoes it.
  Type(CFindReplaceDlg::kFindText, "xab");
  // The failed search left a usable position: from there "xab" is found at row 3, and Replace then
  // works on that match.
  Click(CFindReplaceDlg::kFind);
  Type(CFindReplaceDlg::kReplaceText, "done");
  Click(CFindReplaceDlg::kReplace);
  EXPECT_EQ(Name(2), "done");
  EXPECT_EQ(m_grid->GetItemText(3, 1), "done") << "the grid shows it";
  m_grid->SendCommand(ID_EDIT_UNDO);
  // The undo is sent to the grid, not to the window, and has to restore the record in the table,
  // not just the text shown.
  EXPECT_EQ(Name(2), "xab");
}

INSTANTIATE_TEST_SUITE_P(Forms, TableGridFind, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FindBarForm" : "GridWindow"; });

}  // namespace
