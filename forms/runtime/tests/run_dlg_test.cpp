// Business windows running offscreen end to end: the modal host over a small table,
// clicked through its own buttons, a query window with its result grid, the input view's
// record commands and the designer's Test command.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <memory>

#include "controls/date_edit.h"
#include "controls/picture_cache.h"
#include "forms/designer/wnd_design_dlg.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "forms/runtime/field_editors.h"
#include "forms/runtime/picture_box.h"
#include "forms/runtime/result_grid.h"
#include "forms/runtime/run_controls.h"
#include "forms/runtime/run_surface.h"
#include "forms/runtime/tab_run_ctrl.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/tests/test_scratch.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/colors.h"
#include "platform/ui/file_copy_move_dlg.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"

namespace {

// Test strings are UTF-8 literals; this makes the program's string type of them.
CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// The designer's Test command.
constexpr UINT kTestWindowCommand = 33704;

// A picture for the picture box: a red disc on yellow, written once into the run's scratch
// folder.
CString TestPicture() {
  // The disc is centred at (30, 20) in a picture of 60 by 40, so the middle of the picture is red
  // and its corners are yellow. The input window test relies on this.
  const QString path = QString::fromStdString(TestScratchPath("forms/run_window_picture.png"));
  QImage image(60, 40, QImage::Format_RGB32);
  image.fill(QColor(255, 230, 80));
  QPainter p(&image);
  p.setBrush(QColor(200, 30, 30));
  p.drawEllipse(15, 5, 30, 30);
  p.end();
  // Tests run in parallel processes: each writes its own copy and renames it over the
  // shared name, so no window ever loads a half-written file.
  const QString part = path + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
  // The format is named because the file's ending is ".part", from which Qt could not tell it.
  image.save(part, "PNG");
  std::rename(part.toLocal8Bit().constData(), path.toLocal8Bit().constData());
  return FromQString(path);
}

// Gives each test a table of three goods with a name and a price, a design bound to it, and a sink
// that records messages and plays back queued answers. Tests add objects to the design first, then
// open a window on it and reach its live widgets through the design's objects.
class RunDlgTest : public ::testing::Test {
 protected:
  // The rows are 苹果 150, 梨 80 and 桃 210 as records 0, 1 and 2. The prices are chosen so that a
  // range can pick one, two or none of them.
  void SetUp() override {
    m_table.AddField(U("名称"), kFieldText, FALSE);
    m_table.AddField(U("价格"), kFieldLong, FALSE);
    const char* names[] = {"苹果", "梨", "桃"};
    const int prices[] = {150, 80, 210};
    for (int row = 0; row < 3; ++row) {
      m_table.AppendRow(-1);
      m_table.SetCellText(U("名称"), row, U(names[row]), TRUE);
      m_table.SetCellLong(U("价格"), row, prices[row], TRUE);
    }
    m_design.SetTable(&m_table);
  }

  // Binds the table to db with Li as its current user, who may work on the table but
  // whose row-rights formula bars 梨 (row 1). The caller unbinds db before it goes.
  void BarPearToLi(CODatabase& db) {
    // The current user is set before the table is bound to the database, and the formula names the
    // row by its 名称, so it follows the row's values and not its number.
    db.AddUser("Admin", "");
    db.AddUser("Li", "");
    db.m_currentUser = "Li";
    m_table.SetDatabase(&db);
    m_table.m_allowedUsers = {"Li"};
    m_table.m_userFilter = U("HIDEROW(\"[名称]==\\\"梨\\\"\")");
  }

  // The generated input window with a picture box beside its fields.
  void MakeInputWindow() {
    // The generated objects come first, then the picture box and last the save button. One test
    // finds the picture box by this order, as the last object but one.
    m_design.GenerateInputWindow();
    auto picture = std::make_unique<CWndImageStatic>();
    picture->SetRect(500, 130, 600, 200);
    picture->m_fileName = TestPicture();
    m_design.AddObject(std::move(picture));
    auto save = std::make_unique<CWndButton>();
    save->SetRect(510, 210, 590, 235);
    save->m_caption = U("保存");
    save->m_command = "Save()";
    m_design.AddObject(std::move(save));
    // Grows the window only where the generated size would cut off the added objects, which reach
    // to 600 across and 235 down.
    m_design.m_width = std::max(m_design.m_width, 620);
    m_design.m_height = std::max(m_design.m_height, 280);
  }

  // Finds a button by its command, whatever the case. A missing one records a failure and gives
  // -1, which is no valid index.
  int IndexOf(const char* command) {
    for (int i = 0; i < m_design.GetObjectCount(); ++i) {
      auto* button = DynamicDowncast<CWndButton>(m_design.GetItem(i));
      if (button && button->m_command.CompareNoCase(command) == 0) return i;
    }
    ADD_FAILURE() << "no button " << command;
    return -1;
  }
  // Gives the live widget of an object as type T, or null when the window is closed, the object
  // has no widget control or the widget is of another kind.
  template <class T>
  T* Control(int index) {
    auto* control = dynamic_cast<CWidgetControl*>(m_design.GetItem(index)->GetControl());
    return control ? qobject_cast<T*>(control->Widget()) : nullptr;
  }
  // Gives the index of the first edit box bound to the field. The live widget has to be fetched
  // anew through it, since controls are made afresh for each window.
  int EditOf(const char* field) {
    for (int i = 0; i < m_design.GetObjectCount(); ++i) {
      auto* edit = DynamicDowncast<CWndEditBox>(m_design.GetItem(i));
      if (edit && edit->m_fieldName == U(field)) return i;
    }
    ADD_FAILURE() << "no edit box";
    return -1;
  }
  QString EditText(const char* field) { return Control<QLineEdit>(EditOf(field))->text(); }
  // Presses the real button, so the command travels the same way as a user's click, and then lets
  // the events that were posted run before the test looks at the result.
  void Click(const char* command) {
    Control<QPushButton>(IndexOf(command))->click();
    QApplication::processEvents();
  }
  // Reads the stored value from the table, not from the control, to tell what was saved from what
  // is merely typed.
  CString Cell(const char* field, int row) {
    CString text;
    m_table.GetCellText(U(field), row, &text, 0);
    return text;
  }

