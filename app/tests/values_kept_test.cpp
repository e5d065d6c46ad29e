// What the cells hold survives the commands that convert, rename, count, copy, print and
// import them, each sent through the main frame with its dialogs answered, then saved
// and found again in the document opened anew: a type change reads texts as typing reads
// them and says what it would empty; a rename makes no sub-table; a logical field shows
// its value in reports, set operations and cross-tabs; dates from an ODBC source keep
// their compact forms and zones.

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <string>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "grid/print_range_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/cell.h"
#include "model/database.h"
#include "model/field.h"
#include "model/number_text.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/base/tests/local_zone.h"
#include "platform/data/ado_database.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/pdf_reader.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "tabletools/import_data_dlg.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/table_design_dlg.h"
#include "tabletools/two_dim_stat_dlg.h"
#include "tabletools/two_table_dlg.h"
#include "tableview/table_view_ids.h"
#include "tableview/table_view_link_ids.h"

namespace values_kept {
namespace {

// Runs table commands on a small set of orders and compares the cells before and after a save. A
// test writes a document, opens it as Admin, shows a table and sends a command whose dialogs are
// answered by handlers and queued replies; most then save, reopen and read the cells again.
// Handlers and replies have to be in place before the command is sent, because it runs its dialogs
// before returning. The message sink is shared by the whole test: it supplies the replies and
// records the questions, and reopening clears that record. The fixture for logical fields builds
// on the general one and adds a paid mark and a report.
CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// Positions in the design dialog's type box.
constexpr int kTypeDouble = 1, kTypeDate = 2, kTypeLogical = 3;

// The orders of the round: customer, amount, and a date column imported as text.
std::unique_ptr<COTableDef> Orders() {
  auto orders = std::make_unique<COTableDef>(U("订单"));
  orders->AddField(U("客户"), kFieldText, FALSE);
  orders->AddField(U("金额"), kFieldDouble, FALSE);
  orders->AddField(U("日期"), kFieldText, FALSE);
  orders->AddField(U("数量"), kFieldText, FALSE);
  // The texts are picked for the type changes: five dates in five notations and one that is none
  // (下周), and counts with a thousands separator, a word (七) and an empty cell. Tests rely on the
  // row numbers, 0 to 5.
  const struct {
    const char *customer, *amount, *date, *count;
  } rows[] = {
      {"南京金陵百货", "820.4", "2024/3/7", "3"}, {"南京金陵百货", "100", "2024.3.8", "1,200"},
      {"上海第一百货", "50", "2024-3-9", "2"},    {"上海第一百货", "75.5", "20240310", "七"},
      {"北京王府井", "12", "2024年3月11日", ""},  {"北京王府井", "30", "下周", "5"},
  };
  for (const auto& row : rows) {
    // Taken before the append, so it is the index of the row about to be added: 0 for the first
    // one.
    const int r = orders->GetRowCount(FALSE);
    orders->AppendRow(-1);
    orders->FindField(U("客户"))->SetCellText(r, U(row.customer));
    orders->FindField(U("金额"))->SetCellText(r, row.amount);
    orders->FindField(U("日期"))->SetCellText(r, U(row.date));
    orders->FindField(U("数量"))->SetCellText(r, U(row.count));
  }
  return orders;
}

// Keeps one document at a time on one path. The usual order is OpenDocument, Show, a command, then
// SaveAndReopen; pointers and references to tables or fields obtained before the reopening must be
// fetched again after it.
class ValuesKeptTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    m_path = Scratch("orders.odb");
  }
  // The printer object is shared by the whole program, so a printer chosen in one test would
  // otherwise still be chosen in the next.
  void TearDown() override { AfxGetAppPrinter().Reset(); }

