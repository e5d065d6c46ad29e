// The document's menu bar as the user meets it: an item is found by the titles leading
// to it, its menus opened and updated as opening them does, and chosen there; what it
// shows (a dialog, a message) is what the command behind it shows.

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <functional>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/base/string_table.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/date_time_style_dlg.h"
#include "tabletools/freeze_cols_dlg.h"
#include "tabletools/logic_style_dlg.h"
#include "tabletools/one_dim_stat_dlg.h"
#include "tabletools/show_related_tables_dlg.h"
#include "tabletools/trigger_list_dlg.h"
#include "tabletools/two_dim_stat_dlg.h"
#include "tabletools/universal_stat_dlg.h"

namespace {

constexpr UINT kLogicStyleDialog = 210;
constexpr UINT IDS_NETWORK_ONLY = 34190;

class DocumentMenuTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    auto goods = MakeTable("Goods", 3);
    goods->AddField("Sold", kFieldLogical, FALSE);
    goods->AddField("Since", kFieldDateTime, FALSE);
    OpenWindow("menus.odb", Tables(std::move(goods), MakeTable("Orders", 2)));
    View()->GetDataDoc()->GetDatabase()->AddRelation("Goods@Name", "Orders@Name", FALSE);
  }
  COTableDefCtrl* Grid() const { return View()->GetGrid(); }
  void Focus(const char* field) {
    const int col = Grid()->FindColumnByFieldName(field);
    ASSERT_GT(col, 0) << field;
    Grid()->SetFocusCell(CCellID(1, col));
    Grid()->SetSelectedRange(1, col, 1, col);
  }
  // The entry at the end of `path` (titles from the menu bar on), each menu on the way
  // opened and updated; `entries` receives every entry passed, the last one included.
  QAction* Entry(const QStringList& path, std::vector<QAction*>* entries = nullptr) {
    QList<QAction*> actions = m_frame->menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& title : path) {
      found = nullptr;
      for (QAction* action : actions) {
        if (!action->isSeparator() && action->text() == title) found = action;
      }
      if (found == nullptr) return nullptr;
      if (entries != nullptr) entries->push_back(found);
      if (QMenu* menu = found->menu()) {
        Q_EMIT menu->aboutToShow();
        UpdateMenuItems(menu, m_frame);
        actions = menu->actions();
      }
    }
    return found;
  }
};

// Each command named here is offered where its menu places it and, chosen there, shows
// what the command shows.
TEST_F(DocumentMenuTest, CommandsAreOfferedWhereTheirMenusPlaceThem) {
  struct Case {
    QStringList path;
    UINT dialog;   // the dialog that shows, or 0
    UINT message;  // else the message that shows
  };
  const Case cases[] = {
      {{"数据表(&T)", "设置触发..."}, CTriggerListDlg::IDD, 0},
      {{"数据表(&T)", "表间关联", "显示关联表..."}, CShowRelatedTablesDlg::IDD, 0},
      {{"数据表(&T)", "表间关联", "设置关联..."}, 261, 0},
      {{"数据表(&T)", "设置SQL查询语句..."}, 0, IDS_NETWORK_ONLY},  // an archive has no statement
      {{"功能模块(&I)", "维数统计", "一维统计..."}, COneDimStatDlg::IDD, 0},
      {{"功能模块(&I)", "维数统计", "二维统计..."}, CTwoDimStatDlg::IDD, 0},
      {{"功能模块(&I)", "维数统计", "万能统计..."}, CUniversalStatDlg::IDD, 0},
      {{"表列(&C)", "冻结列", "冻结列..."}, CFreezeColsDlg::IDD, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.join(" > ").toStdString());
    m_sink.Clear();
    QAction* item = Entry(c.path);
    ASSERT_NE(item, nullptr) << "offered";
    ASSERT_TRUE(item->isEnabled());
    bool shown = false;
    if (c.dialog != 0) {
      WhenDialogShows(c.dialog, [&shown](QDialog* dialog) {
        shown = true;
        dialog->reject();
      });
    }
    item->trigger();
    ProcessEvents();
    if (c.dialog != 0) {
      EXPECT_TRUE(shown);
    }
    if (c.message != 0) {
      EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(c.message)});
    }
  }
}

// The style sub-menu stays open on every column: its date-time and logical styles are
// reached through it on the columns they serve.
TEST_F(DocumentMenuTest, TheStyleSubMenuLeadsToTheDateAndLogicalStyles) {
  struct Case {
    const char* field;
    const char* item;
    UINT dialog;
  };
  for (const Case& c : {Case{"Since", "日期时间样式...", CDateTimeStyleDlg::IDD},
                        Case{"Sold", "逻辑样式...", kLogicStyleDialog}}) {
    SCOPED_TRACE(c.field);
    ASSERT_NO_FATAL_FAILURE(Focus(c.field));
    std::vector<QAction*> entries;
    QAction* item = Entry({"表列(&C)", "样式设置", QString::fromUtf8(c.item)}, &entries);
    ASSERT_NE(item, nullptr);
    for (QAction* entry : entries) EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    bool shown = false;
    WhenDialogShows(c.dialog, [&shown](QDialog* dialog) {
      shown = true;
      dialog->reject();
    });
    item->trigger();
    ProcessEvents();
    EXPECT_TRUE(shown);
  }
}

}  // namespace
