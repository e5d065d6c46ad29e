// The reports ask which records to print with the print range dialog once the program
// has installed it.

#include "reports/ui/print_range_question.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <vector>

#include "grid/print_range_dlg.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "reports/print/report_printer.h"
#include "reports/print/tests/report_print_fixture.h"

using namespace report_print_test;

namespace {

// The installed dialog is state outside the fixture, so it is taken out again after each test.
class PrintRangeQuestion : public ::testing::Test {
 protected:
  void SetUp() override { InstallPrintRangeDialog(true); }
  void TearDown() override { InstallPrintRangeDialog(false); }
};

// The controls carry their decimal id as object name, which is how they are found here and in
// Choose.
void SetText(QDialog* dialog, UINT id, const char* text) {
  dialog->findChild<QLineEdit*>(QString::number(id))->setText(QString::fromUtf8(text));
}

// click() also emits clicked(), as a user's press does; setChecked() would not.
void Choose(QDialog* dialog, UINT option) {
  dialog->findChild<QRadioButton*>(QString::number(option))->click();
}

TEST_F(PrintRangeQuestion, TheDialogsAnswerChoosesTheRecords) {
  struct Case {
    const char* name;
    int rows;
    std::function<void(QDialog*)> answer;
    BOOL chosen;
    std::vector<DWORD> records;
  };
  // Records count from 0, so 11 rows are records 0 to 10. The list is compared only where the
  // answer is TRUE.
  const Case cases[] = {
      {"all", 11, [](QDialog* d) { d->accept(); }, TRUE, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"from-to, reversed",
       11,
       [](QDialog* d) {
         Choose(d, CPrintRangeDlg::kFromTo);
         // The larger number goes first on purpose: 5 to 3 must give 3, 4, 5 in ascending order.
         SetText(d, CPrintRangeDlg::kFromEdit, "5");
         SetText(d, CPrintRangeDlg::kToEdit, "3");
         d->accept();
       },
       TRUE,
       {3, 4, 5}},
      {"current",
       11,
       [](QDialog* d) {
         // The expected 6 is the current record given to the printer in the loop below.
         Choose(d, CPrintRangeDlg::kCurrent);
         d->accept();
       },
       TRUE,
       {6}},
      {"condition",
       11,
       [](QDialog* d) {
         Choose(d, CPrintRangeDlg::kCondition);
         SetText(d, CPrintRangeDlg::kConditionEdit, "[\xE6\x95\xB0\xE9\x87\x8F]>7");  // [数量]>7
         d->accept();
       },
       TRUE,
       {8, 9, 10}},
      {"cancel", 11, [](QDialog* d) { d->reject(); }, FALSE, {}},
      {"a table without rows", 0, [](QDialog* d) { d->accept(); }, TRUE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = MakeOrders(c.rows);
    CReportPrinter printer;
    printer.SetTableDef(table.get());
    printer.SetCurrentRecord(6);
    CString highest;
    // The script must be in place before ChoosePrintRows, which does not return until the dialog
    // is answered. It reads the 'to' field first, because an answer may overwrite it.
    WhenDialogShows(CPrintRangeDlg::IDD, [&](QDialog* dialog) {
      highest = FromQString(dialog->findChild<QLineEdit*>(QString::number(CPrintRangeDlg::kToEdit))->text());
      c.answer(dialog);
    });
    EXPECT_EQ(printer.ChoosePrintRows(), c.chosen);
    // 11 rows give "10"; a table without rows gives "0", not "-1".
    EXPECT_EQ(highest, c.rows > 0 ? CString(FormatString("%d", c.rows - 1)) : CString("0"))
        << "'to' starts at the last record";
    if (c.chosen) EXPECT_EQ(printer.GetPrintList(), c.records);
  }
}

}  // namespace