  // The order of these members matters: they are destroyed from the last up, so the design goes
  // before the table it is bound to, and the sink outlives the scope that installed it.
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  COTableDef m_table{U("货物")};
  CWndDesignData m_design;
};

// One walk through the life of an input window: first record, next record, a refused save, a new
// record, a deletion. Each step starts from the state the one before it left.
TEST_F(RunDlgTest, AnInputWindowShowsMovesRefusesAddsAndDeletes) {
  MakeInputWindow();
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  // The steps run while the dialog is open; RunModal comes back once it has closed.
  RunModal(dialog, [&] {
    EXPECT_EQ(dialog.windowTitle(), ToQString(m_design.GetName()));
    EXPECT_EQ(EditText("名称"), QString::fromUtf8("苹果"));

    Click("NextRecord()");
    EXPECT_EQ(m_design.m_record, 1);
    EXPECT_EQ(EditText("名称"), QString::fromUtf8("梨"));
    EXPECT_EQ(EditText("价格"), "80");

    // A word in a number field: the message, and nothing of the row is written.
    Control<QLineEdit>(EditOf("名称"))->setText(QString::fromUtf8("改了"));
    Control<QLineEdit>(EditOf("价格"))->setText("abc");
    Click("Save()");
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(61712)});
    EXPECT_EQ(Cell("名称", 1), U("梨"));
    EXPECT_EQ(Cell("价格", 1), "80");
    EXPECT_TRUE(dialog.isVisible());

    Control<QLineEdit>(EditOf("价格"))->setText("85");
    Click("NewRecord()");  // saves the row first, then appends
    EXPECT_EQ(Cell("名称", 1), U("改了"));
    EXPECT_EQ(m_table.GetRowCount(FALSE), 4);
    // The three rows are 0 to 2, so the appended row is record 3 and its boxes are empty.
    EXPECT_EQ(m_design.m_record, 3);
    EXPECT_EQ(EditText("名称"), "");

    // The answer is queued before the click, because the question is asked and answered inside it.
    m_sink.QueueAnswer(IDYES);
    Click("Delete()");
    EXPECT_EQ(m_table.GetRowCount(FALSE), 3);
    // The last row, 3, is gone, so the window moves back to row 2.
    EXPECT_EQ(m_design.m_record, 2);

    QApplication::processEvents();
    const QImage shot = dialog.grab().toImage();
    EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("forms/run_window.png")));
    // The picture box shows the picture: its red disc is in the middle of the box.
    auto* box = Control<CPictureBoxStatic>(m_design.GetObjectCount() - 2);
    ASSERT_NE(box, nullptr);
    const QPoint centre = box->mapTo(&dialog, box->rect().center());
    // The disc's colour is 200, 30, 30 and the ground's green is 230, so strong red with weak
    // green can only be the disc.
    EXPECT_GT(qRed(shot.pixel(centre)), 150);
    EXPECT_LT(qGreen(shot.pixel(centre)), 100);
  });
  EXPECT_EQ(m_design.GetItem(0)->GetControl(), nullptr) << "controls go with the window";
}

// A window closed with typed input it did not save asks whether to save it, whichever
// way it closes: 否 drops the input, 是 saves it as Save() does, 取消 keeps the window
// open. Nothing typed, or a query window's conditions, close without a word.
TEST_F(RunDlgTest, ClosingWithTypedUnsavedInputAsksWhetherToSaveIt) {
  MakeInputWindow();
  auto close = std::make_unique<CWndButton>();
  close->SetRect(510, 240, 590, 265);
  close->m_caption = U("退出");
  close->m_command = "Close()";
  m_design.AddObject(std::move(close));
  // The question quotes the design's name, so it is set to a known one.
  m_design.SetName(U("货物录入"));
  const CString asked = U("是否保存对“货物录入”的修改？");
  auto escape = [](CWndRunDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); };
  auto closeBox = [](CWndRunDlg& dialog) { dialog.close(); };
  // Each case names a way out, the text typed, the answer given, whether the window stays and what
  // the table then holds. The cases share one table: the third saves 红苹果, which is therefore what
  // the fourth finds stored.
  const struct {
    const char* road;
    std::function<void(CWndRunDlg&)> leave;
    const char* typed;  // null: nothing typed
    int answer;
    bool stays;
    const char* stored;
  } cases[] = {
      {"Esc, nothing typed", escape, nullptr, 0, false, "苹果"},
      {"Esc, input given up", escape, "青苹果", IDNO, false, "苹果"},
      {"close box, input saved", closeBox, "红苹果", IDYES, false, "红苹果"},
      {"Close(), question cancelled", [this](CWndRunDlg&) { Click("Close()"); }, "黄苹果", IDCANCEL, true,
       "红苹果"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    // Messages and record are reset for each case, as the sink and the design are shared by all of
    // them.
    m_sink.Clear();
    m_design.m_record = 0;
    CWndRunDlg dialog;
    dialog.m_design = &m_design;
    bool stayed = false;
    RunModal(dialog, [&] {
      QApplication::processEvents();
      if (c.typed != nullptr) Control<QLineEdit>(EditOf("名称"))->setText(QString::fromUtf8(c.typed));
      if (c.answer != 0) m_sink.QueueAnswer(c.answer);
      c.leave(dialog);
      // Looked at inside the run, since RunModal closes a window that is still open and the
      // difference would be lost.
      stayed = dialog.isVisible();
      if (stayed) m_sink.QueueAnswer(IDNO);  // the test's own closing gives the input up
    });
    EXPECT_EQ(stayed, c.stays);
    const std::vector<CString> messages = m_sink.Messages();
    ASSERT_EQ(messages.empty(), c.typed == nullptr);
    // Only the first message is compared: in the cancelled case the closing at the end asks a
    // second time.
    if (c.typed != nullptr) EXPECT_EQ(messages.front(), asked);
    EXPECT_EQ(Cell("名称", 0), U(c.stored));
  }

  // A query window's conditions are no record's input.
  CWndDesignData query;
  query.SetTable(&m_table);
  query.GenerateQueryWindow();
  m_sink.Clear();
  CWndRunDlg dialog;
  dialog.m_design = &query;
  RunModal(dialog, [&] {
    for (int i = 0; i < query.GetObjectCount(); ++i) {
      auto* control = dynamic_cast<CWidgetControl*>(query.GetItem(i)->GetControl());
      // An "x" goes into every line edit, the number field's included. It would be refused as a
      // record's value, so silence on closing shows that conditions are not treated as input.
      if (auto* edit = control ? qobject_cast<QLineEdit*>(control->Widget()) : nullptr) edit->setText("x");
    }
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_TRUE(m_sink.Messages().empty());
}

// Covers both halves of the rule: no button of the window is an auto-default button, and Return in
// the first edit moves the focus on while the window and its record stay.
TEST_F(RunDlgTest, EnterMovesTheFocusAndPressesNoButton) {
  MakeInputWindow();
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    for (int i = 0; i < m_design.GetObjectCount(); ++i) {
      if (auto* button = Control<QPushButton>(i)) {
        EXPECT_FALSE(button->autoDefault()) << i;
      }
    }
    QLineEdit* name = Control<QLineEdit>(EditOf("名称"));
    name->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the edit, so its own handling and that of the windows above it decide what
    // Return does.
    QApplication::sendEvent(name, &enter);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(QApplication::focusWidget(), name);
    EXPECT_EQ(m_design.m_record, 0);
  });
}

