// The table window end to end: a document opened, a table chosen in the tree, worked on
// through the menus' command ids, saved and read back.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "formula/formula_variables.h"
#include "grid/check_cell.h"
#include "grid/table_def_ctrl.h"
#include "grid/title_tip.h"
#include "model/collect_row.h"
#include "model/database.h"
#include "model/field.h"
#include "model/number_text.h"
#include "model/row_info.h"
#include "platform/base/string_table.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/condition_delete_dlg.h"
#include "tabletools/copy_table_dlg.h"
#include "tabletools/custom_sort_dlg.h"
#include "tabletools/group_stat_dlg.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/ops/row_scopes.h"
#include "tabletools/pivot_table_dlg.h"
#include "tabletools/query_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/refresh_col_dlg.h"
#include "tabletools/row_height_dlg.h"
#include "tabletools/table_design_dlg.h"
#include "tabletools/text_edit_dlg.h"
#include "tabletools/transfer_data_dlg.h"
#include "tabletools/two_table_dlg.h"
#include "tableview/table_view_ids.h"

namespace {

// Drives the whole application against a scratch document. A test picks a table in the tree, sets
// the grid's focus or selection, queues answers for the dialogs and message boxes to come, and
// sends a menu command to the main frame. It then compares the live tables, the grid, the recorded
// messages and often the saved file. Answers must be queued before the command that needs them,
// because the dialog opens inside SendCommand. Row 0 of the grid is the header, so grid row 1 is
// the first record shown, while record indices count from 0.
class TableViewTest : public AppTest {
 protected:
  // The file has to exist before Start, since its path is the start argument. The tests build on
  // these contents: Clients holds two records and Goods three, named "Goods 0" to "Goods 2" in the
  // first field. A fatal failure here keeps the test body from running.
  void SetUp() override {
    SkipFirstRun();
    m_path = Scratch("shop.odb");
    std::vector<std::unique_ptr<COTableDef>> tables;
    tables.push_back(MakeTable("Clients", 2));
    tables.push_back(MakeTable("Goods", 3));
    WriteDocument(m_path, std::move(tables));
    ASSERT_TRUE(Start({ToQString(m_path)}));
    m_frame = m_app->GetMainFrame();
    ASSERT_NE(m_frame->GetActiveChildFrame(), nullptr);
    m_frame->GetActiveChildFrame()->showMaximized();
    ProcessEvents();
  }
  // Looked up again at each call, so it follows the active window and finds the new view after a
  // document was closed and reopened. It needs an active child frame: between CloseAllDocuments
  // and the next OpenDocumentFile there is none to ask.
  CDataView* View() const { return m_frame->GetActiveDataView(); }
  COTableDefCtrl* Grid() const { return View()->GetGrid(); }
  // Whether the item of `id` is enabled along the window's route.
  bool Enabled(UINT id) {
    // Stands in for a menu item: the update handlers call DoEnable, and the override only records
    // the state instead of touching a real item. The flag starts as true, so an update that never
    // calls DoEnable reports the command as enabled.
    struct Probe : CCmdUI {
      using CCmdUI::CCmdUI;
      void DoEnable(bool on) override { enabled = on; }
      bool enabled = true;
    } probe(id);
    probe.DoUpdate(m_frame, true);
    return probe.enabled;
  }
  // Table `table` of the saved document, read into `data` (which owns it); null when the
  // document holds no such table.
  COTableDef* SavedTable(CDocumentData& data, const char* table) {
    // The scripted login answers in place of a dialog while the file loads. The scope object is
    // declared after it and so is destroyed first, which means the installed prompt never outlives
    // the object it points to.
    CScriptedLoginPrompt login;
    CScopedLoginPrompt scope(&login);
    LoadDocumentFile(m_path, data);
    // The pointer leads into `data`, so callers declare their CDocumentData first and keep it
    // alive for as long as they look at the table.
    return data.m_database ? data.m_database->FindTable(table) : nullptr;
  }
  // The values of the first field of `table` in the saved document, in table order.
  std::vector<CString> SavedNames(const char* table) {
    // The document lives only in this function. The texts are copied into the result, so nothing
    // returned points into it. A missing table and a table without rows both give an empty list,
    // which a comparison with expected names tells apart from success.
    CDocumentData data;
    std::vector<CString> names;
    COTableDef* t = SavedTable(data, table);
    if (t == nullptr) return names;
    for (int r = 0; r < t->GetRowCount(FALSE); ++r) names.push_back(t->m_fields[0]->GetCellText(r, 0));
    return names;
  }

  // Answers the next dialog of template `idd` with OK after `fill` set its results (the
  // dialogs' own checks are their tests' business).
  template <class Dialog>
  static void Answer(UINT idd, std::function<void(Dialog&)> fill) {
    // `fill` is captured by value because the dialog shows only later, when a command opens it and
    // this function has long returned. The cast checks that the template number and the dialog
    // class belong together.
    WhenDialogShows(idd, [fill](QDialog* shown) {
      auto* dialog = dynamic_cast<Dialog*>(shown);
      ASSERT_NE(dialog, nullptr);
      fill(*dialog);
      // The result is set directly rather than through the OK button, so the values `fill` stored
      // in the members reach the command without being read again from the controls.
      dialog->EndDialog(IDOK);
    });
  }
  // Searches the open document, not the file; SavedTable is the one that reads back what was
  // stored. The result is null for an unknown name, and the pointer is good only while the
  // document is open and the table is not deleted.
  COTableDef* Table(const CString& name) const {
    return View()->GetDataDoc()->GetDatabase()->FindTable(name);
  }
  // The assertion inside ends only this helper, not the calling test, which would go on with the
  // table shown before. The events are processed so that the view has switched by the time the
  // caller asks for Grid().
  void Show(const char* name) {
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, name, nullptr, TRUE, TRUE));
    ProcessEvents();
  }
  // The texts of the first field of `table`, in record order.
  static std::vector<CString> Names(COTableDef* table) {
    // Accepts null and returns an empty list for it, so a test may pass the result of Table()
    // straight in.
    std::vector<CString> names;
    for (int r = 0; table != nullptr && r < table->GetRowCount(FALSE); ++r) {
      names.push_back(table->m_fields[0]->GetCellText(r, 0));
    }
    return names;
  }
  // Compares whole texts against every message recorded so far, not just the latest one. A message
  // from an earlier step therefore counts too, unless the sink was cleared, and a text with values
  // formatted into it does not match its raw resource string.
  bool Asked(UINT id) {
    const CString text = LoadResString(id);
    for (const CString& message : m_sink.Messages()) {
      if (message == text) return true;
    }
    return false;
  }

  // The one scratch file of the test: SetUp writes it, some tests overwrite it with their own
  // tables, and SavedTable reads it back after a save.
  CString m_path;
  CMainFrame* m_frame = nullptr;
};

