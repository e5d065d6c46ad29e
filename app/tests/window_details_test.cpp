// Details a new user meets in the program's windows, each reached through its command:
// the login-system dialog's banner, captions that fit their dialogs, the grid preview's
// hidden print-settings button, the record window's value column, the padlock of a locked
// column in the sub-table window, the relations dialog's headings, the generated input
// window's hint, the import's own words for a data source that cannot be reached, and the
// document left active when opening another is cancelled.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/login_system_dlg.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/grid_cell_base.h"
#include "grid/grid_preview.h"
#include "grid/record_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/base/string_table.h"
#include "platform/data/adox_catalog.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/dialog.h"
#include "platform/ui/font.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/db_dialogs.h"
#include "tabletools/first_table_dlg.h"
#include "tabletools/import_data_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/row_count_dlg.h"
#include "tabletools/table_relation_dlg.h"
#include "tableview/sub_table_dlg.h"

namespace {

constexpr UINT ID_RECORD_WINDOW = 33478;
constexpr UINT ID_TABLE_RELATIONS = 32901;
constexpr UINT ID_IMPORT_DATABASE = 33464;

void SaveShot(QWidget* widget, const char* name) {
  SaveScreenshot(widget->grab(), QStringLiteral("app/") + QString::fromLatin1(name));
}

class WindowDetailsTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    std::unique_ptr<COTableDef> orders = MakeTableWithWindow("Orders", 3);
    orders->AddField("Qty", kFieldDouble, FALSE);
    ASSERT_NO_FATAL_FAILURE(OpenWindow("details.odb", Tables(std::move(orders), MakeTable("Clients", 2))));
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Orders", nullptr, TRUE, TRUE));
    ProcessEvents();
  }
  CDataDoc* Doc() const { return m_frame->GetActiveChildFrame()->GetDocument(); }
  COTableDefCtrl* Grid() const { return View()->GetGrid(); }
};

TEST_F(WindowDetailsTest, TheLoginSystemDialogShowsItsBannerAtTheTop) {
  CLoginSystemDlg dialog(m_frame);
  QLabel* banner = nullptr;
  RunModal(dialog, [&] {
    banner = dialog.GetDlgItem<QLabel>(373);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(banner->pixmap().isNull());
    for (QWidget* control : {dialog.GetDlgItem(1146), dialog.GetDlgItem(1021), dialog.GetDlgItem(IDOK)}) {
      ASSERT_NE(control, nullptr);
      EXPECT_LT(banner->mapTo(&dialog, QPoint(0, banner->height())).y(),
                control->mapTo(&dialog, QPoint()).y() + 1)
          << "the banner is above the controls";
    }
    SaveShot(&dialog, "login_system.png");
    dialog.reject();
  });
}

// The first-table dialog is as wide as its caption needs (its few controls alone would
// make it narrower), through the document's command.
TEST_F(WindowDetailsTest, DialogsAreWideEnoughForTheirCaptions) {
  int width = 0, needed = 0;
  WhenDialogShows(CFirstTableDlg::IDD, [&](QDialog* shown) {
    width = shown->width();
    needed = CaptionWidth(shown->windowTitle());
    SaveShot(shown, "first_table.png");
    shown->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_SET_FIRST_TABLE));
  ASSERT_GT(needed, 0);
  EXPECT_GE(width, needed);
  // The width allows for the title bar's buttons beside the text.
  const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  EXPECT_GT(needed, title.horizontalAdvance(QStringLiteral("设置首次打开数据表")) + 3 * title.height());
}

TEST_F(WindowDetailsTest, TheGridPreviewOfATableViewKeepsItsPrintSettingsButtonHidden) {
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_PRINT_PREVIEW));
  ProcessEvents();
  auto* preview = m_frame->findChild<CGridPreviewView*>();
  ASSERT_NE(preview, nullptr);
  QWidget* settings =
      preview->GetDialogBar()->findChild<QWidget*>(QString::number(CGridPreviewView::ID_GRID_PRINT_SETTINGS));
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->isVisible());
  EXPECT_TRUE(
      preview->GetDialogBar()->findChild<QWidget*>(QString::number(AFX_ID_PREVIEW_PRINT))->isVisible());
  preview->resize(900, 600);
  SaveShot(preview, "table_view_preview.png");
  preview->SendCommand(AFX_ID_PREVIEW_CLOSE);
  ProcessEvents();
}

