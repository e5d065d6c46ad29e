// The orders' sub-table column, whose content-viewer list names only 李四: every road that opens a
// record's sub-table (a click on the record or on the cell, which fills the sub-table bar,
// the 格中表 window, a double click on the cell, the record window and the record bar, a
// business window's grid and the input view's) shows 张三, who may open and change the
// table, none of its rows, and a double click tells him "你无权查看格中表内容。"; 李四 is
// shown each. In an archive document and a database-backed one. After each road every
// window is searched: no grid bound to a sub-table of the column, no text of its rows.

#include <QTest>
#include <functional>

#include "app/app_ids.h"
#include "app/cool_bar.h"
#include "app/tab_sizing_bar.h"
#include "app/tests/orders_window.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/database_grid_ctrl.h"
#include "grid/record_ctrl.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/record_wnd_dlg.h"
#include "tableview/sub_table_dlg.h"

namespace sub_table_viewers {
namespace {

using namespace orders_window;

constexpr UINT kShowInputWindow = 32791;
const char* const kRefused = "你无权查看格中表内容。";

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

struct Param {
  Kind kind;
  const char* user;
  const char* password;
  bool refused;  // the column's content-viewer list refuses him
};

void PrintTo(const Param& param, std::ostream* out) {
  *out << (param.kind == Kind::archive ? "archive, " : "database, ") << param.user;
}

class SubTableViewersTest : public OrdersWindowTest, public ::testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    OrdersWindowTest::SetUp();
    // Lines only 李四 may look into; the orders open and changeable by 张三 and 李四.
    OpenOrders(
        GetParam().kind,
        [](COTableDef& orders) {
          orders.FindField("Lines")->m_contentViewers1 = {U("李四")};
          orders.m_allowedUsers = {U("张三"), U("李四")};
        },
        {{"Admin", ""}, {U("张三"), "1"}, {U("李四"), "2"}}, U(GetParam().user), GetParam().password);
  }
  // Notes whether the sub-table window opens, and what it shows; it is closed at once.
  void WatchSubTableWindow() {
    WhenDialogShows(CSubTableDlg::IDD, [this](QDialog* dialog) {
      m_windowOpened = true;
      Look(dialog);
      dialog->reject();
    });
  }
  // What `top` and its children show of the column's sub-tables: grids bound to one, and
  // texts of their rows.
  void Look(QWidget* top) {
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* widget : widgets) {
      auto* grid = qobject_cast<CGridCtrl*>(widget);
      if (grid == nullptr) continue;
      if (auto* bound = qobject_cast<CODatabaseGridCtrl*>(grid);
          bound != nullptr && bound->GetTableDef() != nullptr &&
          bound->GetTableDef()->m_parentTable == Orders())
        m_seen << QStringLiteral("a grid bound to %1").arg(ToQString(bound->GetTableDef()->GetName()));
      for (int r = 0; r < grid->GetRowCount(); ++r) {
        for (int c = 0; c < grid->GetColumnCount(); ++c) {
          const QString text = ToQString(grid->GetItemText(r, c));
          for (const char* item : {"A-0", "B-0", "B-1"}) {
            if (text == QString::fromLatin1(item)) m_seen << text;
          }
        }
      }
    }
  }
  void LookEverywhere() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible()) Look(top);
    }
  }
  int Refusals() const {
    int n = 0;
    for (const CString& text : m_sink.Messages()) n += text == U(kRefused) ? 1 : 0;
    return n;
  }

  QStringList m_seen;
  bool m_windowOpened = false;
};

struct Road {
  const char* name;
  bool doubleClick;  // a road that tells him the refusal
  std::function<void()> run;
};

