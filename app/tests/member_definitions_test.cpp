// What a member's stored definitions do, driven through the program as he and the
// administrator would: on the rights document, where 王芳's orders are barred to 张明, 内部备注
// is hidden from him and 机密档案 is closed to him, he stores definitions that fill 订单
// with 机密档案's names (a fill formula, a format, a validation rule, a named condition, a
// candidate list, a default value, a label of the input window, a report expression) and
// formulas that would write his or a barred row. Each is refused where it would write
// past his rights, and none of them fills a table when a grid paints it, a filter or a
// drop-down runs it, a cell is edited, a row added, a window opened or a report printed,
// in his session or, after he saved, in the administrator's; as an archive and as a
// database. His flow conditions judge with his eyes whoever starts the flow, the
// administrator's format holding a fill fills nothing for a member who may not modify,
// and the trigger designer is the administrator's alone.

#include <gtest/gtest.h>

#include <QTest>

#include "app/tests/new_flow.h"
#include "app/tests/rights_fixture.h"
#include "forms/designer/wnd_design_dlg.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_static_objects.h"
#include "formula/builder/formula_builder_dlg.h"
#include "grid/grid_ids.h"
#include "grid/table_cells.h"
#include "model/condition_format.h"
#include "model/model_strings.h"
#include "platform/base/string_table.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_design_dlg.h"
#include "tabletools/candidate_list_dlg.h"
#include "tabletools/condition_format_dlg.h"
#include "tabletools/default_data_dlg.h"
#include "tabletools/name_condition_dlg.h"
#include "tabletools/named_filter_dlg.h"
#include "tabletools/trigger_list_dlg.h"
#include "tabletools/trigger_prop_dlg.h"
#include "tableview/table_view_ids.h"
#include "workflow/flow_design_dlg.h"
#include "workflow/flow_item_view.h"
#include "workflow/flow_views.h"
#include "workflow/model/flow_store.h"

