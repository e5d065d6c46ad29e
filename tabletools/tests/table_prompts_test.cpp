// The prompts of the table and column commands: names that suit a table or a field,
// numbers in their ranges, the copy's row scope, default data checked as a formula, and
// the display styles of date-time and logical columns.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <cstdlib>

#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/col_width_dlg.h"
#include "tabletools/copy_table_dlg.h"
#include "tabletools/date_time_style_dlg.h"
#include "tabletools/default_data_dlg.h"
#include "tabletools/field_name_dlg.h"
#include "tabletools/freeze_cols_dlg.h"
#include "tabletools/logic_style_dlg.h"
#include "tabletools/ops/res_text.h"
#include "tabletools/rename_dlg.h"
#include "tabletools/row_height_dlg.h"
#include "tabletools/tabletools_strings.h"

namespace {

class TablePromptTest : public ::testing::Test {
 protected:
  // Declared before the scope that holds its address, so it outlives it.
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};

// The refusal is the string id of the expected message; the tests take 0 to mean that the dialog
// closes with OK and says nothing.
struct NameCase {
  const char* name;
  UINT refusal;  // 0: accepted
};

TEST_F(TablePromptTest, ARenamedTableTakesNoNameAnotherTableHasIgnoringCase) {
  CODatabase db;
  db.AddTable(std::make_unique<COTableDef>("Orders"));
  db.AddTable(std::make_unique<COTableDef>("Items"));
  // "items" collides with the other table in spite of its case, while "ORDERS" is accepted: it
  // matches only the table being renamed, which mustn't block itself.
  const NameCase cases[] = {{"", IDS_ENTER_NAME},
                            {"items", IDS_TABLE_NAME_EXISTS},
                            {"osysX", IDS_NAME_HIDDEN_PREFIX},
                            {"a@b", IDS_TABLE_NAME_CHARS},
                            {"ORDERS", 0},
                            {"Sales", 0}};
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_sink.Clear();
    CRenameDlg dlg;
    dlg.m_pTable = db.FindTable("Orders");
    dlg.m_name = c.name;
    // A refused accept leaves the dialog open; when the script ends RunModal closes it with a
    // result other than IDOK, which is how a refusal is told from success.
    int result = RunModal(dlg, [&] { dlg.accept(); });
    EXPECT_EQ(result == IDOK, c.refusal == 0);
    if (c.refusal != 0) {
      // The prompt for an empty name is expected as plain text; the other messages have the
      // refused name put into them.
      CString expected = c.refusal == IDS_ENTER_NAME ? LoadResString(c.refusal)
                                                     : FormatResString(c.refusal, CString(c.name));
      EXPECT_EQ(m_sink.Messages(), std::vector<CString>{expected});
    }
  }
  CRenameDlg file;  // without a table (a file or a report) any name but an empty one goes
  file.m_name = "a@b";
  EXPECT_EQ(RunModal(file, [&] { file.accept(); }), IDOK);
}

TEST_F(TablePromptTest, ANewFieldNameSuitsItsTable) {
  COTableDef table("T");
  table.AddField("Qty", kFieldText, FALSE);
  // "qty" is refused because the table has "Qty": duplicates are found regardless of case. "Price"
  // is the one name that passes all the checks.
  const NameCase cases[] = {{"", IDS_FIELD_NAME_EMPTY},
                            {"qty", IDS_DUPLICATE_FIELD},
                            {"a|b", IDS_FIELD_NAME_CHARS},
                            {"osysMachineID", IDS_NAME_HIDDEN_PREFIX},
                            {"xORowInfo", IDS_FIELD_NAME_ROWINFO},
                            {"Price", 0}};
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_sink.Clear();
    CFieldNameDlg dlg;
    dlg.m_pTable = &table;
    dlg.m_name = c.name;
    int result = RunModal(dlg, [&] { dlg.accept(); });
    EXPECT_EQ(result == IDOK, c.refusal == 0);
    // Exactly one message for each refusal, so a name isn't reported twice; which message it is
    // isn't compared here.
    EXPECT_EQ(m_sink.Messages().size(), c.refusal == 0 ? 0u : 1u);
  }
}

TEST_F(TablePromptTest, HeightsAndWidthsStayInTheirRanges) {
  struct Case {
    const char* header;
    const char* cell;
    bool accepted;
  };
  // The last two digits matter: header 500 and cell 600 pass together, so in "500/601" the cell
  // height alone is the reason for the refusal. "x" stands for text that is no number.
  const Case cases[] = {{"0", "17", false}, {"500", "601", false}, {"x", "17", false}, {"500", "600", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header) + "/" + c.cell);
    CRowHeightDlg dlg;
    int result = RunModal(dlg, [&] {
      dlg.GetDlgItem<QLineEdit>(CRowHeightDlg::kHeader)->setText(c.header);
      dlg.GetDlgItem<QLineEdit>(CRowHeightDlg::kCell)->setText(c.cell);
      dlg.accept();
    });
    EXPECT_EQ(result == IDOK, c.accepted);
  }
  CColWidthDlg width;
  // The best-fit button closes the dialog with OK by itself; the script calls no accept. The width
  // of -1 is a marker for the caller, not a measure.
  EXPECT_EQ(RunModal(width, [&] { width.GetDlgItem<QPushButton>(CColWidthDlg::kBestFit)->click(); }), IDOK);
  EXPECT_EQ(width.m_width, -1) << "best fit";
}

