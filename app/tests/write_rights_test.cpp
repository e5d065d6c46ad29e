// What a member's formulas and dialogs write, driven through the program as he would:
// a fill in 刷新列 or 条件筛选, the 格中表 window, 设计数据表, the export into a new
// document, a column formula, default value or validation rule taking a name built while
// it runs, the undo of a paste; and what they read: a cell formula following a relation,
// a report's print range. The rights document of the walk, where 张明 may besides not
// delete rows of 订单 and may neither modify nor design 产品; 订单 holds a sub-table column
// 明细 whose 数量 he may only read, and the cell formula of a remark of his own order. Each write
// past his rights is refused (he is told once), and what the document keeps, saved and
// opened again by the administrator, is what it was; as an archive and as a database.

#include <gtest/gtest.h>

#include "app/tests/rights_fixture.h"
#include "formula/builder/formula_builder_dlg.h"
#include "model/cell.h"
#include "platform/base/string_table.h"
#include "tabletools/default_data_dlg.h"
#include "tabletools/table_design_dlg.h"
#include "tableview/sub_table_dlg.h"
#include "tableview/table_view_ids.h"

namespace write_rights {
namespace {

using namespace rights_fixture;

// The table view's commands (its id header clashes with the application's).
constexpr UINT kDesignTable = 33465, kColumnFormula = 33508;

const char* const kProducts = "产品";
const char* const kLines = "明细";        // the sub-table column of 订单
const char* const kLineTable = "明细表";  // the name of its sub-tables
const char* const kLineQuantity = "数量";  // 只读 to the member in the sub-tables
// The remark's cell formula in the member's order D0002 (row 1) and a refresh formula of
// 数量 and one of 客户 that names the remark column.
const char* const kRemarkFormula = "\"藏注公式\"";
const char* const kQuantityRefresh = "[数量]+1";
const char* const kClientRefresh = "[内部备注]";

CString Refusal(UINT id) { return LoadResString(id); }

class WriteRightsTest : public MemberTest {
 protected:
  void MoreRights(CODatabase* db) override {
    CUser* member = db->FindUser(U("张明"));
    COTableDef* orders = db->FindTable(U(kOrders));
    COTableDef* products = db->FindTable(U(kProducts));
    orders->m_barredDeleteUsers = {U("张明")};
    products->m_barredModifyUsers = {U("张明")};
    products->m_barredDesignUsers = {U("张明")};
    // Each order a sub-table of one line, named alike.
    orders->AddField(U(kLines), kFieldSubTable, FALSE);
    COField* lines = orders->FindField(U(kLines));
    for (int row = 0; row < 4; ++row) {
      auto sub = std::make_unique<COTableDef>(U(kLineTable));
      sub->AddField(U("品名"), kFieldText, FALSE);
      sub->AddField(U(kLineQuantity), kFieldDouble, FALSE);
      sub->AppendRow(-1);
      sub->SetCellText(U("品名"), 0, U("品") + CString(std::to_string(row).c_str()), 0);
      sub->SetCellDouble(U(kLineQuantity), 0, row + 1, 0);
      lines->SetSubTable(row, std::move(sub));
    }
    member->m_columnRights.SetAt(U(kLineTable) + "@" + U(kLineQuantity), kRightReadOnly);
    orders->FindField(U(kRemarks))->SetCellFormula(1, U(kRemarkFormula));
    orders->FindField(U("数量"))->AddRefreshFormula(U(kQuantityRefresh));
    orders->FindField(U("客户"))->AddRefreshFormula(U(kClientRefresh));
  }

