// The query dialog: conditions built from typed values find exactly the rows holding
// them (quotes and "||" included), the three rows join as the user chose, the all-tables
// scope lists every table that matches and only those the user may view, and the result
// is saved as a new table or one row of the caller's table picked.

#include "tabletools/query_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include "grid/grid_preview.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"

namespace {

// Texts of the program are code page 936; the source is UTF-8.
CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// The number in each row is its record index plus one, so record 0 has 1 and record 4 has 5. The
// binary field stays empty; it is there to show that a query does not offer it.
std::unique_ptr<COTableDef> NamesTable(const char* name, std::initializer_list<const char*> names) {
  auto table = std::make_unique<COTableDef>(U(name));
  table->AddField(U("姓名"), kFieldText, FALSE);
  table->AddField(U("数量"), kFieldDouble, FALSE);
  table->AddField(U("图"), kFieldBinary, FALSE);
  int row = 0;
  for (const char* text : names) {
    table->SetCellText(U("姓名"), row, text, 0);
    table->SetCellDouble(U("数量"), row, row + 1, 0);
    ++row;
  }
  return table;
}

class QueryDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "tom" is no administrator: the first user is.
    for (const char* name : {"Admin", "tom"}) {
      auto user = std::make_unique<CUser>();
      user->m_name = name;
      m_database.m_users.push_back(std::move(user));
    }
    // The rights below count only for a user who is no administrator, so the queries run as the
    // second one.
    m_database.m_currentUser = "tom";
    auto customers = NamesTable("客户", {"O\"Neil", "O'Brien", "Neil", "a||1", "Neil"});
    auto suppliers = NamesTable("供应商", {"Kim", "Neil"});
    auto secret = NamesTable("机密", {"Neil"});
    customers->m_allowedUsers = {"tom"};
    suppliers->m_allowedUsers = {"tom"};
    secret->m_barredViewUsers = {"tom"};
    // Taken before the table is moved into the database. Moving the unique_ptr changes the owner
    // but not the address, so the pointer stays valid as long as the database keeps the table.
    m_customers = customers.get();
    ASSERT_TRUE(m_database.AddTable(std::move(customers)));
    // The barred table is added between the two others, so leaving it out must not end the search
    // before the third.
    ASSERT_TRUE(m_database.AddTable(std::move(secret)));
    ASSERT_TRUE(m_database.AddTable(std::move(suppliers)));
  }

  // Fills condition row `row` (0..2): a field compared by the comparison `kind` with
  // `text`, or with an empty field the text as a formula.
  static void Fill(CQueryDlg& dlg, int row, const char* field, const char* kind, const char* text) {
    // For a formula the field and comparison boxes are left as they are, since a formula row does
    // not use them.
    if (*field != '\0') {
      Choose(dlg.GetDlgItem<QComboBox>(CQueryDlg::kField[row]), field);
      Choose(dlg.GetDlgItem<QComboBox>(CQueryDlg::kKind[row]), kind);
    }
    auto* isFormula = dlg.GetDlgItem<QCheckBox>(CQueryDlg::kIsFormula[row]);
    // A formula is wanted exactly when the field is empty, and the box is clicked only if its
    // state differs. click() acts like the user and also emits clicked, which setChecked would
    // not.
    if (isFormula->isChecked() != (*field == '\0')) isFormula->click();
    dlg.GetDlgItem<QLineEdit>(CQueryDlg::kText[row])->setText(QString::fromUtf8(text));
  }
  // Reads the result the way the user sees it. The grid shows rows of the searched table itself,
  // so each row after the headings is mapped to its record first. Without a table, as before a
  // query or after one without a match, the list is empty.
  static std::vector<std::string> Listed(CQueryDlg& dlg) {
    std::vector<std::string> out;
    COTableDefCtrl* grid = dlg.ResultGrid();
    COTableDef* table = grid->GetTableDef();
    if (table == nullptr) return out;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
      CString text;
      table->GetCellText(U("姓名"), grid->GetRecordIndex(row), &text, 0);
      out.push_back(text.str());
    }
    return out;
  }
  static QString Status(CQueryDlg& dlg) { return dlg.GetDlgItem<QLabel>(CQueryDlg::kStatus)->text(); }

  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  CODatabase m_database;
  COTableDef* m_customers = nullptr;
};

