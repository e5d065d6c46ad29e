// The table window's summarising and query commands end to end through their command
// ids: the group statistics table, the pivot table, group display in the group bar, the
// query window, the record window's columns, the formula commands' right and the
// row-number box; and the progress window's Cancel for group statistics, the pivot and
// a set operation.

#include <QLineEdit>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItem>

#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/group_view.h"
#include "app/main_frame.h"
#include "app/tab_sizing_bar.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "formula/builder/formula_builder_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/field_value.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/group_stat_dlg.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/one_dim_stat_dlg.h"
#include "tabletools/pivot_table_dlg.h"
#include "tabletools/query_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/two_table_dlg.h"
#include "tableview/table_view_ids.h"

namespace {

// Command id that the row-number test sends by hand. 1 is also the value of IDOK, so an OK from
// elsewhere arrives under the same number, and the id alone cannot show that Enter came from the
// row-number box.
constexpr UINT kRowNumberEnter = 1;

// Region, Kind, Amount: four sales out of order.
std::unique_ptr<COTableDef> SalesTable() {
  auto table = std::make_unique<COTableDef>("Sales");
  table->AddField("Region", kFieldText, TRUE);
  table->AddField("Kind", kFieldText, TRUE);
  table->AddField("Amount", kFieldDouble, TRUE);
  const struct {
    const char* region;
    const char* kind;
    double amount;
  } rows[] = {{"North", "A", 10}, {"South", "B", 20}, {"North", "B", 30}, {"East", "A", 5}};
  // AppendRow comes first in each pass because the setters address a cell by row index. The table
  // starts empty, so the row just appended is row r. Rows stay in listed order, which the sorting
  // tests rely on: North, South, North, East.
  for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
    table->AppendRow(-1);
    table->SetCellText("Region", r, rows[r].region, 0);
    table->SetCellText("Kind", r, rows[r].kind, 0);
    table->SetCellDouble("Amount", r, rows[r].amount, 0);
  }
  return table;
}

