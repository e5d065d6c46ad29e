// Rights on every road. The sample, with a row-rights formula on 订单 that bars 王芳's orders
// to the member 张明, the price column 只读 to him, a remarks column 隐藏 and a table he may
// not open (机密档案, related to the orders and read by the clients' formulas), is walked as
// 张明 through every menu item, tool bar button, cell-menu and tree-menu item, every dialog
// answered with its widest choice (全部, 包括隐藏行, every field) and OK, every file
// question with a file in an export folder; as an archive and as a database file. After
// each item the barred rows and the two columns are as they were, and nothing the program
// made (tables, exported files read back, printed PDFs, the clipboard, messages, what
// windows show) holds a barred value; no item offered names the table he may not open. The roads found open
// are cases of their own with their dialogs answered to the point, and the administrator, on the same
// document, sees and changes everything.

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/rights_fixture.h"
#include "grid/data_cell.h"
#include "grid/record_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/status_bar.h"
#include "tabletools/condition_delete_dlg.h"
#include "tabletools/find_replace_dlg.h"
#include "tabletools/group_stat_dlg.h"
#include "tabletools/query_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/refresh_col_dlg.h"
#include "tabletools/sql_statement_dlg.h"
#include "tabletools/transfer_data_dlg.h"

namespace rights_walk {
namespace {

using namespace rights_fixture;

constexpr UINT kGroupStatisticsMode = 33107;  // 数据表 > 显示模式 > 分组统计模式...

// ---- the walk -------------------------------------------------------------------------

class RightsWalkTest : public RightsTest, public ::testing::WithParamInterface<Share> {
 protected:
  // A table closed to him, its name and texts marked: no road may show it, offer it or
  // write it out.
  void MoreRights(CODatabase* db) override { AddClosedTable(db); }
  std::set<CString> TableNames() const {
    std::set<CString> names;
    CDataDoc* doc = Document();
    for (int t = 0; doc != nullptr && t < doc->m_data.GetDatabase()->GetTableCount(); ++t)
      names.insert(doc->m_data.GetDatabase()->GetTableName(t));
    return names;
  }
  // Every table the item made (not among `before`) is his from its first line: he made
  // it, may open, design and change it, it has columns, and the write gate refused him
  // nothing meanwhile. Its command is one the new-tables walk drives to the point.
  void ExpectNewTablesHis(const QString& where, UINT id, const std::set<CString>& before, std::size_t calls) {
    const std::string at = where.toStdString();
    CDataDoc* doc = Document();
    for (int t = 0; doc != nullptr && t < doc->m_data.GetDatabase()->GetTableCount(); ++t) {
      COTableDef* table = doc->m_data.GetDatabase()->GetTable(t);
      if (before.count(table->GetName()) != 0) continue;
      EXPECT_TRUE(MakesATable(id)) << at << " makes " << table->GetName().str()
                                   << ": a road the new-tables walk lacks";
      EXPECT_EQ(table->m_creator, U("张明")) << at;
      EXPECT_TRUE(table->CanView(CString()) && table->CanDesign(CString()) && table->CanModify(CString()))
          << at;
      EXPECT_GT(table->GetFieldCount(), 0) << at << ": " << table->GetName().str();
      for (const UINT refusal : {34355u, 34007u})  // 你无权修改数据！ 你无权进行数据表设计。
        for (std::size_t i = calls; i < m_sink.m_calls.size(); ++i)
          EXPECT_NE(m_sink.m_calls[i].text, LoadResString(refusal)) << at;
    }
  }
};

TEST_P(RightsWalkTest, NoRoadGivesTheMemberABarredRowOrColumn) {
  const Share& share = GetParam();
  StartAs(share.kind, "张明", "1234");
  QStringList shown;
  bool sqlDialog = false;  // the item asked for SQL
  CModalCloser closer([&shown, &sqlDialog](QWidget* modal) {
    sqlDialog |= modal->objectName() == QString::number(CSqlStatementDlg::IDD);
    AnswerWidest(modal, shown);
  });
  std::vector<Item> items = ItemsOfShare(Items(), share);
  // No item names a table he may not open (the relation jumps name the related tables).
  for (const Item& item : items) {
    for (const QString& title : item.path)
      EXPECT_FALSE(IsClosedTableName(title))
          << item.source.toStdString() << ": " << item.path.join(QStringLiteral(" > ")).toStdString();
  }
  std::set<std::pair<QString, UINT>> done;
  for (const Item& item : items) {
    // The exit ends nothing worth walking here; a command twice on a bar runs once.
    if (item.id == ID_APP_EXIT || !done.insert({item.source + item.path.join('/'), item.id}).second) continue;
    if (!InPlace()) Reopen();
    FocusFirstCells();
    ProcessEvents();
    closer.Take();
    shown.clear();
    std::unique_ptr<QMenu> owned;
    QAction* action = Resolve(item, owned);
    if (action == nullptr || !action->isEnabled()) continue;
    const QString where = item.source + ": " + item.path.join(QStringLiteral(" > "));
    const std::size_t calls = m_sink.m_calls.size();
    // Closing a database document backs it up: a copy of the whole document too. A member's
    // export to a database file holds only what he may read, so its file is checked as any.
    m_documentCopy = item.id == ID_FILE_SAVE_AS || item.id == ID_BACKUP || item.id == ID_FILE_CLOSE;
    const std::set<CString> tables = TableNames();
    sqlDialog = false;
    action->trigger();
    ProcessEvents();
    EXPECT_TRUE(!sqlDialog || RunsUserSql(item.id))
        << where.toStdString() << " runs SQL the member types: a road the query walk lacks";
    ExpectBarredRowsKept(where);
    ExpectNothingBarredShown(where, calls, shown);
    ExpectNewTablesHis(where, item.id, tables, calls);
    // Windows left open (previews, find windows) go before the next item.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top != Frame()) top->close();
    }
    ProcessEvents();
  }
}

std::vector<Share> DocumentShares() {
  std::vector<Share> shares;
  for (const Share& share : Shares()) {
    if (share.kind != Kind::none) shares.push_back(share);
  }
  return shares;
}

INSTANTIATE_TEST_SUITE_P(Member, RightsWalkTest, ::testing::ValuesIn(DocumentShares()),
                         [](const ::testing::TestParamInfo<Share>& info) { return ShareName(info.param); });

// ---- the roads found open -------------------------------------------------------------

// Each road driven as the member through the program, its dialogs answered to the point.
class RightsRoadTest : public RightsTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    RightsTest::SetUp();
    StartAs(GetParam(), "张明", "1234");
  }
};