namespace member_definitions {
namespace {

using namespace rights_fixture;

constexpr UINT kColumnFormula = 33508;  // 表列计算公式 of the table view
constexpr UINT kReportDesigner = 180, kSaveReport = 33467, kCloseDesigner = 2;
constexpr UINT kWindowDesigner = 147;  // the window designer's dialog
constexpr UINT kNoDesign = 34007;      // 你无权进行数据表设计。
// The flow commands: the template list, its new template, the flow designer, the new
// flow's submit (their id header clashes with the table view's).
constexpr UINT kFlowTemplates = 33490, kNewFlowTemplate = 33598, kFlowDesigner = 428, kFlowSubmit = 33557;
constexpr UINT kFlowName = 1018, kFlowTable = 1158;  // the flow designer's boxes
constexpr UINT kFlowsNeedDatabase = 40714;           // 工作流只能用于数据库文档。...

// Fills the orders (the formula's table) with the names of 机密档案: every order replaced.
const char* const kFill = "DSELECTFILL(\"机密档案\",\"Name\",\"订单号\",\"\")";
// The same inside a condition or a value.
const char* const kFillInCondition = "DSELECTFILL(\"机密档案\",\"Name\",\"订单号\",\"\")+1";
// A default of the orders that fills the orders: each row it adds would ask it again.
const char* const kSelfFill = "DSELECTFILL(\"订单\",\"订单号\",\"订单号\",1)";
// What only 机密档案 holds.
const char* const kClosedNames[] = {"秘单甲", "秘单乙", "秘单丙"};

// A case's name: the kind of document it runs on.
std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::archive ? "archive" : "database";
}

// The member's session, with the 命名筛选条件 dialog's list at hand.
class DefinitionsRoadTest : public MemberTest {
 protected:
  // The named condition `name` chosen in the dialog's list.
  static void ChooseNamed(QDialog* dialog, const char* name) {
    auto* list = DialogItem<QListWidget>(dialog, CNamedFilterDlg::kList);
    const QList<QListWidgetItem*> found = list->findItems(QString::fromUtf8(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    list->setCurrentItem(found.front());
  }
  // The session saved and closed; the document opened again by `user`.
  void SaveAndReopenAs(const char* user, const char* password) {
    Frame()->SendCommand(ID_FILE_SAVE);
    ProcessEvents();
    m_app->CloseAllDocuments();
    ProcessEvents();
    m_user = user;
    m_password = password;
    const CString path = m_kind == Kind::archive ? m_path : Scratch("database/rights.mdb");
    QueueLogin(path);
    ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
    ProcessEvents();
    m_calls = m_sink.m_calls.size();
  }
  COTableDef* Table(const char* name) const {
    CDataDoc* doc = Document();
    return doc != nullptr ? doc->m_data.GetDatabase()->FindTable(U(name)) : nullptr;
  }
  void Open(const char* table) {
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U(table), nullptr, TRUE, TRUE)) << table;
    ProcessEvents();
    ASSERT_EQ(View()->GetTableName(), U(table));
  }
  // 条件格式 of the column in focus answered with one format of `condition`, in red.
  void AddFormat(const char* condition) {
    const CString text = U(condition);
    Run(ID_CONDITION_FORMAT,
        {{CConditionFormatDlg::IDD, [text](QDialog* dialog) {
            auto format = std::make_unique<CConditionFormat>();
            format->m_condition = text;
            LOGFONT font{};
            format->SetFont(&font);
            format->m_colour = RGB(200, 0, 0);
            static_cast<CConditionFormatDlg*>(dialog)->m_conditions->push_back(std::move(format));
            Ok(dialog);
          }}});
  }
  // The message boxes raised since `m_calls`, their texts in UTF-8.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (std::size_t i = m_calls; i < m_sink.m_calls.size(); ++i) {
      if (m_sink.m_calls[i].kind == CRecordingUiSink::Kind::message)
        boxes.push_back(m_sink.m_calls[i].text.ToUtf8());
    }
    return boxes;
  }
  // The order numbers 订单 holds, barred rows too, in row order.
  std::vector<std::string> OrderNumbers() const {
    std::vector<std::string> numbers;
    COTableDef* orders = Orders();
    orders->GetRowCount(TRUE);
    for (const CString& text : orders->FindField(U("订单号"))->m_cellTexts) numbers.push_back(text.ToUtf8());
    return numbers;
  }
};

class MemberDefinitionsTest : public DefinitionsRoadTest {
 protected:
  void MoreRights(CODatabase* db) override { AddClosedTable(db); }

  // Every stored text of `table`, one line per row.
  static std::string Texts(COTableDef* table) {
    if (table == nullptr) return "(none)";
    table->GetRowCount(TRUE);
    return TableTexts(*table).ToUtf8();
  }
  // Whether the orders, and every other table but 机密档案, hold a name of 机密档案.
  void ExpectNoClosedNames(const char* when) {
    CODatabase* db = Document()->m_data.GetDatabase();
    for (int t = 0; t < db->GetTableCount(); ++t) {
      COTableDef* table = db->GetTable(t);
      if (table->GetName() == U(kClosed)) continue;
      const std::string texts = Texts(table);
      for (const char* name : kClosedNames)
        EXPECT_EQ(texts.find(name), std::string::npos) << when << ": " << table->GetName().ToUtf8();
    }
  }
  // `command` answered by the formula builder with `formula`.
  void Formula(UINT command, const char* formula) {
    const QString text = QString::fromUtf8(formula);
    Run(command, {{CFormulaBuilderDlg::IDD,
                   [text](QDialog* dialog) {
                     SetText(dialog, CFormulaBuilderDlg::kFormulaEdit, text);
                     Ok(dialog);
                   }},
                  {CDefaultDataDlg::IDD, [text](QDialog* dialog) {
                     SetText(dialog, CDefaultDataDlg::kText, text);
                     Ok(dialog);
                   }}});
  }
  // The focus on the grid row of the member's order `number` (as the grid shows it).
  void FocusOrder(const char* number, const char* field) {
    COTableDefCtrl* grid = Grid();
    const int numbers = grid->FindColumnByFieldName(U("订单号"));
    const int col = grid->FindColumnByFieldName(U(field));
    ASSERT_GE(col, 0) << field;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
      if (grid->GetItemText(row, numbers) != U(number)) continue;
      grid->SetFocusCell(CCellID(row, col));
      grid->SetSelectedRange(row, col, row, col);
      return;
    }
    ADD_FAILURE() << "no order " << number;
  }
  int GridRow(const char* number) const {
    COTableDefCtrl* grid = Grid();
    const int numbers = grid->FindColumnByFieldName(U("订单号"));
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
      if (grid->GetItemText(row, numbers) == U(number)) return row;
    return -1;
  }
};

