// A table the member may not open is nothing to him on the roads beside his own tables,
// driven through the program: the related-table tab beside his record, a drop-down whose
// options come from the table's column, his formulas naming it (GROUPCOUNT and a look-up
// through the relation), and the dialogs of the table engines, which neither offer it nor
// take it when he names it anyway. The rights document with 机密档案 closed to 张明
// (rights fixture), as an archive and as a database file; the administrator, on the same
// document, finds the table on every one of these roads.

#include <gtest/gtest.h>

#include "app/tab_sizing_bar.h"
#include "app/tests/rights_fixture.h"
#include "forms/designer/wnd_design_dlg.h"
#include "forms/designer/wnd_obj_properties.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "grid/table_cells.h"
#include "platform/base/string_table.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/merge_table_dlg.h"
#include "tabletools/natural_join_dlg.h"
#include "tabletools/table_arithmetic_dlg.h"
#include "tabletools/two_table_dlg.h"
#include "tableview/table_view_ids.h"

namespace member_closed_table {
namespace {

using namespace rights_fixture;
using rights_fixture::U;  // found before another test's U in the same unity file

constexpr UINT kTableMissing = 34282;  // 表[%s]不存在。
// The window designer; the template list of flows, its command of a new template and the
// flow designer (their headers clash with others' in one unity file).
constexpr UINT kWindowDesigner = 147, kFlowTemplates = 33490, kNewFlowTemplate = 33598, kFlowDesigner = 428;

struct Who {
  const char* user;
  const char* password;
  bool closed;  // the table is closed to him
};
constexpr Who kMember{"张明", "1234", true};
constexpr Who kAdministrator{"Admin", "", false};

struct Param {
  Kind kind;
  Who who;
};
void PrintTo(const Param& param, std::ostream* out) {
  *out << (param.kind == Kind::archive ? "archive, " : "database, ") << param.who.user;
}

class ClosedTableTest : public RightsTest, public ::testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    RightsTest::SetUp();
    StartAs(GetParam().kind, GetParam().who.user, GetParam().who.password);
    m_calls = m_sink.m_calls.size();
  }
  void MoreRights(CODatabase* db) override {
    AddClosedTable(db);
    // The orders' client is chosen from the closed table's names.
    COField* client = db->FindTable(U(kOrders))->FindField(U("客户"));
    client->m_editStyle = 1;  // a drop-down
    client->m_candidateKind = 2;
    client->m_candidateSource = U(kClosed) + "@Name";
  }
  bool Closed() const { return GetParam().who.closed; }
  CTabSizingBar* Bar() const { return Frame()->m_wndSubGridBar; }
  // The texts of the frame's windows that hold a mark.
  QStringList MarksShown() const {
    QStringList marks;
    for (const QString& text : ShownTexts(Frame()))
      if (HoldsBarred(text)) marks << text;
    return marks;
  }
  // The row of the first order he sees whose client is in the closed table.
  int FirstOrderRow() const {
    const int col = Grid()->FindColumnByFieldName(U("订单号"));
    for (int row = Grid()->GetFixedRowCount(); row < Grid()->GetRowCount(); ++row) {
      if (Grid()->GetRecordIndex(row) >= 0 && !HoldsBarred(Grid()->GetItemText(row, col))) return row;
    }
    return -1;
  }
};

TEST_P(ClosedTableTest, TheRelatedTabBesideHisRecordShowsNoTableHeMayNotOpen) {
  ASSERT_TRUE(View()->ShowTable(Document()->m_data.GetDatabase(), U(kOrders)));
  ProcessEvents();
  const int row = FirstOrderRow();
  ASSERT_GE(row, 0);
  ClickCell(Grid(), row, Grid()->FindColumnByFieldName(U("订单号")));
  bool tab = false;
  for (int i = 0; i < Bar()->GetTabCount(); ++i) tab = tab || Bar()->GetLabel(i) == U(kClosed);
  SaveScreenshot(Frame()->grab().toImage(),
                 QStringLiteral("app/closed_table_related_tab_%1.png").arg(Closed() ? "member" : "admin"));
  EXPECT_EQ(tab, !Closed());
  EXPECT_EQ(MarksShown().isEmpty(), Closed()) << MarksShown().join('|').toStdString();
}