  COTableDef* Table(const char* name) const {
    CDataDoc* doc = Document();
    return doc != nullptr ? doc->m_data.GetDatabase()->FindTable(U(name)) : nullptr;
  }
  // Every field name and stored cell of a table, and each row's filter mark.
  static std::string Stored(COTableDef* table) {
    std::string out;
    if (table == nullptr) return "(none)";
    table->GetRowCount(TRUE);  // a database table's rows are read on first use
    for (int i = 0; i < table->GetFieldCount(); ++i) {
      const COField* field = table->GetField(i);
      out += field->GetName().ToUtf8() + "=" + field->GetFormula().ToUtf8() + ":";
      for (std::size_t r = 0; r < field->m_cellTexts.size(); ++r) out += field->m_cellTexts[r].str() + "|";
      out += "\n";
    }
    for (int row = 0; row < table->GetRowCount(FALSE); ++row)
      out += std::to_string(table->PeekRowInfo(row)->m_filteredOut);
    return out;
  }
  // 刷新列 of 数量 with `formula`.
  void RefreshQuantity(const char* formula) {
    FocusColumn("数量");
    Run(ID_REFRESH_COLUMN, {{CRefreshColDlg::IDD, [formula](QDialog* dialog) {
                               SetText(dialog, CRefreshColDlg::kFormula, QString::fromUtf8(formula));
                               Ok(dialog);
                             }}});
  }
  // The sub-table of an order (by its row in 订单) as the document holds it.
  COTableDef* LineTable(int row) const {
    return Table(kOrders)->FindField(U(kLines))->GetSubTable(row, FALSE);
  }
  // Double-clicks the 明细 cell of the order in row `record`, answering the windows it
  // opens with `answers`.
  void OpenLines(int record, std::map<UINT, std::function<void(QDialog*)>> answers) {
    COTableDefCtrl* grid = Grid();
    const int row = grid->FindRowOfRecord(record, 1);
    const int col = grid->FindColumnByFieldName(U(kLines));
    ASSERT_GE(row, 0);
    ASSERT_GE(col, 0);
    grid->EnsureVisible(row, col);
    CRect rect;
    ASSERT_TRUE(grid->GetCellRect(row, col, &rect));
    const QPoint at(rect.CenterPoint().x, rect.CenterPoint().y);
    QWidget* target = grid->viewport();
    CModalCloser closer([this, answers](QWidget* modal) {
      auto* dialog = qobject_cast<QDialog*>(modal);
      const auto it = answers.find(modal->objectName().toUInt());
      if (dialog != nullptr && it != answers.end()) {
        it->second(dialog);
      } else {
        AnswerWidest(modal, m_shown);
      }
    });
    for (QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &event);
    }
    ProcessEvents();
  }
  // `command` on the focused column, its formula dialog answered with `formula`.
  void StoreFormula(UINT command, const char* formula) {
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
  // The focus on the cell of `field` in the grid row of the member's record `record`
  // (0: D0002, 1: D0004); `last` also selects the row's cells up to that field.
  void FocusCell(int record, const char* field, const char* last = nullptr) {
    COTableDefCtrl* grid = Grid();
    const int row = grid->GetFixedRowCount() + record;
    const int col = grid->FindColumnByFieldName(U(field));
    ASSERT_GE(col, 0) << field;
    grid->SetFocusCell(CCellID(row, col));
    grid->SetSelectedRange(row, col, row, last ? grid->FindColumnByFieldName(U(last)) : col);
  }
  // In the open 格中表 window: the focus on the first row of the column `field`, then
  // `command` sent.
  static void InLines(QDialog* dialog, const char* field, UINT command) {
    auto* window = qobject_cast<CSubTableDlg*>(dialog);
    ASSERT_NE(window, nullptr);
    COTableDefCtrl* grid = window->GetGrid();
    grid->SetFocusCell(CCellID(grid->GetFixedRowCount(), grid->FindColumnByFieldName(U(field))));
    window->SendCommand(command);
  }
};

TEST_P(WriteRightsTest, ACrossFillInARefreshTurnsNoTableIntoACrossTable) {
  const std::string products = Stored(Table(kProducts));
  RefreshQuantity("DCROSSFILL(0,\"产品\",\"编号\",\"名称\",\"单价\")");
  EXPECT_EQ(Told(Refusal(34007)), 1) << "told once, not once per row";
  ASSERT_NE(Orders()->FindField(U("订单号")), nullptr) << "the orders keep their fields";
  EXPECT_EQ(ColumnTexts("订单号"), (std::vector<std::string>{"D0002", "D0004"}));
  Check("刷新列 DCROSSFILL");
  // 条件筛选 of 产品, which he may view but neither modify nor design.
  ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U(kProducts), nullptr, TRUE, TRUE));
  ProcessEvents();
  ASSERT_EQ(View()->GetTableName(), U(kProducts));
  m_calls = m_sink.m_calls.size();
  Run(ID_FILTER_CONDITION,
      {{CFormulaBuilderDlg::IDD, [](QDialog* dialog) {
          SetText(dialog, CFormulaBuilderDlg::kFormulaEdit,
                  QString::fromUtf8("DCROSSFILL(0,\"订单\",\"客户\",\"产品编号\",\"数量\")"));
          Ok(dialog);
        }}});
  EXPECT_EQ(Told(Refusal(34007)), 1);
  SaveAndReopenAsAdministrator();
  // The filter the member's condition left is his to leave; the table is as it was.
  std::string kept = Stored(Table(kProducts));
  EXPECT_EQ(kept.substr(0, kept.rfind('\n')), products.substr(0, products.rfind('\n')));
  COTableDef* orders = Table(kOrders);
  ASSERT_EQ(orders->GetRowCount(TRUE), 4) << "the administrator reopens the four orders";
  for (const char* field : {"订单号", "客户", kPrice, kRemarks, kLines})
    EXPECT_NE(orders->FindField(U(field)), nullptr) << field;
  EXPECT_EQ(orders->FindField(U("订单号"))->GetCellText(0, 0), U(kBarredNumbers[0]));
}