  void OpenDocument(std::vector<std::unique_ptr<COTableDef>> tables) {
    WriteDocument(m_path, std::move(tables));
    m_login.QueueAttempt("Admin", "");
    ASSERT_NE(Open(m_path), nullptr);
  }
  // Gives null when nothing is open. Db dereferences the result without a check, so it may be used
  // only while a document is open.
  CDataDoc* Doc() const { return m_app->GetDocuments().empty() ? nullptr : m_app->GetDocuments().front(); }
  CODatabase& Db() const { return *Doc()->GetDatabase(); }
  COTableDef& Table(const char* name) const {
    COTableDef* table = Db().FindTable(U(name));
    EXPECT_NE(table, nullptr) << name;
    return *table;
  }
  CDataView* View() { return Frame()->GetActiveDataView(); }
  void Show(const char* name) {
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U(name), nullptr, TRUE, TRUE)) << name;
    ProcessEvents();
  }
  void Send(UINT id) {
    ASSERT_TRUE(Frame()->SendCommand(id));
    ProcessEvents();
  }
  // 文件 > 保存, then the document closed and opened again.
  void SaveAndReopen() {
    Send(ID_FILE_SAVE);
    EXPECT_FALSE(Doc()->IsModified());
    // Drops the recorded messages too, so a test must collect the questions it wants to check
    // before it calls this.
    m_sink.Clear();
    m_app->CloseAllDocuments();
    ProcessEvents();
    ASSERT_TRUE(m_app->GetDocuments().empty());
    m_login.QueueAttempt("Admin", "");
    ASSERT_NE(Open(m_path), nullptr);
  }
  // The questions the program asked about cells a type change would empty.
  std::vector<CString> AskedAboutLostCells() const {
    // The design dialog also asks for a plain confirmation; filtering by this phrase leaves just
    // the questions about lost cells.
    std::vector<CString> out;
    for (const CString& message : m_sink.Messages()) {
      if (message.Find(U("不能转换为新的类型")) >= 0) out.push_back(message);
    }
    return out;
  }
  // Reads the raw text kept for the cell, while Shown formats it for display. For a date, Stored
  // gives a day number and Shown gives 2024-03-07.
  static CString Stored(COTableDef& table, const char* field, int row) {
    return table.FindField(U(field))->m_cellTexts[static_cast<std::size_t>(row)];
  }
  static CString Shown(COTableDef& table, const char* field, int row) {
    CString text;
    table.FormatCellText(U(field), row, &text);
    return text;
  }
  // 数据表 > 设计数据表... on the shown table: `edit` changes the entries, then OK is
  // pressed once for each list of answers (the design's confirmation and what follows).
  void Design(const std::function<void(CTableDesignDlg&)>& edit, const std::vector<std::vector<int>>& oks) {
    bool shown = false;
    // Capturing locals by reference works because Send runs the dialog to its end before this
    // function returns. The flag proves that the dialog came up at all.
    WhenDialogShows(CTableDesignDlg::IDD, [&](QDialog* dialog) {
      shown = true;
      auto* design = static_cast<CTableDesignDlg*>(dialog);
      edit(*design);
      // Each inner list holds the replies for one press of OK. With {IDYES, IDNO} and {IDYES,
      // IDYES} the first press is refused and leaves the dialog open, and the second closes it.
      // Once it has closed, no further OK is pressed.
      for (const std::vector<int>& answers : oks) {
        for (int answer : answers) m_sink.QueueAnswer(answer);
        design->accept();
        if (!design->isVisible()) break;
      }
      // A dialog still open after the last OK would keep the command from returning, so it is
      // cancelled.
      if (design->isVisible()) design->reject();
    });
    Send(ID_DESIGN_TABLE);
    ASSERT_TRUE(shown);
  }
  static int EntryOf(const CTableDesignDlg& design, const char* name) {
    const auto& entries = design.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].name == U(name)) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no entry " << name;
    return -1;
  }
  static void ChooseType(CTableDesignDlg& design, const char* name, int position) {
    // The type box acts on the selected entry, so the selection comes first. The signal is emitted
    // by hand because Qt sends activated for a user's choice, not for an index set in code.
    design.SelectEntry(EntryOf(design, name));
    emit design.GetDlgItem<QComboBox>(CTableDesignDlg::kType)->activated(position);
  }

  CString m_path;
};

// ---- a type change reads texts as typing does ------------------------------------------