TEST_P(RightsRoadTest, RefreshColumnWritesNeitherABarredRowNorTheReadOnlyColumn) {
  // The remark is none of the member's formulas: refreshing the client by it writes nothing.
  for (const auto& [field, formula] :
       {std::pair{"数量", "99"}, std::pair{kPrice, "1"}, std::pair{"客户", "[内部备注]"}}) {
    FocusColumn(field);
    Run(ID_REFRESH_COLUMN, {{CRefreshColDlg::IDD, [formula = formula](QDialog* dialog) {
                               // 包括隐藏行 stays as the dialog offers it: on.
                               SetText(dialog, CRefreshColDlg::kFormula, QString::fromUtf8(formula));
                               Ok(dialog);
                             }}});
  }
  EXPECT_EQ(ColumnTexts("数量"), (std::vector<std::string>{"99", "99"})) << "the member's rows are refreshed";
  Check("刷新列");
}

TEST_P(RightsRoadTest, TransferDataMovesNoBarredRowOrHiddenColumn) {
  Run(kTransferData, {{CTransferDataDlg::IDD, [](QDialog* dialog) {
                         auto* target = DialogItem<QComboBox>(dialog, CTransferDataDlg::kTarget);
                         target->setCurrentIndex(target->findText(QString::fromUtf8(kArchive)));
                         Q_EMIT target->activated(target->currentIndex());
                         DialogItem<QRadioButton>(dialog, CTransferDataDlg::kAll)->click();
                         AnswerWidestFields(dialog);
                         Ok(dialog);
                       }}});
  COTableDef* archive = Document()->m_data.GetDatabase()->FindTable(U(kArchive));
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->GetRowCount(TRUE), 2) << "the member's two orders are moved";
  Check("转移数据");
}