// Keys come to a combo box of the window as to the focused control: a word typed completes
// from the list, and Backspace shortens the text without completing it again.
TEST_F(RunDlgTest, AComboBoxCompletesTheTypedWordAndBackspaceShortensIt) {
  // A text field with a value list gets these words as its combo box's candidates. Two of them
  // start with "Be", so the completion depends on the third letter.
  m_table.AddField(U("产地"), kFieldText, FALSE);
  m_table.FindField(U("产地"))->m_valueList = {"Beijing", "Berlin", "Shanghai"};
  auto combo = std::make_unique<CWndComboBox>();
  combo->m_fieldName = U("产地");
  combo->SetRect(10, 10, 200, 36);
  m_design.AddObject(std::move(combo));
  m_design.m_width = 240;
  m_design.m_height = 80;
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    auto* box = Control<QComboBox>(0);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->lineEdit(), nullptr);
    box->setFocus();
    box->lineEdit()->clear();
    QTest::keyClicks(box, "Ber");
    EXPECT_EQ(box->currentText(), "Berlin");
    // The completed part is selected, so the next key typed replaces it.
    EXPECT_EQ(box->lineEdit()->selectedText(), "lin");
    const struct {
      const char* what;
      // The first Backspace deletes only the selected "lin". The following ones take a letter
      // each, and the text must stay short although "Be" matches two words.
      QString shown;
    } steps[] = {{"the completion goes", "Ber"}, {"a letter goes, nothing completes", "Be"}, {"again", "B"}};
    for (const auto& step : steps) {
      QTest::keyClick(box, Qt::Key_Backspace);
      EXPECT_EQ(box->currentText(), step.shown) << step.what;
    }
    QTest::keyClicks(box, "e");
    // "B" and "e" give "Be", and the first match in the list is Beijing.
    EXPECT_EQ(box->currentText(), "Beijing") << "typing completes again";
    EXPECT_TRUE(SaveScreenshot(dialog.grab(), QStringLiteral("forms/combo_completes_window.png")));
  });
}

// A command that names an unknown window must report it and leave the open window as it was, with
// the same design and its controls still alive.
TEST_F(RunDlgTest, AWindowNameFoundNowhereKeepsTheWindow) {
  auto go = std::make_unique<CWndButton>();
  go->m_command = U("GotoWnd(不存在)");
  go->SetRect(10, 10, 90, 35);
  m_design.AddObject(std::move(go));
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    Control<QPushButton>(0)->click();
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{U("录入窗口或导航窗口[不存在]不存在！")});
    EXPECT_EQ(dialog.m_design, &m_design);
    EXPECT_NE(m_design.GetItem(0)->GetControl(), nullptr);
  });
}

TEST_F(RunDlgTest, AQueryWindowListsMatchingRowsAndClearsThem) {
  m_design.GenerateQueryWindow();
  // The design object stays the same while the window runs, so it can be fetched before the dialog
  // is opened.
  auto* price = static_cast<CWndEditBox*>(m_design.GetItem(EditOf("价格")));
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    auto* grid = dynamic_cast<CResultGridControl*>(m_design.FindResultGrid()->GetControl());
    ASSERT_NE(grid, nullptr);
    Control<QLineEdit>(EditOf("价格"))->setText("100 TO 200");
    // The condition is built from the live control's text, so it is readable as soon as the box is
    // filled. The range takes in both ends.
    EXPECT_EQ(price->GetQueryCondition(), U("([价格] >= 100.000000) And ([价格] <= 200.000000)"));
    Click("ConQuery()");
    // Of the prices 150, 80 and 210 only the first lies between 100 and 200.
    EXPECT_EQ(grid->GetRowRecordIndexes(), std::vector<int>{0});
    EXPECT_TRUE(m_sink.Messages().empty());
    const QImage shot = dialog.grab().toImage();
    SaveScreenshot(shot, QStringLiteral("forms/query_window.png"));

    Click("ConEmpty()");
    // Clearing takes the table off the grid, so it lists nothing at all, instead of going back to
    // all rows.
    EXPECT_EQ(grid->GetTableDef(), nullptr);
    EXPECT_TRUE(grid->GetRowRecordIndexes().empty());
    EXPECT_EQ(EditText("价格"), "");
  });
}

TEST_F(RunDlgTest, TheResultGridOfAQueryOnlyLists) {
  // Binding a table of a database gives a grid the user's right to edit it; the result
  // grid lists the rows a query finds and takes no typing, whoever may change them.
  CODatabase db;
  db.AddUser("Admin", "");
  // An administrator, so that a missing right cannot be the reason why no editor opens.
  db.m_currentUser = "Admin";
  m_table.SetDatabase(&db);
  m_design.GenerateQueryWindow();
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    auto* control = dynamic_cast<CResultGridControl*>(m_design.FindResultGrid()->GetControl());
    ASSERT_NE(control, nullptr);
    Control<QLineEdit>(EditOf("名称"))->setText("");
    Control<QLineEdit>(EditOf("价格"))->setText("100 TO 300");
    Click("ConQuery()");
    // 150 and 210 lie in the range and 80 does not. The list holds record numbers of the table,
    // not positions in the grid.
    ASSERT_EQ(control->GetRowRecordIndexes(), (std::vector<int>{0, 2}));
    CWndResultGrid* grid = control->Grid();
    grid->setFocus();
    // The focus is on a data cell, so F2 would have a cell to edit if the grid allowed it.
    grid->SetFocusCell(CCellID(1, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(grid->viewport()->findChild<QPlainTextEdit*>(), nullptr) << "no cell editor opens";
  });
  // The table is a member of the fixture and outlives the local database, so it has to let go of
  // it here. The same holds for the other tests that bind one.
  m_table.SetDatabase(nullptr);
}