TEST_P(SubTableViewersTest, NoRoadOpensTheSubTableForAUserTheViewerListRefuses) {
  const Road roads[] = {
      {"a click on the record: the sub-table bar", false,
       [this] {
         const CCellID cell = CellOf(1, "Code");
         ClickCell(Grid(), cell.row, cell.col);
       }},
      {"a click on the sub-table cell", false,
       [this] {
         const CCellID cell = CellOf(1, "Lines");
         ClickCell(Grid(), cell.row, cell.col);
       }},
      {"the 格中表 window", false,
       [this] {
         Frame()->ShowBar(Frame()->m_wndGridBar[0]);
         ProcessEvents();
         const CCellID cell = CellOf(1, "Code");
         ClickCell(Grid(), cell.row, cell.col);
       }},
      {"a double click on the sub-table cell", true,
       [this] {
         WatchSubTableWindow();
         QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                            CenterOf(Grid(), CellOf(1, "Lines")));
       }},
      {"a double click in the record window", true,
       [this] {
         Grid()->SetFocusCell(CellOf(1, "Code"));
         WhenDialogShows(CRecordWndDlg::IDD, [this](QDialog* dialog) {
           WatchSubTableWindow();
           DoubleClickRecordField(static_cast<CRecordWndDlg*>(dialog)->RecordGrid(), "Lines");
           Look(dialog);
           dialog->reject();
         });
         ASSERT_TRUE(Frame()->SendCommand(ID_SHOW_RECORD_WINDOW));
       }},
      {"a double click in the record bar", true,
       [this] {
         Frame()->ShowBar(Frame()->m_wndRecordBar);
         const CCellID cell = CellOf(1, "Code");
         ClickCell(Grid(), cell.row, cell.col);
         WatchSubTableWindow();
         DoubleClickRecordField(Frame()->GetRecordGrid(), "Lines");
       }},
      {"a business window's grid", false,
       [this] {
         Grid()->SetFocusCell(CellOf(1, "Code"));
         WhenDialogShows(CWndRunDlg::kDialogId, [this](QDialog* dialog) {
           ProcessEvents();
           Look(dialog);
           dialog->reject();
         });
         ASSERT_TRUE(Frame()->SendCommand(kShowInputWindow));
       }},
      {"the input view's grid", false,
       [this] {
         ASSERT_TRUE(Doc()->OpenInputWindow(U("录入"), "Orders", TRUE, 1));
         ProcessEvents();
         ASSERT_NE(Frame()->GetActiveInputView(), nullptr);
       }},
  };
  const bool refused = GetParam().refused;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    m_seen.clear();
    m_windowOpened = false;
    m_sink.Clear();
    road.run();
    ProcessEvents();
    LookEverywhere();
    m_seen.removeDuplicates();
    if (refused) {
      EXPECT_TRUE(m_seen.isEmpty()) << m_seen.join(QStringLiteral(", ")).toStdString();
      EXPECT_FALSE(m_windowOpened) << "the sub-table window opened";
      EXPECT_EQ(Refusals(), road.doubleClick ? 1 : 0);
    } else {
      EXPECT_FALSE(m_seen.isEmpty()) << "a viewer the list names is shown the sub-table";
      EXPECT_EQ(m_windowOpened, road.doubleClick);
      EXPECT_EQ(Refusals(), 0);
    }
    // The next road starts from the table window with its bars closed (the input view,
    // which takes the window's place, comes last).
    for (QWidget* bar :
         {static_cast<QWidget*>(Frame()->m_wndSubGridBar), static_cast<QWidget*>(Frame()->m_wndGridBar[0]),
          static_cast<QWidget*>(Frame()->m_wndRecordBar)})
      bar->hide();
    ProcessEvents();
  }
  // The input view, last, shows its grid of the record's Lines.
  if (GetParam().kind == Kind::archive) {
    EXPECT_TRUE(SaveScreenshot(Frame()->grab(),
                               QStringLiteral("app/sub_table_viewers_%1.png")
                                   .arg(refused ? QStringLiteral("refused") : QStringLiteral("listed"))));
  }
}

INSTANTIATE_TEST_SUITE_P(Users, SubTableViewersTest,
                         ::testing::Values(Param{Kind::archive, "张三", "1", true},
                                           Param{Kind::database, "张三", "1", true},
                                           Param{Kind::archive, "李四", "2", false},
                                           Param{Kind::database, "李四", "2", false}),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return std::string(info.param.kind == Kind::archive ? "archive" : "database") +
                                  (info.param.refused ? "_refused" : "_listed");
                         });

}  // namespace
}  // namespace sub_table_viewers