// Fixture that starts the application on a freshly written document for each test, with "Sales"
// shown and "Long" beside it. A test first registers a handler for the dialog it expects, then
// sends the command, then processes events and checks the result. The handler has to be in place
// beforehand, because the dialog opens and closes inside SendCommand.
class TableQueryTest : public AppTest {
 protected:
  void SetUp() override {
    SkipFirstRun();
    m_path = Scratch("sales.odb");
    // The document is written to disk before Start, which gets its path as an argument, so every
    // test works on a document that was loaded from a file rather than built in memory.
    WriteDocument(m_path, Tables(SalesTable(), MakeTable("Long", 20)));
    ASSERT_TRUE(Start({ToQString(m_path)}));
    m_frame = m_app->GetMainFrame();
    ASSERT_NE(m_frame->GetActiveChildFrame(), nullptr);
    m_frame->GetActiveChildFrame()->showMaximized();
    // Selecting the tree entry is what brings the table into the view; the events have to run
    // before the table name is checked.
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Sales", nullptr, TRUE, TRUE));
    ProcessEvents();
    ASSERT_EQ(View()->GetTableName(), "Sales");
  }
  // The accessors look everything up again on each call. A command may switch the view to a new
  // table, and the reopening test replaces the whole document, so a stored pointer could go stale.
  // They don't check for null and need an active data view.
  CDataView* View() const { return m_frame->GetActiveDataView(); }
  COTableDefCtrl* Grid() const { return View()->GetGrid(); }
  CDataDoc* Doc() const { return View()->GetDataDoc(); }
  CODatabase* Db() const { return Doc()->GetDatabase(); }
  COTableDef* Sales() const { return Db()->FindTable("Sales"); }
  CString SelectedTreeText() const {
    QTreeWidgetItem* item = m_frame->m_pTableTree->currentItem();
    return item != nullptr ? FromQString(item->text(0)) : CString();
  }
  // Counts the messages recorded so far whose text equals the string resource exactly, so a
  // message with a name formatted into it would not match. The count runs on until m_sink is
  // cleared.
  int TimesAsked(UINT id) const {
    int count = 0;
    for (const CString& message : m_sink.Messages()) count += message == LoadResString(id) ? 1 : 0;
    return count;
  }
  // Reads a column as text, so sums are compared as "40" and not as doubles. A null table gives an
  // empty list, which fails the comparison instead of crashing.
  static std::vector<CString> Column(COTableDef* table, const char* field) {
    std::vector<CString> texts;
    for (int r = 0; table != nullptr && r < table->GetRowCount(FALSE); ++r) {
      CString text;
      table->GetCellText(field, r, &text, 0);
      texts.push_back(text);
    }
    return texts;
  }
  // Answers the next group statistics dialog with OK and these lists.
  static void AnswerGroupStat(CStringArray stats, int sortMode) {
    // The list and the sort mode are captured by value: this function has returned by the time the
    // dialog opens, so references to its parameters would dangle.
    WhenDialogShows(CGroupStatDlg::IDD, [stats, sortMode](QDialog* shown) {
      auto* dlg = dynamic_cast<CGroupStatDlg*>(shown);
      ASSERT_NE(dlg, nullptr);
      dlg->m_groupFields = {"Region"};
      dlg->m_dateUnits = {0};
      dlg->m_statFields = stats;
      // One "SUM" for each statistic field keeps the two lists the same length; with no statistic
      // fields both are empty, the case that only sorts.
      dlg->m_statKeywords = CStringArray(stats.size(), "SUM");
      dlg->m_nSortMode = sortMode;
      dlg->EndDialog(IDOK);
    });
  }
  // Answers the next pivot dialog with OK: Region by Kind, summing Amount.
  static void AnswerPivot() {
    WhenDialogShows(CPivotTableDlg::IDD, [](QDialog* shown) {
      auto* dlg = dynamic_cast<CPivotTableDlg*>(shown);
      ASSERT_NE(dlg, nullptr);
      dlg->m_rowField = "Region";
      dlg->m_columnField = "Kind";
      dlg->m_valueField = "Amount";
      dlg->EndDialog(IDOK);
    });
  }
  // Sends `command` with the Cancel button of its progress window pressed as soon as
  // the run asks; whether the command was handled.
  bool SendCancelled(UINT command) {
    // SendCommand doesn't return until the run is over, so the press has to come from a timer that
    // fires while the run handles events. Until the progress window exists, findChildren returns
    // an empty list and the tick does nothing; the next tick looks again.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [this] {
      for (auto* progress : View()->findChildren<QProgressDialog*>("LongOperation")) progress->cancel();
    });
    cancel.start(0);
    const bool handled = m_frame->SendCommand(command);
    cancel.stop();
    ProcessEvents();
    return handled;
  }

  CString m_path;
  CMainFrame* m_frame = nullptr;
};