TEST_P(WriteRightsTest, ASelectFillDeletesNoRowAndWritesNoReadOnlyColumnAndAFilterFillLeavesProductsAlone) {
  const std::string products = Stored(Table(kProducts));
  const std::vector<std::string> prices = ColumnTexts(kPrice);
  // Emptying the orders first, which he may not delete rows of.
  RefreshQuantity("DSELECTFILL(\"客户\",\"姓名\",\"客户\")");
  EXPECT_EQ(Told(Refusal(33867)), 1);
  EXPECT_EQ(ColumnTexts("订单号"), (std::vector<std::string>{"D0002", "D0004"})) << "his orders stay";
  // Appending prices into the column he may only read.
  m_calls = m_sink.m_calls.size();
  // (an odd count of arguments: the last, a number, is the append flag)
  RefreshQuantity("DSELECTFILL(\"产品\",\"单价\",\"单价\",\"编号\",1)");
  EXPECT_EQ(Told(Refusal(34355)), 1);
  EXPECT_EQ(ColumnTexts("订单号"), (std::vector<std::string>{"D0002", "D0004"})) << "no order appended";
  EXPECT_EQ(ColumnTexts(kPrice), prices);
  // A view and filter of 产品, which he may not modify.
  m_calls = m_sink.m_calls.size();
  RefreshQuantity("DFILTERFILL(\"产品\",\"[编号]==\\\"P01\\\"\",\"\")");
  EXPECT_EQ(Told(Refusal(34355)), 1);
  EXPECT_EQ(Stored(Table(kProducts)), products) << "no row of 产品 filtered out";
  Check("刷新列 DSELECTFILL");
  SaveAndReopenAsAdministrator();
  EXPECT_EQ(Table(kOrders)->GetRowCount(TRUE), 4);
  EXPECT_EQ(Stored(Table(kProducts)), products);
}

TEST_P(WriteRightsTest, TheSubTableWindowFollowsIntoHisOwnOrdersAndWritesNoReadOnlyColumn) {
  m_sink.QueueAnswer(IDYES);  // the column formula, not the cell's
  OpenLines(1, {{CSubTableDlg::IDD, [](QDialog* dialog) {
                   // The formula dialog the window opens is answered by a closer of its own:
                   // the one answering the window waits for this answer to end.
                   CModalCloser inner([](QWidget* modal) {
                     auto* builder = qobject_cast<QDialog*>(modal);
                     if (builder == nullptr || modal->objectName().toUInt() != CFormulaBuilderDlg::IDD) return;
                     SetText(builder, CFormulaBuilderDlg::kFormulaEdit, QStringLiteral("\"新\""));
                     Ok(builder);
                   });
                   InLines(dialog, "品名", kColumnFormula);
                   InLines(dialog, kLineQuantity, kColumnFormula);
                   dialog->accept();
                 }}});
  EXPECT_EQ(Told(Refusal(34355)), 1) << "the column he may only read";
  const struct {
    int row;
    bool follows;
  } rows[] = {{0, false}, {1, true}, {2, false}, {3, true}};
  auto check = [&](const char* when) {
    for (const auto& r : rows) {
      COTableDef* lines = LineTable(r.row);
      ASSERT_NE(lines, nullptr) << when << r.row;
      EXPECT_EQ(lines->FindField(U("品名"))->GetFormula(), r.follows ? U("\"新\"") : CString())
          << when << ": the order in row " << r.row;
      EXPECT_EQ(lines->FindField(U(kLineQuantity))->GetFormula(), CString()) << when << r.row;
    }
  };
  check("in his session");
  Check("格中表");
  SaveAndReopenAsAdministrator();
  check("reopened");
}