// The value column ends inside the grid, however many fields the record shows and
// however the window is sized: a move to the next value never scrolls the names away.
TEST_F(WindowDetailsTest, TheRecordWindowsValueColumnKeepsToTheWindow) {
  COTableDef* orders = Doc()->GetDatabase()->FindTable("Orders");
  for (int i = 0; i < 14; ++i) orders->AddField(FormatString("F%02d", i), kFieldText, FALSE);
  Grid()->RefreshGrid();
  WhenDialogShows(CRecordWndDlg::IDD, [&](QDialog* shown) {
    CORecordCtrl* grid = static_cast<CRecordWndDlg*>(shown)->RecordGrid();
    ProcessEvents();
    for (const QSize size : {shown->size(), QSize(shown->width() + 150, shown->height()),
                             QSize(shown->minimumWidth(), shown->height() - 40)}) {
      SCOPED_TRACE(size.width());
      shown->resize(size);
      ProcessEvents();
      ASSERT_EQ(grid->GetColumnCount(), 2);
      EXPECT_LE(grid->GetColumnWidth(0) + grid->GetColumnWidth(1), grid->viewport()->width());
      EXPECT_GE(grid->GetColumnWidth(1), 80);
      EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    }
    grid->setFocus();
    grid->SetFocusCell(CCellID(0, 1));
    for (int i = 0; i < 5; ++i) QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << "the names stay in sight";
    SaveShot(shown, "record_window.png");
    shown->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_RECORD_WINDOW));
}

// The framework's words for a count out of its range and for a text that is no number,
// as the add-many-rows command's dialog shows them.
TEST_F(WindowDetailsTest, TheRowCountDialogRefusesWithTheFrameworksWords) {
  const std::pair<const char*, CString> cases[] = {
      {"0", CString::FromUtf8("“请填入一个在1和1000之间的整数。”")},
      {"x", CString::FromUtf8("请键入一个整数。")},
  };
  for (const auto& [typed, message] : cases) {
    SCOPED_TRACE(typed);
    m_sink.Clear();
    WhenDialogShows(CRowCountDlg::IDD, [typed = typed](QDialog* shown) {
      auto* dialog = static_cast<CRowCountDlg*>(shown);
      dialog->GetDlgItem<QLineEdit>(CRowCountDlg::kCount)->setText(QString::fromLatin1(typed));
      dialog->GetDlgItem<QPushButton>(IDOK)->click();
      EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
      dialog->reject();
    });
    Grid()->SetFocusCell(CCellID(Grid()->GetFixedRowCount(), 1));
    ASSERT_TRUE(m_frame->SendCommand(ID_ADD_ROWS));
    ProcessEvents();
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{message});
  }
}