TEST_P(ClosedTableTest, ADropDownOffersNothingOfATableHeMayNotOpen) {
  ASSERT_TRUE(View()->ShowTable(Document()->m_data.GetDatabase(), U(kOrders)));
  ProcessEvents();
  const int row = FirstOrderRow();
  ASSERT_GE(row, 0);
  auto* combo = dynamic_cast<CGridCellCombo*>(Grid()->GetCell(row, Grid()->FindColumnByFieldName(U("客户"))));
  ASSERT_NE(combo, nullptr);
  const std::vector<CString> options = combo->CandidateOptions();
  if (Closed()) {
    EXPECT_TRUE(options.empty()) << options.front().ToUtf8();
  } else {
    EXPECT_EQ(options, (std::vector<CString>{U("秘单甲"), U("秘单乙"), U("秘单丙")}));
  }
}

TEST_P(ClosedTableTest, HisFormulasReadNothingOfATableHeMayNotOpen) {
  ASSERT_TRUE(View()->ShowTable(Document()->m_data.GetDatabase(), U("客户")));
  ProcessEvents();
  const int count = Grid()->FindColumnByFieldName(U("档案数"));
  const int number = Grid()->FindColumnByFieldName(U("档案号"));
  ASSERT_GT(count, 0);
  ASSERT_GT(number, 0);
  QStringList counts, numbers;
  for (int row = Grid()->GetFixedRowCount(); row < Grid()->GetRowCount(); ++row) {
    if (Grid()->GetRecordIndex(row) < 0) continue;
    counts << ToQString(Grid()->GetItemText(row, count));
    numbers << ToQString(Grid()->GetItemText(row, number));
  }
  SaveScreenshot(Frame()->grab().toImage(),
                 QStringLiteral("app/closed_table_formulas_%1.png").arg(Closed() ? "member" : "admin"));
  ASSERT_FALSE(counts.isEmpty());
  for (const QString& text : counts) EXPECT_EQ(text.toDouble(), Closed() ? 0 : 3) << text.toStdString();
  EXPECT_EQ(numbers.filter(QStringLiteral("秘单")).isEmpty(), Closed()) << numbers.join('|').toStdString();
}

// A command of the table engines, its dialog and the lists in it naming tables.
struct EngineRoad {
  const char* name;
  UINT command;
  UINT dialog;
};
constexpr EngineRoad kEngineRoads[] = {
    {"自然连接", ID_NATURAL_JOIN, CNaturalJoinDlg::IDD},
    {"两表并集", kUnion, CUnionDlg::IDD},
    {"两表交集", kIntersection, CIntersectDlg::IDD},
    {"两表差集", kDifference, CDifferenceDlg::IDD},
    {"笛卡尔积", kCartesianProduct, CCartesianDlg::IDD},
    {"合并数据表", ID_MERGE_TABLE, CMergeTableDlg::IDD},
    {"转移数据", kTransferData, 300},
    {"层叠运算", kCascade, CTableArithmeticDlg::IDD},
};

TEST_P(ClosedTableTest, TheEnginesDialogsOfferNoTableHeMayNotOpen) {
  for (const EngineRoad& road : kEngineRoads) {
    ASSERT_TRUE(View()->ShowTable(Document()->m_data.GetDatabase(), U(kOrders)));
    ProcessEvents();
    QStringList offered;
    bool shown = false;
    Run(road.command, {{road.dialog, [&](QDialog* dialog) {
                          shown = true;
                          offered = OfferedTexts(dialog);
                          dialog->reject();
                        }}});
    EXPECT_TRUE(shown) << road.name;
    EXPECT_EQ(offered.contains(QString::fromUtf8(kClosed)), !Closed())
        << road.name << ": " << offered.join('|').toStdString();
  }
}