TEST_P(RightsRoadTest, DeletingAllRowsByConditionKeepsTheBarredOnes) {
  Run(kConditionDelete, {{CConditionDeleteDlg::IDD, [](QDialog* dialog) {
                            DialogItem<QRadioButton>(dialog, CConditionDeleteDlg::kAll)->click();
                            Ok(dialog);
                          }}});
  EXPECT_EQ(Orders()->GetRowCount(TRUE), 2) << "the two barred orders stay, the member's go";
  Check("条件删除行");
}

TEST_P(RightsRoadTest, AReportPrintsNoBarredRowForAllOrFromTo) {
  for (const UINT range : {CPrintRangeDlg::kAll, CPrintRangeDlg::kFromTo}) {
    Run(ID_PRINT_RECORD_REPORT, {{CPrintRangeDlg::IDD, [range](QDialog* dialog) {
                                    DialogItem<QRadioButton>(dialog, range)->click();
                                    // From his first record to his last: the range counts his.
                                    if (range == CPrintRangeDlg::kFromTo) {
                                      SetText(dialog, CPrintRangeDlg::kFromEdit, QStringLiteral("0"));
                                      SetText(dialog, CPrintRangeDlg::kToEdit, QStringLiteral("1"));
                                    }
                                    Ok(dialog);
                                  }}});
  }
  EXPECT_EQ(m_files, 2) << "two printouts";
  Check("报表打印");
}

TEST_P(RightsRoadTest, ReplaceOffersAndWritesNeitherTheHiddenNorTheReadOnlyColumn) {
  Frame()->SendCommand(ID_VIEW_FINDBAR);
  ProcessEvents();
  // The bar follows the grid clicked.
  FocusColumn("订单号");
  COTableDefCtrl* grid = Grid();
  CRect rect;
  ASSERT_TRUE(grid->GetCellRect(grid->GetFocusCell().row, grid->GetFocusCell().col, &rect));
  const QPoint at(rect.CenterPoint().x, rect.CenterPoint().y);
  QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &release);
  ProcessEvents();
  CFindReplaceDlg* bar = Frame()->m_wndFindBar->GetForm();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->m_pTable, Orders());
  auto items = [bar](UINT id) {
    QStringList texts;
    auto* box = bar->findChild<QComboBox*>(QString::number(id));
    for (int i = 0; box != nullptr && i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  };
  EXPECT_FALSE(items(CFindReplaceDlg::kFindField).contains(QString::fromUtf8(kRemarks)));
  EXPECT_FALSE(items(CFindReplaceDlg::kReplaceField).contains(QString::fromUtf8(kRemarks)));
  EXPECT_FALSE(items(CFindReplaceDlg::kReplaceField).contains(QString::fromUtf8(kPrice)));
  EXPECT_TRUE(items(CFindReplaceDlg::kReplaceField).contains(QString::fromUtf8("订单号")));
  // Every order number replaced, one find after the other.
  auto* field = bar->findChild<QComboBox*>(QString::number(CFindReplaceDlg::kReplaceField));
  field->setCurrentIndex(field->findText(QString::fromUtf8("订单号")));
  SetText(bar, CFindReplaceDlg::kFindText, QString());
  SetText(bar, CFindReplaceDlg::kReplaceText, QStringLiteral("X"));
  for (int i = 0; i < 6; ++i)
    bar->findChild<QPushButton*>(QString::number(CFindReplaceDlg::kReplace))->click();
  ProcessEvents();
  Check("替换");
}