// Locking a column in the sub-table window puts the padlock on its heading.
TEST_F(WindowDetailsTest, ALockedColumnShowsItsPadlockInTheSubTableWindow) {
  COTableDef* orders = Doc()->GetDatabase()->FindTable("Orders");
  orders->AddField("Lines", kFieldSubTable, FALSE);
  auto lines = std::make_unique<COTableDef>(CString());
  lines->AddField("Item", kFieldText, FALSE);
  lines->AddField("Amount", kFieldDouble, FALSE);
  lines->AppendRow(-1);
  COField* field = orders->FindField("Lines");
  field->SetSubTable(0, std::move(lines));
  CSubTableDlg dialog(m_frame);
  dialog.m_pSubTableField = field;
  dialog.m_pOwnerTable = orders;
  dialog.m_pSubTable = field->GetSubTable(0, FALSE);
  dialog.m_columnName = "Lines";
  QImage shot;
  QRect heading;
  RunModal(dialog, [&] {
    COTableDefCtrl* grid = dialog.GetGrid();
    grid->SetFocusCell(CCellID(1, 2));
    dialog.SendCommand(ID_LOCK_COLUMN);
    ProcessEvents();
    ASSERT_TRUE(dialog.GetGrid()->IsFocusColumnLocked());
    CRect cell;
    ASSERT_TRUE(grid->GetCellRect(0, 2, &cell));
    heading = QRect(cell.left, cell.top, cell.Width(), cell.Height());
    shot = grid->viewport()->grab().toImage();
    SaveShot(&dialog, "sub_table_locked.png");
  });
  // The padlock's body is drawn in gold.
  bool padlock = false;
  for (int y = heading.top(); y <= heading.bottom() && !padlock; ++y) {
    for (int x = heading.left(); x <= heading.right() && !padlock; ++x) {
      const QColor c = shot.pixelColor(x, y);
      padlock = c.red() > 200 && c.green() > 150 && c.green() < 210 && c.blue() < 90;
    }
  }
  EXPECT_TRUE(padlock) << "no padlock in the heading of the locked column";
}

// A data source that cannot be reached is told in the program's words, not in the
// driver manager's English.
TEST_F(WindowDetailsTest, AnUnreachableDataSourceIsToldInTheProgramsWords) {
  WhenDialogShows(CImportDataDlg::IDD, [](QDialog* shown) {
    auto* dialog = static_cast<CImportDataDlg*>(shown);
    dialog->GetDlgItem<QComboBox>(CImportDataDlg::kSource)->setEditText(QStringLiteral("NoSuchSource"));
    dialog->GetDlgItem<QPushButton>(CImportDataDlg::kSelectSource)->click();
    dialog->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_IMPORT_DATABASE));
  ProcessEvents();
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_EQ(m_sink.Messages()[0],
            CString::FromUtf8("无法连接数据源：未发现数据源名称并且未指定默认驱动程序。"));
}

// The relations dialog shows its headings whole.
TEST_F(WindowDetailsTest, TheRelationsDialogShowsItsHeadingsWhole) {
  WhenDialogShows(CTableRelationDlg::IDD, [&](QDialog* shown) {
    auto* grid = shown->findChild<CGridCtrl*>(QString::number(CTableRelationDlg::kGrid));
    ASSERT_NE(grid, nullptr);
    ProcessEvents();
    for (int col = 0; col < grid->GetColumnCount(); ++col) {
      CGridCellBase* heading = grid->GetCell(0, col);
      SCOPED_TRACE(heading->GetText().ToUtf8());
      // The text, a margin either side and the heading's edge lines.
      const int drawn =
          QFontMetrics(LogFontToQFont(*heading->GetFont())).horizontalAdvance(ToQString(heading->GetText())) +
          2 * static_cast<int>(heading->GetMargin()) + 2;
      EXPECT_GE(grid->GetColumnWidth(col), drawn);
    }
    EXPECT_LE(grid->GetVirtualWidth(), grid->viewport()->width()) << "every column in sight";
    SaveShot(shown, "table_relations.png");
    shown->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_TABLE_RELATIONS));
  ProcessEvents();
}

// The hint the generated input window places beside its buttons shows whole.
TEST_F(WindowDetailsTest, TheGeneratedInputWindowsHintShowsWhole) {
  const QString hint = ToQString(LoadResString(34095));
  QLabel* label = nullptr;
  WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* shown) {
    ProcessEvents();
    for (QLabel* l : shown->findChildren<QLabel*>()) {
      if (l->text() == hint) label = l;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "every line of the hint fits";
    SaveShot(shown, "generated_input_window.png");
    shown->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_SHOW_INPUT_WINDOW));
  ProcessEvents();
}

}  // namespace

