// Another program holding the clipboard that never answers (hung, or stopped in a
// debugger): the program goes on answering the keyboard. What the window thread does on
// its own — the idle updates of the tool bars, whose paste buttons follow the clipboard —
// never asks the clipboard's owner; only a paste the user asks for reads the clipboard.
// Once a program that answers holds the clipboard again, the paste takes its text. Runs
// on a real X server (app_paste_x11); offscreen, where the clipboard never leaves the
// program, it is skipped.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTest>

#include "app/app_ids.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/clipboard_cases.h"

namespace {

class ClipboardOwnerTest : public ProgramTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "the clipboard belongs to another program on an X server only";
    ProgramTest::SetUp();
    ASSERT_NE(OpenSampleCopy("sample.odb"), nullptr);
    Frame()->resize(1100, 760);
    Frame()->show();
    ProcessEvents();
  }
  COTableDefCtrl* Grid() { return Frame()->GetActiveDataView()->GetGrid(); }
};

TEST_F(ClipboardOwnerTest, AnOwnerThatNeverAnswersLeavesTheKeysAnsweredAndTheNextOwnersTextPastes) {
  CClipboardCases cases;
  COTableDefCtrl* grid = Grid();
  const int first = grid->GetFixedRowCount();
  ASSERT_GT(grid->GetRowCount(), first + 2);
  int column = -1;
  for (int c = grid->GetFixedColumnCount(); c < grid->GetColumnCount() && column < 0; ++c) {
    const COField* field = grid->GetTableDef()->FindField(grid->GetCellFieldName(first, c));
    if (field != nullptr && field->GetType() == kFieldText && grid->IsCellEditable(first, c)) column = c;
  }
  ASSERT_GE(column, 0) << "a text column to paste into";
  grid->SetFocusCell(CCellID(first, column));
  grid->SetSelectedRange(first, column, first, column);
  grid->setFocus();

  const QString why = cases.HoldWithoutAnswering();
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  // Idle passes (the tool bars' paste buttons among them) and paints, then a key: answered
  // at once.
  QElapsedTimer answered;
  answered.start();
  for (int pass = 0; pass < 3; ++pass) {
    RunIdleUpdates();
    Frame()->repaint();
  }
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->GetFocusCell().row, first + 1);
  EXPECT_LT(answered.elapsed(), 100) << "the key waited for the clipboard's owner";
  EXPECT_EQ(cases.TimesAsked(), 0) << "the idle passes asked the clipboard's owner";

  // A program that answers takes the clipboard: its text pastes.
  const QString offered = cases.Offer(ClipboardCase::text);
  ASSERT_TRUE(offered.isEmpty()) << offered.toStdString();
  RunIdleUpdates();
  EXPECT_TRUE(IsCommandEnabled(Frame(), ID_EDIT_PASTE));
  Frame()->SendCommand(ID_EDIT_PASTE);
  ProcessEvents();
  EXPECT_EQ(ToQString(grid->GetItemText(first + 1, column)), kClipboardCaseText);
}

}  // namespace