TEST_F(ValuesKeptTest, ATextColumnMadeDatesReadsEveryFormTypingAcceptsAndSaysWhatItWouldEmpty) {
  // A fatal assertion inside a helper leaves only that helper; this wrapper makes the test stop as
  // well.
  ASSERT_NO_FATAL_FAILURE(OpenDocument(Tables(Orders())));
  Show("订单");
  // The first OK is answered No at the question: the dialog stays open.
  Design([](CTableDesignDlg& design) { ChooseType(design, "日期", kTypeDate); },
         {{IDYES, IDNO}, {IDYES, IDYES}});
  // Collected before the reopening, which clears the messages.
  const std::vector<CString> asked = AskedAboutLostCells();
  ASSERT_EQ(asked.size(), 2u) << "asked at each OK";
  EXPECT_GE(asked[0].Find(U("日期")), 0) << asked[0].ToUtf8();
  EXPECT_GE(asked[0].Find(U("中有1个")), 0) << "one text is no date: " << asked[0].ToUtf8();
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen());

  COTableDef& orders = Table("订单");
  ASSERT_EQ(orders.FindField(U("日期"))->GetType(), kFieldDateTime);
  // COleDateTime converts to a count of days, and the cell keeps that count as text: 7 March 2024
  // is day 45358, 11 March is day 45362.
  const double days[] = {COleDateTime(2024, 3, 7, 0, 0, 0), COleDateTime(2024, 3, 8, 0, 0, 0),
                         COleDateTime(2024, 3, 9, 0, 0, 0), COleDateTime(2024, 3, 10, 0, 0, 0),
                         COleDateTime(2024, 3, 11, 0, 0, 0)};
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Stored(orders, "日期", row), FormatNumber(days[row], -1));
  }
  EXPECT_EQ(Stored(orders, "日期", 5), "") << "下周 is no date: emptied, as the question said";
  EXPECT_EQ(Shown(orders, "日期", 0), "2024-03-07");
}

// A text that names no whole day is no date: none of its parts comes from the clock.
TEST_F(ValuesKeptTest, ATextMadeADateTakesNoPartFromTheClock) {
  ASSERT_NO_FATAL_FAILURE(OpenDocument(Tables(Orders())));
  const char* partial[] = {"2024年3月", "2024/3/7/8", "9:30"};
  COField* dates = Table("订单").FindField(U("日期"));
  // Replaces the good dates in rows 0 to 2 with a month without a day, a date with four parts and
  // a bare time. Rows 3 and 4 still convert, and 下周 in row 5 makes the fourth loss.
  for (int row = 0; row < 3; ++row) dates->SetCellText(row, U(partial[row]));
  Show("订单");
  Design([](CTableDesignDlg& design) { ChooseType(design, "日期", kTypeDate); }, {{IDYES, IDYES}});
  const std::vector<CString> asked = AskedAboutLostCells();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_GE(asked[0].Find(U("中有4个")), 0) << "three partial texts and 下周: " << asked[0].ToUtf8();
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
  COTableDef& orders = Table("订单");
  ASSERT_EQ(orders.FindField(U("日期"))->GetType(), kFieldDateTime);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Stored(orders, "日期", row), "") << partial[row];
  EXPECT_EQ(Stored(orders, "日期", 3), FormatNumber(COleDateTime(2024, 3, 10, 0, 0, 0), -1));
}

TEST_F(ValuesKeptTest, RefusingTheQuestionKeepsTheDialogAndEveryText) {
  ASSERT_NO_FATAL_FAILURE(OpenDocument(Tables(Orders())));
  Show("订单");
  // The first reply accepts the design, the second refuses the loss. Only 七 counts as lost: 1,200
  // reads as a number and the empty cell has nothing to lose.
  Design([](CTableDesignDlg& design) { ChooseType(design, "数量", kTypeDouble); }, {{IDYES, IDNO}});
  const std::vector<CString> asked = AskedAboutLostCells();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_GE(asked[0].Find(U("中有1个")), 0) << "七 is no number: " << asked[0].ToUtf8();
  // Has to be checked before SaveAndReopen, which saves and so leaves the flag clear in either
  // case.
  EXPECT_FALSE(Doc()->IsModified());
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
  COTableDef& orders = Table("订单");
  EXPECT_EQ(orders.FindField(U("数量"))->GetType(), kFieldText);
  // The separator is still there, so the text was not rewritten as a number on the way.
  EXPECT_EQ(Stored(orders, "数量", 1), "1,200");
  EXPECT_EQ(Stored(orders, "数量", 3), U("七"));
}

