// The small dialogs of the window layer and the remaining data exchange: radio groups
// and texts with a length limit.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_copy_move_dlg.h"
#include "platform/ui/input_confirm_dlg.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/win_app.h"

namespace {

// A dialog built in code, with one radio group and three edits, to run the exchange functions
// against real controls. Edit 20 is tied to no member.
class ExchangeDialog : public CDialog {
 public:
  ExchangeDialog() : CDialog(1) {
    auto* layout = MakeQtChild<QVBoxLayout>(this);
    for (UINT id : {11u, 12u, 13u}) {
      auto* radio = MakeQtChild<QRadioButton>(QString::number(id));
      // The id is what GetDlgItem and the exchange functions look the control up by. The control
      // is created without a parent, and adding it to the dialog's layout gives it one.
      SetControlId(radio, id);
      layout->addWidget(radio);
    }
    for (UINT id : {20u, 21u, 22u}) {
      auto* edit = MakeQtChild<QLineEdit>();
      SetControlId(edit, id);
      layout->addWidget(edit);
    }
  }
  // An index into the group counted from 0, not a control id: 1 selects control 12, and -1 means
  // that no button is checked.
  int m_radio = 1;
  float m_float = 2.0f;
  CString m_text = "ab";

 protected:
  // Serves both directions: UpdateData(FALSE) fills the controls from the members,
  // UpdateData(TRUE) reads them back and checks them.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Radio(dx, {11, 12, 13}, m_radio);
    DDX_Text(dx, 21, m_float);
    DDX_Text(dx, 22, m_text);
    // Names no control, so it has to follow the exchange of the text it limits. When the dialog is
    // filled it also sets the edit's maximum length.
    DDV_MaxChars(dx, m_text, 3);
  }
};

TEST(DialogExchange, RadioGroupsNumbersAndLimitedTexts) {
  // Collects the messages of refused input, so that no box opens and blocks the test.
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  ExchangeDialog dlg;
  dlg.UpdateData(FALSE);
  EXPECT_TRUE(dlg.GetDlgItem<QRadioButton>(12)->isChecked());
  EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(21)->text(), "2");
  EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(22)->maxLength(), 3);

  dlg.m_radio = -1;
  dlg.UpdateData(FALSE);
  for (UINT id : {11u, 12u, 13u}) EXPECT_FALSE(dlg.GetDlgItem<QRadioButton>(id)->isChecked());
  ASSERT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_radio, -1);

  dlg.GetDlgItem<QRadioButton>(13)->setChecked(true);
  dlg.GetDlgItem<QLineEdit>(21)->setText("0.25");
  // Two characters pass the limit of 3 although they take 4 bytes in GBK and 6 in UTF-8: the limit
  // counts characters, not bytes.
  dlg.GetDlgItem<QLineEdit>(22)->setText(QString::fromUtf8("名字"));
  ASSERT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_radio, 2);
  EXPECT_EQ(dlg.m_float, 0.25f);

  struct Case {
    UINT id;
    const char* text;
    UINT message;
  };
  // A comma is no decimal point, an empty text is not read as 0, and four characters exceed the
  // limit of 3.
  const Case refused[] = {{21, "1,5", AFX_IDP_PARSE_REAL}, {21, "", AFX_IDP_PARSE_REAL},
                          {22, "abcd", AFX_IDP_PARSE_STRING_SIZE}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.text);
    sink.Clear();
    // Restores valid texts from the members, so that the field set below is the only wrong one and
    // a single message is due.
    dlg.UpdateData(FALSE);
    auto* edit = dlg.GetDlgItem<QLineEdit>(c.id);
    // Filling the dialog has just set the limit to 3. The edit would cut "abcd" to "abc", and the
    // check under test would have nothing to refuse.
    edit->setMaxLength(32767);
    edit->setText(c.text);
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].Left(6), LoadResString(c.message).Left(6));
  }
}

TEST(SmallDialogs, FileCopyMoveStartsOnCopyAndTellsTheChoice) {
  CFileCopyMoveDlg dlg;
  dlg.m_source = "/home/li/a.bmp";
  dlg.m_target = "/docs/files/a.bmp";
  dlg.m_move = 1;
  // DoModal blocks in its own event loop, so the clicks are queued beforehand and run once that
  // loop turns.
  QTimer::singleShot(0, &dlg, [&] {
    EXPECT_TRUE(dlg.GetDlgItem<QRadioButton>(CFileCopyMoveDlg::kCopy)->isChecked());
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(CFileCopyMoveDlg::kSource)->text(), "/home/li/a.bmp");
    EXPECT_TRUE(dlg.GetDlgItem<QLineEdit>(CFileCopyMoveDlg::kTarget)->isReadOnly());
    dlg.GetDlgItem<QRadioButton>(CFileCopyMoveDlg::kMove)->click();
    dlg.GetDlgItem<QPushButton>(IDOK)->click();
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_move, 1);
  // Only OK is clicked this time, so the 1 left by the first run has to turn into 0 through the
  // preset choice.
  QTimer::singleShot(0, &dlg, [&] { dlg.GetDlgItem<QPushButton>(IDOK)->click(); });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_move, 0) << "each run starts on copy";
}

TEST(SmallDialogs, InputConfirmWritesItsChoiceAtEveryClick) {
  CWinApp app("platform_ui_input_confirm");
  // Sets a known start, so that a value already stored cannot decide the result.
  app.WriteProfileInt("Settings", "ShowRemindModifyInputedDlg", 0);
  EXPECT_TRUE(CInputConfirmDlg::ShouldAsk());
  CInputConfirmDlg dlg;
  std::vector<int> written;
  QTimer::singleShot(0, &dlg, [&] {
    auto* check = dlg.GetDlgItem<QCheckBox>(CInputConfirmDlg::kDontShowAgain);
    check->click();
    // Read while the dialog is still open, which shows that the click itself saves. The default of
    // -1 would reveal a value that was not written.
    written.push_back(app.GetProfileInt("Settings", "ShowRemindModifyInputedDlg", -1));
    check->click();
    written.push_back(app.GetProfileInt("Settings", "ShowRemindModifyInputedDlg", -1));
    // The third click leaves the box checked, so the stored value is 1 again when Cancel closes
    // the dialog.
    check->click();
    dlg.GetDlgItem<QPushButton>(IDCANCEL)->click();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(written, (std::vector<int>{1, 0}));
  EXPECT_FALSE(CInputConfirmDlg::ShouldAsk()) << "the last click counts, whatever the answer";
}

}  // namespace