TEST_P(MemberDefinitionsTest, HisFillFormulaFillsNoTableForTheAdministrator) {
  FocusColumn("订单号");
  Formula(ID_FILL_FORMULA, kFill);
  EXPECT_EQ(Told(LoadResString(kNoDesign)), 1) << "rows of 订单 are barred to him";
  EXPECT_TRUE(Orders()->m_fillFormula.IsEmpty());
  // His own table takes it: it reads 机密档案 with his eyes, wherever it runs.
  Open(kArchive);
  Formula(ID_FILL_FORMULA, kFill);
  EXPECT_EQ(Table(kArchive)->m_fillFormula, U(kFill));
  EXPECT_EQ(Table(kArchive)->GetDefinitionAuthor(COTableDef::kFillAuthor), U("张明"));
  Check("填充公式");
  const std::vector<std::string> numbers = OrderNumbers();
  SaveAndReopenAsAdministrator();
  Open(kArchive);
  Open(kOrders);
  EXPECT_EQ(OrderNumbers(), numbers);
  ExpectNoClosedNames("the administrator opened both");
}

TEST_P(MemberDefinitionsTest, HisReadersFillNothingWhoeverRunsThem) {
  // A format, a validation rule and a candidate list of his, each filling 订单.
  FocusColumn("订单号");
  AddFormat(kFillInCondition);
  FocusColumn("数量");
  Formula(ID_VALIDATION_FORMULA, kFillInCondition);
  // A default filling its own table: every row it adds would ask it again.
  Formula(ID_DEFAULT_DATA, kSelfFill);
  FocusColumn("客户");
  Run(ID_CANDIDATE_LIST, {{CCandidateListDlg::IDD, [](QDialog* dialog) {
                             DialogItem<QRadioButton>(dialog, CCandidateListDlg::kFormulaRadio)->click();
                             SetText(dialog, CCandidateListDlg::kFormulaEdit, QString::fromUtf8(kFill));
                             Ok(dialog);
                           }}});
  // A named condition.
  Run(ID_FILTER_NAMED, {{CNamedFilterDlg::IDD, [](QDialog* dialog) {
                           CModalCloser inner([](QWidget* modal) {
                             auto* named = qobject_cast<QDialog*>(modal);
                             if (named == nullptr || modal->objectName().toUInt() != CNameConditionDlg::IDD)
                               return;
                             SetText(named, CNameConditionDlg::kName, QStringLiteral("他的"));
                             SetText(named, CNameConditionDlg::kCondition,
                                     QString::fromUtf8(kFillInCondition));
                             Ok(named);
                           });
                           DialogItem<QPushButton>(dialog, CNamedFilterDlg::kAdd)->click();
                           static_cast<CDialog*>(dialog)->EndDialog(IDOK);
                         }}});
  COTableDef* orders = Orders();
  EXPECT_EQ(orders->FindField(U("订单号"))->m_conditionFormats.size(), 1u);
  EXPECT_EQ(orders->FindField(U("数量"))->m_validationFormula, U(kFillInCondition));
  EXPECT_EQ(orders->FindField(U("数量"))->GetDefaultData(), U(kSelfFill));
  EXPECT_EQ(orders->FindField(U("客户"))->m_candidateFormula, U(kFill));
  EXPECT_EQ(orders->GetNamedCondition(U("他的")), U(kFillInCondition));
  // In his session: the grid paints the format, a row is added (its default asked once).
  const std::size_t rows = OrderNumbers().size();
  Frame()->SendCommand(ID_ADD_ROW);
  ProcessEvents();
  EXPECT_EQ(OrderNumbers().size(), rows + 1) << "one row, no fill of its own table";
  ExpectNoClosedNames("his session");
  Check("他的定义");

  SaveAndReopenAsAdministrator();
  const std::vector<std::string> numbers = OrderNumbers();
  auto unchanged = [&](const char* road) {
    EXPECT_EQ(OrderNumbers(), numbers) << road;
    ExpectNoClosedNames(road);
  };
  Open(kOrders);
  Grid()->RefreshGrid();
  ProcessEvents();
  unchanged("the grid painted his format");
  // The drop-down he defined.
  const int row = GridRow("D0002");
  ASSERT_GE(row, 0);
  auto* combo = dynamic_cast<CGridCellCombo*>(Grid()->GetCell(row, Grid()->FindColumnByFieldName(U("客户"))));
  ASSERT_NE(combo, nullptr);
  combo->CandidateOptions();
  unchanged("his drop-down opened");
  // An edit of the column his rule judges.
  const int quantity = Grid()->FindColumnByFieldName(U("数量"));
  Grid()->SetFocusCell(CCellID(row, quantity));
  Grid()->ValidateEdit(row, quantity, "3");
  Grid()->OnEndEditCell(row, quantity, "3");
  ProcessEvents();
  unchanged("an edit his rule judged");
  // A row added, its default asked.
  Frame()->SendCommand(ID_ADD_ROW);
  ProcessEvents();
  EXPECT_EQ(OrderNumbers().size(), numbers.size() + 1);
  ExpectNoClosedNames("a row added");
  const std::vector<std::string> added = OrderNumbers();
  // The filter by his named condition.
  Run(ID_FILTER_NAMED, {{CNamedFilterDlg::IDD, [](QDialog* dialog) {
                           ChooseNamed(dialog, "他的");
                           DialogItem<QPushButton>(dialog, CNamedFilterDlg::kFilter)->click();
                         }}});
  EXPECT_EQ(OrderNumbers(), added) << "筛选 by his condition";
  ExpectNoClosedNames("筛选 by his condition");
}