TEST_F(ValuesKeptTest, ASubTableOrBinaryColumnMadeTextSaysItsFilledCellsGo) {
  auto orders = Orders();
  ASSERT_TRUE(orders->AddField(U("明细"), kFieldSubTable, FALSE));
  ASSERT_TRUE(orders->AddField(U("原件"), kFieldBinary, FALSE));
  auto templ = std::make_unique<COTableDef>();
  templ->AddField(U("商品"), kFieldText, FALSE);
  // Gives the template a row of its own, so a cell that was never opened must not be counted as
  // filled merely because its template has content.
  templ->AppendRow(-1);
  orders->FindField(U("明细"))->m_subTableTemplate = std::move(templ);
  // Two orders hold lines; the others' cells were never opened.
  for (int row : {0, 2}) {
    // Asking for the sub-table of an unopened cell makes one, which is how rows 0 and 2 come to be
    // the two filled cells. The pointer stays owned by the table.
    COTableDef* lines = orders->GetSubTable(U("明细"), row, 0);
    lines->AppendRow(-1);
    lines->SetCellText(U("商品"), 0, U("笔"), 0);
  }
  orders->FindField(U("原件"))->SetCellText(1, "blob");
  ASSERT_NO_FATAL_FAILURE(OpenDocument(Tables(std::move(orders))));
  Show("订单");
  const struct {
    const char* field;
    const char* count;
  } cases[] = {{"明细", "中有2个"}, {"原件", "中有1个"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Cleared in each round, so the single question expected below belongs to this field alone.
    m_sink.Clear();
    Design([&c](CTableDesignDlg& design) { ChooseType(design, c.field, 0); }, {{IDYES, IDNO}});
    const std::vector<CString> asked = AskedAboutLostCells();
    ASSERT_EQ(asked.size(), 1u) << "the filled cells of the column would go";
    EXPECT_GE(asked[0].Find(U(c.field)), 0) << asked[0].ToUtf8();
    EXPECT_GE(asked[0].Find(U(c.count)), 0) << asked[0].ToUtf8();
  }
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
  COTableDef& kept = Table("订单");
  ASSERT_EQ(kept.FindField(U("明细"))->GetType(), kFieldSubTable) << "No keeps the type";
  EXPECT_EQ(kept.GetSubTable(U("明细"), 2, 0)->FindField(U("商品"))->m_cellTexts[0], U("笔"));
  EXPECT_EQ(kept.FindField(U("原件"))->GetType(), kFieldBinary);
}

// ---- a rename changes no cell it does not rename in ------------------------------------

TEST_F(ValuesKeptTest, RenamingAFieldMakesNoSubTableInAnEmptyCell) {
  auto orders = Orders();
  ASSERT_TRUE(orders->AddField(U("明细"), kFieldSubTable, FALSE));
  COField* lines = orders->FindField(U("明细"));
  auto templ = std::make_unique<COTableDef>();
  templ->AddField(U("商品"), kFieldText, FALSE);
  templ->AddField(U("单价"), kFieldDouble, FALSE);
  // Twenty template rows and more than two hundred orders make a mistake visible in the file size:
  // a copy in each of the 206 rows would add over 4000 sub-table rows.
  for (int i = 0; i < 20; ++i) templ->AppendRow(-1);
  lines->m_subTableTemplate = std::move(templ);
  for (int row = 0; row < 200; ++row) {
    const int r = orders->GetRowCount(FALSE);
    orders->AppendRow(-1);
    orders->FindField(U("客户"))->SetCellText(r, U("零售"));
  }
  // One row holds a sub-table of its own; the others were never opened.
  auto own = lines->m_subTableTemplate->Clone();
  own->AppendRow(-1);
  own->SetCellText(U("商品"), 0, U("笔"), 0);
  orders->SetSubTable(U("明细"), 0, std::move(own), 0);
  // Read now because the table is moved into the document on the next line.
  const int rows = orders->GetRowCount(FALSE);
  ASSERT_NO_FATAL_FAILURE(OpenDocument(Tables(std::move(orders))));
  const qint64 before = QFileInfo(ToQString(m_path)).size();
  Show("订单");
  Design(
      [](CTableDesignDlg& design) {
        design.SelectEntry(EntryOf(design, "客户"));
        design.GetDlgItem<QLineEdit>(CTableDesignDlg::kName)->setText(QStringLiteral("客户名称"));
        // Setting the text in code moves no focus, so the handler that takes over the new name is
        // called directly.
        design.OnNameKillFocus();
      },
      {{IDYES}});
  ASSERT_NE(Table("订单").FindField(U("客户名称")), nullptr);
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen());

  COField* kept = Table("订单").FindField(U("明细"));
  ASSERT_NE(kept, nullptr);
  int made = 0;
  for (int row = 0; row < rows; ++row) {
    // Looks at the cell without making a sub-table in it. GetSubTable would create the very thing
    // being counted, so it is used only afterwards and on row 0.
    const COCell* cell = kept->GetSubTableCell(row);
    made += cell != nullptr && cell->GetValue() != nullptr ? 1 : 0;
  }
  EXPECT_EQ(made, 1) << "only the row that had a sub-table has one";
  EXPECT_EQ(kept->GetSubTable(0, 0)->FindField(U("商品"))->m_cellTexts[0], U("笔"));
  // The slack of 1024 bytes leaves room for the longer field name and small differences in the
  // saved file.
  EXPECT_LT(QFileInfo(ToQString(m_path)).size(), before + 1024) << "a rename adds no template copies";
}