TEST_F(TablePromptTest, FrozenColumnsAreZeroToTenAndCancelKeepsTheCount) {
  struct Case {
    const char* typed;
    bool accepted;
  };
  // The values on both sides of each limit: 0 and 10 pass, -1 and 11 don't.
  const Case cases[] = {{"0", true}, {"10", true}, {"11", false}, {"-1", false}, {"x", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    m_sink.Clear();
    CFreezeColsDlg dlg;
    int result = RunModal(dlg, [&] {
      dlg.GetDlgItem<QLineEdit>(CFreezeColsDlg::kCount)->setText(c.typed);
      dlg.accept();
    });
    EXPECT_EQ(result == IDOK, c.accepted);
    // Message and refusal go together: an accepted count is silent, a refused one says why.
    EXPECT_EQ(m_sink.Messages().empty(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(dlg.m_count, atoi(c.typed));
    }
  }

  CFreezeColsDlg stepped;
  stepped.m_count = 3;
  int result = RunModal(stepped, [&] {
    // The number lives in an edit with a separate spin box for the arrows, so both have to be kept
    // in step, within the same range of 0 to 10.
    auto* edit = stepped.GetDlgItem<QLineEdit>(CFreezeColsDlg::kCount);
    auto* spin = stepped.GetDlgItem<QSpinBox>(CFreezeColsDlg::kSpin);
    EXPECT_EQ(edit->text(), "3");
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 10);
    spin->stepUp();
    EXPECT_EQ(edit->text(), "4") << "the arrows step the number in the edit";
    spin->setValue(10);
    // At the upper limit another step changes nothing, in the spin box or in the edit.
    spin->stepUp();
    EXPECT_EQ(edit->text(), "10") << "never past ten";
  });
  EXPECT_EQ(result, IDCANCEL);
  // The edit showed 10 when the dialog was cancelled, so m_count is written only on OK.
  EXPECT_EQ(stepped.m_count, 3) << "Cancel keeps the count";
}

TEST_F(TablePromptTest, TheCopyTakesItsScopeAndNeedsAName) {
  CCopyTableDlg dlg;
  int result = RunModal(dlg, [&] {
    EXPECT_TRUE(dlg.GetDlgItem<QRadioButton>(CCopyTableDlg::kAll)->isChecked());
    // The first accept has no name to work with, so it reports and leaves the dialog open; the
    // same script then fills in the name and tries again.
    dlg.accept();
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_ENTER_TABLE_NAME)});
    dlg.GetDlgItem<QLineEdit>(CCopyTableDlg::kName)->setText("Copy");
    dlg.GetDlgItem<QRadioButton>(CCopyTableDlg::kWhere)->click();
    dlg.GetDlgItem<QLineEdit>(CCopyTableDlg::kCondition)->setText("[A]>1");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_name, "Copy");
  // The scope is returned as a number, 4 for the rows that meet a condition; the condition travels
  // beside it as the text typed.
  EXPECT_EQ(dlg.m_scope, 4);
  EXPECT_EQ(dlg.m_condition, "[A]>1");
}

TEST_F(TablePromptTest, DefaultDataIsCheckedAsAFormulaOfTheTable) {
  COTableDef table("T");
  table.AddField("A", kFieldDouble, FALSE);
  struct Case {
    const char* text;
    bool accepted;
  };
  // "1+" is an unfinished expression. "[A]*2" needs the table, whose field A it names, and an
  // empty text is accepted, so a column may go without default data.
  const Case cases[] = {{"1+", false}, {"\"text\"", true}, {"[A]*2", true}, {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    m_sink.Clear();
    CDefaultDataDlg dlg;
    dlg.m_pTable = &table;
    int result = RunModal(dlg, [&] {
      dlg.GetDlgItem<QPlainTextEdit>(CDefaultDataDlg::kText)->setPlainText(QString::fromUtf8(c.text));
      dlg.accept();
    });
    EXPECT_EQ(result == IDOK, c.accepted);
    // Only the last message is compared, so the formula check may report its own error first.
    if (!c.accepted) EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_DEFAULT_DATA_WRONG));
  }
}

TEST_F(TablePromptTest, DisplayStylesShowTheCurrentOneAndReturnTheChoice) {
  CDateTimeStyleDlg date;
  // The style is a code and not the row in the list: 9 is shown as "17:06", and choosing row 1
  // returns 4. Comparing the row with the style would be wrong.
  date.m_style = 9;
  int result = RunModal(date, [&] {
    auto* list = date.GetDlgItem<QListWidget>(CDateTimeStyleDlg::kList);
    EXPECT_EQ(list->currentItem()->text(), "17:06");
    list->setCurrentRow(1);
    date.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(date.m_style, 4);

  CLogicStyleDlg logic;
  // A logical style is kept as its pair of words, from which the dialog finds the radio button to
  // check; the empty text stands for the check box.
  logic.m_style = FromQString(QStringLiteral("是/否"));
  result = RunModal(logic, [&] {
    EXPECT_TRUE(logic.GetDlgItem<QRadioButton>(CLogicStyleDlg::kYesNo)->isChecked());
    logic.GetDlgItem<QRadioButton>(CLogicStyleDlg::kCheckBox)->click();
    logic.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_TRUE(logic.m_style.IsEmpty()) << "a check box has no words";
}

}  // namespace