TEST_F(QueryDialogTest, TypedValuesAreComparedAsValuesAndTheResultIsSaved) {
  CQueryDlg dlg;
  dlg.m_pTable = m_customers;
  RunModal(dlg, [&] {
    EXPECT_EQ(Items(dlg.GetDlgItem<QListWidget>(CQueryDlg::kMatchedTables)), QStringList{});
    // Before the first query the result grid shows nothing, not a heading of its own.
    EXPECT_EQ(dlg.ResultGrid()->GetColumnCount(), 0);
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/query_empty.png")));
    auto* tables = dlg.GetDlgItem<QComboBox>(CQueryDlg::kTableList);
    // Of the three tables only 客户 and 供应商 remain, and the caller's table is the one selected.
    EXPECT_EQ(tables->count(), 2) << "the table the user may not view is not offered";
    EXPECT_EQ(tables->currentText(), QStringLiteral("客户"));
    auto* fields = dlg.GetDlgItem<QComboBox>(CQueryDlg::kField[0]);
    EXPECT_EQ(fields->count(), 2) << "binary fields are not offered";
    EXPECT_EQ(fields->currentText(), QStringLiteral("姓名"));
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CQueryDlg::kKind[0])->currentText(), QStringLiteral("包含"));
    EXPECT_FALSE(dlg.GetDlgItem(CQueryDlg::kText[1])->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(CQueryDlg::kPick)->isVisible());

    struct Case {
      const char* kind;
      const char* value;
      std::vector<std::string> rows;
    };
    // Quotes and "||" mean something in a formula, so a value has to reach the condition as plain
    // text. The fourth value would end its string and alter the condition if it were pasted in as
    // it stands; as text it occurs in no row. The last case drops records 2 and 4, the two called
    // Neil.
    const Case cases[] = {
        {"等于", "O\"Neil", {"O\"Neil"}},
        {"等于", "O'Brien", {"O'Brien"}},
        {"包含", "||1", {"a||1"}},
        {"包含", "\")||1||(\"", {}},
        {"不等于", "Neil", {"O\"Neil", "O'Brien", "a||1"}},
    };
    for (const Case& c : cases) {
      // Each case looks only at its own messages; the one for an empty result would otherwise
      // remain for the next.
      m_sink.Clear();
      Fill(dlg, 0, "姓名", c.kind, c.value);
      dlg.RunQuery();
      EXPECT_EQ(Listed(dlg), c.rows) << c.kind << " " << c.value;
      EXPECT_EQ(Status(dlg),
                ToQString(FormatResString(IDS_QUERY_MATCH_COUNT, static_cast<int>(c.rows.size()))));
      if (c.rows.empty()) {
        EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_QUERY_NOTHING_FOUND)});
      }
    }

    Fill(dlg, 0, "姓名", "等于", "O\"Neil");
    dlg.RunQuery();
    EXPECT_EQ(Items(dlg.GetDlgItem<QListWidget>(CQueryDlg::kMatchedTables)), QStringList{"客户"});
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/query.png")));
    // The corner and the listed row's heading are empty: one colour inside the lines.
    COTableDefCtrl* grid = dlg.ResultGrid();
    // The pixels are compared because a stray text in these cells could come from the drawing
    // alone and not show in the cell texts.
    const QImage shot = grid->viewport()->grab().toImage();
    for (int row : {0, grid->GetFixedRowCount()}) {
      CRect cell;
      ASSERT_TRUE(grid->GetCellRect(row, 0, &cell));
      QSet<QRgb> colours;
      // One pixel is left out on every side, so that the grid lines do not count as a second
      // colour. A single colour in what remains means that nothing is written there.
      for (int y = cell.top + 1; y < cell.bottom - 1; ++y) {
        for (int x = cell.left + 1; x < cell.right - 1; ++x) colours.insert(shot.pixel(x, y));
      }
      EXPECT_EQ(colours.size(), 1) << "row " << row;
    }
    m_sink.Clear();
    CString proposed;
    // Must be set up before the save is started: the name dialog is modal, and SaveResultAsTable
    // does not return until it is closed.
    WhenDialogShows(CNewTableNameDlg::IDD, [&](QDialog* d) {
      proposed = FromQString(
          static_cast<CNewTableNameDlg*>(d)->GetDlgItem<QLineEdit>(CNewTableNameDlg::kName)->text());
      d->accept();
    });
    dlg.SaveResultAsTable();
    EXPECT_EQ(proposed, U("客户_查询"));
  });
  COTableDef* saved = m_database.FindTable(U("客户_查询"));
  ASSERT_NE(saved, nullptr);
  // Only the row found is copied, so O"Neil is record 0 of the new table whatever its record was
  // in the old one.
  ASSERT_EQ(saved->GetRowCount(TRUE), 1);
  CString text;
  saved->GetCellText(U("姓名"), 0, &text, 0);
  EXPECT_EQ(text, CString("O\"Neil"));
  EXPECT_EQ(saved->m_allowedUsers, CStringArray{"tom"});
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{FormatResString(IDS_QUERY_SAVED, U("客户_查询"))});
}

