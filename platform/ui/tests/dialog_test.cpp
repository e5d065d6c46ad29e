/*
 * Drives dialogs and property sheets through their real controls and checks what reaches the
 * members, the message sink and the modal result. TestDialog and NumbersPage each build their
 * controls in the constructor and bind them by id in DoDataExchange, which UpdateData(FALSE) runs
 * to fill the controls and UpdateData(TRUE) to read them back. Tests that expect an exchange to
 * fail install a recording sink first, so that messages are collected and can be compared. Modal
 * runs are steered by zero-delay timers set before DoModal, whose callbacks run once its event
 * loop has started. The pages of a sheet are declared before it, because they must outlive it.
 */
#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"

namespace {

// The ids tie three places together: the constructor gives them to the controls, DoDataExchange
// binds members to them, and the tests look controls up by them.
constexpr UINT kName = 1001, kMinutes = 1002, kNote = 1003, kCheck = 1004, kCombo = 1005, kList = 1006,
               kMulti = 1007;

// A dialog with one control of each kind the exchange knows.
class TestDialog : public CDialog {
 public:
  // The controls start without a parent; adding them to the dialog's layout makes them its
  // children, which lets GetDlgItem find them and the dialog delete them.
  TestDialog() : CDialog(286) {
    auto* layout = MakeQtChild<QVBoxLayout>(this);
    auto add = [&](QWidget* w, UINT id) {
      SetControlId(w, id);
      layout->addWidget(w);
    };
    add(MakeQtChild<QLineEdit>(), kName);
    add(MakeQtChild<QLineEdit>(), kMinutes);
    add(MakeQtChild<QPlainTextEdit>(), kNote);
    add(MakeQtChild<QCheckBox>("check"), kCheck);
    auto* combo = MakeQtChild<QComboBox>();
    combo->addItems({"a", "b", "c"});
    add(combo, kCombo);
    auto* list = MakeQtChild<QListWidget>();
    list->addItems({"x", "y", "z"});
    add(list, kList);
    auto* multi = MakeQtChild<QListWidget>();
    multi->addItems({"p", "q", "r", "s"});
    multi->setSelectionMode(QAbstractItemView::MultiSelection);
    add(multi, kMulti);
    layout->addWidget(CreateOkCancelButtons());
  }

  // The bytes are in code page 936, while the exchange test expects the same two characters in the
  // edit as UTF-8, so filling the control includes a conversion.
  CString m_name = "\xC3\xFB\xD7\xD6";  // 名字
  int m_minutes = 5;
  CString m_note = "line 1\r\nline 2";
  // The check values are 1 for checked and 2 for the partial state, so this default shows as
  // Qt::PartiallyChecked.
  int m_check = 2;
  int m_combo = 1;
  // -1 stands for no selection: the list then shows no selected row.
  int m_list = -1;
  std::vector<int> m_multi{0, 2};

 protected:
  // The order matters. A failing step ends the exchange, so members bound above it have been read
  // and those below keep their values. The range check follows the read of the same control, so
  // that it tests the new number and the focus goes back to that control.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kName, m_name);
    DDX_Text(dx, kMinutes, m_minutes);
    DDV_MinMaxInt(dx, m_minutes, 0, 180);
    DDX_Text(dx, kNote, m_note);
    DDX_Check(dx, kCheck, m_check);
    DDX_CBIndex(dx, kCombo, m_combo);
    DDX_LBIndex(dx, kList, m_list);
    DDX_LBSelections(dx, kMulti, m_multi);
  }
};

TEST(Dialog, ControlsAreFoundByTheirIds) {
  TestDialog dlg;
  EXPECT_EQ(dlg.objectName(), "286");
  EXPECT_TRUE(dlg.GetDlgItem<QLineEdit>(kName));
  EXPECT_TRUE(dlg.GetDlgItem<QPushButton>(IDOK));
  EXPECT_EQ(dlg.GetDlgItem<QPushButton>(IDCANCEL)->text(), ToQString(LoadResString(IDS_BUTTON_CANCEL)));
  // An id that no control carries gives null, so callers that look up optional controls have to
  // test the result.
  EXPECT_EQ(dlg.GetDlgItem(4242), nullptr);
  EXPECT_EQ(CDialog::GetControlId(dlg.GetDlgItem(kNote)), kNote);
}

