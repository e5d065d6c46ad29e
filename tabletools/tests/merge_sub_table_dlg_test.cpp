// The merge sub-table dialog: its lists from the table's fields and what OK hands back.

#include "tabletools/merge_sub_table_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/tests/dialog_script.h"

namespace {

// Builds a table of fields without rows. The fields keep the order of the list, which the tests
// rely on when they address items by row.
std::unique_ptr<COTableDef> Table(std::initializer_list<std::pair<const char*, FieldType>> fields) {
  auto table = std::make_unique<COTableDef>("T");
  for (const auto& [name, type] : fields) table->AddField(CString::FromUtf8(name), type, FALSE);
  return table;
}

}  // namespace

// The four fields are divided by type: the two sub-table fields go to the combo box, the other two
// to the list with ticks.
TEST(MergeSubTableDlg, SubTableFieldsToChooseAndTheOthersToTick) {
  auto table = Table({{"编号", kFieldText}, {"明细", kFieldSubTable}, {"金额", kFieldDouble}, {"附表", kFieldSubTable}});
  CMergeSubTableDlg dlg;
  // The dialog borrows the table by a bare pointer, so the table is declared first and outlives
  // it.
  dlg.m_table = table.get();
  const int result = RunModal(dlg, [&] {
    auto* fields = dlg.GetDlgItem<QComboBox>(CMergeSubTableDlg::kSubTableField);
    auto* links = dlg.GetDlgItem<QListWidget>(CMergeSubTableDlg::kLinkFields);
    ASSERT_EQ(fields->count(), 2);
    EXPECT_EQ(fields->currentText(), QStringLiteral("明细"));
    EXPECT_EQ(Items(links), (QStringList{QStringLiteral("编号"), QStringLiteral("金额")}));
    Choose(fields, "附表");
    // Ticked from the bottom up on purpose: the result below still follows the order of the
    // fields, not that of the ticks.
    links->item(1)->setCheckState(Qt::Checked);
    links->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/merge_sub_table.png")));
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_subTableField, CString::FromUtf8("附表"));
  EXPECT_EQ(dlg.m_linkFields, (CStringArray{CString::FromUtf8("编号"), CString::FromUtf8("金额")}));
}

// With no choice made, the first sub-table field is the one handed back. An empty set of link
// fields does not keep OK from closing the dialog.
TEST(MergeSubTableDlg, NothingTickedGivesNoLinkFields) {
  auto table = Table({{"a", kFieldText}, {"s", kFieldSubTable}});
  CMergeSubTableDlg dlg;
  dlg.m_table = table.get();
  EXPECT_EQ(RunModal(dlg, [&] { dlg.accept(); }), IDOK);
  EXPECT_EQ(dlg.m_subTableField, "s");
  EXPECT_TRUE(dlg.m_linkFields.empty());
}

TEST(MergeSubTableDlg, WithoutSubTableFieldsMergeDoesNothing) {
  auto table = Table({{"a", kFieldText}, {"b", kFieldDouble}});
  CMergeSubTableDlg dlg;
  dlg.m_table = table.get();
  bool stayedOpen = false;
  const int result = RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CMergeSubTableDlg::kSubTableField)->count(), 0);
    dlg.accept();
    // Visibility has to be noted inside the steps, because the dialog is closed by the time
    // RunModal returns.
    stayedOpen = dlg.isVisible();
  });
  EXPECT_TRUE(stayedOpen);
  // OK was ignored and the steps ended with the dialog still open, so the run ends as a cancel.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(dlg.m_subTableField.IsEmpty());
}
