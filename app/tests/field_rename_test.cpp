// A field renamed in the table design dialog, reached through 数据表 > 设计数据表...: every
// formula and binding of the document that names it follows, so that what it computed it
// still computes after a save and a new open, in an archive and in a database-backed
// document alike.

#include <QFile>
#include <QLineEdit>
#include <functional>
#include <tuple>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_static_objects.h"
#include "grid/table_def_ctrl.h"
#include "model/collect_row.h"
#include "model/condition_format.h"
#include "model/database.h"
#include "model/field.h"
#include "model/row_info.h"
#include "model/trigger.h"
#include "model/user.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "tabletools/table_design_dlg.h"
#include "tableview/table_view_ids.h"
#include "workflow/model/flow_item.h"
#include "workflow/model/flow_store.h"

namespace {

// Builds a two-table shop in which the Price field of Goods is named in many kinds of places,
// renames it through the design dialog, and checks that each place holds the new name and that the
// formulas give the same results. ShopTables fills the model, OpenShop adds what belongs to the
// document and picks archive or database, RenamePrice drives the dialog, and
// ExpectRenamedEverywhere runs once on the live document and again after Reopen. The fixture's
// helpers work on the first open document, so one must be open before they are called. Answers to
// questions are queued before the step that asks them.
CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// Goods: Name, Price (renamed to 单价), Qty and Total = [Price]*[Qty]; Orders: Item and
// Cost = [Goods@Price], related to the goods by name.
std::vector<std::unique_ptr<COTableDef>> ShopTables() {
  auto goods = std::make_unique<COTableDef>("Goods");
  goods->AddField("Name", kFieldText, FALSE);
  goods->AddField("Price", kFieldDouble, FALSE);
  goods->AddField("Qty", kFieldLong, FALSE);
  goods->AddField("Total", kFieldDouble, FALSE);
  goods->AddField("Twice", kFieldDouble, FALSE);
  for (const auto& [name, price, qty] : {std::tuple{"Pen", "2.5", "4"}, std::tuple{"Ink", "3", "2"}}) {
    // The count taken before the append is the index of the new row, so Pen gets row 0 and Ink row
    // 1.
    const int row = goods->GetRowCount(FALSE);
    goods->AppendRow(-1);
    goods->FindField("Name")->SetCellText(row, name);
    goods->FindField("Price")->SetCellText(row, price);
    goods->FindField("Qty")->SetCellText(row, qty);
  }
  // Total names the field in brackets and Twice as quoted text inside CELL, two spellings a rename
  // has to find separately.
  goods->FindField("Total")->SetFormula("[Price]*[Qty]");
  goods->FindField("Twice")->SetFormula("CELL(ROW,\"Price\")*2");
  COField* price = goods->FindField("Price");
  price->m_validationFormula = "[Price]>=0";
  auto format = std::make_unique<CConditionFormat>();
  format->m_condition = "[Price]>2";
  price->m_conditionFormats.push_back(std::move(format));
  // The cell formula of the Ink row is stored under the field's name, so the rename must move the
  // key while the text 1+2 stays as it is.
  goods->GetRowInfo(1)->SetAttribute("Price", "1+2");
  goods->SetNamedCondition("dear", "[Price]>2.6");
  goods->m_userFilter = "[Price]>0";
  auto summary = std::make_unique<CCollectRow>();
  summary->SetStatistic("Price");
  goods->AddSummaryRow(std::move(summary));
  goods->m_groupFields = {"Price"};

  // The edit box goes in first and the label second; ExpectRenamedEverywhere casts items 0 and 1
  // by that order without checking their types.
  auto window = std::make_unique<CWndDesignData>();
  window->SetName(U("录入"));
  auto box = std::make_unique<CWndEditBox>();
  box->m_fieldName = "Price";
  window->AddObject(std::move(box));
  auto label = std::make_unique<CWndStaticText>();
  label->m_formula = "DSUM(\"Price\")";
  window->AddObject(std::move(label));
  goods->AddInputWindow(std::move(window));
  auto report = std::make_unique<CReporterData>();
  report->SetName(U("清单"));
  report->CreateDefaultBands();
  // One box shows the field and the other computes with it. Both are appended last to band 0,
  // where the check finds them by counting from the end, whatever the default band already holds.
  auto shown = std::make_unique<CReportRect>();
  shown->m_text = "[Price]";
  auto computed = std::make_unique<CReportRect>();
  computed->m_text = "[Price]*[Qty]";
  computed->m_expression = 1;
  report->GetBand(0)->AddObject(std::move(shown));
  report->GetBand(0)->AddObject(std::move(computed));
  goods->AddReport(std::move(report));

  auto orders = std::make_unique<COTableDef>("Orders");
  orders->AddField("Item", kFieldText, FALSE);
  orders->AddField("Cost", kFieldDouble, FALSE);
  // The single order names Ink, which the relation added in OpenShop ties to row 1 of Goods.
  orders->AppendRow(-1);
  orders->FindField("Item")->SetCellText(0, "Ink");
  orders->FindField("Cost")->SetFormula("[Goods@Price]");
  orders->FindField("Item")->m_candidateSource = "Goods@Price";
  return Tables(std::move(goods), std::move(orders));
}

class FieldRenameTest : public ProgramTest {
 protected:
  // Null when nothing is open. Db and Table dereference what they find, so they need an open
  // document and an existing table.
  CDataDoc* Doc() const { return m_app->GetDocuments().empty() ? nullptr : m_app->GetDocuments().front(); }
  CODatabase& Db() const { return *Doc()->GetDatabase(); }
  COTableDef& Table(const char* name) const { return *Db().FindTable(name); }
  CDataDoc* OpenAsAdmin(const CString& path) {
    m_login.QueueAttempt("Admin", "");
    return Open(path);
  }
  // The shop written as an archive, opened; with `database` exported into a database
  // file and that opened instead. The path of the open document.
  CString OpenShop(bool database) {
    const CString archive = Scratch("shop.odb");
    WriteDocument(archive, ShopTables());
    EXPECT_NE(OpenAsAdmin(archive), nullptr);
    // The relation, trigger and column right are set on the opened document, because ShopTables
    // supplies only tables. They reach the file through the save or the export below.
    Db().AddRelation("Orders@Item", "Goods@Name", FALSE);
    auto trigger = std::make_unique<COTrigger>();
    trigger->m_name = "sold";
    trigger->m_activeTable = "Orders";
    trigger->m_activeField = "Cost";
    trigger->m_passiveTable = "Goods";
    trigger->m_passiveField = "Price";
    trigger->m_alarmConditions = {"[Price]<0"};
    trigger->m_alarmTexts = {"!"};
    Db().m_triggers.push_back(std::move(trigger));
    Db().FindUser("Admin")->m_columnRights.SetAt("Goods@Price", "ReadOnly");
    if (!database) {
      // Saving also clears the modified state, which the test requires before it renames.
      EXPECT_TRUE(Frame()->SendCommand(ID_FILE_SAVE));
      return archive;
    }
    const CString path = Scratch("shop.mdb");
    // The export takes the document as it stands in memory, so the additions above are in the
    // database although the archive is never saved with them.
    EXPECT_TRUE(Doc()->ExportToAccessFile(path, FixedDatabasePassword(), CString()));
    m_sink.QueueAnswer(IDNO);  // the archive is not saved
    m_app->CloseAllDocuments();
    ProcessEvents();
    m_sink.Clear();
    EXPECT_NE(OpenAsAdmin(path), nullptr);
    EXPECT_TRUE(Doc()->IsConnected());
    // A stored flow of the goods whose step goes on while the price is high.
    CFlowStore store;
    store.SetDatabase(&Db());
    CFlowMachine flow;
    flow.m_name = U("审批");
    flow.m_tableName = "Goods";
    auto step = std::make_unique<CFlowItem>();
    step->m_name = "check";
    step->m_stepType = "ConJudge";
    // The condition is the key of this map and "done" its value, so following the rename means
    // replacing the key; the test later looks it up as [单价]>2.
    step->m_conditions.SetAt("[Price]>2", "done");
    flow.Append(std::move(step));
    EXPECT_TRUE(store.SaveTemplate(&flow));
    return path;
  }
  // 数据表 > 设计数据表... on the goods, renaming Price to 单价 in the dialog.
  void RenamePrice() {
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
    ProcessEvents();
    bool shown = false;
    // Registered before the command is sent, because the command returns only once the dialog is
    // done. The flag proves that the dialog really appeared.
    WhenDialogShows(CTableDesignDlg::IDD, [this, &shown](QDialog* dialog) {
      shown = true;
      auto* design = static_cast<CTableDesignDlg*>(dialog);
      // Entries count from 0 in the order the fields were added: Name is 0, Price is 1.
      design->SelectEntry(1);
      design->GetDlgItem<QLineEdit>(CTableDesignDlg::kName)->setText(QStringLiteral("单价"));
      // Setting the text from code moves no focus, so the handler that takes over the typed name
      // is called directly.
      design->OnNameKillFocus();
      m_sink.QueueAnswer(IDYES);
      design->accept();
    });
    ASSERT_TRUE(Frame()->SendCommand(ID_DESIGN_TABLE));
    ProcessEvents();
    ASSERT_TRUE(shown);
    ASSERT_NE(Table("Goods").FindField(U("单价")), nullptr);
  }
  void Reopen(const CString& path) {
    m_sink.Clear();
    // The connection is asked about before closing, while there is still a document to ask.
    if (Doc()->IsConnected()) m_sink.QueueAnswer(IDNO);  // no dated copy
    m_app->CloseAllDocuments();
    ProcessEvents();
    // A document left open would stay first in the list, and Doc would go on returning it instead
    // of the one read from the file.
    ASSERT_TRUE(m_app->GetDocuments().empty());
    ASSERT_NE(OpenAsAdmin(path), nullptr);
  }
  static CString Cell(COTableDef& table, const char* field, int row) {
    table.GetRowCount(TRUE);
    CString text;
    table.GetCellText(U(field), row, &text, 0);
    return text;
  }
  // Every place that named Price, and what it holds now.
  void ExpectRenamedEverywhere() {
    COTableDef& goods = Table("Goods");
    COTableDef& orders = Table("Orders");
    const COField* price = goods.FindField(U("单价"));
    ASSERT_NE(price, nullptr);
    struct Place {
      const char* what;
      CString now;
      const char* expected;
    };
    auto* window = DynamicDowncast<CWndDesignData>(goods.FindInputWindow(U("录入"), FALSE));
    auto* report = DynamicDowncast<CReporterData>(goods.FindReport(U("清单")));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(report, nullptr);
    const auto& boxes = report->GetBand(0)->GetObjects();
    // Each entry pairs the present text with the expected one. The cell formula is fetched under
    // the new name and must still read 1+2, which shows that its key moved.
    const Place places[] = {
        {"column formula", goods.FindField("Total")->GetFormula(), "[单价]*[Qty]"},
        {"CELL text", goods.FindField("Twice")->GetFormula(), "CELL(ROW,\"单价\")*2"},
        {"validation", price->m_validationFormula, "[单价]>=0"},
        {"conditional format", price->m_conditionFormats.front()->m_condition, "[单价]>2"},
        {"cell formula", goods.GetRowInfo(1)->GetAttribute(U("单价")), "1+2"},
        {"named condition", goods.GetNamedCondition("dear"), "[单价]>2.6"},
        {"row right", goods.m_userFilter, "[单价]>0"},
        {"summary row", goods.GetSummaryRow(0)->GetStatement(0)->m_fieldName, "单价"},
        {"group field", goods.m_groupFields.front(), "单价"},
        {"window box", static_cast<CWndEditBox*>(window->GetItem(0))->m_fieldName, "单价"},
        {"window label", static_cast<CWndStaticText*>(window->GetItem(1))->m_formula, "DSUM(\"单价\")"},
        {"report box", static_cast<CReportRect*>(boxes[boxes.size() - 2].get())->m_text, "[单价]"},
        {"report formula", static_cast<CReportRect*>(boxes.back().get())->m_text, "[单价]*[Qty]"},
        {"look-up", orders.FindField("Cost")->GetFormula(), "[Goods@单价]"},
        {"candidate source", orders.FindField("Item")->m_candidateSource, "Goods@单价"},
        {"trigger field", Db().GetTrigger(0)->m_passiveField, "单价"},
        {"alarm", Db().GetTrigger(0)->m_alarmConditions.front(), "[单价]<0"},
        {"column right", Db().FindUser("Admin")->GetColumnRight(U("Goods@单价")), "ReadOnly"},
    };
    // A mismatch does not stop the loop, so one run reports every place that was missed, by its
    // label.
    for (const Place& place : places) EXPECT_EQ(place.now, U(place.expected)) << place.what;
    // What the formulas compute, read back.
    EXPECT_EQ(Cell(goods, "Total", 0), "10");
    // Pen costs 2.5: Total is 2.5*4 = 10 and Twice is 2.5*2 = 5.
    EXPECT_EQ(Cell(goods, "Twice", 0), "5");
    // The order's Ink leads to row 1 of Goods, whose price is 1+2 = 3.
    EXPECT_EQ(Cell(orders, "Cost", 0), "3");
  }
};

TEST_F(FieldRenameTest, WhatNamedTheFieldFollowsItsNewNameAndStillComputes) {
  for (const bool database : {false, true}) {
    SCOPED_TRACE(database ? "database" : "archive");
    const CString path = OpenShop(database);
    // Starting unmodified makes the later check meaningful: in the archive, only the rename can
    // have set the flag.
    ASSERT_FALSE(Doc()->IsModified());
    // A failed ASSERT leaves only the helper it stands in; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(RenamePrice());
    ExpectRenamedEverywhere();
    if (!database) {
      EXPECT_TRUE(Doc()->IsModified());
      ASSERT_TRUE(Frame()->SendCommand(ID_FILE_SAVE));
    }
    // The database pass gets here without a save command, so the rename itself must already have
    // reached the file.
    ASSERT_NO_FATAL_FAILURE(Reopen(path));
    ExpectRenamedEverywhere();
    // The flow template was stored only in the database pass, so only there can it be loaded
    // again.
    if (database) {
      CFlowStore store;
      store.SetDatabase(&Db());
      std::unique_ptr<CFlowMachine> flow = store.LoadTemplate(U("审批"));
      ASSERT_NE(flow, nullptr);
      CString target;
      EXPECT_TRUE(flow->GetItem(0)->m_conditions.Lookup(U("[单价]>2"), target)) << "the flow's condition";
    }
    // The document is closed before its file is removed, and the next pass starts with none open.
    m_app->CloseAllDocuments();
    ProcessEvents();
    QFile::remove(ToQString(path));
  }
}

}  // namespace