TEST(Dialog, DataExchangeGoesBothWays) {
  TestDialog dlg;
  dlg.UpdateData(FALSE);
  EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(kName)->text(), QString::fromUtf8("\xE5\x90\x8D\xE5\xAD\x97"));
  EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(kMinutes)->text(), "5");
  EXPECT_EQ(dlg.GetDlgItem<QPlainTextEdit>(kNote)->toPlainText(), "line 1\nline 2");
  EXPECT_EQ(dlg.GetDlgItem<QCheckBox>(kCheck)->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(dlg.GetDlgItem<QComboBox>(kCombo)->currentIndex(), 1);
  EXPECT_TRUE(dlg.GetDlgItem<QListWidget>(kList)->selectedItems().isEmpty());
  EXPECT_EQ(dlg.GetDlgItem<QListWidget>(kMulti)->selectedItems().size(), 2);

  dlg.GetDlgItem<QLineEdit>(kName)->setText("new name");
  // Spaces around a number are accepted: " 30 " is read as 30.
  dlg.GetDlgItem<QLineEdit>(kMinutes)->setText(" 30 ");
  dlg.GetDlgItem<QPlainTextEdit>(kNote)->setPlainText("a\nb\nc");
  dlg.GetDlgItem<QCheckBox>(kCheck)->setCheckState(Qt::Checked);
  dlg.GetDlgItem<QComboBox>(kCombo)->setCurrentIndex(2);
  dlg.GetDlgItem<QListWidget>(kList)->setCurrentRow(1);
  auto* multi = dlg.GetDlgItem<QListWidget>(kMulti);
  multi->clearSelection();
  // Row 3 is selected before row 1, yet the member is expected as {1, 3}: the indices come back in
  // row order, not in the order of selection.
  multi->item(3)->setSelected(true);
  multi->item(1)->setSelected(true);
  ASSERT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_name, "new name");
  EXPECT_EQ(dlg.m_minutes, 30);
  EXPECT_EQ(dlg.m_note, "a\r\nb\r\nc") << "line breaks are CR LF in the program";
  EXPECT_EQ(dlg.m_check, 1);
  EXPECT_EQ(dlg.m_combo, 2);
  EXPECT_EQ(dlg.m_list, 1);
  EXPECT_EQ(dlg.m_multi, (std::vector<int>{1, 3}));
}

TEST(Dialog, AValueThatCannotBeReadStopsTheExchangeAtItsControl) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  struct Case {
    const char* minutes;
    CString message;
  };
  // The limits are put into the resource text here exactly as the exchange has to do it, so the
  // comparison covers the numbers as well as the wording. The two kinds of failure differ:
  // 99999999999 does not fit an int and counts as unreadable, while 181 is read and then refused
  // by the range 0 to 180.
  const CString range = FormatResArguments(AFX_IDP_PARSE_INT_RANGE, {"0", "180"});
  const Case cases[] = {
      {"12x", LoadResString(AFX_IDP_PARSE_INT)},
      {"", LoadResString(AFX_IDP_PARSE_INT)},
      {"99999999999", LoadResString(AFX_IDP_PARSE_INT)},
      {"181", range},
      {"-1", range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    sink.Clear();
    // A new dialog for each case keeps a value or focus left by one case from hiding a failure in
    // the next.
    TestDialog dlg;
    dlg.UpdateData(FALSE);
    dlg.GetDlgItem<QLineEdit>(kMinutes)->setText(c.minutes);
    dlg.GetDlgItem<QPlainTextEdit>(kNote)->setPlainText("changed");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(sink.Messages(), std::vector<CString>{c.message});
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(kMinutes));
    EXPECT_EQ(dlg.m_note, "line 1\r\nline 2") << "later controls are not read";
  }
  EXPECT_NE(range.Find(CString::FromUtf8("在0和180之间")), -1);
}