// Window and result grid follow each other: a row focused in the grid moves the window's record,
// and a record command moves the grid's focus.
TEST_F(RunDlgTest, ClickingARowOfTheResultGridShowsThatRecord) {
  MakeInputWindow();
  auto grid = std::make_unique<CWndDefGrid>();
  // The name "this" makes the grid object list the window's own table, which is how FindResultGrid
  // comes to find it.
  grid->m_fieldName = "this";
  grid->SetRect(10, 200, 380, 300);
  m_design.AddObject(std::move(grid));
  m_design.m_height = 340;
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    // Plays the message a grid sends to its owner, with record 2 in lParam, so no mouse position
    // has to be worked out.
    dialog.GetSurface()->OnGridMessage(nullptr, WM_GRID_FOCUSRECORD, 0, 2);
    EXPECT_EQ(m_design.m_record, 2);
    EXPECT_EQ(EditText("名称"), QString::fromUtf8("桃"));
    m_design.m_editMode = CWndDesignData::kEditEditing;  // not while an edit is under way
    dialog.GetSurface()->OnGridMessage(nullptr, WM_GRID_FOCUSRECORD, 0, 0);
    // The message asked for record 0, and the window stays on 2 because the edit is not finished.
    EXPECT_EQ(m_design.m_record, 2);
    m_design.m_editMode = CWndDesignData::kEditBrowse;
    Click("HeadRecord()");
    auto* result = dynamic_cast<CResultGridControl*>(m_design.FindResultGrid()->GetControl());
    EXPECT_EQ(result->GetFocusRecord(), 0);
  });
}

// The view is no modal dialog: the test makes the first update itself and then runs the commands
// by their ids, as a menu would.
TEST_F(RunDlgTest, TheInputViewRunsTheRecordCommands) {
  MakeInputWindow();
  CInputView view;
  view.m_design = &m_design;
  int modified = 0;
  view.m_setModified = [&] { ++modified; };
  view.resize(600, 400);
  view.OnInitialUpdate();
  EXPECT_EQ(m_design.m_inView, 1);
  // On the first of three records there is none before it; the same is checked at the other end
  // after moving to the last.
  EXPECT_FALSE(view.IsRecordCommandEnabled(CInputView::ID_PREV_ROW));
  view.RunRecordCommand(CInputView::ID_LAST_ROW);
  EXPECT_EQ(m_design.m_record, 2);
  EXPECT_FALSE(view.IsRecordCommandEnabled(CInputView::ID_NEXT_ROW));
  EXPECT_EQ(EditText("名称"), QString::fromUtf8("桃"));
  view.RunRecordCommand(CInputView::ID_ADD_ROW);
  EXPECT_EQ(m_table.GetRowCount(FALSE), 4);
  Control<QLineEdit>(EditOf("名称"))->setText(QString::fromUtf8("李"));
  Click("Save()");
  EXPECT_EQ(Cell("名称", 3), U("李"));
  // Adding the row and saving it together report one change to the document.
  EXPECT_EQ(modified, 1);
  m_sink.QueueAnswer(IDYES);
  view.RunRecordCommand(CInputView::ID_DELETE_ROW);
  EXPECT_EQ(m_table.GetRowCount(FALSE), 3);
  // Record 3 was the last, so after its deletion the view stands on the new last one, 2.
  EXPECT_EQ(m_design.m_record, 2);
}

// Whatever ends a design, the windows running it let go of it first: a design deleted
// tells every window showing it from its destructor, and a database about to go (its
// document closing) has every window running one of its designs let go of the design's
// controls and of the database, a modal window ending, while windows of another database
// keep theirs.
TEST_F(RunDlgTest, WindowsLetGoOfADesignThatGoesAndOfADatabaseThatGoes) {
  auto doomed = std::make_unique<CWndDesignData>();
  doomed->SetTable(&m_table);
  doomed->GenerateInputWindow();
  CInputView first;
  CInputView second;
  // Two views on one design, since the design has to tell every window showing it and not just the
  // latest.
  for (CInputView* view : {&first, &second}) {
    view->m_design = doomed.get();
    view->OnInitialUpdate();
  }
  doomed.reset();
  EXPECT_EQ(first.m_design, nullptr);
  EXPECT_EQ(second.m_design, nullptr);
  // A view without a design must still answer questions about its commands, here with no.
  EXPECT_FALSE(first.IsRecordCommandEnabled(CInputView::ID_NEXT_ROW));

  MakeInputWindow();
  CODatabase db;
  CODatabase other;
  m_table.SetDatabase(&db);
  CInputView bound;
  // This view names no database itself. ReleaseRunHostsOf has to find it through the table its
  // design is bound to, while the view below is known by its m_database.
  bound.m_design = &m_design;
  bound.OnInitialUpdate();
  ASSERT_NE(m_design.GetItem(EditOf("名称"))->GetControl(), nullptr);
  CWndDesignData otherDesign;
  otherDesign.GenerateInputWindow();
  CInputView elsewhere;
  elsewhere.m_database = &other;
  elsewhere.m_design = &otherDesign;
  ReleaseRunHostsOf(&db);
  EXPECT_EQ(bound.m_design, nullptr);
  // The design lives on after the release, so its objects must no longer point to controls of the
  // window that let go.
  EXPECT_EQ(m_design.GetItem(EditOf("名称"))->GetControl(), nullptr) << "its controls are gone";
  EXPECT_EQ(elsewhere.m_design, &otherDesign) << "another database's window keeps it";

  // The design let go of above can be opened again, this time in a modal window.
  CWndRunDlg modal;
  modal.m_database = &db;
  modal.m_design = &m_design;
  const int result = RunModal(modal, [&] {
    ASSERT_NE(modal.m_design, nullptr);
    ReleaseRunHostsOf(&db);
    EXPECT_EQ(modal.m_design, nullptr);
  });
  // The window was ended from within, by the release, and reports it as a cancel.
  EXPECT_EQ(result, IDCANCEL);
  m_table.SetDatabase(nullptr);
}