// The condition is built from left to right: row one in brackets, joined with row two and
// bracketed again, then joined with row three. A, B, C with And and Or give ((A)AndB)OrC. The
// first empty row ends it, so A, nothing, C gives (A), and an empty first row gives no condition
// at all.
TEST_F(QueryDialogTest, RowsJoinAsChosenAndEmptyRowsEndTheCondition) {
  CQueryDlg dlg;
  dlg.m_pTable = m_customers;
  RunModal(dlg, [&] {
    struct Case {
      const char* texts[3];
      bool or2, or3;
      const char* condition;
    };
    const Case cases[] = {
        {{"A", "B", "C"}, false, true, "((A)AndB)OrC"}, {{"A", "B", "C"}, true, false, "((A)OrB)AndC"},
        {{"A", "", "C"}, false, false, "(A)"},          {{"", "B", "C"}, false, false, ""},
        {{"A", "B", ""}, false, false, "((A)AndB)"},
    };
    for (const Case& c : cases) {
      dlg.GetDlgItem<QRadioButton>(c.or2 ? CQueryDlg::kOr2 : CQueryDlg::kAnd2)->click();
      dlg.GetDlgItem<QRadioButton>(c.or3 ? CQueryDlg::kOr3 : CQueryDlg::kAnd3)->click();
      // An empty field name makes each row a formula, so the letters appear in the condition
      // unchanged and the joining can be compared as text.
      for (int r = 0; r < 3; ++r) Fill(dlg, r, "", "", c.texts[r]);
      EXPECT_EQ(dlg.BuildCondition(m_customers), CString(c.condition)) << c.condition;
    }
    EXPECT_TRUE(dlg.GetDlgItem(CQueryDlg::kText[2])->isEnabled());
    // "表达式" turns the row's field and comparison off and on.
    auto* formula3 = dlg.GetDlgItem<QCheckBox>(CQueryDlg::kIsFormula[2]);
    // The box is ticked from the last Fill, so the first click turns the formula off and the
    // second turns it on again.
    formula3->click();
    EXPECT_TRUE(dlg.GetDlgItem(CQueryDlg::kField[2])->isEnabled());
    formula3->click();
    EXPECT_FALSE(dlg.GetDlgItem(CQueryDlg::kField[2])->isEnabled()) << "a formula row has no field";
    EXPECT_FALSE(dlg.GetDlgItem(CQueryDlg::kKind[2])->isEnabled());

    // Field rows: "数量" > 1 and not "Neil", or "a||1": rows 2, 4 (O'Brien, a||1).
    Fill(dlg, 0, "数量", "大于", "1");
    Fill(dlg, 1, "姓名", "不等于", "Neil");
    Fill(dlg, 2, "姓名", "等于", "a||1");
    dlg.GetDlgItem<QRadioButton>(CQueryDlg::kAnd2)->click();
    dlg.GetDlgItem<QRadioButton>(CQueryDlg::kOr3)->click();
    dlg.RunQuery();
    EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"O'Brien", "a||1"}));

    // "包含" has no form for a number: nothing matches.
    m_sink.Clear();
    Fill(dlg, 0, "数量", "包含", "1");
    // Emptying the second row also cuts off the third, which still asks for "a||1" joined by Or
    // and would otherwise list that row.
    dlg.GetDlgItem<QLineEdit>(CQueryDlg::kText[1])->clear();
    dlg.RunQuery();
    EXPECT_EQ(Listed(dlg), std::vector<std::string>{});
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_QUERY_NOTHING_FOUND)});

    // Every text contains the empty text: "包含" with no value lists every row.
    m_sink.Clear();
    Fill(dlg, 0, "姓名", "包含", "");
    dlg.RunQuery();
    EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"O\"Neil", "O'Brien", "Neil", "a||1", "Neil"}));
    EXPECT_TRUE(m_sink.Messages().empty());
  });
}