TEST(Dialog, DoModalInitialisesEachTimeAndOkNeedsValidData) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  TestDialog dlg;
  // Invalid data keeps the dialog open; then Cancel.
  QTimer::singleShot(0, &dlg, [&] {
    // 500 is above the limit of 180, so the click on OK reports one message and leaves the dialog
    // open. Escape then ends it, and the message count of 1 after the run shows that cancelling
    // did not check the data again.
    dlg.GetDlgItem<QLineEdit>(kMinutes)->setText("500");
    dlg.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(&dlg, Qt::Key_Escape);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(sink.Messages().size(), 1u);

  // The next DoModal shows the members again, not what was typed before.
  dlg.m_minutes = 10;
  QString shown;
  QTimer::singleShot(0, &dlg, [&] {
    // The text is taken before the edit is changed, so it shows what DoModal itself filled in: 10
    // from the member, not the 500 left from the run before.
    shown = dlg.GetDlgItem<QLineEdit>(kMinutes)->text();
    dlg.GetDlgItem<QLineEdit>(kMinutes)->setText("60");
    dlg.GetDlgItem<QPushButton>(IDOK)->click();
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shown, "10");
  EXPECT_EQ(dlg.m_minutes, 60);

  // EndDialog hands its code to DoModal unchanged, even one that belongs to no button of this
  // dialog.
  QTimer::singleShot(0, &dlg, [&] { dlg.EndDialog(IDRETRY); });
  EXPECT_EQ(dlg.DoModal(), IDRETRY);
}

TEST(Dialog, CommandsGoToTheDialogThenTheApplication) {
  CWinApp app("platform_ui_dialog");
  TestDialog dlg;
  std::vector<std::string> ran;
  app.MapCommand(500, [&] { ran.push_back("app"); });
  app.MapCommand(0xF100, [&] { ran.push_back("app system"); });
  // The dialog has no handler for 500 yet, so the application's runs. Once the dialog maps the
  // same id, its own handler takes the command and the application's is not called as well.
  EXPECT_TRUE(dlg.SendCommand(500));
  dlg.MapCommand(500, [&] { ran.push_back("dialog"); });
  EXPECT_TRUE(dlg.SendCommand(500));
  EXPECT_FALSE(dlg.SendCommand(0xF100)) << "system commands stay with the dialog";
  EXPECT_EQ(ran, (std::vector<std::string>{"app", "dialog"}));
}

// A page with a number, a whole number of 0 or more and a text.
class NumbersPage : public CPropertyPage {
 public:
  // The page holds no OK or Cancel of its own; the sheet supplies them.
  explicit NumbersPage(const char* caption) : CPropertyPage(217, caption) {
    auto* layout = MakeQtChild<QVBoxLayout>(this);
    for (UINT id : {1019u, 1016u, 1018u}) {
      auto* edit = MakeQtChild<QLineEdit>();
      SetControlId(edit, id);
      layout->addWidget(edit);
    }
  }
  float m_height = 297;
  UINT m_from = 0;
  CString m_title = "%N";

 protected:
  // The height is read and checked before the whole number, so with both wrong only the height
  // would be reported.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 1019, m_height);
    DDV_MinMaxFloat(dx, m_height, 10, 99999);
    DDX_Text(dx, 1016, m_from);
    DDV_MinMaxUInt(dx, m_from, 0, 100);
    DDX_Text(dx, 1018, m_title);
  }
};

TEST(Dialog, NumbersAndWholeNumbersOfZeroOrMore) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  // The two range texts take different arguments: the one for real numbers takes its limits as
  // strings, the one for unsigned numbers takes them as UINT values.
  CString realRange;
  realRange.Format(LoadResString(AFX_IDP_PARSE_REAL_RANGE).GetString(), "10", "99999");
  CString uintRange;
  uintRange.Format(LoadResString(AFX_IDP_PARSE_UINT_RANGE).GetString(), 0u, 100u);
  struct Case {
    const char* height;
    const char* from;
    bool ok;
    float readHeight;
    UINT readFrom;
    CString message;
  };
  // Several rows sit on an edge. 1e40 is beyond the largest float, about 3.4e38, and 4294967296 is
  // 2^32, one more than a 32-bit UINT holds, so both count as unreadable rather than out of range.
  // 9.99 and 101 can be read and fail only the range check.
  const Case cases[] = {
      {" 184.5 ", "+7", true, 184.5f, 7, CString()},
      {"1e3", "0", true, 1000, 0, CString()},
      {"18,4", "0", false, 0, 0, LoadResString(AFX_IDP_PARSE_REAL)},
      {"nan", "0", false, 0, 0, LoadResString(AFX_IDP_PARSE_REAL)},
      {"1e40", "0", false, 0, 0, LoadResString(AFX_IDP_PARSE_REAL)},
      {"9.99", "0", false, 0, 0, realRange},
      {"100", "-1", false, 0, 0, LoadResString(AFX_IDP_PARSE_UINT)},
      {"100", "4294967296", false, 0, 0, LoadResString(AFX_IDP_PARSE_UINT)},
      {"100", "101", false, 0, 0, uintRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.height) + " / " + c.from);
    sink.Clear();
    NumbersPage page("p");
    page.UpdateData(FALSE);
    EXPECT_EQ(page.GetDlgItem<QLineEdit>(1019)->text(), "297");
    page.GetDlgItem<QLineEdit>(1019)->setText(c.height);
    page.GetDlgItem<QLineEdit>(1016)->setText(c.from);
    EXPECT_EQ(page.UpdateData(TRUE), c.ok ? TRUE : FALSE);
    if (c.ok) {
      EXPECT_FLOAT_EQ(page.m_height, c.readHeight);
      EXPECT_EQ(page.m_from, c.readFrom);
      EXPECT_TRUE(sink.Messages().empty());
    } else {
      EXPECT_EQ(sink.Messages(), std::vector<CString>{c.message});
    }
  }
  NumbersPage page("p");
  // 26.8 has no exact float value; the edit must show the short form, not the digits of the
  // nearest float.
  page.m_height = 26.8f;
  page.UpdateData(FALSE);
  EXPECT_EQ(page.GetDlgItem<QLineEdit>(1019)->text(), "26.8");
}

