// Saved views and named filter conditions: names stay unique ignoring case, the view
// chosen is exactly the one named, the built-in view cannot change, the fuzzy filter
// returns its text and mode on OK only, and the picture browser keeps its picture when a
// file cannot be read.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "model/database_view.h"
#include "model/dibmap.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/file.h"
#include "platform/base/string_table.h"
#include "platform/base/tests/test_scratch.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/add_view_dlg.h"
#include "tabletools/browse_picture_dlg.h"
#include "tabletools/fuzzy_filter_dlg.h"
#include "tabletools/name_condition_dlg.h"
#include "tabletools/named_filter_dlg.h"
#include "tabletools/ops/res_text.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"
#include "tabletools/view_manage_dlg.h"

namespace {

// Drives the dialogs for views, named conditions, the fuzzy filter and pictures, and checks what
// they leave in their members or in the table. The dialogs reach the table through the plain
// pointer m_pTable, so the tests create it before the dialog, and it outlives it. ViewTable puts
// V10 before V1, so that a choice by prefix would take the wrong view. The picture test replaces
// the file dialog with a hook, which has to be taken out again at the end.
std::unique_ptr<COTableDef> ViewTable() {
  auto t = std::make_unique<COTableDef>("T");
  for (const char* name : {"A", "B", "C"}) t->AddField(name, kFieldText, FALSE);
  for (const char* name : {"V10", "V1"}) {
    auto view = std::make_unique<CDatabaseView>();
    view->m_name = name;
    view->m_columns = {"A"};
    t->AddView(std::move(view));
  }
  return t;
}

class ViewConditionTest : public ::testing::Test {
 protected:
  CRecordingUiSink m_sink;
  // Holds the address of m_sink and therefore comes after it: members are built in this order and
  // destroyed in reverse.
  CScopedUiSink m_scope{&m_sink};
};

TEST_F(ViewConditionTest, TheViewListChoosesExactlyTheNamedView) {
  auto table = ViewTable();
  struct Case {
    const char* current;
    int row;
  };
  // Row 0 is the built-in view, so V10 is at 1 and V1 at 2. "v1" finds V1 because case is ignored,
  // "V" begins both names and finds neither, and an empty name does not fall back to row 0.
  const Case cases[] = {{"V1", 2}, {"v1", 2}, {"V", -1}, {"", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    CViewManageDlg dlg;
    dlg.m_pTable = table.get();
    dlg.m_selectedView = c.current;
    RunModal(dlg,
             [&] { EXPECT_EQ(dlg.GetDlgItem<QListWidget>(CViewManageDlg::kList)->currentRow(), c.row); });
  }
}

TEST_F(ViewConditionTest, ANewViewNeedsAFreeNameAndAColumn) {
  auto table = ViewTable();
  CViewManageDlg dlg;
  dlg.m_pTable = table.get();
  int result = RunModal(dlg, [&] {
    WhenDialogShows(CAddViewDlg::IDD, [this](QDialog* dialog) {
      auto* add = static_cast<CAddViewDlg*>(dialog);
      auto* name = add->GetDlgItem<QLineEdit>(CAddViewDlg::kName);
      auto* columns = add->GetDlgItem<QListWidget>(CAddViewDlg::kColumns);
      // Two views are in the table already, so the name offered is made with 3.
      EXPECT_EQ(name->text(), ToQString(FormatResString(IDS_VIEW_NAME_FORMAT, 3)));
      // Taken by V1, since case is ignored. The built-in view's name, tried next, counts as taken
      // too, although that view is not in m_views.
      name->setText("v1");
      add->accept();
      name->setText(ToQString(LoadResString(IDS_ORIGINAL_VIEW)));
      add->accept();
      name->setText("Short");
      // The name is free by now, so the refusal must come from the columns. All are unchecked
      // here, whatever the dialog has checked on opening.
      for (int i = 0; i < columns->count(); ++i) columns->item(i)->setCheckState(Qt::Unchecked);
      add->accept();
      EXPECT_EQ(m_sink.Messages(),
                (std::vector<CString>{FormatResString(IDS_VIEW_NAME_EXISTS, CString("v1")),
                                      FormatResString(IDS_VIEW_NAME_EXISTS, LoadResString(IDS_ORIGINAL_VIEW)),
                                      LoadResString(IDS_CHECK_ONE_COLUMN)}));
      columns->item(2)->setCheckState(Qt::Checked);
      add->accept();
    });
    dlg.GetDlgItem<QPushButton>(CViewManageDlg::kNew)->click();
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  // The new view is the selected one without a click in the list.
  EXPECT_EQ(dlg.m_selectedView, "Short");
  ASSERT_NE(table->FindView("Short"), nullptr);
  EXPECT_EQ(table->FindView("Short")->m_columns, CStringArray{"C"});
  // V10, V1 and "Short"; the three refused attempts added nothing.
  EXPECT_EQ(table->m_views.size(), 3u);
}

TEST_F(ViewConditionTest, TheOriginalViewStaysAndDeletingTakesTheChosenView) {
  auto table = ViewTable();
  CViewManageDlg dlg;
  dlg.m_pTable = table.get();
  RunModal(dlg, [&] {
    auto* list = dlg.GetDlgItem<QListWidget>(CViewManageDlg::kList);
    list->setCurrentRow(0);
    // Both calls on row 0 are refused without a question: no answer is queued for them, and the
    // message list holds just the two refusals.
    dlg.OnEdit();
    dlg.OnDelete();
    EXPECT_EQ(m_sink.Messages(), (std::vector<CString>{LoadResString(IDS_CANNOT_EDIT_ORIGINAL_VIEW),
                                                       LoadResString(IDS_CANNOT_DELETE_ORIGINAL_VIEW)}));
    list->setCurrentRow(2);
    m_sink.QueueAnswer(IDYES);
    dlg.OnDelete();
    // The dialog is cancelled, yet the view stays deleted, because OnDelete works on the table
    // directly.
    dlg.reject();
  });
  ASSERT_EQ(table->m_views.size(), 1u);
  EXPECT_EQ(table->m_views[0]->GetName(), "V10") << "V1 went, not the view whose name begins with it";
}

// A name another condition has takes the new condition, in the table and in the list,
// which shows each name once.
TEST_F(ViewConditionTest, ATakenNameTakesTheNewCondition) {
  COTableDef table("T");
  table.AddField("A", kFieldDouble, FALSE);
  table.SetNamedCondition("Big", "[A]>1");
  CNamedFilterDlg dlg;
  dlg.m_pTable = &table;
  QStringList afterAdd, afterEdit;
  QString shownAfterAdd, shownAfterEdit;
  // Fetched before RunModal: the controls exist once the dialog is constructed, and the script
  // below uses the same pointer.
  auto* list = dlg.GetDlgItem<QListWidget>(CNamedFilterDlg::kList);
  const auto names = [list] {
    QStringList out;
    for (int row = 0; row < list->count(); ++row) out << list->item(row)->text();
    return out;
  };
  const auto shown = [&dlg] { return dlg.GetDlgItem<QLabel>(CNamedFilterDlg::kShown)->text(); };
  int result = RunModal(dlg, [&] {
    // The first condition is current as soon as the dialog opens, so its text shows without a
    // click.
    EXPECT_EQ(shown(), "[A]>1");
    WhenDialogShows(CNameConditionDlg::IDD, [this](QDialog* dialog) {
      auto* add = static_cast<CNameConditionDlg*>(dialog);
      auto* name = add->GetDlgItem<QLineEdit>(CNameConditionDlg::kName);
      auto* condition = add->GetDlgItem<QPlainTextEdit>(CNameConditionDlg::kCondition);
      // Refused without a name, then with a name but no condition. The third OK goes through
      // although "Big" is taken, and the message list shows that nothing is said about it.
      add->accept();
      name->setText("Big");
      add->accept();
      condition->setPlainText("[A]<1");
      add->accept();
      EXPECT_EQ(m_sink.Messages(), (std::vector<CString>{LoadResString(IDS_ENTER_CONDITION_NAME),
                                                         LoadResString(IDS_ENTER_CONDITION)}));
    });
    dlg.GetDlgItem<QPushButton>(CNamedFilterDlg::kAdd)->click();
    afterAdd = names();
    shownAfterAdd = shown();
    // Set in the table while the dialog is open, so the list gets its entry by hand. It becomes
    // row 1, behind "Big".
    table.SetNamedCondition("Small", "[A]==0");
    list->addItem("Small");
    list->setCurrentRow(1);
    // Small renamed to Big: Small goes, Big holds Small's condition.
    WhenDialogShows(CNameConditionDlg::IDD, [](QDialog* dialog) {
      auto* edit = static_cast<CNameConditionDlg*>(dialog);
      edit->GetDlgItem<QLineEdit>(CNameConditionDlg::kName)->setText("Big");
      edit->accept();
    });
    dlg.OnEdit();
    afterEdit = names();
    shownAfterEdit = shown();
    dlg.GetDlgItem<QPushButton>(IDOK)->click();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(afterAdd, QStringList{"Big"});
  EXPECT_EQ(shownAfterAdd, "[A]<1");
  EXPECT_EQ(afterEdit, QStringList{"Big"});
  EXPECT_EQ(shownAfterEdit, "[A]==0");
  EXPECT_EQ(table.GetNamedCondition("Big"), "[A]==0");
  // A name without a condition gives an empty string, which shows that the old name is gone.
  EXPECT_EQ(table.GetNamedCondition("Small"), "");
}

TEST_F(ViewConditionTest, FilteringByANamedConditionMarksTheRowsAndCloses) {
  COTableDef table("T");
  table.AddField("A", kFieldDouble, FALSE);
  // A holds 0, 1 and 2, so "[A]>1" leaves one row.
  for (int r = 0; r < 3; ++r) table.SetCellDouble("A", r, r, 0);
  table.SetNamedCondition("Big", "[A]>1");
  CNamedFilterDlg dlg;
  dlg.m_pTable = &table;
  int result = RunModal(dlg, [&] { dlg.GetDlgItem<QPushButton>(CNamedFilterDlg::kFilter)->click(); });
  // IDCANCEL does not mean here that nothing happened: the rows are marked by the time the dialog
  // has closed.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(table.CountRows("A", 0, -1, FALSE), 1) << "only the row 2 is left shown";
}

TEST_F(ViewConditionTest, TheFuzzyFilterReturnsItsTextAndModeOnOkOnly) {
  // The mode is the index of the entry, 0 for "包含" and 1 for "不包含". After Cancel it is -1, which
  // cannot be mistaken for either of them.
  const struct {
    const char* what;
    const char* text;
    const char* mode;  // null: the first entry as offered
    bool ok;
    const char* expectedText;
    int expectedMode;
  } cases[] = {
      {"contains, as offered", "ab", nullptr, true, "ab", 0},
      {"does not contain", "ab", "不包含", true, "ab", 1},
      {"cancelled", "zz", "不包含", false, "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFuzzyFilterDlg dlg;
    int result = RunModal(dlg, [&] {
      auto* mode = dlg.GetDlgItem<QComboBox>(CFuzzyFilterDlg::kMode);
      ASSERT_EQ(mode->count(), 2);
      EXPECT_EQ(mode->itemText(0), "包含");
      EXPECT_EQ(mode->itemText(1), "不包含");
      EXPECT_EQ(mode->currentIndex(), 0) << "the first entry is selected";
      dlg.GetDlgItem<QLineEdit>(CFuzzyFilterDlg::kText)->setText(QString::fromUtf8(c.text));
      if (c.mode) Choose(mode, c.mode);
      if (c.ok) dlg.accept();
    });
    EXPECT_EQ(result, c.ok ? IDOK : IDCANCEL);
    EXPECT_EQ(dlg.m_text, CString(c.expectedText));
    EXPECT_EQ(dlg.m_mode, c.expectedMode);
  }
}

// Resized, the picture area takes the whole change and the four buttons move together:
// right by half the change of the width, down by the change of the height.
TEST_F(ViewConditionTest, ThePictureDialogsButtonsMoveTogetherByHalfTheWidthChange) {
  CBrowsePictureDlg dlg;
  RunModal(dlg, [&] {
    // Gives the measurement a known starting size. The events are processed after each resize so
    // that the layout has moved the controls before their positions are read.
    dlg.resize(420, 320);
    ProcessEvents();
    const UINT ids[] = {CBrowsePictureDlg::kOpen, CBrowsePictureDlg::kClear, IDOK, IDCANCEL};
    std::vector<QPoint> before;
    // Positions are taken relative to the dialog, so they compare even if a button sits inside
    // another widget.
    for (UINT id : ids) before.push_back(dlg.GetDlgItem(id)->mapTo(&dlg, QPoint(0, 0)));
    const QSize frameBefore = dlg.GetDlgItem(CBrowsePictureDlg::kFrame)->size();
    dlg.resize(620, 380);
    ProcessEvents();
    for (std::size_t i = 0; i < std::size(ids); ++i) {
      const QPoint moved = dlg.GetDlgItem(ids[i])->mapTo(&dlg, QPoint(0, 0)) - before[i];
      // The width grows by 620 - 420 = 200, half of which is 100, with one pixel allowed for
      // rounding; the height grows by 380 - 320 = 60.
      EXPECT_NEAR(moved.x(), 100, 1) << ids[i];
      EXPECT_EQ(moved.y(), 60) << ids[i];
    }
    EXPECT_EQ(dlg.GetDlgItem(CBrowsePictureDlg::kFrame)->size(), frameBefore + QSize(200, 60));
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/browse_picture.png")));
  });
}

TEST_F(ViewConditionTest, APictureThatCannotBeReadLeavesTheShownOne) {
  const CString good = CString(TestScratchPath("browse.bmp"));
  const CString bad = CString(TestScratchPath("browse_bad.bmp"));
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(ToQString(good), "BMP"));
  {
    // The block ends the life of `file` before the dialog reads the same path.
    CFile file;
    ASSERT_TRUE(file.Open(bad, CFile::modeCreate | CFile::modeWrite));
    file.Write("not a picture", 13);
  }
  CString answer;
  // Reads `answer` by reference, so each step sets it before opening the file dialog. An empty
  // string stands for a cancelled choice.
  SetFileDialogHook([&answer](const FileDialogRequest&) { return std::optional<CString>(answer); });
  CBrowsePictureDlg dlg;
  int result = RunModal(dlg, [&] {
    answer = good;
    dlg.GetDlgItem<QPushButton>(CBrowsePictureDlg::kOpen)->click();
    ASSERT_NE(dlg.m_picture, nullptr);
    const CDibmap* shown = dlg.m_picture.get();
    answer = bad;
    dlg.OnOpen();
    // Compares the pointer, not the contents: a failed load must leave the same picture object in
    // place.
    EXPECT_EQ(dlg.m_picture.get(), shown);
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{FormatResString(IDS_PICTURE_NOT_LOADED, bad)});
    answer = CString();
    dlg.OnOpen();  // cancelled: nothing
    EXPECT_EQ(dlg.m_picture.get(), shown);
    dlg.accept();
  });
  // The hook refers to the local `answer` and must not stay installed after this function returns.
  SetFileDialogHook(nullptr);
  ASSERT_EQ(result, IDOK);
  ASSERT_NE(dlg.m_picture, nullptr);
  EXPECT_FALSE(dlg.m_picture->IsEmpty());

  CBrowsePictureDlg cleared;
  // Moving leaves dlg.m_picture null, so the checks on it have to come before this line.
  cleared.m_picture = std::move(dlg.m_picture);
  RunModal(cleared, [&] {
    cleared.GetDlgItem<QPushButton>(CBrowsePictureDlg::kClear)->click();
    cleared.accept();
  });
  // Clearing and confirming gives back a null pointer, not a picture object that is empty.
  EXPECT_EQ(cleared.m_picture, nullptr);
}

}  // namespace