TEST_P(WriteRightsTest, AFormulaTypedIntoTheDesignBoxReadsNoHiddenColumnAndLandsOnNoReadOnlyColumn) {
  const std::vector<std::string> prices = ColumnTexts(kPrice);
  auto type = [](QDialog* dialog, const char* field, const char* formula) {
    auto* list = dialog->findChild<QListWidget*>(QString::number(CTableDesignDlg::kFieldList));
    const QList<QListWidgetItem*> found = list->findItems(QString::fromUtf8(field), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << field;
    list->setCurrentItem(found.front());
    // Typed: the box tells the dialog of each edit.
    auto* box = dialog->findChild<QLineEdit*>(QString::number(CTableDesignDlg::kFormula));
    box->setText(QString::fromUtf8(formula));
    Q_EMIT box->textEdited(box->text());
  };
  Run(kDesignTable, {{CTableDesignDlg::IDD, [&type](QDialog* dialog) {
                        type(dialog, kPrice, "[数量]*2");
                        type(dialog, "客户", "[内部备注]");
                        Ok(dialog);
                      }}});
  EXPECT_EQ(Told(Refusal(34355)), 1) << "the column he may only read";
  // A column formula's results go into every row of 订单, the ones barred to him too.
  EXPECT_EQ(Told(Refusal(34007)), 1) << "a column of a table with rows barred to him";
  for (const char* field : {kPrice, "客户"})
    EXPECT_EQ(Orders()->FindField(U(field))->GetFormula(), CString()) << field;
  EXPECT_EQ(ColumnTexts(kPrice), prices);
  Check("设计数据表");
  SaveAndReopenAsAdministrator();
  COTableDef* orders = Table(kOrders);
  for (const char* field : {kPrice, "客户"}) EXPECT_EQ(orders->FindField(U(field))->GetFormula(), CString()) << field;
  EXPECT_EQ(orders->FindField(U(kPrice))->GetCellText(1, 0), U("86"));
}

TEST_P(WriteRightsTest, AnExportedDocumentKeepsNoHiddenCellFormulaAndTheRefreshFormulasASaveKeeps) {
  ExportEveryTable();
  ASSERT_EQ(m_files, 1) << "the new document is written";
  Check("导出青格舟文件");
  QDirIterator files(m_exports, QDir::Files);
  ASSERT_TRUE(files.hasNext());
  CDocumentData exported;
  DocumentLoadOptions login;
  login.trySilentLogin = true;
  LoadDocumentFile(FromQString(files.next()), exported, login);
  COTableDef* orders = exported.GetDatabase()->FindTable(U(kOrders));
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(orders->FindField(U(kRemarks)), nullptr);
  for (int row = 0; row < orders->GetRowCount(TRUE); ++row)
    EXPECT_EQ(orders->PeekRowInfo(row)->GetCellFormulas().GetCount(), 0) << row;
  EXPECT_EQ(orders->FindField(U("数量"))->m_refreshFormulas, CStringArray{U(kQuantityRefresh)});
  EXPECT_TRUE(orders->FindField(U("客户"))->m_refreshFormulas.empty()) << "it names the hidden column";
}

// A name of the hidden remark built while the formula runs: joined, cut from a text, or
// the result of another built-in.
const char* const kComputedNames[] = {
    "CELL(ROW,\"内部\"+\"备注\")",
    "CELL(ROW,MID(\"#内部备注#\",1,4))",
    "CELL(ROW,CONCATENATE(\"内部\",\"备注\"))",
};

TEST_P(WriteRightsTest, AColumnFormulaDefaultOrRuleTakesNoHiddenColumnByAComputedName) {
  const std::vector<std::string> quantities = ColumnTexts("数量");
  for (const char* formula : kComputedNames) {
    FocusColumn("产品编号");
    StoreFormula(kColumnFormula, formula);
    FocusColumn("数量");
    StoreFormula(ID_DEFAULT_DATA, formula);
    StoreFormula(ID_VALIDATION_FORMULA, (std::string(formula) + "==\"藏注二\"").c_str());
  }
  EXPECT_EQ(Told(LoadResString(59394) + "\nCELL"), 6) << "each default and rule is refused";
  EXPECT_EQ(Told(Refusal(34007)), 3) << "each column formula, of a table with rows barred to him";
  COTableDef* orders = Orders();
  EXPECT_EQ(orders->FindField(U("产品编号"))->GetFormula(), CString());
  EXPECT_EQ(orders->FindField(U("数量"))->GetDefaultData(), CString());
  EXPECT_EQ(orders->FindField(U("数量"))->m_validationFormula, CString());
  EXPECT_EQ(ColumnTexts("数量"), quantities);
  Check("计算公式");
  // A name he writes as it is still passes, and so does a computed one the administrator
  // stores.
  FocusColumn("数量");
  StoreFormula(ID_DEFAULT_DATA, "CELL(ROW,\"数量\")+1");
  EXPECT_EQ(orders->FindField(U("数量"))->GetDefaultData(), U("CELL(ROW,\"数量\")+1"));
  SaveAndReopenAsAdministrator();
  orders = Orders();
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(orders->FindField(U("产品编号"))->GetFormula(), CString());
  FocusColumn("订单号");
  StoreFormula(kColumnFormula, kComputedNames[0]);
  EXPECT_EQ(orders->FindField(U("订单号"))->GetFormula(), U(kComputedNames[0]));
  EXPECT_EQ(orders->FindField(U("订单号"))->GetCellText(3, 0), U("藏注四"));
}

TEST_P(WriteRightsTest, ACellFormulaFollowsNoRelationFromABarredOrder) {
  // Row 2 is the barred 秘单三 of product P03 (竹制茶盘); row 3 his own D0004 of P01.
  const struct {
    const char* formula;
    bool his;  // the product of his own order, shown; else none
  } cases[] = {
      {"CELL(GETRELATIONROW(\"产品\",2),\"名称\",\"产品\")", false},
      {"CELL(GETRELATIONROW(\"产品\",3),\"名称\",\"产品\")", true},
  };
  for (const auto& c : cases) {
    FocusCell(0, "订单号");
    StoreFormula(ID_CELL_FORMULA, c.formula);
    COField* number = Orders()->FindField(U("订单号"));
    EXPECT_EQ(number->GetCellFormula(1), U(c.formula));
    const CString shown = number->GetCellText(1, 0);
    EXPECT_NE(shown, U("竹制茶盘")) << c.formula;
    EXPECT_EQ(shown == U("白瓷茶杯"), c.his) << c.formula << ": " << shown.ToUtf8();
  }
  FocusCell(0, "订单号");
  StoreFormula(ID_CELL_FORMULA, "");
  Check("单元格公式");
}

TEST_P(WriteRightsTest, UndoingAPasteOverTheReadOnlyColumnRestoresWhatThePasteChanged) {
  const std::vector<std::string> prices = ColumnTexts(kPrice);
  const std::vector<std::string> quantities = ColumnTexts("数量");
  FocusCell(0, "数量", kPrice);
  QApplication::clipboard()->setText(QStringLiteral("7\t99"));
  Frame()->SendCommand(ID_EDIT_PASTE);
  ProcessEvents();
  EXPECT_EQ(ColumnTexts("数量").front(), "7");
  EXPECT_EQ(ColumnTexts(kPrice), prices) << "the read-only price is kept";
  const std::size_t before = m_sink.m_calls.size();
  Frame()->SendCommand(ID_EDIT_UNDO);
  ProcessEvents();
  for (std::size_t i = before; i < m_sink.m_calls.size(); ++i)
    ADD_FAILURE() << "the undo says " << m_sink.m_calls[i].text.ToUtf8();
  EXPECT_EQ(ColumnTexts("数量"), quantities);
  EXPECT_EQ(ColumnTexts(kPrice), prices);
  Check("粘贴后撤消");
}

TEST_P(WriteRightsTest, AReportsPrintRangeCountsHisRecords) {
  QString offered;
  Run(ID_PRINT_RECORD_REPORT, {{CPrintRangeDlg::IDD, [&offered](QDialog* dialog) {
                                  offered = DialogItem<QLineEdit>(dialog, CPrintRangeDlg::kToEdit)->text();
                                  DialogItem<QRadioButton>(dialog, CPrintRangeDlg::kFromTo)->click();
                                  SetText(dialog, CPrintRangeDlg::kFromEdit, QStringLiteral("1"));
                                  SetText(dialog, CPrintRangeDlg::kToEdit, QStringLiteral("1"));
                                  Ok(dialog);
                                }}});
  EXPECT_EQ(offered, QStringLiteral("1")) << "his two records, from 0";
  ASSERT_EQ(m_files, 1);
  QDirIterator files(m_exports, QDir::Files);
  ASSERT_TRUE(files.hasNext());
  // The reader is found on the path the program was not given.
  const QByteArray programPath = qgetenv("PATH");
  qputenv("PATH", m_savedPath);
  const QString printed = QString::fromUtf8(FileText(files.next()));
  qputenv("PATH", programPath);
  EXPECT_TRUE(printed.contains(QStringLiteral("D0004"))) << "his second record: " << printed.toStdString();
  EXPECT_FALSE(printed.contains(QStringLiteral("D0002"))) << printed.toStdString();
  Check("报表打印");
}

INSTANTIATE_TEST_SUITE_P(Kinds, WriteRightsTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param == Kind::archive ? "archive" : "database");
                         });

}  // namespace
}  // namespace write_rights