// The search covers the tables the user may view, and the list on the side names those with a
// match. The first of them is shown at once; choosing another only switches the grid.
TEST_F(QueryDialogTest, AllTablesScopeListsTheViewableTablesThatMatch) {
  CQueryDlg dlg;
  dlg.m_pTable = m_customers;
  RunModal(dlg, [&] {
    dlg.GetDlgItem<QRadioButton>(CQueryDlg::kAllTables)->click();
    Fill(dlg, 0, "姓名", "等于", "Neil");
    dlg.RunQuery();
    auto* matched = dlg.GetDlgItem<QListWidget>(CQueryDlg::kMatchedTables);
    EXPECT_EQ(Items(matched), (QStringList{"客户", "供应商"})) << "机密 is not searched";
    EXPECT_EQ(dlg.ResultGrid()->GetTableDef(), m_customers);
    EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"Neil", "Neil"}));
    matched->setCurrentRow(1);
    // The grid is pointed at the other table itself, and the status line follows with that table's
    // own count, 1 instead of 2.
    EXPECT_EQ(dlg.ResultGrid()->GetTableDef(), m_database.FindTable(U("供应商")));
    EXPECT_EQ(Listed(dlg), std::vector<std::string>{"Neil"});
    EXPECT_EQ(Status(dlg), ToQString(FormatResString(IDS_QUERY_MATCH_COUNT, 1)));

    m_sink.Clear();
    Fill(dlg, 0, "姓名", "等于", "nobody");
    dlg.RunQuery();
    // A query without a match takes the previous result out of the grid, so no old rows remain
    // under the new condition.
    EXPECT_EQ(dlg.ResultGrid()->GetTableDef(), nullptr);
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_QUERY_NOTHING_FOUND)});
  });
}