TEST_F(TableQueryTest, GroupStatisticsAndAPivotBecomeTablesFiledShownAndKeptThroughSaveAndReopen) {
  // The name the command gives its result: string 34055 with the source table's name put in. The
  // second run on Sales produces the same name, which is why it meets the prompt.
  const CString groupName = FormatString(LoadResString(34055).GetString(), "Sales");
  AnswerGroupStat({"Amount"}, 1);
  // Queued before the command because the question is asked while SendCommand is still running.
  m_sink.QueueAnswer(IDNO);  // no rights dialog for the new table
  ASSERT_TRUE(m_frame->SendCommand(ID_GROUP_STATISTICS));
  ProcessEvents();
  COTableDef* groups = Db()->FindTable(groupName);
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(Grid()->GetTableDef(), groups);
  EXPECT_EQ(View()->GetTableName(), groupName) << "the window follows the new table";
  EXPECT_EQ(SelectedTreeText(), groupName) << "filed in the selected folder and selected";
  EXPECT_EQ(TimesAsked(34342), 1);
  EXPECT_TRUE(Doc()->IsModified());
  // North is 10 + 30 = 40, South 20 and East 5, which makes the total row 65.
  EXPECT_EQ(Column(groups, "Amount"), (std::vector<CString>{"5", "40", "20", "65"}))
      << "East, North, South, then the total";
  EXPECT_TRUE(Sales()->m_statFields.empty()) << "the dialog's choice is not written back";
  EXPECT_TRUE(Sales()->m_groupFields.empty());

  QImage shot = m_frame->grab().toImage();
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("app/table_view_group_statistics.png")));

  // A second run on the same table meets the name taken: the prompt renames it.
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Sales", nullptr, TRUE, TRUE));
  ProcessEvents();
  AnswerGroupStat({"Amount"}, -1);
  // Shows that the prompt really opened; a handler that was never called would not fail by itself.
  bool prompted = false;
  WhenDialogShows(CNewTableNameDlg::IDD, [&prompted](QDialog* shown) {
    auto* dlg = dynamic_cast<CNewTableNameDlg*>(shown);
    ASSERT_NE(dlg, nullptr);
    prompted = true;
    dlg->m_name = "By region";
    dlg->EndDialog(IDOK);
  });
  m_sink.QueueAnswer(IDNO);
  ASSERT_TRUE(m_frame->SendCommand(ID_GROUP_STATISTICS));
  ProcessEvents();
  EXPECT_TRUE(prompted);
  ASSERT_NE(Db()->FindTable("By region"), nullptr);
  EXPECT_EQ(Column(Db()->FindTable("By region"), "Amount"), (std::vector<CString>{"5", "40", "20", "65"}))
      << "unsorted, over the rows the first run left in group order";

  // The window has followed the last result, so Sales must be selected again or the pivot would
  // run on "By region".
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Sales", nullptr, TRUE, TRUE));
  ProcessEvents();
  AnswerPivot();
  m_sink.QueueAnswer(IDNO);
  ASSERT_TRUE(m_frame->SendCommand(ID_PIVOT_TABLE));
  ProcessEvents();
  // The pivot's name is read back from the grid and kept as a string, since the table object does
  // not outlive the closing of the document below.
  const CString pivotName = Grid()->GetTableDef() != nullptr ? Grid()->GetTableDef()->GetName() : CString();
  ASSERT_NE(pivotName, "Sales") << "the pivot table is shown";
  EXPECT_EQ(SelectedTreeText(), pivotName);

  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE));
  ProcessEvents();
  EXPECT_FALSE(Doc()->IsModified());
  // Closing and reopening makes the checks below read what was saved. Only names are carried
  // across; table pointers taken earlier, such as groups, must not be used after this.
  m_app->CloseAllDocuments();
  ProcessEvents();
  ASSERT_NE(m_app->OpenDocumentFile(m_path), nullptr);
  ProcessEvents();
  for (const CString& name : {groupName, CString("By region"), pivotName}) {
    SCOPED_TRACE(name.GetString());
    COTableDef* table = Db()->FindTable(name);
    ASSERT_NE(table, nullptr) << "the document holds the new table";
    EXPECT_GT(table->GetRowCount(TRUE), 0);
    EXPECT_TRUE(FindTreeItem(m_frame->m_pTableTree, name, nullptr, FALSE, FALSE)) << "and its folder entry";
  }
  EXPECT_EQ(Column(Db()->FindTable(groupName), "Amount"), (std::vector<CString>{"5", "40", "20", "65"}));
}

TEST_F(TableQueryTest, GroupStatisticsWithoutStatisticFieldsOnlySortsAscendingOrNothing) {
  const std::vector<CString> asStored = {"North", "South", "North", "East"};
  const std::vector<CString> ascending = {"East", "North", "North", "South"};
  const struct {
    int sortMode;
    std::vector<CString> regions;
    bool reordered;  // the stored rows moved: the document has them to save
  } cases[] = {{-1, asStored, false}, {0, ascending, true}};  // "降序" still sorts ascending
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sortMode);
    const int tables = Db()->GetTableCount();
    AnswerGroupStat({}, c.sortMode);
    ASSERT_TRUE(m_frame->SendCommand(ID_GROUP_STATISTICS));
    ProcessEvents();
    EXPECT_EQ(Db()->GetTableCount(), tables) << "no table is built";
    EXPECT_EQ(Column(Sales(), "Region"), c.regions);
    // Grid row 0 is the header, so cell (1, 1) is the Region of the first record.
    EXPECT_EQ(Grid()->GetItemText(1, 1), c.regions[0]) << "the grid shows the order";
    EXPECT_EQ(Doc()->IsModified() != FALSE, c.reordered);
    EXPECT_EQ(TimesAsked(34301), 0);
  }
}