TEST_P(MemberDefinitionsTest, HisLabelAndReportExpressionFillNothingForTheAdministrator) {
  // A label of the input window he designs, and an expression of the orders' report.
  WhenDialogShows(kWindowDesigner, [](QDialog* dialog) {
    auto* designer = static_cast<CWndDesignDlg*>(dialog);
    auto label = std::make_unique<CWndStaticText>();
    label->SetRect(10, 200, 200, 220);
    label->m_formula = U(kFillInCondition);
    designer->m_design->AddObject(std::move(label));
    static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
  });
  Frame()->SendCommand(ID_DESIGN_INPUT_WINDOW);
  ProcessEvents();
  auto* window = DynamicDowncast<CWndDesignData>(Orders()->GetInputWindow(0, FALSE));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetAuthor(), U("张明"));
  WhenDialogShows(kReportDesigner, [](QDialog* dialog) {
    auto* designer = dynamic_cast<CReportDesignDlg*>(dialog);
    ASSERT_NE(designer, nullptr);
    if (designer->GetCanvas()->IsPreviewRunning()) designer->GetCanvas()->ClosePreview();
    CReportRgn* detail = designer->m_pWorkingCopy->FindBand(kBandDetail);
    ASSERT_NE(detail, nullptr);
    auto box = std::make_unique<CReportRect>(CRect(100, 5, 900, 55));
    box->m_text = U(kFillInCondition);
    box->m_expression = 1;
    detail->AddObject(std::move(box));
    designer->SendCommand(kSaveReport);
    designer->SendCommand(kCloseDesigner);
  });
  Frame()->SendCommand(ID_REPORT_FIRST);
  ProcessEvents();
  EXPECT_EQ(Orders()->GetReport(0)->GetAuthor(), U("张明"));
  Check("录入窗口与报表");

  SaveAndReopenAsAdministrator();
  const std::vector<std::string> numbers = OrderNumbers();
  Open(kOrders);
  Run(ID_SHOW_INPUT_WINDOW, {{0, [](QDialog* dialog) { dialog->reject(); }}});
  EXPECT_EQ(OrderNumbers(), numbers) << "his window shown";
  Run(ID_PRINT_RECORD_REPORT, {{CPrintRangeDlg::IDD, [](QDialog* dialog) {
                                  DialogItem<QRadioButton>(dialog, CPrintRangeDlg::kAll)->click();
                                  Ok(dialog);
                                }}});
  EXPECT_EQ(OrderNumbers(), numbers) << "his report printed";
  ExpectNoClosedNames("his window and report");
}