// A formula variable's prompt opens with the focus in its answer box: the answer typed at
// once, confirmed with Enter, is what 刷新列 writes into every row, kept in the file.
TEST_F(TableViewTest, TheVariablePromptTakesTheAnswerTypedAtOnceAndEnterGivesItToEveryRow) {
  Show("Goods");
  // Answers are kept in a cache shared by the whole process. Without emptying it first, a value
  // remembered from elsewhere could answer for the variable and the prompt would not appear.
  FormulaVariableCache::RemoveAll();
  const int note = Grid()->FindColumnByFieldName("Note");
  ASSERT_GT(note, 0);
  Grid()->SetFocusCell(CCellID(1, note));
  // The selection spans the data rows alone: with three records the grid has four rows, so it runs
  // from row 1 to row 4 - 1 = 3, in the Note column only.
  Grid()->SetSelectedRange(1, note, Grid()->GetRowCount() - 1, note);
  WhenDialogShows(CRefreshColDlg::IDD, [](QDialog* shown) {
    shown->findChild<QComboBox*>(QString::number(CRefreshColDlg::kFormula))
        ->setEditText(QStringLiteral("[{件数}]*2"));
    shown->accept();
  });
  // Counts the prompts that really appeared. Without it, a run in which no prompt opened would say
  // nothing about the focus, since those checks live inside the watcher.
  int asked = 0;
  // Asked once per operation; a second watcher stays unused when the answer is kept.
  for (int i = 0; i < 2; ++i) {
    WhenDialogShows(IDD_VARIABLE_PROMPT, [&asked](QDialog* prompt) {
      ++asked;
      // The control that has the focus while the prompt is the active window.
      QWidget* focus = prompt->focusWidget();
      EXPECT_TRUE(focus != nullptr && focus->objectName() == "1587") << "the answer box has the focus";
      if (focus != nullptr) {
        QTest::keyClicks(focus, "7");
        // The picture has to be taken between typing and Enter, because Enter is expected to close
        // the prompt.
        EXPECT_TRUE(SaveScreenshot(prompt->grab(), QStringLiteral("app/variable_prompt_typed.png")));
        QTest::keyClick(focus, Qt::Key_Return);
      }
      // If the typed Enter did not close the prompt, it is dismissed here. The modal loop then
      // ends and the test fails on its checks instead of waiting forever.
      if (prompt->isVisible()) prompt->reject();
    });
  }
  ASSERT_TRUE(m_frame->SendCommand(ID_REFRESH_COLUMN));
  ProcessEvents();
  EXPECT_GE(asked, 1);
  COTableDef* goods = Table("Goods");
  // The variable was answered with 7 and the formula doubles it, so each record must hold 7 * 2 =
  // 14.
  for (int r = 0; r < goods->GetRowCount(FALSE); ++r)
    EXPECT_EQ(goods->FindField("Note")->GetCellText(r, 0), "14") << r;
  // Empties the shared cache again, so the answer 7 does not carry over into a later test.
  FormulaVariableCache::RemoveAll();
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE));
  CDocumentData data;
  COTableDef* saved = SavedTable(data, "Goods");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->FindField("Note")->GetCellText(0, 0), "14");
}

// 设计格中表 on a sub-table column never designed starts from columns 列1 to 列8, also after
// a click on one of its cells showed the record in the bars; the design is kept in the
// file. The template is structure only: rows in it would be what every empty cell reads.
TEST_F(TableViewTest, DesigningANewSubTableColumnAfterAClickStartsFromEightColumns) {
  std::unique_ptr<COTableDef> goods = MakeTable("Goods", 2);
  goods->AddField("Lines", kFieldSubTable, FALSE);
  // The document from SetUp is closed before its file is overwritten, and the reopened one comes
  // from the new contents. The sub-table field is added before writing, so it arrives through the
  // file like any stored column.
  m_app->CloseAllDocuments();
  ProcessEvents();
  WriteDocument(m_path, Tables(std::move(goods)));
  ASSERT_NE(m_app->OpenDocumentFile(m_path), nullptr);
  ProcessEvents();
  Show("Goods");
  const int lines = Grid()->FindColumnByFieldName("Lines");
  ASSERT_GT(lines, 0);
  ClickCell(Grid(), 1, lines);
  ASSERT_TRUE(Enabled(ID_DESIGN_SUB_TABLE));
  std::vector<CString> expected;
  // Builds 列1, 列2 and so on up to 列8, the names a fresh design is expected to offer, in that
  // order.
  for (int i = 1; i <= 8; ++i) expected.push_back(CString::FromUtf8("列") + FormatString("%d", i));
  std::vector<CString> offered;
  WhenDialogShows(CTableDesignDlg::IDD, [&offered](QDialog* shown) {
    // The names are copied out while the dialog exists, because the comparison happens after it
    // has closed. Accepting without a change then stores just what was offered.
    for (const FieldDesignItem& entry : static_cast<CTableDesignDlg*>(shown)->Entries())
      offered.push_back(entry.name);
    EXPECT_TRUE(SaveScreenshot(shown->grab(), QStringLiteral("app/design_new_sub_table.png")));
    shown->accept();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_DESIGN_SUB_TABLE));
  ProcessEvents();
  EXPECT_EQ(offered, expected);
  // The field owns the template; this is only a look at it, taken after the command ran. Before
  // the design was accepted there may be none, hence the null check ahead of the counts.
  COTableDef* made = Table("Goods")->FindField("Lines")->m_subTableTemplate.get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetFieldCount(), 8);
  EXPECT_EQ(made->GetRowCount(FALSE), 0);

  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE));
  CDocumentData data;
  COTableDef* saved = SavedTable(data, "Goods");
  ASSERT_NE(saved, nullptr);
  const COField* field = saved->FindField("Lines");
  // The same two facts are checked again on the file's copy: eight fields and no rows. A template
  // that was right in memory but written with extra rows would be caught here.
  ASSERT_NE(field->m_subTableTemplate, nullptr);
  EXPECT_EQ(field->m_subTableTemplate->GetFieldCount(), 8);
  EXPECT_EQ(field->m_subTableTemplate->GetRowCount(FALSE), 0);
}

TEST_F(TableViewTest, ATableChosenInTheTreeShowsInTheGridOfTheWindow) {
  EXPECT_EQ(Grid()->GetTableDef(), View()->GetTableDef()) << "the first table is shown at once";
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  COTableDef* goods = View()->GetTableDef();
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(goods->GetName(), "Goods");
  EXPECT_EQ(Grid()->GetTableDef(), goods);
  EXPECT_EQ(Grid()->GetRowCount(), 1 + 3) << "one header row and a row per record";
  // Grid row 2 is the second record because the header takes row 0, and records are named from 0,
  // so the text is "Goods 1".
  EXPECT_EQ(Grid()->GetItemText(2, 1), "Goods 1");
  EXPECT_GT(Grid()->width(), View()->width()) << "the grid's border lies outside the view";
}