TEST_F(TableQueryTest, GroupStatisticsOnAnEmptyTableSaysTheOperationFailed) {
  Sales()->DeleteAllRows();
  // The rows were deleted directly in the table, behind the grid's back, so the grid has to be
  // told.
  Grid()->RefreshGrid();
  const int tables = Db()->GetTableCount();
  AnswerGroupStat({"Amount"}, 1);
  ASSERT_TRUE(m_frame->SendCommand(ID_GROUP_STATISTICS));
  ProcessEvents();
  EXPECT_EQ(TimesAsked(34301), 1);
  EXPECT_EQ(Db()->GetTableCount(), tables);
  EXPECT_EQ(Grid()->GetTableDef(), Sales());
}

TEST_F(TableQueryTest, GroupDisplayPresetsLiveColumnsStoresTheChoiceAndShowsOrHidesTheGroupBar) {
  Sales()->m_groupDisplayFields = {"Gone", "Kind", "Region"};
  Sales()->m_groupDisplayOptions = {0, 0, 4};
  // Starts at -1 so that a slot the dialog handler never copied can't be mistaken for an empty
  // one, which is 0.
  int preset[3] = {-1, -1, -1};
  WhenDialogShows(CGroupDisplayDlg::IDD, [&preset](QDialog* shown) {
    auto* dlg = dynamic_cast<CGroupDisplayDlg*>(shown);
    ASSERT_NE(dlg, nullptr);
    // Copied before the levels are overwritten, to catch what the command had preset. A level is
    // ten times the field's one-based position plus the option: Kind, second with option 0, is 20;
    // Region, first with option 4, is 14.
    std::copy(std::begin(dlg->m_nLevel), std::end(dlg->m_nLevel), preset);
    dlg->m_nLevel[0] = 10;   // Region by value
    dlg->m_nLevel[1] = 990;  // no such field: dropped
    dlg->m_nLevel[2] = 20;   // Kind
    dlg->EndDialog(IDOK);
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_GROUP_DISPLAY));
  ProcessEvents();
  EXPECT_EQ(preset[0], 20) << "a column that is no longer a field gives up its slot";
  EXPECT_EQ(preset[1], 14);
  EXPECT_EQ(preset[2], 0);
  // From levels 10, 990 and 20, the middle one points at position 99 and is dropped, and the other
  // two close up in slot order with their options.
  EXPECT_EQ(Sales()->m_groupDisplayFields, (CStringArray{"Region", "Kind"}));
  EXPECT_EQ(Sales()->m_groupDisplayOptions, (CIntArray{0, 0}));
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_FALSE(m_frame->m_wndGroupBar->isHidden());
  QTreeWidget* tree = m_frame->m_pGroupView;
  // Must hold before the next line, which uses the top item without a null check.
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 3) << "North, South, East";

  WhenDialogShows(CGroupDisplayDlg::IDD, [](QDialog* shown) {
    auto* dlg = dynamic_cast<CGroupDisplayDlg*>(shown);
    ASSERT_NE(dlg, nullptr);
    // Level 0 in every slot means no grouping, so both stored lists are emptied and the bar is
    // hidden.
    std::fill(std::begin(dlg->m_nLevel), std::end(dlg->m_nLevel), 0);
    dlg->EndDialog(IDOK);
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_GROUP_DISPLAY));
  ProcessEvents();
  EXPECT_TRUE(Sales()->m_groupDisplayFields.empty());
  EXPECT_TRUE(Sales()->m_groupDisplayOptions.empty());
  EXPECT_TRUE(m_frame->m_wndGroupBar->isHidden());
}

TEST_F(TableQueryTest, AQuerySavedAsATableIsFiledAndTheTreeKeepsTheShownTable) {
  WhenDialogShows(CQueryDlg::IDD, [this](QDialog* shown) {
    auto saved = MakeTable("Saved query", 1);
    // The database is set before the move, after which saved is null.
    saved->SetDatabase(Db());
    // The handler only adds the table to the database. Filing it in the tree is left to the
    // command once the window closes, even though the window closes with reject.
    Db()->AddTable(std::move(saved));
    // Rows edited in the window show in the grid once it closes.
    Sales()->AppendRow(-1);
    shown->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_QUERY_WINDOW));
  ProcessEvents();
  // The header row, the four original sales and the one appended in the window.
  EXPECT_EQ(Grid()->GetRowCount(), 1 + 5);
  EXPECT_EQ(SelectedTreeText(), "Sales");
  EXPECT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Saved query", nullptr, FALSE, FALSE));
}