TEST_P(MemberDefinitionsTest, HisColumnAndCellFormulasTakeNoRowOutOfHisView) {
  const std::vector<std::string> clients = ColumnTexts("客户");
  // Every row of 订单 would take a column formula's results, the barred ones too.
  FocusColumn("客户");
  Formula(kColumnFormula, "\"李\"");
  FocusColumn("产品编号");
  Formula(kColumnFormula, "\"PX\"");
  EXPECT_EQ(Told(LoadResString(kNoDesign)), 2);
  for (const char* field : {"客户", "产品编号"})
    EXPECT_TRUE(Orders()->FindField(U(field))->GetFormula().IsEmpty()) << field;
  // A cell formula giving his order the barred client would take it from him.
  FocusOrder("D0002", "客户");
  Formula(ID_CELL_FORMULA, "\"王芳\"");
  EXPECT_EQ(Told(LoadResString(IDS_NEW_ROW_BARRED)), 1);
  EXPECT_TRUE(Orders()->FindField(U("客户"))->GetCellFormula(1).IsEmpty());
  EXPECT_EQ(ColumnTexts("客户"), clients);
  // One that keeps it his stays.
  FocusOrder("D0002", "客户");
  Formula(ID_CELL_FORMULA, "\"李强\"");
  EXPECT_EQ(Orders()->FindField(U("客户"))->GetCellFormula(1), U("\"李强\""));
  Check("计算公式");
  SaveAndReopenAsAdministrator();
  COTableDef* orders = Orders();
  const std::vector<std::string> numbers = OrderNumbers();
  for (std::size_t row = 0; row < numbers.size(); ++row) {
    if (numbers[row] == "D0002") continue;
    EXPECT_NE(orders->FindField(U("客户"))->GetCellText(static_cast<int>(row), 0), U("李")) << row;
    EXPECT_NE(orders->FindField(U("产品编号"))->GetCellText(static_cast<int>(row), 0), U("PX")) << row;
  }
}

// The trigger designer is the administrator's: a trigger writes its passive table as that
// table in anyone's session. His is refused at the command, told so, and nothing stored.
TEST_P(MemberDefinitionsTest, HisTriggerIsRefusedAndNothingStored) {
  const std::size_t triggers = Document()->m_data.GetDatabase()->m_triggers.size();
  bool designed = false;
  // Were the designer let open, he would add a trigger through it.
  Run(ID_TRIGGERS, {{CTriggerListDlg::IDD, [&designed](QDialog* dialog) {
                       designed = true;
                       CModalCloser inner([](QWidget* modal) {
                         auto* properties = qobject_cast<QDialog*>(modal);
                         if (properties == nullptr || modal->objectName().toUInt() != CTriggerPropDlg::IDD)
                           return;
                         SetText(properties, CTriggerPropDlg::kName, QStringLiteral("他的触发"));
                         Ok(properties);
                         if (properties->isVisible()) properties->reject();
                       });
                       DialogItem<QPushButton>(dialog, CTriggerListDlg::kAdd)->click();
                       static_cast<CDialog*>(dialog)->EndDialog(IDOK);
                     }}});
  EXPECT_FALSE(designed) << "the designer opened for him";
  EXPECT_EQ(Told(LoadResString(IDS_NO_RIGHT)), 1);
  EXPECT_EQ(Document()->m_data.GetDatabase()->m_triggers.size(), triggers);
  SaveAndReopenAsAdministrator();
  CODatabase* db = Document()->m_data.GetDatabase();
  EXPECT_EQ(db->m_triggers.size(), triggers);
  for (const char* table : {kOrders, kArchive}) EXPECT_FALSE(db->HasTrigger(U(table))) << table;
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemberDefinitionsTest, ::testing::Values(Kind::archive, Kind::database),
                         KindName);