TEST_F(TableViewTest, RowsAreAddedEditedSortedAndKeptThroughSaveAndReopen) {
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  CDataDoc* doc = View()->GetDataDoc();
  ASSERT_FALSE(doc->IsModified());

  // Starts from an unmodified document, checked just above, so the modified flag seen afterwards
  // can only come from this command.
  ASSERT_TRUE(m_frame->SendCommand(ID_ADD_ROW));
  ProcessEvents();
  EXPECT_TRUE(doc->IsModified()) << "adding a row changes the document";
  ASSERT_EQ(Grid()->GetRowCount(), 1 + 4);

  // Row 4 is the new record: one header row, three old records, then the added one. The edit is
  // made by calling the grid's two steps directly, validation before the end of the edit, with no
  // in-place editor opened.
  Grid()->SetFocusCell(CCellID(4, 1));
  ASSERT_TRUE(Grid()->ValidateEdit(4, 1, "Zed"));
  Grid()->OnEndEditCell(4, 1, "Zed");
  ProcessEvents();
  EXPECT_EQ(Grid()->GetItemText(4, 1), "Zed");

  // The sort takes its column from the focus cell, so the focus goes back to the name column
  // first. Descending, "Zed" comes before every "Goods" text and moves from row 4 to row 1.
  Grid()->SetFocusCell(CCellID(1, 1));
  ASSERT_TRUE(Enabled(ID_SORT_DESCENDING));
  ASSERT_TRUE(m_frame->SendCommand(ID_SORT_DESCENDING));
  ProcessEvents();
  EXPECT_EQ(Grid()->GetItemText(1, 1), "Zed");

  QImage shot = m_frame->grab().toImage();
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("app/table_view.png")));

  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE));
  ProcessEvents();
  EXPECT_FALSE(doc->IsModified());
  // The file keeps the sorted order, not the order in which records were added: "Zed" was appended
  // last and is read back first.
  std::vector<CString> expected = {"Zed", "Goods 2", "Goods 1", "Goods 0"};
  EXPECT_EQ(SavedNames("Goods"), expected) << "the added, edited and sorted rows were saved";

  // From here on `doc` belongs to a closed document and must not be used; the checks below reach
  // the new one through Grid(), which looks it up afresh.
  m_app->CloseAllDocuments();
  ProcessEvents();
  ASSERT_NE(m_app->OpenDocumentFile(m_path), nullptr);
  ProcessEvents();
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  EXPECT_EQ(Grid()->GetItemText(1, 1), "Zed");
  EXPECT_EQ(Grid()->GetItemText(4, 1), "Goods 0");
}

TEST_F(TableViewTest, TheGridsCommandsAreDisabledWhileNoTableIsShown) {
  Grid()->SetFocusCell(CCellID(1, 1));
  // Shows that the sort is available with a table in the grid, so that the refusals below are
  // known to come from the missing table.
  EXPECT_TRUE(Enabled(ID_SORT_ASCENDING));
  ASSERT_TRUE(View()->ShowTable(View()->GetDatabase(), CDataView::kNoTable));
  EXPECT_EQ(Grid()->GetTableDef(), nullptr);
  // Both sides are checked for each command: the menu item is disabled, and sending the command
  // anyway is reported as not handled.
  for (UINT id : {ID_SORT_ASCENDING, ID_ADD_ROW, ID_FILTER_EQUAL, ID_CANCEL_FILTER}) {
    EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(m_frame->SendCommand(id)) << id;
  }
}

TEST_F(TableViewTest, CopyingCellsLeavesTheDocumentUnmodified) {
  Grid()->SetFocusCell(CCellID(1, 1));
  Grid()->SetSelectedRange(1, 1, 1, 1);
  // The result of the command is not looked at; what counts is the modified flag, which was clear
  // after opening and must stay clear after a command that only reads.
  m_frame->SendCommand(ID_EDIT_COPY);
  ProcessEvents();
  EXPECT_FALSE(View()->GetDataDoc()->IsModified());
}

// ---- the dialogs the grid's commands open ----

TEST_F(TableViewTest, TheQueryCommandOpensTheQueryDialogOnTheShownTableWithoutPicking) {
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  Grid()->SetFocusCell(CCellID(1, 1));
  // Both variables start with the value that fails the test. If the dialog never opens, the checks
  // after the command fail instead of passing unnoticed.
  COTableDef* shown = nullptr;
  bool pickOffered = true;
  WhenDialogShows(CQueryDlg::IDD, [&](QDialog* dialog) {
    auto* query = dynamic_cast<CQueryDlg*>(dialog);
    ASSERT_NE(query, nullptr);
    shown = query->m_pTable;
    // isVisibleTo asks whether the button would show along with its dialog, so the answer depends
    // on the button's own hidden state and not on whether the dialog is already on the screen.
    pickOffered = query->GetDlgItem(CQueryDlg::kPick)->isVisibleTo(query);
    dialog->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_QUERY_WINDOW));
  ProcessEvents();
  EXPECT_EQ(shown, View()->GetTableDef());
  EXPECT_FALSE(pickOffered) << "the grid's query only shows rows; picking one is for the business windows";
}

TEST_F(TableViewTest, TheRecordWindowStartsAtTheFocusRecordAndItsNewRecordShowsInTheGrid) {
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  Grid()->SetFocusCell(CCellID(3, 1));
  QString number;
  // A QPointer turns null if the grid is destroyed, so the comparison after the dialog has closed
  // never reads a stale address.
  QPointer<CGridCtrl> owner;
  WhenDialogShows(CRecordWndDlg::IDD, [&](QDialog* dialog) {
    auto* records = dynamic_cast<CRecordWndDlg*>(dialog);
    ASSERT_NE(records, nullptr);
    number = records->GetDlgItem<QLineEdit>(CRecordWndDlg::kNumber)->text();
    owner = records->m_pOwnerGrid;
    // The record is added by calling the handler of the dialog itself. The dialog is then
    // rejected, and the checks below show that closing it this way does not take the new record
    // back.
    records->OnNewRecord();
    dialog->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_RECORD_WINDOW));
  ProcessEvents();
  EXPECT_EQ(number, QStringLiteral("3")) << "the third row had the focus";
  EXPECT_EQ(owner.data(), Grid()) << "moves and changed cells are told to the grid";
  EXPECT_EQ(View()->GetTableDef()->GetRowCount(TRUE), 4);
  EXPECT_EQ(Grid()->GetRowCount(), 1 + 4) << "the added record shows once the window closes";
}