TEST_F(TableQueryTest, TheRecordWindowsColumnsAreSetByNameAndSaved) {
  COTableDef* sales = Sales();
  // All flags start at 1, so a 0 afterwards can only come from the dialog's answer.
  for (auto& field : sales->m_fields) field->m_showInRecordGrid = 1;
  WhenDialogShows(CCustomRecordWndDlg::IDD, [sales](QDialog* shown) {
    auto* dlg = dynamic_cast<CCustomRecordWndDlg*>(shown);
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->m_names, (CStringArray{"Region", "Kind", "Amount"}));
    // Kind is renamed while the window is open: it keeps its flag.
    sales->FindField("Kind")->m_name = "Type";
    // Flags pair up with m_names by position. The zero for "Kind" finds no field of that name any
    // more, so the renamed field stays at 1.
    dlg->m_flags = {0, 0, 0};
    dlg->EndDialog(IDOK);
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_DEFINE_RECORD_WINDOW));
  ProcessEvents();
  EXPECT_EQ(sales->FindField("Region")->m_showInRecordGrid, 0);
  EXPECT_EQ(sales->FindField("Type")->m_showInRecordGrid, 1);
  EXPECT_EQ(sales->FindField("Amount")->m_showInRecordGrid, 0);
  EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(TableQueryTest, DesignCommandsRefuseAUserWithoutTheDesignRight) {
  Db()->AddUser("Li", "");
  Doc()->m_data.m_currentUser = "Li";  // the document hands its user to the database
  // Li may use the table but is barred from designing it, so the refusals below concern the design
  // right alone.
  Sales()->m_allowedUsers.push_back("Li");
  Sales()->m_barredDesignUsers.push_back("Li");
  Doc()->SetModifiedFlag(FALSE);  // the user is part of the document as opened
  Grid()->SetFocusCell(CCellID(1, 3));
  bool shown = false;
  const struct {
    UINT command;
    UINT dialog;
    UINT refusal;
  } cases[] = {{ID_DEFINE_RECORD_WINDOW, CCustomRecordWndDlg::IDD, 34011},
               {ID_COLUMN_FORMULA, CFormulaBuilderDlg::IDD, 34016},
               {ID_CELL_FORMULA, CFormulaBuilderDlg::IDD, 34016}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    WhenDialogShows(c.dialog, [&shown](QDialog* dialog) {
      shown = true;
      dialog->reject();
    });
    // Two cases expect the same message, 34016; without clearing, the last one would count 2.
    m_sink.Clear();
    ASSERT_TRUE(m_frame->SendCommand(c.command));
    ProcessEvents();
    EXPECT_EQ(TimesAsked(c.refusal), 1);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(Doc()->IsModified());
  }
}