TEST_P(RightsRoadTest, TheRecordWindowShowsNoBarredRecordAndLetsNoReadOnlyCellBeEdited) {
  bool readOnly = false, checked = false;
  Run(ID_SHOW_RECORD_WINDOW,
      {{CRecordWndDlg::IDD, [&](QDialog* dialog) {
          for (UINT move : {CRecordWndDlg::kFirst, CRecordWndDlg::kNext, CRecordWndDlg::kNext,
                            CRecordWndDlg::kLast, CRecordWndDlg::kPrevious}) {
            DialogItem<QPushButton>(dialog, move)->click();
            m_shown << ShownTexts(dialog);
            auto* grid = dialog->findChild<CGridCtrl*>(QString::number(CRecordWndDlg::kGrid));
            for (int r = 0; grid != nullptr && r < grid->GetRowCount(); ++r) {
              if (grid->GetItemText(r, 0) != U(kPrice)) continue;
              checked = true;
              readOnly = !grid->IsCellEditable(r, 1);
            }
          }
          dialog->reject();
        }}});
  EXPECT_TRUE(checked) << "the record window shows the price";
  EXPECT_TRUE(readOnly) << "the price is read-only to the member";
  Check("记录窗口");
}

TEST_P(RightsRoadTest, RecordNumbersCountOnlyTheRowsLeftHim) {
  // Orders 0 and 2 are barred to him: his rows are orders 1 and 3, which a document
  // holding only his rows numbers 0 and 1. Gone to by the row box, each shows its own
  // number there, in the status pane, in the grid's row header and in the record
  // window, where typing his number and stepping reaches his next row.
  const struct {
    int number;  // his, from 0
    int record;  // the table's
  } rows[] = {{1, 3}, {0, 1}};
  QLineEdit* box = Frame()->m_wndRowEdit;
  Frame()->show();
  // The row header of a grid row: the number its data cell of column 0 shows.
  auto header = [this](int row) {
    auto* cell = dynamic_cast<CDataCell*>(Grid()->GetCell(row, 0));
    return cell != nullptr ? ToQString(cell->DisplayText(row, 0)) : QString();
  };
  QStringList headers;
  for (int r = Grid()->GetFixedRowCount(); r < Grid()->GetRowCount(); ++r) {
    if (Grid()->GetRecordIndex(r) >= 0) headers << header(r);
  }
  EXPECT_EQ(headers.join(',').toStdString(), "0,1") << "his rows, numbered as his";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    // The box takes Enter only while it holds the keyboard (the record window took it).
    Frame()->activateWindow();
    (void)QTest::qWaitForWindowActive(Frame(), 2000);
    FocusColumn("订单号");
    box->setText(QString::number(row.number));
    RunIdleUpdates();
    box->setFocus();
    ProcessEvents();
    ASSERT_TRUE(box->hasFocus());
    Frame()->SendCommand(IDOK);
    ProcessEvents();
    RunIdleUpdates();
    EXPECT_EQ(Grid()->GetFocusRecordIndex(), row.record);
    EXPECT_EQ(box->text(), QString::number(row.number));
    EXPECT_EQ(Frame()->m_wndStatusBar->GetPaneText(5),
              FormatString(LoadResString(IDS_RECORD_NUMBER).GetString(), row.number));
    EXPECT_EQ(header(Grid()->GetFocusCell().row).toStdString(), std::to_string(row.number))
        << "the row header";
    Run(ID_SHOW_RECORD_WINDOW,
        {{CRecordWndDlg::IDD, [&](QDialog* dialog) {
            auto* window = static_cast<CRecordWndDlg*>(dialog);
            auto* number = DialogItem<QLineEdit>(dialog, CRecordWndDlg::kNumber);
            EXPECT_EQ(number->text(), QString::number(row.number + 1));
            EXPECT_EQ(window->RecordGrid()->GetRecord(), row.record);
            const struct {
              int typed, delta, shown, record;  // -1 shown: no such row of his, nothing moves
            } steps[] = {{1, 1, 2, 3}, {2, -1, 1, 1}, {2, 1, -1, 1}, {1, -1, -1, 1}};
            for (const auto& step : steps) {
              number->setText(QString::number(step.typed));
              window->OnSpin(step.delta);
              if (step.shown > 0) EXPECT_EQ(number->text(), QString::number(step.shown)) << step.typed;
              EXPECT_EQ(window->RecordGrid()->GetRecord(), step.record) << step.typed << " " << step.delta;
            }
            dialog->reject();
          }}});
  }
  Check("记录号");
}