TEST_F(TableViewTest, GroupStatisticsShowTheTablesSettingsAndKeepTheChoice) {
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  COTableDef* goods = View()->GetTableDef();
  // Settings given to the table before the command, so that the dialog has something to show:
  // grouped by Name, sort 0, which the dialog shows as descending, and a total caption of its own.
  goods->m_groupFields = {"Name"};
  goods->m_dateUnits = {0};
  goods->m_groupSort = 0;
  goods->m_totalLabel = "All";
  bool nameGrouped = false, descending = false;
  QString total;
  WhenDialogShows(CGroupStatDlg::IDD, [&](QDialog* dialog) {
    auto* groups = dynamic_cast<CGroupStatDlg*>(dialog);
    ASSERT_NE(groups, nullptr);
    // The rows of the dialog's two grids follow the table's fields: row 0 is Name, looked at in
    // the group grid, and row 1 is Note, looked at in the statistics grid.
    auto* name = dynamic_cast<CCheckCell*>(groups->GroupGrid()->GetCell(0, 0));
    auto* note = dynamic_cast<CCheckCell*>(groups->StatGrid()->GetCell(1, 0));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(note, nullptr);
    nameGrouped = name->GetCheck() != FALSE;
    descending = groups->GetDlgItem<QRadioButton>(CGroupStatDlg::kDescending)->isChecked();
    total = groups->GetDlgItem<QLineEdit>(CGroupStatDlg::kTotalCaption)->text();
    note->SetCheck(TRUE);  // "Note" counted with the first statistic, 累计值
    groups->GetDlgItem<QRadioButton>(CGroupStatDlg::kAscending)->click();
    dialog->accept();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_GROUP_STAT_MODE));
  ProcessEvents();
  EXPECT_TRUE(nameGrouped);
  EXPECT_TRUE(descending);
  EXPECT_EQ(total, QStringLiteral("All"));
  EXPECT_EQ(goods->m_groupFields, (CStringArray{"Name"}));
  EXPECT_EQ(goods->m_dateUnits, (CIntArray{0}));
  EXPECT_EQ(goods->m_statFields, (CStringArray{"Note"}));
  EXPECT_EQ(goods->m_statKinds, (CStringArray{"SUM"}));
  // Choosing ascending turned the stored sort from 0 to 1, while the group field and the caption,
  // which were not touched in the dialog, come back as they were set.
  EXPECT_EQ(goods->m_groupSort, 1);
  EXPECT_EQ(goods->m_totalLabel, "All");
  EXPECT_EQ(goods->m_displayMode, 2) << "grouped rows with statistics are shown";
}

TEST_F(TableViewTest, AUnionIsAddedShownFiledInTheSelectedFolderAndSaved) {
  Show("Goods");
  Answer<CUnionDlg>(191, [](CUnionDlg& dlg) {
    dlg.m_table1 = "Clients";
    dlg.m_table2 = "Goods";
  });
  m_sink.QueueAnswer(IDNO);  // no rights dialog for the new table
  ASSERT_TRUE(m_frame->SendCommand(ID_UNION));
  ProcessEvents();
  CString name;
  // The expected name is built from the same resource pattern with the two table names, so the
  // test holds whatever wording the string table gives.
  name.Format(LoadResString(34021).GetString(), "Clients", "Goods");
  COTableDef* result = Table(name);
  ASSERT_NE(result, nullptr) << "named after table 1 and table 2, in that order";
  EXPECT_EQ(View()->GetTableDef(), result);
  EXPECT_EQ(Grid()->GetTableDef(), result);
  // Two Clients records and three Goods records give five: the union keeps the rows of both
  // tables.
  EXPECT_EQ(Names(result).size(), 5u);
  EXPECT_TRUE(Asked(34342)) << "rights for the new table are offered";
  ASSERT_NE(m_frame->m_pTableTree->currentItem(), nullptr);
  EXPECT_EQ(FromQString(m_frame->m_pTableTree->currentItem()->text(0)), name) << "filed and selected";
  EXPECT_TRUE(View()->GetDataDoc()->IsModified());
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE));
  // Saving has to put the new table into the file as well; its place among the tables is left
  // open, so the list is searched instead of compared.
  std::vector<CString> saved = TableNamesIn(m_path);
  EXPECT_NE(std::find(saved.begin(), saved.end(), name), saved.end());
}

TEST_F(TableViewTest, APivotOverATextValueIsRefusedAndBuildsNothing) {
  // Counted before the command, so that a half-built result table left behind by the refusal would
  // show as a difference.
  const int tables = View()->GetDatabase()->GetTableCount();
  Answer<CPivotTableDlg>(190, [](CPivotTableDlg& dlg) {
    dlg.m_rowField = "Name";
    dlg.m_columnField = "Note";
    // Note holds text, so there is nothing to total for the pivot's cells, whatever fields are
    // named for its rows and columns.
    dlg.m_valueField = "Note";
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_PIVOT_TABLE));
  ProcessEvents();
  EXPECT_TRUE(Asked(34017));
  EXPECT_EQ(View()->GetDatabase()->GetTableCount(), tables);
}

TEST_F(TableViewTest, ACopyUnderATakenNameIsRenamedShownFocusedAndSelectedInTheTree) {
  Show("Goods");
  Answer<CCopyTableDlg>(170, [](CCopyTableDlg& dlg) {
    dlg.m_name = "Clients";
    dlg.m_scope = 0;
    dlg.m_includeHidden = 1;
  });
  // Both answers are set up before the single command. The copy dialog gives the taken name
  // "Clients", which makes the command ask for another name in a second dialog, and that one is
  // answered here.
  Answer<CNewTableNameDlg>(326, [](CNewTableNameDlg& dlg) { dlg.m_name = "Goods copy"; });
  m_sink.QueueAnswer(IDNO);
  ASSERT_TRUE(m_frame->SendCommand(ID_COPY_TABLE));
  ProcessEvents();
  COTableDef* copy = Table("Goods copy");
  ASSERT_NE(copy, nullptr);
  // Compared with the source as it is now, which also shows that the copy holds the same records
  // in the same order.
  EXPECT_EQ(Names(copy), Names(Table("Goods")));
  EXPECT_EQ(Names(Table("Clients")).size(), 2u) << "the table of the taken name is untouched";
  EXPECT_EQ(View()->GetTableDef(), copy);
  EXPECT_EQ(Grid()->GetFocusCell(), CCellID(1, 1));
  ASSERT_NE(m_frame->m_pTableTree->currentItem(), nullptr);
  EXPECT_EQ(FromQString(m_frame->m_pTableTree->currentItem()->text(0)), "Goods copy");
}

TEST_F(TableViewTest, TransferredSelectedRowsAreTheRecordsShownWhateverTheOrder) {
  Show("Clients");
  Grid()->SetFocusCell(CCellID(1, 1));
  ASSERT_TRUE(m_frame->SendCommand(ID_SORT_DESCENDING));
  ProcessEvents();
  ASSERT_EQ(Grid()->GetItemText(1, 1), "Clients 1");
  // After the descending sort, grid row 1 shows "Clients 1". Selecting that row must move this
  // record and leave "Clients 0", which is what the two name lists below tell apart.
  Grid()->SetSelectedRange(1, 1, 1, 2);
  Answer<CTransferDataDlg>(300, [](CTransferDataDlg& dlg) {
    dlg.m_targetName = "Goods";
    dlg.m_scope = 1;
    dlg.m_fields = {"Name", "Note"};
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_TRANSFER_DATA));
  ProcessEvents();
  for (UINT id : {34038, 34043, 34045}) EXPECT_TRUE(Asked(id)) << id;
  // The transferred record is appended after the target's own three records.
  std::vector<CString> goods = {"Goods 0", "Goods 1", "Goods 2", "Clients 1"};
  EXPECT_EQ(Names(Table("Goods")), goods);
  std::vector<CString> clients = {"Clients 0"};
  EXPECT_EQ(Names(Table("Clients")), clients) << "only the transferred record left the source";
  EXPECT_TRUE(View()->GetDataDoc()->IsModified());
}