TEST_F(RunDlgTest, TheInputViewPassesOverRowsTheRowRightsHide) {
  // Li may work on the table; the row-rights formula hides 梨 (row 1) from him.
  CODatabase db;
  BarPearToLi(db);
  // A fourth row behind the barred one, so that there are two rows to move between past it: 0, 2
  // and 3 can be reached and 1 cannot.
  m_table.AppendRow(-1);
  m_table.SetCellText(U("名称"), 3, U("杏"), TRUE);
  MakeInputWindow();
  // Held by a pointer so that the view can be closed before the last part opens another one on the
  // same design.
  auto shown = std::make_unique<CInputView>();
  CInputView& view = *shown;
  view.m_design = &m_design;
  view.resize(600, 400);
  view.OnInitialUpdate();
  ASSERT_EQ(m_design.m_record, 0);
  ASSERT_TRUE(m_table.IsRowBarred(1));
  // Each step starts where the one before ended. Next from 0 gives 2 and previous from 2 gives 0,
  // each passing over the barred row 1, while first and last land on rows that are not barred.
  const struct {
    UINT command;
    int record;
    const char* shown;
  } steps[] = {
      {CInputView::ID_NEXT_ROW, 2, "桃"}, {CInputView::ID_PREV_ROW, 0, "苹果"},
      {CInputView::ID_LAST_ROW, 3, "杏"}, {CInputView::ID_PREV_ROW, 2, "桃"},
      {CInputView::ID_FIRST_ROW, 0, "苹果"}, {CInputView::ID_NEXT_ROW, 2, "桃"},
  };
  for (const auto& step : steps) {
    view.RunRecordCommand(step.command);
    EXPECT_EQ(m_design.m_record, step.record) << step.command;
    EXPECT_EQ(EditText("名称"), QString::fromUtf8(step.shown)) << step.command;
  }
  // Deleting 桃 lands on 杏; deleting 杏 then lands on 苹果, never on the hidden 梨.
  m_sink.QueueAnswer(IDYES);
  view.RunRecordCommand(CInputView::ID_DELETE_ROW);
  // The number stays 2 although the record changed: 杏 moved up from 3 into the place of the
  // deleted row.
  EXPECT_EQ(m_design.m_record, 2);
  EXPECT_EQ(EditText("名称"), QString::fromUtf8("杏"));
  m_sink.QueueAnswer(IDYES);
  view.RunRecordCommand(CInputView::ID_DELETE_ROW);
  // Rows 0 and 1 are left. Row 1 is barred, so the view has to look back to 0.
  EXPECT_EQ(m_design.m_record, 0);
  EXPECT_EQ(EditText("名称"), QString::fromUtf8("苹果"));
  EXPECT_FALSE(view.IsRecordCommandEnabled(CInputView::ID_NEXT_ROW)) << "only the hidden row is after it";
  EXPECT_FALSE(view.IsRecordCommandEnabled(CInputView::ID_LAST_ROW));
  EXPECT_FALSE(view.IsRecordCommandEnabled(CInputView::ID_PREV_ROW));
  view.RunRecordCommand(CInputView::ID_NEXT_ROW);
  // A command that is not enabled must also do nothing when it is run directly.
  EXPECT_EQ(m_design.m_record, 0);

  // With every row hidden the view opens on no record at all.
  shown.reset();
  // The formula 1 holds for every row, so all of them are hidden.
  m_table.m_userFilter = "HIDEROW(\"1\")";
  CInputView hidden;
  hidden.m_design = &m_design;
  hidden.OnInitialUpdate();
  EXPECT_EQ(m_design.m_record, -1);
  EXPECT_EQ(EditText("名称"), QString());
  m_table.SetDatabase(nullptr);
}

// Checks three ways to a barred row: the record the window was left on, the rows of the result
// grid, and a row handed back by the query dialog.
TEST_F(RunDlgTest, ABusinessWindowReachesNoRowTheRowRightsBar) {
  // The row-rights formula bars 梨 (row 1) to Li; the window was left standing on it.
  CODatabase db;
  BarPearToLi(db);
  MakeInputWindow();
  auto grid = std::make_unique<CWndDefGrid>();
  grid->m_fieldName = "this";
  grid->SetRect(10, 200, 380, 300);
  m_design.AddObject(std::move(grid));
  m_design.m_height = 340;
  // The design remembers its record from an earlier run, and the window has to correct it when it
  // opens.
  m_design.m_record = 1;
  SetWndQueryDialog([](QWidget*, COTableDef*) { return 1; });  // as if the barred row were picked
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    EXPECT_EQ(m_design.m_record, 0) << "the window stands on his first row";
    auto* result = dynamic_cast<CResultGridControl*>(m_design.FindResultGrid()->GetControl());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetRowRecordIndexes(), (std::vector<int>{0, 2})) << "the grid lists his rows";
    Click("Query()");
    EXPECT_EQ(m_design.m_record, 0) << "the barred row is not taken";
    EXPECT_EQ(EditText("名称"), QString::fromUtf8("苹果"));
  });
  // The hook is shared by the whole program, so it is taken out before the next test runs.
  SetWndQueryDialog(nullptr);
  m_table.SetDatabase(nullptr);
}

// The name decides whether the row is barred, yet the price must be taken back with it: a refused
// save leaves no part of the row changed.
TEST_F(RunDlgTest, ARecordOfHisTakesNoValuesThatWouldBarIt) {
  // Li's first record (苹果) given the barred name and a price in one save: neither stays.
  CODatabase db;
  BarPearToLi(db);
  MakeInputWindow();
  m_design.m_record = 0;
  // Kept from before the save, to compare the stored price with after the refusal.
  const CString price = Cell("价格", 0);
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    Control<QLineEdit>(EditOf("名称"))->setText(QString::fromUtf8("梨"));
    Control<QLineEdit>(EditOf("价格"))->setText("77");
    m_sink.Clear();
    Click("Save()");
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(40802)});
    EXPECT_EQ(Cell("名称", 0), U("苹果")) << "the refused values are taken back";
    EXPECT_EQ(Cell("价格", 0), price);
    Control<QLineEdit>(EditOf("名称"))->setText(QString::fromUtf8("杏"));
    m_sink.Clear();
    // The price box still holds 77 from the refused try, so this save writes it together with the
    // new name.
    Click("Save()");
    EXPECT_TRUE(m_sink.Messages().empty());
  });
  EXPECT_EQ(Cell("名称", 0), U("杏"));
  EXPECT_EQ(Cell("价格", 0), "77");
  m_table.SetDatabase(nullptr);
}

// A new row is empty and fails the formula at once. The user who added it may still stay on it and
// fill it in, but a save is judged by the formula.
TEST_F(RunDlgTest, ANewRecordStaysHisAndTakesNoValuesThatWouldBarIt) {
  // Li sees the goods that have a name; the record he adds has none yet.
  CODatabase db;
  BarPearToLi(db);
  // This formula without HIDEROW names the rows he may see, where the other one names those he may
  // not.
  m_table.m_userFilter = U("[名称]<>\"\"");
  MakeInputWindow();
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    Click("NewRecord()");
    EXPECT_EQ(m_design.m_record, 3) << "the window stands on the new record";
    EXPECT_EQ(EditText("名称"), QString());
    Control<QLineEdit>(EditOf("价格"))->setText("99");
    m_sink.Clear();
    Click("Save()");
    // A price alone leaves the name empty, so the saved row would still fail the formula.
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(40802)});
    EXPECT_EQ(m_design.m_record, 3);
    EXPECT_EQ(Cell("价格", 3), "") << "the refused values are taken back";
    Control<QLineEdit>(EditOf("名称"))->setText(QString::fromUtf8("李子"));
    m_sink.Clear();
    Click("Save()");
    EXPECT_TRUE(m_sink.Messages().empty());
    EXPECT_EQ(m_design.m_record, 3);
  });
  EXPECT_EQ(Cell("名称", 3), U("李子"));
  EXPECT_EQ(Cell("价格", 3), "99");
  const char* names[] = {"苹果", "梨", "桃"};
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell("名称", row), U(names[row])) << "no other record changed";
  // While the window was open the table knew who had added row 3; that mark must not outlast the
  // window.
  EXPECT_EQ(m_table.RowAddedBy(3), nullptr) << "the window let go of it as it closed";
  m_table.SetDatabase(nullptr);
}