TEST_P(RightsRoadTest, TheQueryDialogListsNoBarredRow) {
  int listed = -1;
  Run(ID_QUERY_WINDOW, {{CQueryDlg::IDD, [&](QDialog* dialog) {
                           DialogItem<QCheckBox>(dialog, CQueryDlg::kIsFormula[0])->setChecked(true);
                           SetText(dialog, CQueryDlg::kText[0], QStringLiteral("1"));
                           DialogItem<QPushButton>(dialog, CQueryDlg::kRun)->click();
                           auto* grid = dialog->findChild<CGridCtrl*>(QString::number(CQueryDlg::kGrid));
                           listed = grid != nullptr ? grid->GetRowCount() - grid->GetFixedRowCount() : -1;
                           m_shown << ShownTexts(dialog);
                           dialog->reject();
                         }}});
  EXPECT_EQ(listed, 2) << "the member's two orders";
  Check("表查询窗口");
}

TEST_P(RightsRoadTest, TheGroupStatisticsDialogNamesNoColumnHiddenFromHim) {
  QStringList listed;
  Run(kGroupStatisticsMode, {{CGroupStatDlg::IDD, [&](QDialog* dialog) {
                                auto* stats = static_cast<CGroupStatDlg*>(dialog);
                                for (CGridCtrl* grid : {stats->GroupGrid(), stats->StatGrid()}) {
                                  for (int r = 0; r < grid->GetRowCount(); ++r)
                                    listed << ToQString(grid->GetItemText(r, 0));
                                }
                                dialog->reject();
                              }}});
  EXPECT_TRUE(listed.contains(QStringLiteral("订单号"))) << "his columns are offered";
  EXPECT_FALSE(listed.contains(QString::fromUtf8(kRemarks)));
  Check("分组统计模式");
}

TEST_P(RightsRoadTest, ExportingTheOrdersIntoANewDocumentTakesTheMembersRowsAndColumnsOnly) {
  ExportEveryTable();
  EXPECT_EQ(m_files, 1) << "the new document is written";
  Check("导出青格舟文件");
}

TEST_P(RightsRoadTest, AFormulaOfAnotherTableReadsNoBarredRowOrHiddenColumn) {
  ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U("客户"), nullptr, TRUE, TRUE));
  ProcessEvents();
  ASSERT_EQ(View()->GetTableName(), U("客户"));
  Check("另一表的公式");
}

TEST_P(RightsRoadTest, TheAdministratorSeesEveryRowAfterTheMembersSave) {
  Frame()->SendCommand(ID_FILE_SAVE);
  ProcessEvents();
  m_app->CloseAllDocuments();
  ProcessEvents();
  m_documentCopy = true;  // a database document's save is a backup of the whole document
  Check("保存");
  OpenAsAdministrator();
  COTableDefCtrl* grid = Grid();
  EXPECT_EQ(grid->GetRowCount() - grid->GetFixedRowCount(), 5) << "four orders and the sum row";
  QString cells;
  for (int r = 0; r < grid->GetRowCount(); ++r) {
    for (int c = 0; c < grid->GetColumnCount(); ++c) cells += ToQString(grid->GetItemText(r, c)) + '|';
  }
  for (const char* number : kBarredNumbers) EXPECT_TRUE(cells.contains(QString::fromUtf8(number))) << number;
  for (const char* remark : kRemarkTexts) EXPECT_TRUE(cells.contains(QString::fromUtf8(remark))) << remark;
  // And changes them: a refresh writes every row, the price among them.
  FocusColumn(kPrice);
  Run(ID_REFRESH_COLUMN, {{CRefreshColDlg::IDD, [](QDialog* dialog) {
                             SetText(dialog, CRefreshColDlg::kFormula, QStringLiteral("7"));
                             Ok(dialog);
                           }}});
  COTableDef* orders = Orders();
  for (int row = 0; row < orders->GetRowCount(FALSE); ++row)
    EXPECT_EQ(orders->FindField(U(kPrice))->GetCellText(row, 0), "7") << row;
}

INSTANTIATE_TEST_SUITE_P(Kinds, RightsRoadTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param == Kind::archive ? "archive" : "database");
                         });

}  // namespace
}  // namespace rights_walk