// A condition no row can be tested with (one that does not parse, a bare name, a column
// the table lacks) is told on each road that deletes, moves or copies the rows it names,
// as the filters tell it, and nothing is asked or done: it once deleted nothing silently.
TEST_F(TableViewTest, AConditionNoRowCanBeTestedWithIsToldOnEveryRoadOfAScopeOfRows) {
  Show("Goods");
  // Each road pairs a command with the answer for its dialog, so the loop can run the same checks
  // on all three. The entries capture `this` because the answers and the commands go through the
  // fixture.
  const struct {
    const char* what;
    std::function<void(const CString&)> run;
  } roads[] = {
      {"条件删除行",
       [this](const CString& condition) {
         Answer<CConditionDeleteDlg>(302, [condition](CConditionDeleteDlg& dlg) {
           dlg.m_scope = kScopeConditionRows;
           dlg.m_condition = condition;
         });
         ASSERT_TRUE(m_frame->SendCommand(ID_CONDITION_DELETE));
       }},
      {"转移数据",
       [this](const CString& condition) {
         Answer<CTransferDataDlg>(300, [condition](CTransferDataDlg& dlg) {
           dlg.m_targetName = "Clients";
           dlg.m_scope = kScopeConditionRows;
           dlg.m_condition = condition;
           dlg.m_fields = {"Name", "Note"};
         });
         ASSERT_TRUE(m_frame->SendCommand(ID_TRANSFER_DATA));
       }},
      {"复制数据表",
       [this](const CString& condition) {
         Answer<CCopyTableDlg>(170, [condition](CCopyTableDlg& dlg) {
           dlg.m_name = "Copied";
           dlg.m_scope = kScopeConditionRows;
           dlg.m_condition = condition;
         });
         ASSERT_TRUE(m_frame->SendCommand(ID_COPY_TABLE));
       }},
  };
  // The state before any road is taken. It stays valid as the expected value for each pass, since
  // no pass may change anything.
  const std::vector<CString> goods = Names(Table("Goods")), clients = Names(Table("Clients"));
  const int tables = View()->GetDatabase()->GetTableCount();
  for (const auto& road : roads) {
    // 数量>50 names a column without its brackets, as a new user wrote it.
    for (const char* condition : {"数量>50", "[Name]==", "[Price]>50"}) {
      SCOPED_TRACE(std::string(road.what) + " " + condition);
      // Flag and messages are reset on each of the 3 * 3 = 9 passes. Otherwise the count of
      // exactly one message would include those of the passes before, and a change would be blamed
      // on the wrong road.
      View()->GetDataDoc()->SetModifiedFlag(FALSE);
      m_sink.Clear();
      road.run(CString::FromUtf8(condition));
      ProcessEvents();
      EXPECT_EQ(m_sink.Messages().size(), 1u) << "told once, nothing asked";
      EXPECT_EQ(Names(Table("Goods")), goods);
      EXPECT_EQ(Names(Table("Clients")), clients);
      EXPECT_EQ(View()->GetDatabase()->GetTableCount(), tables);
      EXPECT_FALSE(View()->GetDataDoc()->IsModified());
    }
  }
}

TEST_F(TableViewTest, DeletingSelectedRowsDeletesTheirRecordsAndCascades) {
  CODatabase* db = View()->GetDatabase();
  auto orders = MakeTable("Orders", 3);
  // The orders name the goods in a different sequence than the Goods table, so the cascade has to
  // find its rows by value. Deleting by position would leave a wrong order behind.
  orders->m_fields[0]->SetCellText(0, "Goods 2");
  orders->m_fields[0]->SetCellText(1, "Goods 0");
  orders->m_fields[0]->SetCellText(2, "Goods 1");
  // The table moves into the database here and `orders` is null afterwards, which is why its cells
  // are filled in beforehand.
  ASSERT_TRUE(db->AddTable(std::move(orders)));
  db->AddRelation("Goods@Name", "Orders@Name", TRUE);
  Show("Goods");
  Grid()->SetFocusCell(CCellID(1, 1));
  ASSERT_TRUE(m_frame->SendCommand(ID_SORT_DESCENDING));
  ProcessEvents();
  Grid()->SetSelectedRange(1, 1, 2, 2);  // Goods 2 and Goods 1
  Answer<CConditionDeleteDlg>(302, [](CConditionDeleteDlg& dlg) { dlg.m_scope = 1; });
  ASSERT_TRUE(m_frame->SendCommand(ID_CONDITION_DELETE));
  ProcessEvents();
  EXPECT_TRUE(Asked(34003));
  std::vector<CString> left = {"Goods 0"};
  EXPECT_EQ(Names(Table("Goods")), left);
  // Two goods were deleted, so orders 0 and 2 go with them and order 1, naming "Goods 0", remains.
  // Both tables end up with the same single name.
  EXPECT_EQ(Names(Table("Orders")), left) << "the related rows went with them";
  EXPECT_EQ(Grid()->GetRowCount(), 1 + 1);
}