// A table outside any database has no other tables to search and nowhere to save a result, so both
// controls are out of reach, while searching and picking still work.
TEST_F(QueryDialogTest, ATableWithoutDatabaseSearchesItselfAndAPickedRowReturns) {
  auto loose = NamesTable("散表", {"x", "y", "x"});
  CQueryDlg dlg;
  dlg.m_pTable = loose.get();
  dlg.m_bShowPickButton = TRUE;
  const int result = RunModal(dlg, [&] {
    EXPECT_FALSE(dlg.GetDlgItem(CQueryDlg::kAllTables)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(CQueryDlg::kSave)->isVisible());
    EXPECT_TRUE(dlg.GetDlgItem(CQueryDlg::kPick)->isVisible());
    // Before a query there is nothing to print and no row to pick. Both calls only leave their
    // message, in this order, and the dialog stays open.
    dlg.OnPreview();
    dlg.OnPick();
    EXPECT_EQ(m_sink.Messages(),
              (std::vector<CString>{LoadResString(IDS_NO_QUERY_TO_PRINT), LoadResString(IDS_NO_ROW_CHOSEN)}));
    Fill(dlg, 0, "姓名", "等于", "x");
    dlg.RunQuery();
    ASSERT_EQ(Listed(dlg).size(), 2u);
    COTableDefCtrl* grid = dlg.ResultGrid();
    // Puts the focus on the second row listed. The rows found are records 0 and 2, so the pick
    // must return 2, the record in the table, and not 1, the place in the list.
    grid->SetFocusCellAt(grid->GetFixedRowCount() + 1, 1);
    dlg.OnPick();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_nPickedRecord, 2);
}

TEST_F(QueryDialogTest, OnlyARowOfTheCallersTableIsPicked) {
  CQueryDlg dlg;
  dlg.m_pTable = m_customers;
  dlg.m_bShowPickButton = TRUE;
  const int result = RunModal(dlg, [&] {
    dlg.GetDlgItem<QRadioButton>(CQueryDlg::kAllTables)->click();
    Fill(dlg, 0, "姓名", "等于", "Neil");
    dlg.RunQuery();
    // 供应商's Neil is its record 1, which in 客户 is O'Brien.
    dlg.GetDlgItem<QListWidget>(CQueryDlg::kMatchedTables)->setCurrentRow(1);
    COTableDefCtrl* grid = dlg.ResultGrid();
    ASSERT_EQ(grid->GetTableDef(), m_database.FindTable(U("供应商")));
    grid->SetFocusCellAt(grid->GetFixedRowCount(), 1);
    // Only the message of the refused pick is to be compared below.
    m_sink.Clear();
    dlg.OnPick();
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_NO_ROW_CHOSEN)});
    EXPECT_TRUE(dlg.isVisible());

    dlg.GetDlgItem<QListWidget>(CQueryDlg::kMatchedTables)->setCurrentRow(0);
    ASSERT_EQ(grid->GetTableDef(), m_customers);
    // In the caller's table the Neils are records 2 and 4; the second row listed is therefore
    // record 4.
    grid->SetFocusCellAt(grid->GetFixedRowCount() + 1, 1);
    dlg.OnPick();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_nPickedRecord, 4);
}

// The preview works on the grid inside the dialog, so the dialog refuses to close while it is
// running and says why.
TEST_F(QueryDialogTest, ThePreviewMustCloseBeforeTheDialog) {
  CQueryDlg dlg;
  dlg.m_pTable = m_customers;
  RunModal(dlg, [&] {
    Fill(dlg, 0, "姓名", "包含", "Neil");
    dlg.RunQuery();
    dlg.OnPreview();
    // The preview window needs a turn of the event loop to come up before its state is asked for.
    QApplication::processEvents();
    ASSERT_TRUE(dlg.ResultGrid()->IsPreviewRunning());
    m_sink.Clear();
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_LEAVE_PREVIEW_FIRST)});
    // The preview is a window of its own, not reached through the dialog, so it is looked for
    // among all top-level windows. The cast gives null for every other kind of widget.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* preview = qobject_cast<CGridPreviewView*>(widget); preview && preview->isVisible())
        preview->SendCommand(AFX_ID_PREVIEW_CLOSE);
    }
    // Closing goes through the event loop as well; only after this turn must the grid report that
    // no preview is running.
    QApplication::processEvents();
    EXPECT_FALSE(dlg.ResultGrid()->IsPreviewRunning());
  });
}

}  // namespace