// ---- a logical field shows its value everywhere ----------------------------------------

class LogicalFieldTest : public ValuesKeptTest {
 protected:
  // The orders with a logical field 已付款 added in the table design, as a user makes
  // one: no pair of texts of its own. The first order is unpaid (never ticked), the
  // fourth unticked, the others paid.
  void SetUp() override {
    // The base set-up provides the path that OpenDocument writes to, so it runs first.
    ValuesKeptTest::SetUp();
    auto orders = Orders();
    auto report = std::make_unique<CReporterData>();
    report->SetName(U("付款单"));
    report->CreateDefaultBands();
    auto customer = std::make_unique<CReportRect>(CRect(150, 5, 900, 55));
    customer->m_text = U("[客户]");
    auto paid = std::make_unique<CReportRect>(CRect(1000, 5, 1400, 55));
    // The report names a field that does not exist yet; the design step below adds it before
    // anything is printed. Both objects sit in the detail band, which prints once per record.
    paid->m_text = U("[已付款]");
    report->FindBand(kBandDetail)->AddObject(std::move(customer));
    report->FindBand(kBandDetail)->AddObject(std::move(paid));
    report->LayoutBands();
    orders->AddReport(std::move(report));
    ASSERT_NO_FATAL_FAILURE(OpenDocument(Tables(std::move(orders))));
    Show("订单");
    Design(
        [](CTableDesignDlg& design) {
          // Adding an entry leaves it selected, so the name and the type that follow apply to it
          // without a call to SelectEntry.
          design.OnAdd();
          design.GetDlgItem<QLineEdit>(CTableDesignDlg::kName)->setText(QStringLiteral("已付款"));
          design.OnNameKillFocus();
          emit design.GetDlgItem<QComboBox>(CTableDesignDlg::kType)->activated(kTypeLogical);
        },
        {{IDYES}});
    COField* paidField = Table("订单").FindField(U("已付款"));
    ASSERT_NE(paidField, nullptr);
    ASSERT_EQ(paidField->GetType(), kFieldLogical);
    // With no texts of its own, the field has to fall back on 是 and 否, the words the tests below
    // look for.
    ASSERT_TRUE(paidField->m_valueList.empty());
    for (int row : {1, 2, 4, 5}) paidField->SetCellText(row, "1");
    paidField->SetCellText(3, "0");
  }
};

