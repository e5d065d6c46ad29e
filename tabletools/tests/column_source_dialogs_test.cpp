// Where a column's values come from and where rows go: the candidate list (a fixed list
// extracted from the column's own values, a column of another table), the distinct
// values themselves, the transfer of data and the conditional delete.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/candidate_list_dlg.h"
#include "tabletools/condition_delete_dlg.h"
#include "tabletools/ops/candidate_values.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"
#include "tabletools/transfer_data_dlg.h"

namespace {

class ColumnSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto staff = std::make_unique<COTableDef>("Staff");
    staff->AddField("Dept", kFieldText, FALSE);
    staff->AddField("Age", kFieldDouble, FALSE);
    const char* depts[] = {"Sales", "IT", "Sales", "", "IT"};
    for (int r = 0; r < 5; ++r) {
      staff->SetCellText("Dept", r, depts[r], 0);
      staff->SetCellDouble("Age", r, 20 + r, 0);
    }
    m_db.AddTable(std::move(staff));
    auto depts2 = std::make_unique<COTableDef>("Depts");
    depts2->AddField("Name", kFieldText, FALSE);
    m_db.AddTable(std::move(depts2));
    auto archive = std::make_unique<COTableDef>("Archive");
    archive->AddField("Dept", kFieldText, FALSE);
    archive->AddField("Age", kFieldText, FALSE);  // same name, other type
    m_db.AddTable(std::move(archive));
  }
  COTableDef* Staff() { return m_db.FindTable("Staff"); }
  CODatabase m_db;
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};

TEST_F(ColumnSourceTest, DistinctValuesKeepTheOrderOfFirstAppearance) {
  EXPECT_EQ(ExtractDistinctValues(Staff()->FindField("Dept")), "|Sales|IT||");
  EXPECT_EQ(ExtractDistinctValues(m_db.FindTable("Depts")->FindField("Name")), "|");
  EXPECT_EQ(ExtractDistinctValues(nullptr), "|");
}

TEST_F(ColumnSourceTest, AnExtractedFixedListBecomesTheColumnsDropDown) {
  COField* dept = Staff()->FindField("Dept");
  CCandidateListDlg dlg;
  dlg.m_pDatabase = &m_db;
  dlg.m_pTable = Staff();
  dlg.m_pField = dept;
  int result = RunModal(dlg, [&] {
    dlg.GetDlgItem<QPushButton>(CCandidateListDlg::kExtract)->click();
    EXPECT_TRUE(dlg.GetDlgItem<QRadioButton>(CCandidateListDlg::kListRadio)->isChecked());
    EXPECT_EQ(dlg.GetDlgItem<QPlainTextEdit>(CCandidateListDlg::kListEdit)->toPlainText(), "|Sales|IT||");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dept->m_candidateKind, 4);
  EXPECT_EQ(dept->m_editStyle, 1);
  EXPECT_EQ(dept->m_valueList, (CStringArray{"Sales", "IT", ""}));

  // Cancel leaves the field alone; a column of another table is kept as "table@column".
  CCandidateListDlg cancelled;
  cancelled.m_pDatabase = &m_db;
  cancelled.m_pTable = Staff();
  cancelled.m_pField = dept;
  RunModal(cancelled, [&] {
    cancelled.OnKindRadio(2);
    cancelled.reject();
  });
  EXPECT_EQ(dept->m_candidateKind, 4);
  CCandidateListDlg column;
  column.m_pDatabase = &m_db;
  column.m_pTable = Staff();
  column.m_pField = dept;
  result = RunModal(column, [&] {
    column.GetDlgItem<QRadioButton>(CCandidateListDlg::kColumnRadio)->click();
    Choose(column.GetDlgItem<QComboBox>(CCandidateListDlg::kColumnTableList), "Depts");
    Choose(column.GetDlgItem<QComboBox>(CCandidateListDlg::kColumnList), "Name");
    column.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dept->m_candidateKind, 2);
  EXPECT_EQ(dept->m_candidateSource, "Depts@Name");
}

TEST_F(ColumnSourceTest, DataGoesOnlyToATableSharingAField) {
  CTransferDataDlg dlg;
  dlg.m_pDatabase = &m_db;
  dlg.m_pSource = Staff();
  int result = RunModal(dlg, [&] {
    dlg.accept();
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_CHOOSE_TARGET_TABLE)});
    auto* target = dlg.GetDlgItem<QComboBox>(CTransferDataDlg::kTarget);
    EXPECT_EQ(target->findText("Staff"), -1) << "not the source itself";
    Choose(target, "Depts");
    EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_NO_COMMON_FIELDS));
    EXPECT_EQ(target->currentIndex(), -1);
    Choose(target, "Archive");
    auto* fields = dlg.GetDlgItem<QListWidget>(CTransferDataDlg::kFields);
    ASSERT_EQ(fields->count(), 2) << "every field of the source, checked";
    EXPECT_EQ(fields->item(1)->checkState(), Qt::Checked);
    fields->item(1)->setCheckState(Qt::Unchecked);
    dlg.GetDlgItem<QRadioButton>(CTransferDataDlg::kWhere)->click();
    dlg.GetDlgItem<QLineEdit>(CTransferDataDlg::kCondition)->setText("[Age]>21");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_targetName, "Archive");
  EXPECT_EQ(dlg.m_fields, CStringArray{"Dept"});
  EXPECT_EQ(dlg.m_scope, 4);
  EXPECT_EQ(dlg.m_condition, "[Age]>21");
}

TEST_F(ColumnSourceTest, TheConditionalDeleteStartsOnTheSelectedRows) {
  CConditionDeleteDlg dlg;
  dlg.m_pDatabase = &m_db;
  dlg.m_pTable = Staff();
  int result = RunModal(dlg, [&] {
    EXPECT_TRUE(dlg.GetDlgItem<QRadioButton>(CConditionDeleteDlg::kSelected)->isChecked());
    dlg.GetDlgItem<QRadioButton>(CConditionDeleteDlg::kAll)->click();
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_scope, 0);
  EXPECT_EQ(Staff()->GetRowCount(TRUE), 5) << "the dialog deletes nothing";
}

}  // namespace