TEST_F(TableQueryTest, AColumnFormulaSetByTheDesignerMarksTheDocumentModified) {
  // Column 3 is Amount, the field whose formula is checked below; the command works on the focused
  // column.
  Grid()->SetFocusCell(CCellID(1, 3));
  WhenDialogShows(CFormulaBuilderDlg::IDD, [](QDialog* shown) {
    auto* dlg = dynamic_cast<CFormulaBuilderDlg*>(shown);
    ASSERT_NE(dlg, nullptr);
    dlg->m_strFormula = "1+1";
    dlg->EndDialog(IDOK);
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_COLUMN_FORMULA));
  ProcessEvents();
  EXPECT_EQ(Sales()->FindField("Amount")->GetFormula(), "1+1");
  EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(TableQueryTest, EnterInTheRowNumberBoxGoesToTheRecordTyped) {
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Long", nullptr, TRUE, TRUE));
  ProcessEvents();
  ASSERT_EQ(Grid()->GetRowCount(), 1 + 20);
  QLineEdit* box = m_frame->m_wndRowEdit;
  ASSERT_NE(box, nullptr);
  m_frame->show();
  m_frame->activateWindow();
  // Record n sits in grid row n + 1, below the header, so "12" goes to row 13 and "19" to row 20,
  // the last one. Results outside the records are held to rows 1 to 20: "999" stops at 20, "-5" at
  // 1, and an empty box acts like "0".
  const struct {
    const char* typed;
    int row;
  } cases[] = {{"12", 13}, {"0", 1}, {"999", 20}, {"-5", 1}, {"", 1}, {"19", 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Every case starts from row 5, which none of them expects, so an Enter that did nothing would
    // fail.
    Grid()->SetFocusCell(CCellID(5, 2));
    box->clear();
    box->setFocus();
    ProcessEvents();
    ASSERT_TRUE(box->hasFocus());
    // Typed key by key and Enter pressed, as he does: the box takes the minus sign, and
    // Enter answers on any text it took.
    QTest::keyClicks(box, QString::fromUtf8(c.typed));
    EXPECT_EQ(box->text().toStdString(), c.typed);
    if (c.typed == std::string("-5"))
      EXPECT_TRUE(SaveScreenshot(m_frame->m_wndEditBar->grab(), QStringLiteral("app/row_box_negative.png")));
    QTest::keyClick(box, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(Grid()->GetFocusCell().row, c.row);
    EXPECT_EQ(Grid()->GetFocusCell().col, 2) << "the focus column stays";
    const CCellRange selected = Grid()->GetSelectedCellRange();
    EXPECT_EQ(selected.GetMinRow(), c.row);
    EXPECT_EQ(selected.GetMaxRow(), c.row);
  }
  // Enter elsewhere (a dialog's OK reaching the view) goes nowhere.
  Grid()->setFocus();
  Grid()->SetFocusCell(CCellID(5, 2));
  // With the focus in the box this text would lead to row 13; staying on row 5 shows that the
  // focus decides.
  box->setText(QStringLiteral("12"));
  ProcessEvents();
  m_frame->SendCommand(kRowNumberEnter);
  EXPECT_EQ(Grid()->GetFocusCell().row, 5);
}

TEST_F(TableQueryTest, CancellingAPivotOrASetOperationMakesNoTableAndSaysNothing) {
  const struct {
    const char* what;
    UINT command;
    // A function, so that each dialog handler is registered only when its own case runs.
    std::function<void()> answer;
  } cases[] = {
      {"pivot", ID_PIVOT_TABLE, [] { AnswerPivot(); }},
      {"union", ID_UNION,
       [] {
         WhenDialogShows(CUnionDlg::IDD, [](QDialog* shown) {
           auto* dlg = dynamic_cast<CUnionDlg*>(shown);
           ASSERT_NE(dlg, nullptr);
           dlg->m_table1 = "Sales";
           dlg->m_table2 = "Sales";  // a union needs a field in common
           dlg->EndDialog(IDOK);
         });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken afresh for each case, so the checks measure only what that cancelled run changed.
    const int tables = Db()->GetTableCount();
    const std::size_t messages = m_sink.Messages().size();
    const bool modified = Doc()->IsModified();
    c.answer();
    EXPECT_TRUE(SendCancelled(c.command));
    EXPECT_EQ(Db()->GetTableCount(), tables) << "no new table";
    EXPECT_EQ(Grid()->GetTableDef(), Sales());
    EXPECT_EQ(SelectedTreeText(), "Sales") << "nothing filed";
    EXPECT_EQ(m_sink.Messages().size(), messages) << "nothing said";
    EXPECT_EQ(Doc()->IsModified(), modified);
    EXPECT_TRUE(View()->findChildren<QProgressDialog*>("LongOperation").isEmpty()) << "the window is gone";
  }
}

TEST_F(TableQueryTest, CancellingGroupStatisticsMakesNoTable) {
  const int tables = Db()->GetTableCount();
  const std::vector<CString> before = Column(Sales(), "Region");
  // Sort mode 1 would bring East to the front if the run got as far as sorting, so an unchanged
  // Region column shows how early it stopped.
  AnswerGroupStat({"Amount"}, 1);
  EXPECT_TRUE(SendCancelled(ID_GROUP_STATISTICS));
  EXPECT_EQ(Db()->GetTableCount(), tables) << "no new table";
  EXPECT_EQ(Grid()->GetTableDef(), Sales());
  EXPECT_EQ(Column(Sales(), "Region"), before) << "stopped before the rows were sorted";
  EXPECT_EQ(TimesAsked(34301), 0) << "a cancelled run is no failure";
  EXPECT_TRUE(View()->findChildren<QProgressDialog*>("LongOperation").isEmpty()) << "the window is gone";
}

}  // namespace
