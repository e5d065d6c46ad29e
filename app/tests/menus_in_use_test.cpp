// Menus outlive the commands their items start: a command that opens or closes documents
// changes the menu bar while its own menu is still in use below it (a question's event
// loop runs inside the command), and the user goes on using the menus afterwards.

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/data/ado_database.h"
#include "platform/data/adox_catalog.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"

namespace {

// Message boxes that run an event loop while they are up, as modal boxes do, and note
// whether the menus they were asked about are still there by then.
class CModalUiSink : public CRecordingUiSink {
 public:
  int MessageBox(const CString& text, const CString& caption, UINT style) override {
    const int answer = CRecordingUiSink::MessageBox(text, caption, style);
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    for (const QPointer<QMenu>& menu : m_watched) m_menusGone += menu.isNull() ? 1 : 0;
    return answer;
  }
  std::vector<QPointer<QMenu>> m_watched;
  int m_menusGone = 0;
};

class MenusInUseTest : public ProgramTest {
 protected:
  // The bar's pop-up whose title starts with `title`.
  QMenu* BarMenu(const char* title) {
    for (QAction* a : Frame()->menuBar()->actions()) {
      if (a->menu() != nullptr && a->text().remove('&').startsWith(QString::fromUtf8(title)))
        return a->menu();
    }
    return nullptr;
  }
  // Opens the bar's menu `title` with its Alt key and picks the item with `key`, as a user
  // does.
  void Pick(const char* title, Qt::Key altKey, Qt::Key key) {
    Frame()->activateWindow();
    ProcessEvents();
    QTest::keyClick(Frame(), altKey, Qt::AltModifier);
    QMenu* menu = BarMenu(title);
    ASSERT_NE(menu, nullptr) << title;
    ASSERT_TRUE(RunUntilShown(menu)) << title;
    m_sink.m_watched = {menu};
    QTest::keyClick(menu, key);
    ProcessEvents();
  }
  static bool RunUntilShown(QMenu* menu) {
    for (int i = 0; i < 100 && !menu->isVisible(); ++i) ProcessEvents();
    return menu->isVisible();
  }

  CModalUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};

TEST_F(MenusInUseTest, ARecentFileThatSaysNoRightLeavesItsMenuInUseUntilTheCommandEnds) {
  const CString path = Scratch("订单.odb");
  auto orders = MakeTable(CString::FromUtf8("订单"), 2);
  orders->m_barredViewUsers.push_back("Li");
  WriteDocument(path, Tables(std::move(orders)), {{"Admin", ""}, {"Li", ""}});
  m_app->RecentFiles().Add(*m_app, path);
  m_login.QueueAttempt("Li", "");

  Pick("文件", Qt::Key_F, Qt::Key_1);
  ASSERT_NE(m_app->FindOpenDocument(path), nullptr);
  ASSERT_FALSE(m_sink.Messages().empty());
  EXPECT_EQ(m_sink.m_menusGone, 0) << "the menu was freed inside the message's event loop";
  // The new bar still answers the keys.
  Pick("功能模块", Qt::Key_I, Qt::Key_Escape);
}

// A database file with one table, as the program opens one it never wrote.
void MakeDatabase(const CString& path) {
  const CString text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
                       ";Jet OLEDB:Database Password=" + FixedDatabasePassword() + ";";
  CADOXCatalog catalog;
  ASSERT_TRUE(catalog.CreateDatabase(text)) << catalog.GetLastError().ToUtf8();
  CADODataBase db;
  ASSERT_TRUE(db.Open(text));
  ASSERT_TRUE(db.Execute("CREATE TABLE Goods (Name VARCHAR(40))"));
}

// Each database document asks about a backup as it closes; the documents close, and the
// menus change, inside the exit command that 文件 > 退出 started.
TEST_F(MenusInUseTest, ExitingWithTwoDatabaseDocumentsKeepsTheFileMenuUntilTheExitEnds) {
  for (const char* name : {"甲.mdb", "乙.mdb"}) {
    MakeDatabase(Scratch(name));
    ASSERT_NE(Open(Scratch(name)), nullptr);
  }
  Pick("窗口", Qt::Key_W, Qt::Key_1);
  m_sink.Clear();
  m_sink.QueueAnswer(IDNO);
  m_sink.QueueAnswer(IDNO);
  Pick("文件", Qt::Key_F, Qt::Key_X);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>(2, LoadResString(IDS_ASK_BACKUP_ACCESS)));
  EXPECT_TRUE(m_app->GetDocuments().empty());
  EXPECT_EQ(m_sink.m_menusGone, 0) << "a menu was freed inside a question's event loop";
}

// The window list is made anew at each opening of the Window menu; the items of earlier
// openings go instead of piling up in the menu.
TEST_F(MenusInUseTest, TheWindowMenuListsTheOpenWindowsOnceAtEachOpening) {
  for (const char* name : {"甲.odb", "乙.odb"}) {
    WriteDocument(Scratch(name), Tables(MakeTable("Orders", 1)));
    ASSERT_NE(Open(Scratch(name)), nullptr);
  }
  QMenu* windows = BarMenu("窗口");
  ASSERT_NE(windows, nullptr);
  const auto listed = [windows] {
    int count = 0;
    for (QAction* a : windows->actions()) count += CommandIdOf(a) >= ID_FIRST_MDI_CHILD ? 1 : 0;
    return count;
  };
  qsizetype heldAfterFirst = 0;
  for (int opening = 0; opening < 4; ++opening) {
    windows->popup(QPoint(0, 0));
    ASSERT_TRUE(RunUntilShown(windows));
    windows->hide();
    ProcessEvents();
    EXPECT_EQ(listed(), 2);
    const qsizetype held = windows->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size();
    if (opening == 0) heldAfterFirst = held;
    EXPECT_EQ(held, heldAfterFirst) << "opening " << opening;
  }
}

}  // namespace