// The query dialog is a replaceable function that gives back the chosen row, with -1 for none.
TEST_F(RunDlgTest, TheQueryButtonShowsTheRecordChosenInTheQueryDialog) {
  MakeInputWindow();
  struct Case {
    bool installed;
    int chosen;
    int record;
  };
  // No dialog installed, a dialog closed without a choice, and row 2 chosen. Only the last one
  // moves the window; the others leave it on record 0.
  for (const Case& c : {Case{false, 0, 0}, Case{true, -1, 0}, Case{true, 2, 2}}) {
    COTableDef* asked = nullptr;
    if (c.installed) {
      // The function holds references to variables of this loop pass, so it must be taken out
      // again before the pass ends.
      SetWndQueryDialog([&](QWidget*, COTableDef* table) {
        asked = table;
        return c.chosen;
      });
    }
    m_design.m_record = 0;
    CWndRunDlg dialog;
    dialog.m_design = &m_design;
    RunModal(dialog, [&] {
      Click("Query()");
      // The price tells the record: 210 belongs to record 2 and 150 to record 0.
      EXPECT_EQ(EditText("价格"), c.record == 2 ? "210" : "150") << "the controls show the record";
    });
    SetWndQueryDialog(nullptr);
    EXPECT_EQ(asked, c.installed ? &m_table : nullptr);
    EXPECT_EQ(m_design.m_record, c.record) << c.chosen;
  }
}

// The pages of a tab load and save with the window around them. A save that one page refuses
// writes nothing from the others either.
TEST_F(RunDlgTest, TabPagesShowTheRecordAndARefusingPageComesToTheFront) {
  m_table.FindField(U("价格"))->m_required = 1;
  auto tab = std::make_unique<CWndTabCtrl>();
  tab->SetRect(10, 10, 330, 150);
  for (const char* field : {"名称", "价格"}) {
    auto page = std::make_unique<CWndDesignData>();
    page->SetName(U(field));
    auto edit = std::make_unique<CWndEditBox>();
    edit->m_fieldName = U(field);
    edit->SetRect(10, 10, 160, 32);
    page->AddObject(std::move(edit));
    tab->AddPage(std::move(page));
  }
  // The pointer is taken before the design receives the object; the tab then lives as long as the
  // design.
  CWndTabCtrl* pages = tab.get();
  m_design.AddObject(std::move(tab));
  for (const char* command : {"NextRecord()", "Save()"}) {
    auto button = std::make_unique<CWndButton>();
    // Puts the two buttons side by side: NextRecord() from 10 to 90 and Save() from 100 to 180.
    const int left = command[0] == 'N' ? 10 : 100;
    button->SetRect(left, 165, left + 80, 190);
    button->m_caption = command;
    button->m_command = command;
    m_design.AddObject(std::move(button));
  }
  m_design.m_width = 360;
  m_design.m_height = 240;
  // The controls of a page hang on the page's own design, which the fixture's Control does not
  // search. Each page has its edit as the first object.
  auto pageEdit = [&](int page) {
    auto* control = dynamic_cast<CWidgetControl*>(pages->GetPage(page)->GetItem(0)->GetControl());
    return control ? qobject_cast<QLineEdit*>(control->Widget()) : nullptr;
  };
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    auto* run = Control<CWndTabRunCtrl>(0);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(pageEdit(0), nullptr);
    ASSERT_NE(pageEdit(1), nullptr);
    EXPECT_EQ(run->GetCurSel(), 0);
    EXPECT_TRUE(run->GetPageWindow(0)->isVisible());
    EXPECT_FALSE(run->GetPageWindow(1)->isVisible()) << "only the chosen page shows";
    EXPECT_EQ(pageEdit(0)->text(), QString::fromUtf8("苹果"));

    Click("NextRecord()");
    EXPECT_EQ(pageEdit(0)->text(), QString::fromUtf8("梨"));
    EXPECT_EQ(pageEdit(1)->text(), "80") << "every page loads the record";
    const QImage shot = dialog.grab().toImage();
    EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("forms/tab_window.png")));

    // A required field left empty on the second page: its message, that page in front,
    // the window open and the row as it was.
    pageEdit(0)->setText(QString::fromUtf8("改了"));
    pageEdit(1)->setText("");
    Click("Save()");
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{U("[价格]为必填内容！")});
    // The save was pressed with page 0 in front, so the window itself switched to the refusing
    // page.
    EXPECT_EQ(run->GetCurSel(), 1);
    EXPECT_TRUE(run->GetPageWindow(1)->isVisible());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Cell("名称", 1), U("梨"));
    EXPECT_EQ(Cell("价格", 1), "80");

    pageEdit(1)->setText("95");
    Click("Save()");
    EXPECT_EQ(Cell("名称", 1), U("改了"));
    EXPECT_EQ(Cell("价格", 1), "95");
  });
}

// A group box draws its frame line through its caption, broken there, with no panel
// behind it; a single tab header is as wide as its name, not the whole control.
TEST_F(RunDlgTest, AGroupBoxsCaptionBreaksItsFrameAndATabHeaderFitsItsName) {
  auto group = std::make_unique<CWndGroupBox>();
  group->SetRect(10, 10, 250, 90);
  group->m_caption = U("基本资料");
  m_design.AddObject(std::move(group));
  auto tab = std::make_unique<CWndTabCtrl>();
  tab->SetRect(10, 100, 330, 200);
  auto page = std::make_unique<CWndDesignData>();
  page->SetName(U("明细"));
  tab->AddPage(std::move(page));
  m_design.AddObject(std::move(tab));
  m_design.m_width = 360;
  m_design.m_height = 250;
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    // The group box was added first and the tab second, hence the indexes 0 and 1.
    auto* frame = Control<CGroupFrame>(0);
    ASSERT_NE(frame, nullptr);
    const QImage shot = frame->grab().toImage();
    const QRect caption = frame->CaptionRect();
    // The frame line runs at half the height of the caption's font, so the pixels are probed at
    // that height.
    const int line = frame->fontMetrics().height() / 2;
    const QColor shadow = ToQColor(GetSysColor(COLOR_BTNSHADOW));
    const QColor face = ToQColor(GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(shot.pixelColor(4, line), shadow) << "the line left of the caption";
    EXPECT_EQ(shot.pixelColor(caption.right() + 4, line), shadow) << "the line right of the caption";
    // One pixel inside the caption's left edge; the line has to be broken there for the text to be
    // readable.
    EXPECT_NE(shot.pixelColor(caption.left() + 1, line), shadow) << "no line under the caption";
    EXPECT_EQ(shot.pixelColor(4, line - 2), face) << "nothing above the line";
    EXPECT_EQ(shot.pixelColor(frame->width() / 2, frame->height() / 2), face) << "no panel inside";

    auto* tabs = Control<CWndTabRunCtrl>(1);
    ASSERT_NE(tabs, nullptr);
    auto* bar = tabs->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // A header stretched over the whole control would be 320 wide, well beyond the half allowed
    // here.
    EXPECT_LT(bar->tabRect(0).width(), tabs->width() / 2);
    EXPECT_EQ(bar->tabRect(0).left(), 0);
    SaveScreenshot(dialog.grab(), QStringLiteral("forms/group_and_tab.png"));
  });
}