TEST(PropertySheet, PagesFillWhenShownAndReadBackOnOk) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  NumbersPage first("first"), second("second"), third("third");
  {
    CPropertySheet sheet("sheet");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    EXPECT_EQ(sheet.GetDlgItem(IDOK) != nullptr, true);
    sheet.show();
    // Only the page in front has been filled so far; the second is initialised when it first
    // becomes active.
    EXPECT_TRUE(first.IsInitialised());
    EXPECT_FALSE(second.IsInitialised());
    EXPECT_EQ(first.GetDlgItem<QLineEdit>(1018)->text(), "%N");
    first.GetDlgItem<QLineEdit>(1018)->setText("title");
    // A page that cannot be read keeps the front.
    first.GetDlgItem<QLineEdit>(1016)->setText("x");
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    first.GetDlgItem<QLineEdit>(1016)->setText("5");
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_TRUE(second.IsInitialised());
    second.GetDlgItem<QLineEdit>(1019)->setText("5");  // below its range
    // Leaving a page reads it back first. 5 is below the minimum of 10, so the second page stays
    // in front, as the first did with "x".
    sheet.SetActivePage(0);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    second.GetDlgItem<QLineEdit>(1019)->setText("200");
    sheet.SetActivePage(0);
    // Leaving the page has already stored 200. This edit is made while the first page is in front,
    // so only the check of the pages on OK can notice it.
    second.GetDlgItem<QLineEdit>(1019)->setText("6");  // changed behind the front page
    sheet.accept();
    EXPECT_NE(sheet.result(), IDOK);
    EXPECT_EQ(sheet.GetActiveIndex(), 1) << "the page that cannot be read comes to the front";
    second.GetDlgItem<QLineEdit>(1019)->setText("210");
    sheet.accept();
    EXPECT_EQ(sheet.result(), IDOK);
  }
  EXPECT_EQ(first.m_title, "title");
  EXPECT_EQ(first.m_from, 5u);
  EXPECT_FLOAT_EQ(second.m_height, 210);
  EXPECT_EQ(third.m_title, "%N") << "a page never shown keeps its members";
  EXPECT_EQ(first.parent(), nullptr) << "the sheet gives its pages back";
  // One message for each refusal: "x" when leaving the first page, 5 when leaving the second, and
  // 6 on OK.
  EXPECT_EQ(sink.Messages().size(), 3u);
}