TEST_F(LogicalFieldTest, TheTwoDimensionalStatisticsHoldEveryValueOfTheAcrossField) {
  WhenDialogShows(CTwoDimStatDlg::IDD, [](QDialog* shown) {
    auto* dlg = static_cast<CTwoDimStatDlg*>(shown);
    for (auto [list, name] :
         {std::pair{CTwoDimStatDlg::kRowFields, "客户"}, {CTwoDimStatDlg::kColumnFields, "已付款"}}) {
      const auto found =
          dlg->GetDlgItem<QListWidget>(list)->findItems(QString::fromUtf8(name), Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << name;
      found.front()->setCheckState(Qt::Checked);
    }
    dlg->GetDlgItem<QRadioButton>(CTwoDimStatDlg::kSum)->click();
    auto* sum = dlg->GetDlgItem<QComboBox>(CTwoDimStatDlg::kSumField);
    sum->setCurrentIndex(sum->findText(QStringLiteral("金额")));
    // The statistics are computed first and stored second. The handler for the name prompt is
    // registered between the two, before OnSaveResult opens it.
    dlg->OnStart();
    WhenDialogShows(CNewTableNameDlg::IDD, [](QDialog* named) {
      auto* prompt = static_cast<CNewTableNameDlg*>(named);
      prompt->GetDlgItem<QLineEdit>(CNewTableNameDlg::kName)->setText(QStringLiteral("付款统计"));
      prompt->accept();
    });
    dlg->OnSaveResult();
    shown->reject();
  });
  Send(ID_TWO_DIM_STATISTICS);
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen());

  COTableDef& result = Table("付款统计");
  // The result names its columns by field and value. The unpaid column has to gather both kinds of
  // unpaid order, the one never ticked and the one unticked.
  const CString paid = U("已付款==是"), unpaid = U("已付款==否");
  ASSERT_NE(result.FindField(paid), nullptr);
  ASSERT_NE(result.FindField(unpaid), nullptr);
  ASSERT_EQ(result.GetFieldCount(), 3) << "the item column and one column per value";
  // Sums of the amounts by customer: 南京金陵百货 has 100 paid and 820.4 never ticked, 上海第一百货 has 50
  // paid and 75.5 unticked, and both orders of 北京王府井 are paid, 12 + 30 = 42, which leaves 0
  // unpaid.
  const struct {
    const char* row;
    double paid, unpaid;
  } expected[] = {
      {"客户==南京金陵百货", 100, 820.4}, {"客户==上海第一百货", 50, 75.5}, {"客户==北京王府井", 42, 0}};
  ASSERT_EQ(result.GetRowCount(TRUE), 3);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(expected[row].row);
    EXPECT_EQ(Stored(result, "统计项目", row), U(expected[row].row));
    double x = 0, y = 0;
    result.GetCellDouble(paid, row, &x, 0);
    result.GetCellDouble(unpaid, row, &y, 0);
    EXPECT_NEAR(x, expected[row].paid, 1e-9);
    EXPECT_NEAR(y, expected[row].unpaid, 1e-9);
  }
}

TEST_F(LogicalFieldTest, ASetOperationsResultShowsTheValues) {
  WhenDialogShows(CIntersectDlg::IDD, [](QDialog* shown) {
    auto* dlg = static_cast<CIntersectDlg*>(shown);
    // Intersecting the table with itself keeps the orders and their sequence, so the row numbers
    // of the original can be used on the result.
    dlg->m_table1 = dlg->m_table2 = U("订单");
    dlg->m_resultName = U("交集");
    dlg->EndDialog(IDOK);
  });
  m_sink.QueueAnswer(IDNO);  // no rights to set for the new table
  Send(ID_INTERSECTION);
  ASSERT_EQ(View()->GetTableName(), U("交集"));
  COTableDefCtrl* grid = View()->GetGrid();
  // Stays -1 when no column shows the field, which the assertion after the loop catches. The
  // search begins at column 1, so a found column is above 0.
  int column = -1;
  for (int col = 1; col < grid->GetColumnCount(); ++col) {
    if (grid->GetCellFieldName(0, col) == U("已付款")) column = col;
  }
  ASSERT_GT(column, 0);
  // The fixed rows at the top are headings, so record n is at first + n: first + 3 is the fourth
  // order, the unticked one.
  const int first = grid->GetFixedRowCount();
  EXPECT_EQ(grid->GetItemText(first, column), U("否")) << "never ticked";
  EXPECT_EQ(grid->GetItemText(first + 1, column), U("是"));
  EXPECT_EQ(grid->GetItemText(first + 3, column), U("否"));
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
  COTableDef& result = Table("交集");
  EXPECT_EQ(Shown(result, "已付款", 0), U("否"));
  EXPECT_EQ(Shown(result, "已付款", 1), U("是"));
}