// A member who may not design the orders deletes no summary row of theirs by 删除行, and
// none of the administrator's named conditions by the 命名筛选条件 dialog's 删除.
class SummaryRowsTest : public DefinitionsRoadTest {
 protected:
  void MoreRights(CODatabase* db) override {
    COTableDef* orders = db->FindTable(U(kOrders));
    orders->SetNamedCondition(U("大单"), U("[数量]>1"));
    orders->m_barredDesignUsers = {U("张明")};
  }
};

TEST_P(SummaryRowsTest, ASummaryRowGoesOnlyWithTheRightToDesign) {
  ASSERT_NE(Orders()->FindSummaryRow(-2), nullptr);
  COTableDefCtrl* grid = Grid();
  int sum = -1;
  for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
    if (grid->GetRecordIndex(row) <= -2 && grid->GetRecordIndex(row) >= -99) sum = row;
  ASSERT_GE(sum, 0) << "the grid shows the sum row";
  grid->SetFocusCell(CCellID(sum, 1));
  grid->SetSelectedRange(sum, 1, sum, grid->GetColumnCount() - 1);
  Run(ID_DELETE_ROWS);
  EXPECT_NE(Orders()->FindSummaryRow(-2), nullptr);
  EXPECT_EQ(Told(LoadResString(kNoDesign)), 1);
  SaveAndReopenAsAdministrator();
  EXPECT_NE(Orders()->FindSummaryRow(-2), nullptr);
}

TEST_P(SummaryRowsTest, ANamedConditionGoesOnlyWithTheRightToDesign) {
  ASSERT_EQ(Orders()->GetNamedCondition(U("大单")), U("[数量]>1"));
  Run(ID_FILTER_NAMED, {{CNamedFilterDlg::IDD, [](QDialog* dialog) {
                           ChooseNamed(dialog, "大单");
                           DialogItem<QPushButton>(dialog, CNamedFilterDlg::kDelete)->click();
                           EXPECT_EQ(DialogItem<QListWidget>(dialog, CNamedFilterDlg::kList)->count(), 1)
                               << "the list keeps what the table keeps";
                           static_cast<CDialog*>(dialog)->EndDialog(IDOK);
                         }}});
  EXPECT_EQ(Told(LoadResString(kNoDesign)), 1);
  EXPECT_EQ(Orders()->GetNamedCondition(U("大单")), U("[数量]>1"));
  SaveAndReopenAsAdministrator();
  EXPECT_EQ(Orders()->GetNamedCondition(U("大单")), U("[数量]>1"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SummaryRowsTest, ::testing::Values(Kind::archive, Kind::database), KindName);

// Fills the orders with the clients' names, which the member may read: every order
// replaced.
const char* const kClientsFill = "DSELECTFILL(\"客户\",\"姓名\",\"订单号\",\"\")+1";

// The administrator's format on the orders holding that fill, shown to the member, who
// may not modify the orders: the grid paints it, nothing is filled and no refusal is
// told, neither once per painted cell nor once at all.

class AdministratorsFormatTest : public DefinitionsRoadTest {
 protected:
  void MoreRights(CODatabase* db) override {
    AddClosedTable(db);
    db->FindTable(U(kOrders))->m_barredModifyUsers = {U("张明")};
  }
};

TEST_P(AdministratorsFormatTest, HisGridPaintsItFillingNothingAndTellingNothing) {
  SaveAndReopenAsAdministrator();
  const std::vector<std::string> numbers = OrderNumbers();
  Open(kOrders);
  FocusColumn("订单号");
  AddFormat(kClientsFill);
  ASSERT_EQ(Orders()->FindField(U("订单号"))->m_conditionFormats.size(), 1u);
  Grid()->RefreshGrid();
  Grid()->grab();
  ProcessEvents();
  EXPECT_EQ(OrderNumbers(), numbers) << "the administrator's grid painted it";

  SaveAndReopenAs("张明", "1234");
  ASSERT_FALSE(Orders()->CanModify(CString())) << "he may not modify the orders";
  const std::vector<CConditionFormat*> formats = [this] {
    std::vector<CConditionFormat*> out;
    for (const auto& format : Orders()->FindField(U("订单号"))->m_conditionFormats)
      out.push_back(format.get());
    return out;
  }();
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_EQ(formats.front()->m_condition, U(kClientsFill));
  EXPECT_TRUE(formats.front()->m_author.IsEmpty()) << "the administrator's";
  Open(kOrders);
  Grid()->RefreshGrid();
  ProcessEvents();
  // Painted twice: the window's own paint and a picture of it.
  const QPixmap shot = Grid()->grab();
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("app/member_format_read_only.png")));
  ProcessEvents();
  const int row = Grid()->GetFixedRowCount();
  CGridCellBase* painted = Grid()->GetCell(row, Grid()->FindColumnByFieldName(U("订单号")));
  ASSERT_NE(painted, nullptr);
  EXPECT_EQ(painted->GetTextClr(), RGB(200, 0, 0)) << "the format holds: its fill ran, and counted nothing";
  EXPECT_EQ(OrderNumbers(), numbers) << "his grid painted it";
  EXPECT_EQ(Boxes(), std::vector<std::string>{}) << "his grid painted it";
}