// Sends `text` to `widget` one typed character at a time.
void Type(QWidget* widget, const std::string& text) {
  for (const char ch : text) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
    QApplication::sendEvent(widget, &key);
  }
}

// Every style on a single-line edit of a text field and on the multi-line edit of a memo
// field: typed and pasted text in one case, digits only (line breaks pass in the memo),
// and a loaded text kept, letters included, with only new letters refused.
TEST_F(RunDlgTest, EditStylesTurnTypedTextToOneCaseAndTakeOnlyDigits) {
  constexpr DWORD kUpper = 0x0008, kLower = 0x0010, kNumber = 0x2000;
  m_table.AddField(U("备注"), kFieldMemo, FALSE);
  // Upper and lower case letters and one that has no case, so a conversion on loading would show
  // under either case style.
  m_table.SetCellText(U("备注"), 0, U("Ab 甲"), TRUE);
  struct Case {
    DWORD style;
    const char* typed;
    const char* shown;
    const char* pasted;  // into the emptied memo; on one line with spaces for the line breaks
    const char* pastedShown;
  };
  // In the digits row "1a2-3." leaves 123, as each key is judged alone. Pasted text is judged as a
  // whole: "1\na" is refused entirely because of its letter, while "12\n3" passes in the memo.
  const Case cases[] = {
      {kUpper, "abC1", "ABC1", "ab\ncd", "AB\nCD"}, {kLower, "AbC1", "abc1", "AB\ncD", "ab\ncd"},
      {kNumber, "1a2-3.", "123", "12\n3", "12\n3"}, {kNumber, "9", "9", "1\na", ""},
      {kNumber | kUpper, "7x8", "78", "", ""},      {0, "aB-1", "aB-1", "aB\n1", "aB\n1"},
  };
  // Makes the five line edits first and then the five memos, so case i has its line edit at object
  // i and its memo at 5 + i.
  for (const bool memo : {false, true}) {
    for (const Case& c : cases) {
      auto edit = std::make_unique<CWndEditBox>();
      edit->m_fieldName = U(memo ? "备注" : "名称");
      edit->m_style |= c.style;
      // The remainder starts the second column at the top again: object 5 gets 5 % 5 = 0 and so
      // top 10, beside object 0.
      const int top = 10 + 30 * static_cast<int>(m_design.GetObjectCount() % std::size(cases));
      const int left = memo ? 220 : 10;
      edit->SetRect(left, top, left + 200, top + 26);
      m_design.AddObject(std::move(edit));
    }
  }
  m_design.m_width = 440;
  m_design.m_height = 220;
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    const int count = static_cast<int>(std::size(cases));
    for (int i = 0; i < count; ++i) {
      const Case& c = cases[i];
      QLineEdit* line = Control<QLineEdit>(i);
      QPlainTextEdit* memo = Control<QPlainTextEdit>(count + i);
      ASSERT_NE(line, nullptr);
      ASSERT_NE(memo, nullptr);
      EXPECT_EQ(line->text(), QString::fromUtf8("苹果")) << "a loaded text stays as the record has it";
      EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Ab 甲"));
      if (c.style & kNumber) {
        // Digits join a loaded text holding letters; new letters do not.
        line->end(false);
        Type(line, "5x");
        EXPECT_EQ(line->text(), QString::fromUtf8("苹果5"));
        memo->moveCursor(QTextCursor::End);
        Type(memo, "5x");
        EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Ab 甲5"));
      }

      // Emptied before typing, so that the result is the typed text alone.
      line->clear();
      Type(line, c.typed);
      EXPECT_EQ(line->text(), QString(c.shown)) << c.typed;
      memo->clear();
      Type(memo, c.typed);
      EXPECT_EQ(memo->toPlainText(), QString(c.shown)) << c.typed;

      const QString pasted(c.pasted), pastedShown(c.pastedShown);
      memo->clear();
      QApplication::clipboard()->setText(pasted);
      memo->paste();
      EXPECT_EQ(memo->toPlainText(), pastedShown) << c.pasted;
      line->clear();
      // The clipboard text is put on one line with spaces, so the result does not depend on how a
      // line edit treats line breaks.
      QApplication::clipboard()->setText(QString(pasted).replace('\n', ' '));
      line->paste();
      // With digits only, the space alone is enough for the line edit to refuse the whole paste:
      // "12 3" leaves it empty, although the memo took "12\n3".
      const QString lineShown = (c.style & kNumber) ? QString() : QString(pastedShown).replace('\n', ' ');
      EXPECT_EQ(line->text(), lineShown) << "a line break or space is no digit: " << c.pasted;
    }
    const QImage shot = dialog.grab().toImage();
    EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("forms/edit_styles_window.png")));
  });
}