// A double click on a divider sizes through the table grid's own setters, as a drag does:
// a row's height goes into its row's information and the document has a change to save; a
// column keeps the width its cells measure (a data cell's extent is its field's width).
TEST_F(TableViewTest, ADoubleClickOnADividerSizesAsTheTableKeepsIt) {
  m_frame->resize(1000, 700);
  m_frame->show();
  Show("Goods");
  COTableDef* goods = Table("Goods");
  const int row = Grid()->FindRowOfRecord(1);
  const int normal = Grid()->GetRowHeight(row);
  // Made three times as high as normal, so that fitting the row to its cells must visibly shrink
  // it. The modified flag is cleared right after, because this preparation is not the change under
  // test.
  ASSERT_TRUE(Grid()->SetRowHeight(row, normal * 3));
  View()->GetDataDoc()->SetModifiedFlag(FALSE);
  ulong time = 5000;
  // Sends the event sequence of a real double click: a move onto the divider, press, release, the
  // double click in place of the second press, and its release. The events get timestamps 20 ms
  // apart, so the order in time never depends on how fast the test runs.
  auto doubleClick = [&](QPoint at) {
    QWidget* viewport = Grid()->viewport();
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      const bool pressed = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
      QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)),
                        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                        pressed ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      event.setTimestamp(time += 20);
      QApplication::sendEvent(viewport, &event);
    }
    ProcessEvents();
  };
  CRect rect;
  ASSERT_TRUE(Grid()->GetCellRect(row, 0, &rect));
  // Cell (row, 0) lies in the grid's left heading column. The point is just inside its left edge,
  // on the bottom line shared with the next row.
  doubleClick(QPoint(rect.left + 3, rect.bottom));  // the row's bottom divider
  const int sized = Grid()->GetRowHeight(row);
  EXPECT_LT(sized, normal * 3) << "sized to its cells";
  EXPECT_EQ(goods->GetRowInfo(1)->m_height, sized) << "kept in the row's information";
  EXPECT_TRUE(View()->GetDataDoc()->IsModified());

  // Cleared again because sizing the row has just modified the document; the column half expects
  // the flag to stay clear.
  View()->GetDataDoc()->SetModifiedFlag(FALSE);
  const int col = Grid()->FindColumnByFieldName("Name");
  const int width = Grid()->GetColumnWidth(col);
  ASSERT_TRUE(Grid()->GetCellRect(0, col, &rect));
  doubleClick(QPoint(rect.right, rect.top + 3));  // the column's right divider
  EXPECT_EQ(Grid()->GetColumnWidth(col), width);
  EXPECT_EQ(goods->FindField("Name")->m_columnWidth, width);
  EXPECT_FALSE(View()->GetDataDoc()->IsModified()) << "nothing changed, nothing to save";
}

// Exporting a table into a file of any kind writes the file and leaves the document as it
// was: nothing in it changed, so nothing is left to save.
TEST_F(TableViewTest, ExportingATableLeavesTheDocumentUnchanged) {
  Show("Goods");
  // A column computed by a formula, and a summary row, as the sample's orders have.
  Table("Goods")->FindField("Note")->m_formula = "[Name]+\"!\"";
  // The summary row is owned by the table once it is handed over. The grid is refreshed
  // afterwards, since the row and the formula were put into the table behind its back.
  auto total = std::make_unique<CCollectRow>(nullptr);
  total->m_caption = "Sum";
  Table("Goods")->AddSummaryRow(std::move(total));
  Grid()->RefreshGrid();
  ProcessEvents();
  for (const char* name : {"goods.xlsx", "goods.dbf", "goods.csv", "goods.htm"}) {
    SCOPED_TRACE(name);
    // Cleared for each file, because the preparation above or an earlier pass may have set it, and
    // the check must speak for this export alone.
    View()->GetDataDoc()->SetModifiedFlag(FALSE);
    const CString path = Scratch(name);
    // The path is queued for the file dialog before the command is sent, just like the answer to
    // the message that follows the export.
    QueueFileName(FileDialogAnswer(path, 0));
    m_sink.QueueAnswer(IDOK);  // 导出成功
    ASSERT_TRUE(m_frame->SendCommand(ID_EXPORT_TO_FILE));
    ProcessEvents();
    // Idle updates run before the checks, so a change made only when the application comes to rest
    // would be seen too.
    RunIdleUpdates();
    EXPECT_TRUE(QFile::exists(ToQString(path)));
    EXPECT_FALSE(View()->GetDataDoc()->IsModified());
  }
}

// The tool bar's row box and the record pane follow the grid's focus record, however it
// moved: a click, its row deleted under it, its document closed.
TEST_F(TableViewTest, TheRowBoxAndTheRecordPaneFollowTheFocusWhenItsRowGoes) {
  Show("Goods");
  QLineEdit* box = m_frame->m_wndRowEdit;
  CStatusBar* bar = m_frame->m_wndStatusBar;
  // Builds the text the record pane should show from the same resource pattern the test reads, so
  // only the number is fixed here.
  auto pane = [](int record) { return FormatString(LoadResString(IDS_RECORD_NUMBER).GetString(), record); };
  // Record 2 is the third one, "Goods 2", and the box shows that index as it is, counted from 0.
  // It is also the record deleted next.
  ClickCell(Grid(), Grid()->FindRowOfRecord(2), 1);
  RunIdleUpdates();
  EXPECT_EQ(FromQString(box->text()), "2");
  EXPECT_EQ(bar->GetPaneText(5), pane(2));

  Answer<CConditionDeleteDlg>(302, [](CConditionDeleteDlg& dlg) {
    dlg.m_scope = kScopeConditionRows;
    dlg.m_condition = "[Name]==\"Goods 2\"";
  });
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(m_frame->SendCommand(ID_CONDITION_DELETE));
  ProcessEvents();
  RunIdleUpdates();
  ASSERT_EQ(Names(Table("Goods")), (std::vector<CString>{"Goods 0", "Goods 1"}));
  // Two records are left, with indices 0 and 1. The test does not prescribe where the focus goes:
  // it may be on either or, as a negative index, on none. The box and the pane must agree with
  // whichever it is, showing an empty text and a single space for none.
  const int focus = Grid()->GetFocusRecordIndex();
  EXPECT_LT(focus, 2) << "the grid's focus is on no deleted record";
  EXPECT_EQ(FromQString(box->text()), focus >= 0 ? IntToText(focus) : CString());
  EXPECT_EQ(bar->GetPaneText(5), focus >= 0 ? pane(focus) : CString(" "));
  // A number typed into the box stays there until he goes to it.
  box->setText("0");
  // The focus did not move since the last update, so an idle pass must leave the typed text alone.
  // Rewriting the box each time would make it impossible to type into.
  RunIdleUpdates();
  EXPECT_EQ(FromQString(box->text()), "0");

  m_app->CloseAllDocuments();
  ProcessEvents();
  RunIdleUpdates();
  EXPECT_EQ(FromQString(box->text()), "") << "no document, no record";
  EXPECT_EQ(bar->GetPaneText(5), " ");
}

TEST_F(TableViewTest, ATableDeletedWhileTwoWindowsShowItLeavesBothEmptyAndIsGoneAfterSaving) {
  CDataDoc* doc = View()->GetDataDoc();
  CChildFrame* first = m_frame->GetActiveChildFrame();
  // A second window on the same document, so both views work on the same database and table
  // objects.
  auto* second = MakeQtChild<CChildFrame>(m_frame, doc);
  m_frame->AddChildFrame(second);
  CDataView* other = second->GetActiveDataView();
  ASSERT_TRUE(other->ShowTable(doc->GetDatabase(), "Goods"));
  // Adding the second frame may have made it the active one. The tree and the commands act on the
  // active window, so the first is activated before Show and the deletion.
  m_frame->MdiArea()->setActiveSubWindow(first);
  ProcessEvents();
  ASSERT_NE(View(), other);
  Show("Goods");
  // Both views hold a pointer to the same table object. That is the condition the test is about:
  // once the table is deleted, neither pointer may be kept.
  ASSERT_EQ(View()->GetTableDef(), other->GetTableDef());
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(m_frame->SendCommand(ID_DELETE_TABLE));
  ProcessEvents();
  EXPECT_EQ(doc->GetDatabase()->FindTable("Goods"), nullptr);
  COTableDef* clients = Table("Clients");
  EXPECT_EQ(other->GetTableDef(), nullptr) << "the other window lets go of the table";
  for (CDataView* view : {View(), other}) {
    // The active window shows whatever the tree selects after the deletion.
    EXPECT_TRUE(view->GetTableDef() == nullptr || view->GetTableDef() == clients);
    EXPECT_EQ(view->GetGrid()->GetTableDef(), view->GetTableDef());
    // grab() paints at once, so a view still reading the deleted table would do so here, within
    // the test.
    EXPECT_FALSE(view->grab().isNull()) << "the emptied window paints";
  }
  EXPECT_FALSE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, FALSE, FALSE));
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE));
  EXPECT_EQ(TableNamesIn(m_path), std::vector<CString>{"Clients"});
}