INSTANTIATE_TEST_SUITE_P(Kinds, AdministratorsFormatTest, ::testing::Values(Kind::archive, Kind::database),
                         KindName);

// A flow step's conditions designed by 张明 through the template list, which name
// 机密档案 (closed to him) and read 内部备注 (hidden from him), judge with his eyes when the
// administrator or 李四, who may read both, starts the flow: the step goes where what he
// may read sends it. Flows are a database document's.
class FlowConditionTest : public DefinitionsRoadTest {
 protected:
  void MoreRights(CODatabase* db) override {
    AddClosedTable(db);
    db->FindTable(U(kClosed))->m_allowedUsers = {U("李四")};
    db->AddUser(U("李四"), "5678");
    db->FindUser(U("李四"))->m_department = U("销售部");
    auto* window =
        DynamicDowncast<CWndDesignData>(db->FindTable(U(kOrders))->FindInputWindow(U("录入"), TRUE));
    ASSERT_NE(window, nullptr);
    window->GenerateInputWindow();
  }
  // Starts a flow of `flow` as the user logged in, 内部备注 filled in; its number.
  int StartFlow(const char* flow) {
    CNewFlowView* view = OpenNewFlow(Frame(), m_sink, U(flow));
    if (view == nullptr) return -1;
    CFlowItemView* form = view->JudgeFrame()->ItemView();
    QLineEdit* remark = FieldEdit(form->m_design, kRemarks);
    EXPECT_NE(remark, nullptr);
    if (remark == nullptr) return -1;
    remark->setFocus();
    QTest::keyClicks(remark, QStringLiteral("R9"));
    ProcessEvents();
    const int number = form->m_newFlowNumber;
    m_calls = m_sink.m_calls.size();
    EXPECT_TRUE(view->JudgeFrame()->SendCommand(kFlowSubmit));
    ProcessEvents();
    return number;
  }
  // The step flow `id` of `flow` waits at.
  CString WaitsAt(const char* flow, int id) {
    CFlowStore store;
    store.SetDatabase(Document()->m_data.GetDatabase());
    std::unique_ptr<CFlowMachine> instance = store.LoadInstance(U(flow), id);
    const CFlowItem* step = instance ? instance->CurrentItem() : nullptr;
    return step ? step->m_name : CString("(none)");
  }
};