// The drop button of a running window's file edit shows the 7 x 4 arrow bitmap, and
// putting a file into the files folder asks with the target followed by "?".
TEST(FileEdit, TheDropButtonShowsTheArrowBitmapAndTheQuestionEndsInAQuestionMark) {
  // This test stands outside the fixture and needs its own sink to keep messages off the screen.
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  QTemporaryDir scratch;
  const QString source = scratch.filePath(QStringLiteral("合同.txt"));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A real file with some content, because the command copies it into the files folder.
  file.write("x");
  file.close();
  QDialog host;
  auto* edit = MakeQtChild<CFieldDropEdit>(&host);
  edit->m_wantsButton = 1;
  // A folder that does not exist yet, below the scratch folder that is deleted with the test.
  edit->m_filesFolder = FromQString(scratch.filePath(QStringLiteral("单据.files")));
  edit->setGeometry(10, 10, 120, 20);
  host.resize(200, 60);
  host.show();
  QToolButton* button = edit->GetDropButton();
  ASSERT_NE(button, nullptr);
  // Qt's own arrow must be off, or the button would draw that one in place of the icon.
  EXPECT_EQ(button->arrowType(), Qt::NoArrow);
  // Both pictures are brought to one format first, as images of different formats do not compare
  // equal.
  EXPECT_EQ(button->icon().pixmap(7, 4).toImage().convertToFormat(QImage::Format_ARGB32),
            DropArrowBitmap().convertToFormat(QImage::Format_ARGB32));
  SaveScreenshot(host.grab(), QStringLiteral("forms/file_edit_drop_button.png"));

  // Answers the file choice at once with the source file, so no file dialog appears.
  SetFileDialogHook(
      [&](const FileDialogRequest&) { return std::optional<FileDialogAnswer>(FromQString(source)); });
  QString asked;
  // Set up before the command, which does not return until the question is answered.
  WhenDialogShows(CFileCopyMoveDlg::IDD, [&](QDialog* question) {
    asked = question->findChild<QLineEdit*>(QString::number(CFileCopyMoveDlg::kTarget))->text();
    question->accept();  // copy
  });
  constexpr UINT kInsertFile = 33633;
  edit->RunCommand(kInsertFile);
  SetFileDialogHook(nullptr);
  // The target is the folder with the source's own file name added.
  EXPECT_EQ(asked, scratch.filePath(QStringLiteral("单据.files/合同.txt")) + "?");
  // The field holds the bare file name, not the path.
  EXPECT_EQ(edit->text(), QString::fromUtf8("合同.txt"));
}

// The first double click goes from centred to fit and the second from fit to scaled. Once the box
// has a field name, a further one changes nothing.
TEST(PictureBox, DoubleClickAlternatesTheModesOfAFreeBox) {
  CPictureBoxStatic box;
  box.m_displayMode = CPictureBoxStatic::kCentered;
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(&box, &dbl);
  EXPECT_EQ(box.m_displayMode, CPictureBoxStatic::kFit);
  QApplication::sendEvent(&box, &dbl);
  EXPECT_EQ(box.m_displayMode, CPictureBoxStatic::kScaled);
  box.m_fieldName = U("照片");  // a bound box keeps its mode
  QApplication::sendEvent(&box, &dbl);
  EXPECT_EQ(box.m_displayMode, CPictureBoxStatic::kScaled);
}

// A window paints its picture often (every move, every record); the file is decoded once,
// and again only once it changes.
TEST(PictureBox, APictureIsReadOnceHoweverOftenItIsPaintedAndAgainWhenItsFileChanges) {
  // The folder lies in the run's own area and is removed at the end, so the file's changes are
  // seen by this test alone.
  const QString folder = QString::fromStdString(TestRunFolder()) + QStringLiteral("/picture_reads");
  QDir().mkpath(folder);
  auto write = [&](QColor colour) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    // Saved beside and renamed over the old file, as a picture is replaced.
    ASSERT_TRUE(image.save(folder + QStringLiteral("/next.png"), "PNG"));
    std::rename((folder + QStringLiteral("/next.png")).toLocal8Bit().constData(),
                (folder + QStringLiteral("/shown.png")).toLocal8Bit().constData());
  };
  // Red is written first and blue later, so the colour on screen tells which version was loaded.
  write(QColor(200, 30, 30));
  CPictureBoxStatic box;
  box.m_filesFolder = FromQString(folder);
  box.m_picture = "shown.png";
  box.m_displayMode = CPictureBoxStatic::kStretched;
  box.resize(80, 60);
  // The box and the surface show the same file from the same folder, to check that both draw from
  // one cache.
  CWndRunSurface surface;
  surface.SetPicture("shown.png", FromQString(folder), CWndDesignData::kPictureStretched);
  surface.resize(120, 90);

  // The counter runs on for the whole process, so the test compares with its value from before.
  const std::uint64_t before = CachedPictureReads();
  QImage shot;
  for (int paint = 0; paint < 5; ++paint) {
    shot = box.grab().toImage();
    surface.grab();
  }
  EXPECT_EQ(CachedPictureReads(), before + 1) << "ten paints, one read";
  // The picture is one plain colour stretched over the box of 80 by 60, so its middle shows that
  // colour exactly.
  EXPECT_EQ(shot.pixel(40, 30), qRgb(200, 30, 30));

  write(QColor(30, 30, 200));
  shot = box.grab().toImage();
  EXPECT_EQ(CachedPictureReads(), before + 2);
  EXPECT_EQ(shot.pixel(40, 30), qRgb(30, 30, 200)) << "the changed file is shown";
  EXPECT_EQ(qBlue(surface.grab().toImage().pixel(60, 45)), 200);
  // The surface drew the new picture from what the box had just read, without a third read.
  EXPECT_EQ(CachedPictureReads(), before + 2);
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("forms/picture_box_reread.png")));
  QDir(folder).removeRecursively();
}

// Deleting a picture asks first: no keeps the name and yes empties it. Setting one is refused with
// a message here, where the box was given no files folder.
TEST(PictureBox, DeleteAskedAndSetNeedsASavedDocument) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  CPictureBoxStatic box;
  box.m_picture = "a.png";
  sink.QueueAnswer(IDNO);
  box.RunCommand(CPictureBoxStatic::ID_DELETE_PICTURE);
  EXPECT_EQ(box.m_picture, "a.png");
  sink.QueueAnswer(IDYES);
  box.RunCommand(CPictureBoxStatic::ID_DELETE_PICTURE);
  EXPECT_EQ(box.m_picture, "");
  // The two delete questions are dropped, so that what follows is compared with one message alone.
  sink.Clear();
  box.RunCommand(CPictureBoxStatic::ID_SET_PICTURE);
  EXPECT_EQ(sink.Messages(), std::vector<CString>{U("请先保存文件！")});
}

TEST_F(RunDlgTest, TheDesignersTestCommandRunsTheWindow) {
  MakeInputWindow();
  // Left on record 2 on purpose: the test run has to set the design back to record 0.
  m_design.m_record = 2;
  CWndDesignDlg designer;
  designer.m_design = &m_design;
  designer.m_table = &m_table;
  designer.show();
  QApplication::processEvents();
  bool shown = false;
  // Registered before the command is sent, because the test window is modal and the command
  // returns only after it has closed.
  WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
    shown = true;
    EXPECT_EQ(EditText("名称"), QString::fromUtf8("苹果")) << "on record 0";
    dialog->reject();
  });
  designer.SendCommand(kTestWindowCommand);
  // Without this check the test would pass even if no window had appeared, as the checks inside it
  // would not have run.
  EXPECT_TRUE(shown);
  // The host was a local of the runner, so the design must be free of live controls once the
  // command returns.
  EXPECT_EQ(m_design.GetItem(0)->GetControl(), nullptr);
}

}  // namespace