// Cancel closes the sheet as it stands: no page is checked or read back, whether its
// values could be read or not, and whichever page is in front.
TEST(PropertySheet, CancelClosesWithoutCheckingOrReadingThePages) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  const struct {
    const char* what;
    const char* height;
    int front;
    float kept;  // the page's height member after the run
  } cases[] = {{"out of range", "5", 0, 297},
               {"unreadable", "x", 0, 297},
               {"valid", "500", 0, 297},
               {"behind the front page", "5", 1, 500}};  // read back when it was left
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sink.Clear();
    NumbersPage first("first"), second("second");
    {
      CPropertySheet sheet("sheet");
      sheet.AddPage(&first);
      sheet.AddPage(&second);
      QTimer::singleShot(0, &sheet, [&] {
        // In the last case 500 is stored when the sheet moves to page 1, then 5 is typed into the
        // page now behind. Cancel must neither report the 5 nor undo the 500.
        first.GetDlgItem<QLineEdit>(1019)->setText(c.height);
        first.GetDlgItem<QLineEdit>(1018)->setText("typed");
        if (c.front == 1) {
          first.GetDlgItem<QLineEdit>(1019)->setText("500");
          ASSERT_TRUE(sheet.SetActivePage(1));
          first.GetDlgItem<QLineEdit>(1019)->setText(c.height);
        }
        QTest::keyClick(sheet.GetDlgItem(IDCANCEL), Qt::Key_Space);
      });
      EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(sink.Messages().empty()) << sink.Messages().front().GetString();
    EXPECT_FLOAT_EQ(first.m_height, c.kept) << "the page's members are as they were";
    EXPECT_EQ(first.m_title, c.front == 0 ? CString("%N") : CString("typed"));
  }
}

// A page is a form inside the sheet: Esc in it cancels the sheet and Enter presses the
// sheet's OK; the page itself never ends and hides, leaving an empty tab.
TEST(PropertySheet, EscAndEnterInAPageGoToTheSheet) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  const struct {
    const char* what;
    Qt::Key key;
    int result;
  } cases[] = {{"Esc", Qt::Key_Escape, IDCANCEL}, {"Enter", Qt::Key_Return, IDOK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NumbersPage page("page");
    CPropertySheet sheet("sheet");
    sheet.AddPage(&page);
    int result = -1;
    QTimer::singleShot(0, &sheet, [&] {
      QLineEdit* edit = page.GetDlgItem<QLineEdit>(1018);
      edit->setFocus();
      QTest::keyClick(edit, c.key);
      EXPECT_FALSE(page.isHidden()) << "the page ended itself";
      // If the key did not close the sheet, this ends the loop so that DoModal returns instead of
      // hanging the test run.
      if (sheet.isVisible()) sheet.reject();
    });
    result = sheet.DoModal();
    EXPECT_EQ(result, c.result);
  }
}

}  // namespace