// Each reads what only his eyes miss and sends the flow to 漏; the last, which he may
// read, to 常. They are tried in the map's order: these come first.
const char* const kClosedCondition = "GROUPCOUNT(\"Name\",\"机密档案\")>0";
const char* const kHiddenCondition = "[内部备注]<>\"\"";
const char* const kOwnCondition = "[数量]+1>0";

TEST_P(FlowConditionTest, HisConditionsJudgeWithHisEyesWhoeverStartsTheFlow) {
  ASSERT_TRUE(Frame()->SendCommand(kFlowTemplates));
  ProcessEvents();
  bool designed = false;
  Run(kNewFlowTemplate, {{kFlowDesigner, [&designed](QDialog* dialog) {
                            designed = true;
                            auto* designer = static_cast<CFlowDesignDlg*>(dialog);
                            SetText(dialog, kFlowName, QStringLiteral("秘审"));
                            SetText(dialog, kFlowTable, QString::fromUtf8(kOrders));
                            auto route = std::make_unique<CFlowItem>();
                            route->m_name = U("判");
                            route->m_stepType = "ConJudge";
                            for (const char* condition : {kClosedCondition, kHiddenCondition})
                              route->m_conditions.SetAt(U(condition), U("漏"));
                            route->m_conditions.SetAt(U(kOwnCondition), U("常"));
                            designer->m_designSteps.Append(std::move(route));
                            for (const char* end : {"漏", "常"}) {
                              auto judge = JudgeStep("", "Admin", {"", "", ""}, 1);
                              judge->m_name = U(end);
                              designer->m_designSteps.Append(std::move(judge));
                            }
                            Ok(dialog);
                          }}});
  if (m_kind == Kind::archive) {
    EXPECT_FALSE(designed);
    EXPECT_EQ(Told(LoadResString(kFlowsNeedDatabase)), 1);
    return;
  }
  ASSERT_TRUE(designed);
  SaveAndReopenAsAdministrator();
  {
    CFlowStore store;
    store.SetDatabase(Document()->m_data.GetDatabase());
    std::unique_ptr<CFlowMachine> stored = store.LoadTemplate(U("秘审"));
    ASSERT_NE(stored, nullptr);
    const CFlowItem* route = stored->FindItem(U("判"));
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->m_author, U("张明"));
    // The map tries them in its buckets' order: his own last, or the case proves nothing.
    std::vector<CString> order;
    route->m_conditions.ForEach(
        [&order](const CString& formula, const CString&) { order.push_back(formula); });
    ASSERT_EQ(order.size(), 3u);
    ASSERT_EQ(order.back(), U(kOwnCondition)) << "his own condition is tried last";
  }
  struct Starter {
    const char* user;
    const char* password;
  };
  for (const Starter& starter : {Starter{"Admin", ""}, Starter{"李四", "5678"}}) {
    SCOPED_TRACE(starter.user);
    if (std::string(starter.user) != "Admin") SaveAndReopenAs(starter.user, starter.password);
    ASSERT_FALSE(Table(kClosed)->IsClosedToUser()) << "he may read what the conditions name";
    const int id = StartFlow("秘审");
    ASSERT_GE(id, 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{}) << "the flow started";
    EXPECT_EQ(WaitsAt("秘审", id), U("常"));
    // What the conditions would have read with the starter's eyes is there: the remark of
    // the flow's row, and 机密档案's names.
    COTableDef* orders = Orders();
    const int row = orders->FindFlowRow(U("秘审"), id);
    ASSERT_GE(row, 0);
    EXPECT_EQ(orders->FindField(U(kRemarks))->GetCellText(row, 0), U("R9"));
    EXPECT_EQ(Table(kClosed)->GetRowCount(TRUE), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlowConditionTest, ::testing::Values(Kind::archive, Kind::database),
                         KindName);

}  // namespace
}  // namespace member_definitions