TEST_F(LogicalFieldTest, AReportPrintsTheValue) {
  ASSERT_TRUE(pdf_reader::ToolsInstalled()) << "scripts/setup.sh installs poppler-utils";
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
  Show("订单");
  // Printing to FILE: asks for a file name, which is why one is queued before the command is sent.
  AfxGetAppPrinter().SelectPrinter(
      PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
  const QString pdf = ToQString(Scratch("paid.pdf"));
  QueueFileName(FromQString(pdf));
  WhenDialogShows(CPrintRangeDlg::IDD, [](QDialog* dialog) {
    dialog->findChild<QRadioButton*>(QString::number(CPrintRangeDlg::kAll))->click();
    dialog->accept();
  });
  Send(ID_PRINT_RECORD_REPORT);
  const QString text = pdf_reader::Text(pdf);
  // Six records print, four paid and two not. Neither character occurs in the customer names or
  // the report's name, so each occurrence comes from the paid mark.
  EXPECT_EQ(text.count(QString::fromUtf8("是")), 4) << text.toStdString();
  EXPECT_EQ(text.count(QString::fromUtf8("否")), 2) << text.toStdString();
}

// ---- dates from an ODBC source ---------------------------------------------------------

TEST_F(ValuesKeptTest, DatesImportedFromAnOdbcSourceKeepCompactFormsAndZones) {
  // In POSIX notation the sign is reversed, so TST-3 is UTC+3. The zone is in force until the end
  // of the test, covering the import and the checks.
  const CLocalZoneScope zone("TST-3");  // three hours east of Greenwich
  const CString source = "Driver={SQLite3};Database=" + Scratch("source.db");
  {
    // The connection lives in a block of its own, so it is closed before the import opens the same
    // database.
    CADODataBase db;
    if (!db.Open(source)) GTEST_SKIP() << "SQLite's ODBC driver is missing: " << db.GetLastError().str();
    // SQLite gives a column declared timestamp numeric affinity, so the two texts made of digits
    // alone are stored as integers, while the one with a zone stays text. The import meets both
    // kinds.
    for (const char* sql : {"CREATE TABLE \"visits\" (n integer, at timestamp)",
                            "INSERT INTO \"visits\" VALUES (1, '20240307102030')",
                            "INSERT INTO \"visits\" VALUES (2, '2024-03-07 10:20:30+08')",
                            "INSERT INTO \"visits\" VALUES (3, '20240308')"}) {
      ASSERT_TRUE(db.Execute(sql)) << sql << ": " << db.GetLastError().str();
    }
  }
  ASSERT_NO_FATAL_FAILURE(OpenDocument(Tables(Orders())));
  Show("订单");
  // A value of -1 after the command means the dialog never came up, as opposed to 0 for a source
  // without tables.
  int shownTables = -1;
  WhenDialogShows(CImportDataDlg::IDD, [&](QDialog* shown) {
    auto* dlg = static_cast<CImportDataDlg*>(shown);
    dlg->GetDlgItem<QComboBox>(CImportDataDlg::kSource)->setEditText(ToQString(source));
    dlg->OnSelectSource();
    shownTables = static_cast<int>(dlg->m_names.size());
    dlg->accept();
  });
  Send(ID_IMPORT_DATABASE);
  ASSERT_EQ(shownTables, 1) << (m_sink.Messages().empty() ? "" : m_sink.Messages()[0].ToUtf8());
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen());

  ASSERT_NE(Db().FindTable("visits"), nullptr)
      << (m_sink.Messages().empty() ? "" : m_sink.Messages()[0].ToUtf8());
  COTableDef& visits = Table("visits");
  ASSERT_EQ(visits.FindField("at")->GetType(), kFieldDateTime);
  // The second time carries its own zone: 10:20:30 at +08 is 02:20:30 UTC, or 05:20:30 at three
  // hours east. The other two name no zone and are kept as written.
  const double expected[] = {COleDateTime(2024, 3, 7, 10, 20, 30), COleDateTime(2024, 3, 7, 5, 20, 30),
                             COleDateTime(2024, 3, 8, 0, 0, 0)};
  ASSERT_EQ(visits.GetRowCount(TRUE), 3);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    double at = 0;
    visits.GetCellDouble("at", row, &at, 0);
    // The values are in days, so the tolerance of 1e-6 is just under a tenth of a second.
    EXPECT_NEAR(at, expected[row], 1e-6);
  }
}

}  // namespace
}  // namespace values_kept