TEST_P(ClosedTableTest, TheNaturalJoinTakesNoTableHeMayNotOpenNamedAnyway) {
  ASSERT_TRUE(View()->ShowTable(Document()->m_data.GetDatabase(), U(kOrders)));
  ProcessEvents();
  const int fields = Orders()->GetFieldCount();
  // The name reaches the dialog as if chosen from its list (for the member, a list shown
  // before his rights changed, say).
  Run(ID_NATURAL_JOIN, {{CNaturalJoinDlg::IDD, [](QDialog* dialog) {
                           auto* list = DialogItem<QComboBox>(dialog, CNaturalJoinDlg::kTable);
                           list->addItem(QString::fromUtf8(kClosed));
                           list->setCurrentIndex(list->count() - 1);
                           emit list->activated(list->count() - 1);
                           Ok(dialog);
                           if (dialog->isVisible()) dialog->reject();
                         }}});
  if (!Closed()) {
    // The administrator's orders take its names and numbers by client.
    EXPECT_EQ(Orders()->GetFieldCount(), fields + 2);
    return;
  }
  // Told of the name he gave, as of a name no table bears; his table gains nothing.
  EXPECT_EQ(Told(FormatResString(kTableMissing, U(kClosed))), 1) << "to him it is not there";
  EXPECT_EQ(Orders()->GetFieldCount(), fields);
  ExpectBarredRowsKept(QStringLiteral("自然连接 naming 机密档案"));
  EXPECT_TRUE(MarksShown().isEmpty()) << MarksShown().join('|').toStdString();
}

// Every list of tables in every engine's dialog, in turn, given the table he may not open
// as if chosen from it (a list shown before his rights changed, say), the others their
// first table: whichever place it takes, no engine reads it or writes into it for him.
TEST_P(ClosedTableTest, NoEngineTakesATableHeMayNotOpenInAnyPlaceOfItsDialog) {
  if (!Closed()) GTEST_SKIP() << "the administrator's runs are the engines' own tests";
  CODatabase* db = Document()->m_data.GetDatabase();
  const CString closedTexts = TableTexts(*db->FindTable(U(kClosed)));
  const CStringArray readable = db->TableNamesToRead();
  // The lists of `dialog` that offer tables: two or more of his tables among their items
  // (a list of fields may hold one name a table bears too).
  const auto tableLists = [&](QDialog* dialog) {
    std::vector<QComboBox*> lists;
    for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
      int tables = 0;
      for (const CString& name : readable) tables += combo->findText(ToQString(name)) >= 0 ? 1 : 0;
      if (tables >= 2) lists.push_back(combo);
    }
    return lists;
  };
  for (const EngineRoad& road : kEngineRoads) {
    for (std::size_t place = 0;; ++place) {
      ASSERT_TRUE(View()->ShowTable(db, U(kOrders)));
      ProcessEvents();
      const int fields = Orders()->GetFieldCount();
      const int tables = db->GetTableCount();
      std::size_t places = 0;
      Run(road.command, {{road.dialog, [&](QDialog* dialog) {
                            const std::vector<QComboBox*> lists = tableLists(dialog);
                            places = lists.size();
                            if (place >= places) {
                              dialog->reject();
                              return;
                            }
                            for (std::size_t i = 0; i < lists.size(); ++i) {
                              QComboBox* list = lists[i];
                              if (i == place) list->addItem(QString::fromUtf8(kClosed));
                              const int index = i == place ? list->count() - 1 : 0;
                              list->setCurrentIndex(index);
                              emit list->activated(index);
                            }
                            Ok(dialog);
                            if (dialog->isVisible()) dialog->reject();
                          }}});
      const std::string at = std::string(road.name) + ", place " + std::to_string(place);
      if (place >= places) {
        EXPECT_GT(places, 0u) << road.name << " offers no list of tables";
        break;
      }
      EXPECT_EQ(Orders()->GetFieldCount(), fields) << at;
      EXPECT_EQ(db->GetTableCount(), tables) << at << ": a table made of it";
      EXPECT_EQ(TableTexts(*db->FindTable(U(kClosed))), closedTexts) << at << ": written into";
      Check(at.c_str());
    }
  }
}