TEST_F(TableViewTest, ColumnRowAndAppearanceCommandsStoreWhatTheirMenusSay) {
  Show("Goods");
  COTableDef* goods = Table("Goods");
  Grid()->SetFocusCell(CCellID(1, 1));

  struct SortCase {
    const char* text;
    size_t items;
  };
  // The two cases run on the same field in this order. The first stores x, y and z; the second, a
  // list without the bars around it, gives no items and must also clear the three stored before.
  for (const SortCase& c : {SortCase{"|x|y|z|", 3}, SortCase{"a|b", 0}}) {
    Answer<CCustomSortDlg>(282, [&c](CCustomSortDlg& dlg) { dlg.m_sortList = c.text; });
    ASSERT_TRUE(m_frame->SendCommand(ID_CUSTOM_SORT));
    ProcessEvents();
    EXPECT_EQ(goods->m_fields[0]->m_customSortOrder.size(), c.items) << c.text;
  }

  // The two heights are treated separately: the header's 300 is out of range and replaced, while
  // the 30 for the cells is taken and stored for each of the three records.
  Answer<CRowHeightDlg>(176, [](CRowHeightDlg& dlg) {
    dlg.m_headerHeight = 300;
    dlg.m_cellHeight = 30;
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_ROW_HEIGHT));
  ProcessEvents();
  EXPECT_EQ(goods->m_rowHeight, 17) << "a header above 200 falls back to 17";
  for (int r = 0; r < 3; ++r) EXPECT_EQ(goods->GetRowInfo(r)->m_height, 30) << r;

  // Remembered first, because the background command is expected to set three of the table's
  // colours and leave the one for group rows alone.
  const COLORREF group = goods->m_groupRowColour;
  // The hook answers in place of the colour dialog. It is a global setting, so it is removed
  // directly after the command.
  SetColorPickHook([](COLORREF) { return std::optional<COLORREF>(RGB(1, 2, 3)); });
  ASSERT_TRUE(m_frame->SendCommand(ID_BACKGROUND_COLOUR));
  SetColorPickHook(nullptr);
  EXPECT_EQ(goods->m_backgroundColour, RGB(1, 2, 3));
  EXPECT_EQ(goods->m_alternateRowColour, RGB(1, 2, 3));
  EXPECT_EQ(goods->m_summaryRowColour, RGB(1, 2, 3));
  EXPECT_EQ(goods->m_groupRowColour, group);

  Grid()->SetFocusCell(CCellID(1, 1));
  ASSERT_TRUE(m_frame->SendCommand(ID_FILTER_EQUAL));  // Goods 0 alone
  ASSERT_EQ(Grid()->GetRowCount(), 1 + 1);
  // The filter showed one of three records, so its reverse shows the other two: the header plus 2
  // rows, beginning with "Goods 1".
  ASSERT_TRUE(m_frame->SendCommand(ID_REVERSE_FILTER));
  EXPECT_EQ(Grid()->GetRowCount(), 1 + 2);
  EXPECT_EQ(Grid()->GetItemText(1, 1), "Goods 1") << "the rows the filter hid, and only those";
  ASSERT_TRUE(m_frame->SendCommand(ID_CANCEL_FILTER));
  // Reversing twice from the unfiltered state goes from three records to none and back to three,
  // so no record is lost from view on the way.
  ASSERT_TRUE(m_frame->SendCommand(ID_REVERSE_FILTER));
  EXPECT_EQ(Grid()->GetRowCount(), 1) << "nothing was filtered, so everything is now";
  ASSERT_TRUE(m_frame->SendCommand(ID_REVERSE_FILTER));
  EXPECT_EQ(Grid()->GetRowCount(), 1 + 3);

  // Repeat fill needs one row or one column of several cells.
  Grid()->SetSelectedRange(1, 1, 1, 1);
  ASSERT_TRUE(m_frame->SendCommand(ID_REPEAT_FILL));
  // A single cell has nothing to fill, and a block of two by two has no single direction. Both
  // commands count as handled, yet the names must be unchanged.
  Grid()->SetSelectedRange(1, 1, 2, 2);
  ASSERT_TRUE(m_frame->SendCommand(ID_REPEAT_FILL));
  EXPECT_EQ(Names(goods), (std::vector<CString>{"Goods 0", "Goods 1", "Goods 2"}));
  // One column over three rows is a valid range: its first cell, "Goods 0", is repeated into the
  // two below.
  Grid()->SetSelectedRange(1, 1, 3, 1);
  ASSERT_TRUE(m_frame->SendCommand(ID_REPEAT_FILL));
  EXPECT_EQ(Names(goods), (std::vector<CString>{"Goods 0", "Goods 0", "Goods 0"}));

  // Choosing the column's alignment again aligns its title too.
  Grid()->SetFocusCell(CCellID(1, 1));
  // The first command aligns only the cells, as the check on the title shows; the second finds the
  // cells already on the right and carries that over to the title.
  ASSERT_TRUE(m_frame->SendCommand(ID_ALIGN_RIGHT));
  EXPECT_EQ(goods->m_fields[0]->m_cellAlignment, 2);
  EXPECT_NE(goods->m_fields[0]->m_headerAlignment, 2);
  ASSERT_TRUE(m_frame->SendCommand(ID_ALIGN_RIGHT));
  EXPECT_EQ(goods->m_fields[0]->m_headerAlignment, 2);

  EXPECT_FALSE(Enabled(ID_DESIGN_SUB_TABLE)) << "a text column holds no sub-tables";
  EXPECT_TRUE(View()->GetDataDoc()->IsModified());
}

}  // namespace

