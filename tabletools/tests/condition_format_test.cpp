// The conditional format dialog on its working list: conditions added, typed and
// deleted, the font and colour taken from the font dialog into the condition and the
// sample; a screenshot of the sample.

#include "model/condition_format.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/condition_format_dlg.h"
#include "tabletools/tabletools_strings.h"

namespace {

// The dialog works directly on the conditions list through its pointer, so the script can check
// each step while the dialog is open. The list is declared before the dialog and outlives it.
TEST(ConditionFormat, ConditionsAreAddedTypedFormattedAndDeleted) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  COwnedArray<CConditionFormat> conditions;
  CConditionFormatDlg dlg;
  dlg.m_conditions = &conditions;
  std::optional<FontChoice> answer;
  // The hook answers in place of the font dialog. It reads answer by reference on each call: an
  // empty optional acts as Cancel, a value as the user's choice, and the script switches between
  // them.
  SetFontColourDialogHook([&answer](const FontChoice&) { return answer; });
  int result = RunModal(dlg, [&] {
    dlg.OnFormat();
    dlg.OnDelete();
    EXPECT_EQ(sink.Messages(), (std::vector<CString>{LoadResString(IDS_ADD_CONDITION_FIRST),
                                                     LoadResString(IDS_CHOOSE_CONDITION_TO_DELETE)}));
    // Typing into an empty list makes the first condition.
    dlg.GetDlgItem<QLineEdit>(CConditionFormatDlg::kCondition)->setText("[A]>1");
    // Setting the text from code moves no focus, so the handler that takes over the typed
    // condition is called by hand.
    dlg.OnConditionKillFocus();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0]->GetCondition(), "[A]>1");
    answer = FontChoice{};
    CString face = "SimSun";
    // Copies the closing zero as well: 6 characters of SimSun plus 1 make 7 bytes, within the 32
    // of a LOGFONT face name.
    memcpy(answer->font.lfFaceName, face.GetString(), face.GetLength() + 1);
    answer->font.lfHeight = -16;
    answer->colour = RGB(255, 0, 0);
    dlg.GetDlgItem<QPushButton>(CConditionFormatDlg::kFormat)->click();
    EXPECT_EQ(conditions[0]->m_colour, RGB(255, 0, 0));
    ASSERT_NE(dlg.Sample()->GetFont(), nullptr);
    EXPECT_EQ(dlg.Sample()->m_colour, RGB(255, 0, 0));
    answer.reset();  // a cancelled font dialog changes nothing
    dlg.OnFormat();
    EXPECT_EQ(conditions[0]->m_colour, RGB(255, 0, 0));
    dlg.GetDlgItem<QPushButton>(CConditionFormatDlg::kAdd)->click();
    dlg.GetDlgItem<QLineEdit>(CConditionFormatDlg::kCondition)->setText("[A]<0");
    dlg.OnConditionKillFocus();
    EXPECT_EQ(dlg.GetDlgItem<QListWidget>(CConditionFormatDlg::kList)->count(), 2);
    // Selects the first condition, [A]>1, so that the one left after the deletion is the later
    // [A]<0.
    dlg.GetDlgItem<QListWidget>(CConditionFormatDlg::kList)->setCurrentRow(0);
    dlg.GetDlgItem<QPushButton>(CConditionFormatDlg::kDelete)->click();
    dlg.resize(420, 300);
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/condition_format.png")));
    dlg.accept();
  });
  // The hook refers to the local answer, so it has to be removed before the test returns.
  SetFontColourDialogHook(nullptr);
  ASSERT_EQ(result, IDOK);
  ASSERT_EQ(conditions.size(), 1u);
  EXPECT_EQ(conditions[0]->GetCondition(), "[A]<0");
}

}  // namespace