namespace {

// A database file guarded by a password other than the program's own.
void MakeGuardedDatabase(const CString& path) {
  const CString text =
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Jet OLEDB:Database Password=own-secret;";
  CADOXCatalog catalog;
  ASSERT_TRUE(catalog.CreateDatabase(text)) << catalog.GetLastError().ToUtf8();
}

using ActiveDocumentTest = ProgramTest;

// Opening a database whose password prompt is cancelled leaves the document that was
// active before active, not another one.
TEST_F(ActiveDocumentTest, ACancelledPasswordLeavesTheDocumentActiveThatWasActive) {
  const CString guarded = Scratch("guarded.mdb");
  ASSERT_NO_FATAL_FAILURE(MakeGuardedDatabase(guarded));
  std::vector<CDataDoc*> docs;
  for (const char* name : {"First", "Second", "Third"}) {
    const CString path = Scratch((std::string(name) + ".odb").c_str());
    WriteDocument(path, Tables(MakeTable(name, 1)));
    docs.push_back(Open(path));
    ASSERT_NE(docs.back(), nullptr);
  }
  QMdiArea* area = Frame()->MdiArea();
  auto windowOf = [&](CDataDoc* doc) -> QMdiSubWindow* {
    for (QMdiSubWindow* window : area->subWindowList()) {
      if (auto* child = dynamic_cast<CChildFrame*>(window); child != nullptr && child->GetDocument() == doc)
        return window;
    }
    return nullptr;
  };
  // A database document whose user has a password: its login is cancelled.
  const CString archive = Scratch("users.odb"), users = Scratch("users.mdb");
  WriteDocument(archive, Tables(MakeTable("Users", 1)), {{"Admin", "secret"}});
  m_login.QueueAttempt("Admin", "secret");
  CDataDoc* exported = Open(archive);
  ASSERT_NE(exported, nullptr);
  ASSERT_TRUE(exported->ExportToAccessFile(users, FixedDatabasePassword(), CString()));
  exported->OnCloseDocument();
  ProcessEvents();
  ASSERT_EQ(m_app->GetDocuments().size(), 3u);
  m_login.Clear();
  for (CDataDoc* active : {docs[2], docs[0], docs[1]}) {
    SCOPED_TRACE(active->GetTitle().ToUtf8());
    Frame()->ActivateChildFrame(windowOf(active));
    ProcessEvents();
    QueueFileName(users);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_OPEN));
    ProcessEvents();
    EXPECT_EQ(m_app->GetDocuments().size(), 3u) << "nothing was opened";
    ASSERT_NE(Frame()->GetActiveChildFrame(), nullptr);
    EXPECT_EQ(Frame()->GetActiveChildFrame()->GetDocument(), active) << "the login cancelled";
    EXPECT_EQ(Frame()->m_pTableTree->GetDocument(), active) << "the table tree shows it";
    EXPECT_TRUE(Frame()->windowTitle().contains(ToQString(active->GetTitle())))
        << Frame()->windowTitle().toStdString();
  }
  for (CDataDoc* active : {docs[2], docs[0], docs[1]}) {
    SCOPED_TRACE(active->GetTitle().ToUtf8());
    Frame()->ActivateChildFrame(windowOf(active));
    ProcessEvents();
    ASSERT_EQ(Frame()->GetActiveChildFrame()->GetDocument(), active);
    bool asked = false;
    WhenDialogShows(IDD_DB_PASSWORD_PROMPT, [&](QDialog* dialog) {
      asked = true;
      dialog->reject();
    });
    QueueFileName(guarded);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_OPEN));
    ProcessEvents();
    EXPECT_TRUE(asked);
    EXPECT_EQ(m_app->GetDocuments().size(), 3u) << "nothing was opened";
    ASSERT_NE(Frame()->GetActiveChildFrame(), nullptr);
    EXPECT_EQ(Frame()->GetActiveChildFrame()->GetDocument(), active) << "the document active before";
    EXPECT_EQ(area->activeSubWindow(), windowOf(active));
    EXPECT_EQ(Frame()->m_pTableTree->GetDocument(), active) << "the table tree shows it";
    EXPECT_TRUE(Frame()->windowTitle().contains(ToQString(active->GetTitle())))
        << Frame()->windowTitle().toStdString();
  }
}

}  // namespace