namespace {

TEST_F(TableViewTest, ChoosingATableInTheTreeSaysHowManyOfItsRowsAreHidden) {
  // A document whose table "Parts" keeps two of its three rows hidden.
  std::unique_ptr<COTableDef> parts = MakeTable("Parts", 3);
  // Hides records 0 and 1 before the document is written, so the hidden state has to survive the
  // file and is not merely left over in memory.
  parts->SetRowsFiltered(0, 1, 1);
  m_app->CloseAllDocuments();
  ProcessEvents();
  WriteDocument(m_path, Tables(MakeTable("Clients", 2), std::move(parts)));
  ASSERT_NE(m_app->OpenDocumentFile(m_path), nullptr);
  ProcessEvents();
  // Parts comes first on purpose: choosing Clients afterwards, where nothing is hidden, must
  // replace the notice of 2 hidden rows and 0 hidden columns with the idle text.
  const struct {
    const char* table;
    CString status;
  } cases[] = {
      {"Parts", FormatString(LoadResString(IDS_HIDDEN_ROWS_COLUMNS).GetString(), 2, 0)},
      {"Clients", LoadResString(AFX_IDS_IDLEMESSAGE)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    Show(c.table);
    EXPECT_EQ(m_sink.LastStatus(), c.status);
  }
}

TEST_F(TableViewTest, TheDateOrTimeInsertedIntoAFractionalNumberCellIsRefusedWithTheNumberMessage) {
  std::unique_ptr<COTableDef> goods = MakeTable("Goods", 3);
  goods->AddField("Price", kFieldDouble, FALSE);
  // Only record 1, shown in grid row 2, gets a price; it is the one that takes the focus below and
  // must still read 2.5 after both commands.
  goods->SetCellDouble("Price", 1, 2.5, 0);
  m_app->CloseAllDocuments();
  ProcessEvents();
  WriteDocument(m_path, Tables(MakeTable("Clients", 2), std::move(goods)));
  ASSERT_NE(m_app->OpenDocumentFile(m_path), nullptr);
  ProcessEvents();
  Show("Goods");
  COTableDefCtrl* grid = Grid();
  int price = -1;
  // Looks for the column by the field name of its cells in the first data row, starting behind the
  // heading column 0. If the field is not shown, -1 remains and the assertion below stops the
  // test.
  for (int c = 1; c < grid->GetColumnCount(); ++c) {
    if (grid->GetCellFieldName(1, c) == "Price") price = c;
  }
  ASSERT_GT(price, 0);
  const CString notANumber = LoadResString(33945);
  for (UINT id : {ID_INSERT_DATE, ID_INSERT_TIME}) {
    SCOPED_TRACE(id);
    // The focus on the second record, three records selected, as a fill would leave them.
    grid->SetFocusCell(CCellID(2, price));
    grid->SetSelectedRange(1, price, 3, price);
    const std::vector<CString> earlier = m_sink.Messages();
    // The sink keeps messages across both passes, so the count before the command is the base. One
    // more is expected, not three: the refusal is told once although three records are selected.
    const auto before = std::count(earlier.begin(), earlier.end(), notANumber);
    ASSERT_TRUE(Enabled(id));
    m_frame->SendCommand(id);
    ProcessEvents();
    const std::vector<CString> messages = m_sink.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), notANumber), before + 1);
    EXPECT_EQ(Table("Goods")->FindField("Price")->GetCellNumber(1, 0), 2.5) << "the value stays";
  }
}

}  // namespace

namespace {

// A click and a double click on a cut text's title tip reach the cell beneath: the double
// click opens the long text in 文本编辑.
TEST_F(TableViewTest, ClicksThroughATitleTipReachTheCellBeneath) {
  m_frame->resize(1000, 700);
  m_frame->show();
  ProcessEvents();
  COTableDef* clients = View()->GetTableDef();
  ASSERT_NE(clients, nullptr);
  const CString longText = "a note much longer than the column that shows it, and more";
  // Written straight into record 1 of the table, so the grid has to be refreshed before it can
  // notice that the text no longer fits the column.
  clients->m_fields[0]->SetCellText(1, longText);
  Grid()->RefreshGrid();
  Grid()->setFocus();
  ProcessEvents();
  const int row = Grid()->FindRowOfRecord(1);
  QWidget* viewport = Grid()->viewport();
  ulong time = 1000;
  // Takes a point on the screen and converts it for the receiver, so the same spot can be sent
  // either to the tip or to the grid's viewport beneath it.
  auto send = [&](QWidget* to, QPoint global, QEvent::Type type, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(to->mapFromGlobal(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(time += 20);
    QApplication::sendEvent(to, &event);
  };
  // The tip over the long text, shown by a move onto it.
  auto showTip = [&] {
    CRect rect;
    Grid()->GetCellRect(row, 1, &rect);
    // The pointer is first placed 5 pixels above the cell, in the row before it. The move that
    // follows then enters the cell anew, also on the second call, when the pointer had already
    // been over it.
    send(viewport, viewport->mapToGlobal(QPoint(rect.left + 2, rect.top - 5)), QEvent::MouseMove,
         Qt::NoButton);
    const QPoint over = viewport->mapToGlobal(QPoint(rect.left + 10, rect.top + rect.Height() / 2));
    send(viewport, over, QEvent::MouseMove, Qt::NoButton);
    CGridTitleTip* tip = Grid()->GetTitleTip();
    EXPECT_TRUE(tip != nullptr && tip->isVisible());
    // A lambda that returns a value cannot use the ASSERT macros, so the tip is checked softly
    // here and the caller asserts that it is not null.
    return std::pair<CGridTitleTip*, QPoint>(tip, over);
  };

  auto [tip, over] = showTip();
  ASSERT_NE(tip, nullptr);
  // The press and release go to the tip window, which lies on top of the cell; the focus check
  // shows that they were passed on to the grid.
  send(tip, over, QEvent::MouseButtonPress, Qt::LeftButton);
  send(tip, over, QEvent::MouseButtonRelease, Qt::NoButton);
  ProcessEvents();
  EXPECT_EQ(Grid()->GetFocusCell(), CCellID(row, 1)) << "the click focused the cell";

  bool edited = false;
  WhenDialogShows(CTextEditDlg::IDD, [&](QDialog* shown) {
    edited = true;
    shown->reject();
  });
  // The click may have taken the earlier tip away, so it is brought up again and both variables
  // are set anew.
  std::tie(tip, over) = showTip();
  // Two seconds are added so that the next press starts a new click and is not taken as the second
  // half of the one before.
  time += 2000;
  // The first click of the pair lands on the tip and the rest on the viewport at the same screen
  // point, so the grid has to treat clicks reaching it by two ways as one double click.
  send(tip, over, QEvent::MouseButtonPress, Qt::LeftButton);
  send(tip, over, QEvent::MouseButtonRelease, Qt::NoButton);
  send(viewport, over, QEvent::MouseButtonPress, Qt::LeftButton);
  send(viewport, over, QEvent::MouseButtonDblClick, Qt::LeftButton);
  send(viewport, over, QEvent::MouseButtonRelease, Qt::NoButton);
  ProcessEvents();
  EXPECT_TRUE(edited) << "the double click opened the long text";
  // The dialog was rejected, so the long text must be unchanged.
  EXPECT_EQ(clients->m_fields[0]->GetCellText(1, 0), longText);
}

}  // namespace
