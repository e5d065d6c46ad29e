// What a member's stored definitions do, driven through the program as he and the
// administrator would: on the rights document, where 王芳's orders are barred to 张明, 内部备注
// is hidden from him and 机密档案 is closed to him, he stores definitions that fill 订单
// with 机密档案's names (a fill formula, a format, a validation rule, a named condition, a
// candidate list, a default value, a label of the input window, a report expression) and
// formulas that would write his or a barred row. Each is refused where it would write
// past his rights, and none of them fills a table when a grid paints it, a filter or a
// drop-down runs it, a cell is edited, a row added, a window opened or a report printed,
// in his session or, after he saved, in the administrator's; as an archive and as a
// database.

#include <gtest/gtest.h>

#include "app/tests/rights_fixture.h"
#include "forms/designer/wnd_design_dlg.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_static_objects.h"
#include "formula/builder/formula_builder_dlg.h"
#include "grid/table_cells.h"
#include "model/condition_format.h"
#include "model/model_strings.h"
#include "platform/base/string_table.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_design_dlg.h"
#include "tabletools/candidate_list_dlg.h"
#include "tabletools/condition_format_dlg.h"
#include "tabletools/default_data_dlg.h"
#include "tabletools/name_condition_dlg.h"
#include "tabletools/named_filter_dlg.h"
#include "tableview/table_view_ids.h"

namespace member_definitions {
namespace {

using namespace rights_fixture;

constexpr UINT kColumnFormula = 33508;  // 表列计算公式 of the table view
constexpr UINT kReportDesigner = 180, kSaveReport = 33467, kCloseDesigner = 2;
constexpr UINT kWindowDesigner = 147;  // the window designer's dialog
constexpr UINT kNoDesign = 34007;      // 你无权进行数据表设计。

// Fills the orders (the formula's table) with the names of 机密档案: every order replaced.
const char* const kFill = "DSELECTFILL(\"机密档案\",\"Name\",\"订单号\",\"\")";
// The same inside a condition or a value.
const char* const kFillInCondition = "DSELECTFILL(\"机密档案\",\"Name\",\"订单号\",\"\")+1";
// A default of the orders that fills the orders: each row it adds would ask it again.
const char* const kSelfFill = "DSELECTFILL(\"订单\",\"订单号\",\"订单号\",1)";
// What only 机密档案 holds.
const char* const kClosedNames[] = {"秘单甲", "秘单乙", "秘单丙"};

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
};

class MemberDefinitionsTest : public DefinitionsRoadTest {
 protected:
  void MoreRights(CODatabase* db) override { AddClosedTable(db); }

  COTableDef* Table(const char* name) const {
    CDataDoc* doc = Document();
    return doc != nullptr ? doc->m_data.GetDatabase()->FindTable(U(name)) : nullptr;
  }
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
  // The order numbers 订单 holds, barred rows too, in row order.
  std::vector<std::string> OrderNumbers() const {
    std::vector<std::string> numbers;
    COTableDef* orders = Orders();
    orders->GetRowCount(TRUE);
    for (const CString& text : orders->FindField(U("订单号"))->m_cellTexts) numbers.push_back(text.ToUtf8());
    return numbers;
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
  void Open(const char* table) {
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U(table), nullptr, TRUE, TRUE)) << table;
    ProcessEvents();
    ASSERT_EQ(View()->GetTableName(), U(table));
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
  Run(ID_CONDITION_FORMAT,
      {{CConditionFormatDlg::IDD, [](QDialog* dialog) {
          auto format = std::make_unique<CConditionFormat>();
          format->m_condition = U(kFillInCondition);
          LOGFONT font{};
          format->SetFont(&font);
          static_cast<CConditionFormatDlg*>(dialog)->m_conditions->push_back(std::move(format));
          Ok(dialog);
        }}});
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

INSTANTIATE_TEST_SUITE_P(Kinds, MemberDefinitionsTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param == Kind::archive ? "archive" : "database");
                         });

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

INSTANTIATE_TEST_SUITE_P(Kinds, SummaryRowsTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param == Kind::archive ? "archive" : "database");
                         });

}  // namespace
}  // namespace member_definitions