// 编辑 > 关联跳转 and the cell menu's jumps name the tables related to the one shown: every
// item the program offers beside his record (its menus, tool bars, cell menu and tree
// menu) names no table he may not open, and a jump sent anyway (a menu shown before his
// rights changed) shows none.
TEST_P(ClosedTableTest, NoMenuOffersAJumpToATableHeMayNotOpen) {
  CODatabase* db = Document()->m_data.GetDatabase();
  ASSERT_TRUE(View()->ShowTable(db, U(kOrders)));
  ProcessEvents();
  const int row = FirstOrderRow();
  ASSERT_GE(row, 0);
  ClickCell(Grid(), row, Grid()->FindColumnByFieldName(U("订单号")));
  QStringList offered;  // where each item naming it is
  int inMenus = 0, inCellMenu = 0;
  for (const Item& item : Items()) {
    if (!item.path.contains(QString::fromUtf8(kClosed))) continue;
    offered << item.source + ": " + item.path.join('>');
    inMenus += item.source == QStringLiteral("menu") ? 1 : 0;
    inCellMenu += item.source == QStringLiteral("cell menu") ? 1 : 0;
  }
  if (Closed()) {
    EXPECT_TRUE(offered.isEmpty()) << offered.join(" | ").toStdString();
  } else {
    EXPECT_GE(inMenus, 1) << "编辑 > 关联跳转: " << offered.join(" | ").toStdString();
    EXPECT_EQ(inCellMenu, 1) << offered.join(" | ").toStdString();
  }
  int landed = 0;
  for (int jump = 0; jump < kMaxJumps; ++jump) {
    ASSERT_TRUE(View()->ShowTable(db, U(kOrders)));
    ProcessEvents();
    ClickCell(Grid(), FirstOrderRow(), Grid()->FindColumnByFieldName(U("订单号")));
    Frame()->SendCommand(JumpCommandId(jump));
    ProcessEvents();
    landed += View()->GetTableName() == U(kClosed) ? 1 : 0;
  }
  EXPECT_EQ(landed, Closed() ? 0 : 1) << "the jumps that showed it";
  if (Closed()) {
    EXPECT_TRUE(MarksShown().isEmpty()) << MarksShown().join('|').toStdString();
  }
}

// The window designer's grid offers the tables related to the window's: none he may not
// open.
TEST_P(ClosedTableTest, TheWindowDesignersGridOffersNoTableHeMayNotOpen) {
  ASSERT_TRUE(View()->ShowTable(Document()->m_data.GetDatabase(), U(kOrders)));
  ProcessEvents();
  QStringList offered;
  bool shown = false;
  Run(ID_DESIGN_INPUT_WINDOW, {{kWindowDesigner, [&](QDialog* dialog) {
                                  auto* designer = static_cast<CWndDesignDlg*>(dialog);
                                  auto grid = std::make_unique<CWndDefGrid>();
                                  grid->SetRect(10, 10, 210, 110);
                                  CWndDefGrid* object = grid.get();
                                  designer->m_design->AddObject(std::move(grid));
                                  // The grid's property sheet, inside the designer's own loop.
                                  WhenDialogShows(0, [&](QDialog* sheet) {
                                    shown = true;
                                    offered = OfferedTexts(sheet);
                                    sheet->reject();
                                  });
                                  EditWndObjProperties(designer->GetCanvas(), object);
                                  static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
                                }}});
  ASSERT_TRUE(shown) << "the grid's properties";
  EXPECT_TRUE(offered.contains(QStringLiteral("客户"))) << offered.join('|').toStdString();
  EXPECT_EQ(offered.contains(QString::fromUtf8(kClosed)), !Closed()) << offered.join('|').toStdString();
}

// The flow designer offers the tables a flow may run over. Whoever may design flows, it
// offers no table he may not open.
TEST_P(ClosedTableTest, TheFlowDesignerOffersNoTableHeMayNotOpen) {
  if (GetParam().kind != Kind::database) GTEST_SKIP() << "flows are a database document's";
  ASSERT_TRUE(Frame()->SendCommand(kFlowTemplates));
  ProcessEvents();
  QStringList offered;
  bool shown = false;
  Run(kNewFlowTemplate, {{kFlowDesigner, [&](QDialog* dialog) {
                            shown = true;
                            offered = OfferedTexts(dialog);
                            dialog->reject();
                          }}});
  if (!shown) {
    EXPECT_TRUE(Closed()) << "the administrator designs flows";
    return;
  }
  EXPECT_TRUE(offered.contains(QString::fromUtf8(kOrders))) << offered.join('|').toStdString();
  EXPECT_EQ(offered.contains(QString::fromUtf8(kClosed)), !Closed()) << offered.join('|').toStdString();
}

std::vector<Param> Params() {
  std::vector<Param> params;
  for (const Kind kind : {Kind::archive, Kind::database})
    for (const Who& who : {kMember, kAdministrator}) params.push_back({kind, who});
  return params;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClosedTableTest, ::testing::ValuesIn(Params()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return std::string(info.param.kind == Kind::archive ? "archive" : "database") +
                                  (info.param.who.closed ? "_member" : "_administrator");
                         });

}  // namespace
}  // namespace member_closed_table
