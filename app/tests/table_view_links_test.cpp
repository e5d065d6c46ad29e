// The table window's commands that reach other tables and subsystems, end to end through
// the menus' command ids: relation jumps and their menu, the relations command of the
// document, business windows, reports, imports and printing.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "app/child_frame.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tab_sizing_bar.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "controls/folder_tree.h"
#include "controls/metafile_drawing.h"
#include "controls/wmf_render.h"
#include "forms/designer/wnd_design_dlg.h"
#include "forms/designer/wnd_obj_properties.h"
#include "forms/designer/wnd_property_pages.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_image_static.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/database_grid_ctrl.h"
#include "grid/grid_preview.h"
#include "grid/print_range_dlg.h"
#include "grid/print_setting_pages.h"
#include "grid/table_def_ctrl.h"
#include "model/collect_row.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/base/string_table.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_copy_move_dlg.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/model/reporter_data.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_design_dlg.h"
#include "tabletools/directory_name_dlg.h"
#include "tabletools/find_replace_dlg.h"
#include "tabletools/import_data_dlg.h"
#include "tabletools/import_text_dlg.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/rename_dlg.h"
#include "tabletools/table_grid_find.h"
#include "tabletools/table_relation_dlg.h"
#include "tableview/aux_views.h"
#include "tableview/table_view_ids.h"
#include "tableview/table_view_link_ids.h"

namespace {

// These ids name strings of the application's string table. Said() loads the text of an id and
// looks for it among the recorded messages, so the tests depend on the ids and not on the wording.
constexpr UINT IDS_NO_RELATED_RECORD = 34307;
constexpr UINT IDS_NO_RIGHT = 34145;
constexpr UINT IDS_GENERATE_CONTROLS = 34196;
constexpr UINT IDS_SET_FIELD_TYPES = 34284;
constexpr UINT IDD_WND_DESIGN = 147;
constexpr UINT IDD_REPORT_DESIGN = 180;

// A table "Name"/"Note" whose names are `names`.
std::unique_ptr<COTableDef> TableOf(const CString& name, const std::vector<CString>& names) {
  // MakeTable names its rows after the table and a number counted from 0, such as "Clients 0".
  // Here the first column is overwritten with `names`, one row for each, so a test can decide
  // which rows of two tables match through a relation.
  auto table = MakeTable(name, static_cast<int>(names.size()));
  for (std::size_t r = 0; r < names.size(); ++r)
    table->m_fields[0]->SetCellText(static_cast<int>(r), names[r]);
  return table;
}

using ItemList = std::vector<std::pair<UINT, CString>>;

// Fixture with four tables whose names are picked so that partners never share a record index by
// accident. Clients holds "Clients 0" to "Clients 2", and Orders holds "x", "Clients 2", "Clients
// 1". So client 1 leads to order 2, client 2 leads to order 1, and client 0 has no order. Lines
// holds one row for client 1, and Notes has no relation. Changing a name or the row order here
// changes the record numbers expected below.
class TableViewLinksTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    OpenWindow("links.odb",
               Tables(MakeTable("Clients", 3), TableOf("Orders", {"x", "Clients 2", "Clients 1"}),
                      MakeTable("Notes", 1), TableOf("Lines", {"Clients 1"})));
    // Clients stands on the left of the first relation and on the right of the second. Both tables
    // must still count as related to Clients, so this covers relations read from either end.
    Database()->AddRelation("Clients@Name", "Orders@Name", FALSE);
    Database()->AddRelation("Lines@Name", "Clients@Name", FALSE);
  }
  CODatabase* Database() const { return View()->GetDataDoc()->GetDatabase(); }
  COTableDefCtrl* Grid() const { return View()->GetGrid(); }
  // Changes the table the way a user does, by selecting it in the tree; the view has followed once
  // the events are processed. An ASSERT in a helper returns from the helper alone, so a failure
  // here is recorded while the calling test runs on.
  void Show(const char* name) {
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, name, nullptr, TRUE, TRUE));
    ProcessEvents();
    ASSERT_EQ(View()->GetTableName(), name);
  }
  // Focuses the first column of the row showing `record`.
  void FocusRecord(int record) {
    // Record indexes count from 0 in the table, while grid rows include the header. The check
    // turns down row 0 and a negative result, so the focus is never set on the header by mistake.
    const int row = Grid()->FindRowOfRecord(record, 1);
    ASSERT_GE(row, 1);
    Grid()->SetFocusCell(CCellID(row, 1));
  }
  // A negative result means that the focused row shows no record, as on a summary row.
  int FocusRecordIndex() const { return Grid()->GetRecordIndex(Grid()->GetFocusCell().row); }
  // Opens the top-level menu whose title begins with `title` as the user would: its
  // update pass, then the view's run-time items.
  QMenu* OpenMenu(const char* title) {
    // The menu isn't popped up: emitting aboutToShow runs the code that fills it, and the caller
    // then reads its actions. The title is compared as a prefix, so text that follows it in the
    // menu bar does no harm, whereas SubMenu() compares the whole text.
    for (QAction* action : m_frame->menuBar()->actions()) {
      if (action->menu() != nullptr && action->text().startsWith(QString::fromUtf8(title))) {
        emit action->menu()->aboutToShow();
        return action->menu();
      }
    }
    ADD_FAILURE() << "no menu " << title;
    return nullptr;
  }
  // Gives null without recording a failure when no submenu has this title, so callers check the
  // result themselves.
  static QMenu* SubMenu(QMenu* menu, const char* title) {
    for (QAction* action : menu->actions()) {
      if (action->menu() != nullptr && action->text() == QString::fromUtf8(title)) return action->menu();
    }
    return nullptr;
  }
  // The command items of `menu` as (id, text).
  static ItemList MenuItems(const QMenu* menu) {
    ItemList items;
    for (QAction* action : menu->actions()) {
      // An id of 0 means that the action carries no command; such entries are left out. Positions
      // in the returned list therefore count command items, not places in the menu.
      if (const UINT id = CommandIdOf(action)) items.emplace_back(id, FromQString(action->text()));
    }
    return items;
  }
  // Compares whole messages, so it finds a fixed text but not one with values filled in. For such
  // a message a test formats the expected text itself and compares it with the sink's list.
  bool Said(UINT id) const {
    const CString text = LoadResString(id);
    for (const CString& message : m_sink.Messages()) {
      if (message == text) return true;
    }
    return false;
  }
  // Switches the user by writing the current user's name straight into the database, without going
  // through a login dialog. Adding the user can mark the document as modified, so a test that
  // looks at that flag clears it afterwards.
  void LogInAs(const char* user) {
    Database()->AddUser(user, CString());
    Database()->m_currentUser = user;
  }
  // In the window designer of the shown table, a new picture box's property sheet picks
  // `path` with its "..." button; the sheet's file name afterwards. `whilePicking` runs
  // first, inside the sheet (to answer what the pick asks).
  QString PickPictureInDesigner(const CString& path, const std::function<void()>& whilePicking);
};

// ---- relation jumps ----

TEST_F(TableViewLinksTest, AJumpShowsTheRelatedTableOnThePartnerRow) {
  // Client 1 is called "Clients 1", which is the third name in Orders, so the jump must land on
  // record 2. Starting record and target record differ, which shows that the partner was searched
  // for and the old row number was not just kept.
  Show("Clients");
  FocusRecord(1);
  EXPECT_TRUE(IsCommandEnabled(m_frame, ID_JUMP_FIRST));
  ASSERT_TRUE(m_frame->SendCommand(ID_JUMP_FIRST));  // Orders, the first related table
  ProcessEvents();
  EXPECT_EQ(View()->GetTableName(), "Orders");
  EXPECT_EQ(Grid()->GetTableDef(), Database()->FindTable("Orders"));
  EXPECT_EQ(FocusRecordIndex(), 2) << "the order of client 1";
  EXPECT_EQ(Grid()->GetFocusCell().col, 1);
  QTreeWidgetItem* selected = m_frame->m_pTableTree->currentItem();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(CTableTreeView::ItemText(selected), "Orders") << "the tree follows the jump";

  // Back along the same relation, from the other end, through the grid's cell menu,
  // which passes its items to the view.
  FocusRecord(1);
  // The qualified name calls the base class's SendCommand on the grid itself instead of starting
  // at the main frame. Order record 1 holds "Clients 2", so the way back ends on client record 2.
  ASSERT_TRUE(Grid()->CCmdTarget::SendCommand(ID_JUMP_FIRST));
  ProcessEvents();
  EXPECT_EQ(View()->GetTableName(), "Clients");
  EXPECT_EQ(FocusRecordIndex(), 2);
}

TEST_F(TableViewLinksTest, ARowWithoutPartnerSaysSoAndStaysOnItsTable) {
  Show("Clients");
  FocusRecord(0);  // "Clients 0" has no order
  // The command counts as handled although no partner exists: SendCommand returns true, and the
  // outcome shows in the message and in the unchanged table and focus.
  ASSERT_TRUE(m_frame->SendCommand(ID_JUMP_FIRST));
  ProcessEvents();
  EXPECT_TRUE(Said(IDS_NO_RELATED_RECORD));
  EXPECT_EQ(View()->GetTableName(), "Clients");
  EXPECT_EQ(FocusRecordIndex(), 0);

  // A jump index past the related tables, or a table related to nothing, does nothing.
  m_sink.Clear();
  // Clients has two related tables, so the valid offsets are 0 and 1, and offset 5 points past
  // them. The sink was emptied just before, because the message of the first jump would otherwise
  // spoil the check for silence at the end.
  ASSERT_TRUE(m_frame->SendCommand(ID_JUMP_FIRST + 5));
  Show("Notes");
  FocusRecord(0);
  // The return value is left unchecked here: with no related table, what counts is that nothing is
  // said and the view stays on Notes.
  m_frame->SendCommand(ID_JUMP_FIRST);
  ProcessEvents();
  EXPECT_TRUE(m_sink.Messages().empty());
  EXPECT_EQ(View()->GetTableName(), "Notes");
}

// Guards against a jump that uses an outdated lookup of the related table. Each round changes
// Orders directly in the model, goes back to Clients and jumps again, and the record reached must
// fit the names as they are at that moment.
TEST_F(TableViewLinksTest, AJumpFindsThePartnerAsTheRelatedTableIsNow) {
  COTableDef* orders = Database()->FindTable("Orders");
  Show("Clients");
  FocusRecord(1);
  ASSERT_TRUE(m_frame->SendCommand(ID_JUMP_FIRST));
  ProcessEvents();
  EXPECT_EQ(FocusRecordIndex(), 2);

  // Between two jumps an earlier order takes client 1's name: the next jump goes there.
  orders->m_fields[0]->SetCellText(0, "Clients 1");
  // The last jump left the view on Orders, so Clients has to be shown again before a client can be
  // focused. Orders now reads "Clients 1", "Clients 2", "Clients 1": two rows fit client 1, and
  // the first of them, record 0, wins.
  Show("Clients");
  FocusRecord(1);
  ASSERT_TRUE(m_frame->SendCommand(ID_JUMP_FIRST));
  ProcessEvents();
  EXPECT_EQ(View()->GetTableName(), "Orders");
  EXPECT_EQ(FocusRecordIndex(), 0) << "an edited link";

  // That order deleted, then a row inserted before the others with client 2's name.
  orders->DeleteRow(0, 0);
  // Deleting and inserting at 0 leaves the row count at three and gives "Clients 2", "Clients 2",
  // "Clients 1". Client 1 is now found at record 2 again, and client 2 at record 0 instead of its
  // older order at record 1. A lookup that only watched the row count would miss this change.
  orders->InsertRow(0, 0);
  orders->m_fields[0]->SetCellText(0, "Clients 2");
  Show("Clients");
  FocusRecord(1);
  ASSERT_TRUE(m_frame->SendCommand(ID_JUMP_FIRST));
  ProcessEvents();
  EXPECT_EQ(FocusRecordIndex(), 2) << "a deleted row";
  Show("Clients");
  FocusRecord(2);
  ASSERT_TRUE(m_frame->SendCommand(ID_JUMP_FIRST));
  ProcessEvents();
  EXPECT_EQ(FocusRecordIndex(), 0) << "an inserted row";
}

// Covers two states without a record to start from: the focus on a summary row, and a view that
// shows no table. In between, the focus on a data row shows that the command was enabled until
// then.
TEST_F(TableViewLinksTest, JumpsAreDisabledOffADataRow) {
  Show("Clients");
  auto sum = std::make_unique<CCollectRow>();
  sum->m_rowKey = -2;
  sum->m_caption = "Count";
  // The table takes over the summary row. The grid learns of it at RefreshGrid(), after which it
  // is the last grid row, and GetRecordIndex() gives a negative number for it.
  Database()->FindTable("Clients")->AddSummaryRow(std::move(sum));
  Grid()->RefreshGrid();
  FocusRecord(1);
  EXPECT_TRUE(IsCommandEnabled(m_frame, ID_JUMP_FIRST));
  const int summaryRow = Grid()->GetRowCount() - 1;
  ASSERT_LT(Grid()->GetRecordIndex(summaryRow), 0);
  Grid()->SetFocusCell(CCellID(summaryRow, 1));
  EXPECT_FALSE(IsCommandEnabled(m_frame, ID_JUMP_FIRST));
  ASSERT_TRUE(View()->ShowTable(Database(), CDataView::kNoTable));
  EXPECT_FALSE(IsCommandEnabled(m_frame, ID_JUMP_FIRST));
}

TEST_F(TableViewLinksTest, TheEditMenuListsTheRelatedTablesInTableOrder) {
  Show("Clients");
  QMenu* edit = OpenMenu("编辑");
  ASSERT_NE(edit, nullptr);
  QMenu* jumps = SubMenu(edit, "关联跳转");
  ASSERT_NE(jumps, nullptr);
  // The order is that of the tables in the database, where Orders comes before Lines. The relation
  // added next proves it: it joins Clients to itself and is newer than both others, yet its entry
  // comes first, as Clients is the first table.
  EXPECT_EQ(MenuItems(jumps), (ItemList{{33096, "Orders"}, {33097, "Lines"}}));

  // Built again at every opening: a table related later, ten at most, the tenth carrying
  // 33106, and the shown table itself when a relation joins it to itself.
  Database()->AddRelation("Clients@Name", "Clients@Note", FALSE);
  // Nine more related tables make twelve in all: Clients, Orders, Lines and T0 to T8. The menu
  // stops at ten, so T7 and T8 are left out.
  for (int i = 0; i < 9; ++i) {
    const CString name = FormatString("T%d", i);
    Database()->AddTable(MakeTable(name, 1));
    Database()->AddRelation(name + "@Name", "Clients@Note", FALSE);
  }
  OpenMenu("编辑");
  // `jumps` was fetched before the second opening and is read again here, so the submenu has to be
  // refilled in place and not replaced by a new object.
  const ItemList items = MenuItems(jumps);
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[0], (std::pair<UINT, CString>{33096, "Clients"}));
  EXPECT_EQ(items[1].second, "Orders");
  // Place 8 is T5, since T0 stands at place 3, and its id is 33096 + 8 = 33104. The next id breaks
  // the row: place 9 carries 33106, not 33105, so code that turns an id into a place can't simply
  // subtract for the tenth entry.
  EXPECT_EQ(items[8], (std::pair<UINT, CString>{33104, "T5"}));
  EXPECT_EQ(items[9], (std::pair<UINT, CString>{33106, "T6"}));
}

// ---- the grid's focus cell followed by the view ----

TEST_F(TableViewLinksTest, TheFocusRecordFillsTheSubGridTabsAndTheStatusPanes) {
  // Two kinds of tab are checked at once. "Lines" is a sub-table stored in the record itself, and
  // "Orders" is a related table reduced to the partners of the focused record. The test moves the
  // focus and looks at what each tab shows.
  COTableDef* clients = Database()->FindTable("Clients");
  clients->AddField("Lines", kFieldSubTable, FALSE);
  // Named as a table of the database: the tab still shows the sub-table.
  clients->FindField("Lines")->SetSubTable(1, MakeTable("Lines", 2));
  clients->m_reservedTexts = {"Orders"};  // shown beside the record; Lines is related but not shown
  Show("Clients");
  Grid()->RefreshGrid();
  CTabSizingBar* bar = m_frame->m_wndSubGridBar;
  auto tab = [bar](int n) {
    // The cast relies on the meta object passed beside it: GetViewOf() is asked for views of this
    // class, so `n` counts sub-grid views and not whatever else the bar may hold.
    return static_cast<CSubGridView*>(bar->GetViewOf(n, &CSubGridView::staticMetaObject));
  };
  auto tabTable = [&tab](int n) { return static_cast<COTableDefCtrl*>(tab(n)->GetGrid())->GetTableDef(); };
  // The grid's row count includes its fixed header rows, which are taken off to leave the data
  // rows.
  auto tabRows = [&tab](int n) {
    return tab(n)->GetGrid()->GetRowCount() - tab(n)->GetGrid()->GetFixedRowCount();
  };

  FocusRecord(1);
  ASSERT_EQ(bar->CountViewsOf(&CSubGridView::staticMetaObject), 2);
  EXPECT_EQ(bar->GetLabel(0), "Lines");
  // Compares table pointers, because a table called "Lines" exists in the database as well and the
  // label alone could not tell the two apart.
  EXPECT_EQ(tabTable(0), clients->FindField("Lines")->GetSubTable(1, FALSE));
  EXPECT_EQ(tabRows(0), 2);
  EXPECT_EQ(bar->GetLabel(1), "Orders");
  EXPECT_EQ(tabTable(1), Database()->FindTable("Orders"));
  EXPECT_EQ(tabRows(1), 1) << "the one order of client 1";
  EXPECT_TRUE(bar->isVisible());
  CString field;
  int record = -1;
  ASSERT_TRUE(View()->GetFocusCell(field, record));
  EXPECT_EQ(field, "Name");
  EXPECT_EQ(record, 1);
  // The pane shows the record index as the model counts it, from 0, and not the grid row.
  EXPECT_EQ(m_frame->m_wndRowEdit->text(), "1");

  FocusRecord(0);
  // The related tab stays open with no rows when the record has no partner. The narrowing belongs
  // to the tab, which is why the Orders table itself is checked below to still have its three
  // rows.
  EXPECT_EQ(tabRows(1), 0) << "client 0 has no order";
  EXPECT_EQ(tabTable(0), clients->FindField("Lines")->GetSubTable(0, FALSE)) << "the sub-table of record 0";
  EXPECT_EQ(Database()->FindTable("Orders")->GetRowCount(FALSE), 3) << "the orders themselves stay whole";

  // The row-number column clears the bar.
  Grid()->SetFocusCell(CCellID(2, 1));
  // Column 0 holds the row numbers. Clicking there after the focus was on a data cell removes the
  // tabs and hides the bar.
  View()->OnCellClick(2, 0);
  EXPECT_EQ(bar->CountViewsOf(&CSubGridView::staticMetaObject), 0);
  EXPECT_FALSE(bar->isVisible());
}

// ---- the relations command of the document ----

TEST_F(TableViewLinksTest, OnlyTheAdministratorSetsRelations) {
  CDataDoc* doc = View()->GetDataDoc();
  bool shown = false;
  // The handler is set up before the command is sent, because the dialog is modal: SendCommand
  // comes back only after it has been closed. The same order, script first and command second, is
  // needed throughout these tests.
  WhenDialogShows(CTableRelationDlg::IDD, [&shown](QDialog* dialog) {
    shown = true;
    static_cast<CDialog*>(dialog)->EndDialog(IDOK);
  });
  // Closing the dialog with OK is enough to mark the document as modified, although the script
  // changes no relation in it.
  ASSERT_TRUE(m_frame->SendCommand(32901));
  ProcessEvents();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(doc->IsModified()) << "relations set in an archive are saved with it";

  LogInAs("Bob");
  doc->SetModifiedFlag(FALSE);  // the new user is no part of what is tested
  shown = false;
  // This handler only records that the dialog appeared. For a user who isn't the administrator it
  // must not run; the refusal is a message, and the modified flag stays clear.
  WhenDialogShows(CTableRelationDlg::IDD, [&shown](QDialog*) { shown = true; });
  m_frame->SendCommand(32901);
  ProcessEvents();
  EXPECT_FALSE(shown);
  EXPECT_TRUE(Said(IDS_NO_RIGHT));
  EXPECT_FALSE(doc->IsModified());
}

// ---- business windows and reports ----

// Closes the next window designer at once.
void CloseDesigner(CWndDesignData** seen = nullptr) {
  // Through `seen` the caller learns which design was opened. The variable it points to must live
  // until the dialog has shown. The design belongs to the table or the database and not to the
  // dialog, so the pointer can be compared after the designer is closed.
  WhenDialogShows(IDD_WND_DESIGN, [seen](QDialog* dialog) {
    if (seen != nullptr) *seen = static_cast<CWndDesignDlg*>(dialog)->m_design;
    static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
  });
}

TEST_F(TableViewLinksTest, NewBusinessWindowsAreNumberedAfterTheirList) {
  Show("Clients");
  COTableDef* clients = Database()->FindTable("Clients");
  CWndDesignData* designed = nullptr;
  // Answers are queued ahead for message boxes as scripts are for dialogs. The question about
  // generated controls comes before the designer opens, so both must be in place when the command
  // is sent.
  m_sink.QueueAnswer(IDNO);  // no generated controls
  CloseDesigner(&designed);
  ASSERT_TRUE(m_frame->SendCommand(ID_NEW_INPUT_WINDOW));
  ProcessEvents();
  EXPECT_TRUE(Said(IDS_GENERATE_CONTROLS));
  ASSERT_EQ(clients->m_inputWindows.size(), 1u);
  EXPECT_EQ(designed, clients->m_inputWindows[0].get());
  EXPECT_EQ(clients->m_inputWindows[0]->GetName(), CString::FromUtf8("Clients_录入窗口1"));
  EXPECT_TRUE(View()->GetDataDoc()->IsModified());

  CloseDesigner();
  ASSERT_TRUE(m_frame->SendCommand(ID_NEW_QUERY_WINDOW));
  ProcessEvents();
  ASSERT_EQ(clients->m_inputWindows.size(), 2u);
  // Input and query windows share the table's one list, so the query window made second gets the
  // number 2. Navigation windows are kept in the database's own list and start at 1 again.
  EXPECT_EQ(clients->m_inputWindows[1]->GetName(), CString::FromUtf8("Clients_查询窗口2"));

  CloseDesigner();
  ASSERT_TRUE(m_frame->SendCommand(ID_NEW_NAVIGATION_WINDOW));
  ProcessEvents();
  ASSERT_EQ(Database()->m_navigationWindows.size(), 1u);
  EXPECT_EQ(Database()->m_navigationWindows[0]->GetName(), CString::FromUtf8("导航窗口1"));

  // Design item k: the database's window first, then the table's.
  CloseDesigner(&designed);
  // Place 0 is the navigation window, place 1 the input window and place 2 the query window.
  // Offset 2 therefore means index 1 in the table's list, after the one database window is taken
  // off.
  ASSERT_TRUE(m_frame->SendCommand(ID_DESIGN_BUSINESS_WINDOW + 2));
  ProcessEvents();
  EXPECT_EQ(designed, clients->m_inputWindows[1].get());
}

// One pixel stands for the picture, as the tests write pictures of a single colour. A file that
// can't be loaded gives an invalid colour, which matches none of the expected ones.
QColor ColourOf(const QString& path) { return QImage(path).pixelColor(4, 4); }

// Works through dialogs nested in one another: the designer, the property sheet above it, and any
// question the pick raises above that. Each script is set up by the level below just before that
// level blocks. The lambdas may capture locals by reference because they run while SendCommand is
// still on the stack.
QString TableViewLinksTest::PickPictureInDesigner(const CString& path,
                                                  const std::function<void()>& whilePicking) {
  QString picked;
  WhenDialogShows(IDD_WND_DESIGN, [&](QDialog* dialog) {
    auto* designer = static_cast<CWndDesignDlg*>(dialog);
    auto image = std::make_unique<CWndImageStatic>();
    image->SetRect(10, 10, 110, 110);
    // The plain pointer is taken before the object moves into the design. The design owns it from
    // then on, and the pointer serves to open the sheet for this very box.
    CWndImageStatic* box = image.get();
    designer->m_design->AddObject(std::move(image));
    WhenDialogShows(0, [&](QDialog* sheet) {
      auto* pick = sheet->findChild<QPushButton*>(QString::number(CWndImagePage::kPick));
      ASSERT_NE(pick, nullptr);
      // The file name and the scripts of `whilePicking` must be ready before the click, since the
      // click runs the file choice and any question to their end before it returns.
      QueueFileName(path);
      whilePicking();
      pick->click();
      // Read while the sheet is still open. The sheet is then rejected, so the result is what the
      // edit field showed and not something stored in the picture box.
      picked = sheet->findChild<QLineEdit*>(QString::number(CWndImagePage::kFile))->text();
      EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("app/picture_box_properties.png")));
      sheet->reject();
    });
    EditWndObjProperties(designer->GetCanvas(), box);
    static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
  });
  // The table has no input window yet, and this command makes the first one without a question, so
  // no answer has to be queued for it.
  EXPECT_TRUE(m_frame->SendCommand(ID_DESIGN_INPUT_WINDOW));
  ProcessEvents();
  return picked;
}

TEST_F(TableViewLinksTest, APictureBoxOfASavedDocumentTakesAPictureFromItsFilesFolder) {
  Show("Clients");
  const CString folder = View()->GetDataDoc()->GetFilesFolder();
  ASSERT_FALSE(folder.IsEmpty());
  ASSERT_TRUE(QDir().mkpath(ToQString(folder)));
  // The picture is written into the document's own files folder, so picking it needs no copy. The
  // expected result is the bare file name, without the folder.
  WritePicture(ToQString(folder) + "/photo.bmp", Qt::blue);
  const QString picked = PickPictureInDesigner(folder + "/photo.bmp", [] {
    // A picture already in the folder is taken as it is, without the copy-or-move question.
    WhenDialogShows(239, [](QDialog* question) {
      ADD_FAILURE() << "asked to copy or move the picture";
      question->reject();
    });
  });
  // The text after << is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(m_sink.Messages().empty()) << m_sink.Messages().front().ToUtf8();
  EXPECT_EQ(picked, "photo.bmp");
}

// Another record's picture of the same name (a Chinese one) stays unless the user gives
// it up: the question names the picture, and "否" keeps both under two names.
TEST_F(TableViewLinksTest, PickingAPictureWhoseNameTheFilesFolderHasAsksFirst) {
  constexpr UINT IDS_PICTURE_EXISTS = 42705;  // the designer's ids clash with the table view's
  Show("Clients");
  const QString folder = ToQString(View()->GetDataDoc()->GetFilesFolder());
  ASSERT_TRUE(QDir().mkpath(folder));
  // Two pictures share a name but not a colour: the red one is already in the files folder, and
  // the blue one is picked from elsewhere. The colours show at the end which file holds which
  // picture.
  WritePicture(folder + QString::fromUtf8("/照片.bmp"), Qt::red);
  ASSERT_TRUE(QDir().mkpath(ToQString(Scratch("相册"))));
  WritePicture(ToQString(Scratch("相册/照片.bmp")), Qt::blue);
  QString asked;
  const QString picked = PickPictureInDesigner(Scratch("相册/照片.bmp"), [&] {
    WhenDialogShows(239, [&](QDialog* question) {
      // The target field of the question is read before it is accepted. It holds the full target
      // path followed by a full-width question mark, which is why the expected text ends in one.
      asked = question->findChild<QLineEdit*>(QString::number(CFileCopyMoveDlg::kTarget))->text();
      question->accept();  // copy
    });
    // Answers the second question, which follows once copying was chosen and the name turns out to
    // be taken. IDNO keeps the old file, and the new one is stored with _1 added before the
    // extension.
    m_sink.QueueAnswer(IDNO);
  });
  EXPECT_EQ(asked, folder + QString::fromUtf8("/照片.bmp？"));
  EXPECT_EQ(m_sink.Messages(),
            std::vector<CString>{FormatString(LoadResString(IDS_PICTURE_EXISTS).GetString(),
                                              CString::FromUtf8("照片.bmp").GetString())});
  EXPECT_EQ(picked, QString::fromUtf8("照片_1.bmp"));
  EXPECT_EQ(ColourOf(folder + QString::fromUtf8("/照片.bmp")), QColor(Qt::red))
      << "the other record's picture stays";
  EXPECT_EQ(ColourOf(folder + QString::fromUtf8("/照片_1.bmp")), QColor(Qt::blue));
}

TEST_F(TableViewLinksTest, TheInputWindowDesignMakesTheFirstWindowWithoutAsking) {
  Show("Clients");
  COTableDef* clients = Database()->FindTable("Clients");
  CWndDesignData* designed = nullptr;
  CloseDesigner(&designed);
  // Unlike the command for a new input window, this one goes straight to the designer. The window
  // it makes already holds objects, though nobody was asked whether controls should be generated.
  ASSERT_TRUE(m_frame->SendCommand(ID_DESIGN_INPUT_WINDOW));
  ProcessEvents();
  EXPECT_FALSE(Said(IDS_GENERATE_CONTROLS));
  ASSERT_EQ(clients->m_inputWindows.size(), 1u);
  EXPECT_EQ(designed, clients->m_inputWindows[0].get());
  EXPECT_FALSE(designed->GetObjectCount() == 0) << "generated with the table's fields";
}

TEST_F(TableViewLinksTest, DeletingADatabaseWindowNeedsTheAdministrator) {
  Show("Clients");
  COTableDef* clients = Database()->FindTable("Clients");
  Database()->AddNavigationWindow(std::make_unique<CWndDesignData>());
  clients->AddInputWindow(std::make_unique<CWndDesignData>());
  LogInAs("Bob");  // Bob may design Clients, but is not the administrator
  // A Yes is queued so that a window left in place can be put down to the missing right and not to
  // an answer that declined.
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(m_frame->SendCommand(ID_DELETE_BUSINESS_WINDOW));
  EXPECT_TRUE(Said(IDS_NO_RIGHT));
  EXPECT_EQ(Database()->m_navigationWindows.size(), 1u);

  m_sink.QueueAnswer(IDNO);
  // The navigation window survived the refused attempt and still holds place 0, so the table's own
  // window is at offset 1. Had the first deletion gone through, this offset would point past the
  // list.
  ASSERT_TRUE(m_frame->SendCommand(ID_DELETE_BUSINESS_WINDOW + 1));
  EXPECT_EQ(clients->m_inputWindows.size(), 1u) << "No keeps the window";
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(m_frame->SendCommand(ID_DELETE_BUSINESS_WINDOW + 1));
  EXPECT_TRUE(clients->m_inputWindows.empty()) << "the table's window, after the database's";
  EXPECT_TRUE(View()->GetDataDoc()->IsModified());
}

// 显示业务窗口, 设计业务窗口 and 删除业务窗口 list the same windows in the same places at
// every opening: a window made after the menu opened shows in all three, and the item of
// each place in 显示业务窗口 opens the window named there.
TEST_F(TableViewLinksTest, TheThreeWindowMenusListOneListOfWindows) {
  Show("Clients");
  // Reads the three submenus afresh at each call. The commands for new windows are filtered out,
  // so what remains are the window names, and the three lists can be compared directly.
  auto lists = [&] {
    QMenu* modules = OpenMenu("功能模块");
    std::vector<std::vector<CString>> names;
    for (const char* title : {"设计业务窗口", "显示业务窗口", "删除业务窗口"}) {
      QMenu* sub = modules != nullptr ? SubMenu(modules, title) : nullptr;
      EXPECT_NE(sub, nullptr) << title;
      std::vector<CString> listed;
      if (sub != nullptr) {
        // The parent's opening doesn't open its submenus, so the signal is emitted for each of
        // them too, as hovering over it would do.
        emit sub->aboutToShow();
        for (const auto& [id, text] : MenuItems(sub)) {
          if (id != ID_NEW_INPUT_WINDOW && id != ID_NEW_QUERY_WINDOW && id != ID_NEW_NAVIGATION_WINDOW)
            listed.push_back(text);
        }
      }
      names.push_back(listed);
    }
    return names;
  };
  // Three empty lists: before a window is made, the menus hold no names once the commands for new
  // windows are filtered out.
  EXPECT_EQ(lists(), (std::vector<std::vector<CString>>(3)));  // none yet
  m_sink.QueueAnswer(IDYES);                                   // generated controls
  CloseDesigner();
  ASSERT_TRUE(m_frame->SendCommand(ID_NEW_INPUT_WINDOW));
  ProcessEvents();
  CloseDesigner();
  ASSERT_TRUE(m_frame->SendCommand(ID_NEW_NAVIGATION_WINDOW));
  ProcessEvents();
  // The navigation window was made second but is listed first, since the database's windows come
  // before the table's.
  const std::vector<CString> expected = {CString::FromUtf8("导航窗口1"),
                                         CString::FromUtf8("Clients_录入窗口1")};
  EXPECT_EQ(lists(), (std::vector<std::vector<CString>>(3, expected)));
  for (std::size_t place = 0; place < expected.size(); ++place) {
    QString shown;
    WhenDialogShows(CWndRunDlg::kDialogId, [&shown](QDialog* window) {
      shown = window->windowTitle();
      window->reject();
    });
    // The place in the list is the offset from the base id, so offset 0 must open the navigation
    // window and offset 1 the table's input window. The window's title tells which one came up.
    ASSERT_TRUE(m_frame->SendCommand(ID_SHOW_BUSINESS_WINDOW + static_cast<UINT>(place)));
    ProcessEvents();
    EXPECT_EQ(shown, ToQString(expected[place])) << place;
  }
}

// Fills the lists beyond what the menu takes: 40 database windows and 10 table windows make 50, of
// which 45 are listed, so W5 to W9 drop out. The same menu is then opened for a table that has
// neither windows nor reports.
TEST_F(TableViewLinksTest, TheModulesMenuListsWindowsAndReports) {
  Show("Clients");
  COTableDef* clients = Database()->FindTable("Clients");
  for (int i = 0; i < 40; ++i) {
    auto window = std::make_unique<CWndDesignData>();
    window->SetName(CString());  // listed by its number
    Database()->AddNavigationWindow(std::move(window));
  }
  Database()->m_navigationWindows[1]->SetName("Start");
  for (int i = 0; i < 10; ++i) {
    auto window = std::make_unique<CWndDesignData>();
    window->SetName(FormatString("W%d", i));
    clients->AddInputWindow(std::move(window));
  }
  for (int i = 0; i < 5; ++i) {
    auto report = std::make_unique<CReporterData>();
    // Report 0 is left without a name on purpose, to check the numbered text that stands in for
    // it. In this menu that number counts from 0.
    if (i > 0) report->SetName(FormatString("R%d", i));
    clients->AddReport(std::move(report));
  }
  QMenu* modules = OpenMenu("功能模块");
  ASSERT_NE(modules, nullptr);
  QMenu* design = SubMenu(modules, "设计业务窗口");
  QMenu* show = SubMenu(modules, "显示业务窗口");
  QMenu* remove = SubMenu(modules, "删除业务窗口");
  ASSERT_TRUE(design && show && remove);
  auto designItems = MenuItems(design);
  ASSERT_EQ(designItems.size(), 3u + 45u) << "the three new items, 40 database and 5 table windows";
  // In the design menu the three commands for new windows come first, so window k is found at
  // index 3 + k. Window 40, the first of the table's, is at index 43 and has the id offset 40. The
  // show and delete lists have no such commands, and k is the index itself.
  EXPECT_EQ(designItems[3],
            (std::pair<UINT, CString>{ID_DESIGN_BUSINESS_WINDOW, CString::FromUtf8("统计窗口1")}));
  EXPECT_EQ(designItems[4].second, "Start");
  EXPECT_EQ(designItems[43], (std::pair<UINT, CString>{ID_DESIGN_BUSINESS_WINDOW + 40, "W0"}));
  EXPECT_EQ(designItems[47], (std::pair<UINT, CString>{ID_DESIGN_BUSINESS_WINDOW + 44, "W4"}));
  EXPECT_EQ(MenuItems(show).size(), 45u);
  EXPECT_EQ(MenuItems(show)[44].first, ID_SHOW_BUSINESS_WINDOW + 44);
  EXPECT_EQ(MenuItems(remove)[40], (std::pair<UINT, CString>{ID_DELETE_BUSINESS_WINDOW + 40, "W0"}));

  ItemList reports;
  for (const auto& item : MenuItems(modules)) {
    if (ReportIndexOf(item.first) >= 0) reports.push_back(item);
  }
  // The ids don't rise evenly: the fourth report has 33661 and the fifth 33660. An index can't be
  // had by subtracting the first id, so ReportIndexOf() is used to tell report items from the
  // others and ReportCommandId() for the way back.
  EXPECT_EQ(
      reports,
      (ItemList{
          {33657, CString::FromUtf8("报表0")}, {33658, "R1"}, {33659, "R2"}, {33661, "R3"}, {33660, "R4"}}));
  // The reports follow the menu's own twelve items, behind a separator; the workflow's
  // items keep their place after them.
  auto layout = [modules] {
    std::vector<UINT> ids;
    for (const QAction* action : modules->actions())
      ids.push_back(action->isSeparator() ? 0 : action->menu() != nullptr ? 1 : CommandIdOf(action));
    return ids;
  };
  const std::vector<UINT> own{33745, 33477, 33478, 0, 1, 1, 1, 1, 33405, 0, 33635, 33667};
  const std::vector<UINT> flows{0, 33510, 33479, 33538, 33490};
  std::vector<UINT> expected = own;
  // Expected order: the twelve fixed entries, one separator, the five reports, then the workflow's
  // entries, which begin with a separator of their own.
  expected.push_back(0);
  for (const auto& item : reports) expected.push_back(item.first);
  expected.insert(expected.end(), flows.begin(), flows.end());
  EXPECT_EQ(layout(), expected);
  // As the user sees it, opened below its title.
  QMenuBar* bar = m_frame->menuBar();
  modules->popup(bar->mapToGlobal(bar->actionGeometry(modules->menuAction()).bottomLeft()));
  ProcessEvents();
  // A popup menu is a window of its own and is missing from the frame's grab, so it is grabbed
  // separately and painted in at its position relative to the frame.
  QImage shot = m_frame->grab().toImage();
  QPainter painter(&shot);
  painter.drawPixmap(m_frame->mapFromGlobal(modules->pos()), modules->grab());
  // The painter has to be finished before the image it draws on is saved.
  painter.end();
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("app/modules_menu_reports.png")));
  modules->close();
  ProcessEvents();

  // Opened again for a table without windows or reports: the lists are emptied.
  Database()->m_navigationWindows.clear();
  Show("Notes");
  OpenMenu("功能模块");
  EXPECT_EQ(MenuItems(design).size(), 3u);
  EXPECT_TRUE(MenuItems(show).empty());
  for (const auto& [id, text] : MenuItems(modules)) EXPECT_EQ(ReportIndexOf(id), -1) << text.ToUtf8();
  expected = own;
  expected.insert(expected.end(), flows.begin(), flows.end());
  EXPECT_EQ(layout(), expected) << "the menu's own items, then the workflow's, each once";
}

// Index 3 is chosen because its command id, 33661, is out of the regular order. A plain
// subtraction from the first report's id would give 4 and open the wrong report.
TEST_F(TableViewLinksTest, AReportItemOpensTheReportItShows) {
  Show("Clients");
  COTableDef* clients = Database()->FindTable("Clients");
  for (int i = 0; i < 5; ++i) {
    auto report = std::make_unique<CReporterData>();
    report->SetName(FormatString("R%d", i));
    clients->AddReport(std::move(report));
  }
  CReporterData* opened = nullptr;
  WhenDialogShows(IDD_REPORT_DESIGN, [&opened](QDialog* dialog) {
    auto* designer = static_cast<CReportDesignDlg*>(dialog);
    // The designer keeps two reports apart: the stored one, which is compared with the table's,
    // and a working copy, which takes the edits. The new name must reach the stored report.
    opened = designer->m_pStoredReport;
    designer->m_pWorkingCopy->SetName("Renamed");
    // What decides is this flag and not the result of the dialog: it ends with IDCANCEL, and the
    // change is still taken over.
    designer->m_bSaveOnClose = TRUE;
    designer->EndDialog(IDCANCEL);
  });
  ASSERT_TRUE(m_frame->SendCommand(33661));
  ProcessEvents();
  EXPECT_EQ(opened, clients->GetReport(3));
  EXPECT_EQ(clients->GetReport(3)->GetName(), "Renamed") << "the saved copy is kept";
  EXPECT_TRUE(View()->GetDataDoc()->IsModified());
}

TEST_F(TableViewLinksTest, ANewReportLeftUnnamedTakesTheNumberedName) {
  Show("Clients");
  COTableDef* clients = Database()->FindTable("Clients");
  clients->AddReport(std::make_unique<CReporterData>());
  // The name prompt appears first and the designer after it. The prompt proposes 报表2 because the
  // table already has one report. The script empties the field and presses OK, and the new report
  // must then get the proposed name instead of an empty one.
  WhenDialogShows(CRenameDlg::IDD, [](QDialog* dialog) {
    auto* prompt = static_cast<CRenameDlg*>(dialog);
    EXPECT_EQ(prompt->m_name, CString::FromUtf8("报表2"));
    prompt->m_name.Empty();
    prompt->EndDialog(IDOK);
  });
  WhenDialogShows(IDD_REPORT_DESIGN,
                  [](QDialog* dialog) { static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL); });
  m_sink.QueueAnswer(IDNO);  // the designer's offer of the automatic report
  ASSERT_TRUE(m_frame->SendCommand(ID_NEW_REPORT));
  ProcessEvents();
  ASSERT_EQ(clients->m_reports.size(), 2u);
  EXPECT_EQ(clients->GetReport(1)->GetName(), CString::FromUtf8("报表2"));
  EXPECT_TRUE(View()->GetDataDoc()->IsModified());
}

// ---- imports and printing ----

TEST_F(TableViewLinksTest, AnImportedTextTableTakesAFreeNameAndIsFiled) {
  // The script hands a finished table to the dialog, so no text file is read. The table is called
  // "Clients" like an existing one, which brings up the dialog for a new name. The row counts
  // differ, 2 against 3, so a replaced table would be noticed.
  WhenDialogShows(CImportTextDlg::IDD, [](QDialog* dialog) {
    auto* import = static_cast<CImportTextDlg*>(dialog);
    import->m_pTable = MakeTable("Clients", 2);
    import->EndDialog(IDOK);
  });
  WhenDialogShows(CNewTableNameDlg::IDD, [](QDialog* dialog) {
    auto* prompt = static_cast<CNewTableNameDlg*>(dialog);
    prompt->m_name = "Imported";
    prompt->EndDialog(IDOK);
  });
  // Answers the question whether the field types should be set now, which is checked for below.
  m_sink.QueueAnswer(IDNO);
  ASSERT_TRUE(m_frame->SendCommand(ID_IMPORT_TEXT));
  ProcessEvents();
  COTableDef* imported = Database()->FindTable("Imported");
  ASSERT_NE(imported, nullptr);
  EXPECT_EQ(Database()->FindTable("Clients")->GetRowCount(FALSE), 3) << "the table of that name is untouched";
  EXPECT_TRUE(Said(IDS_SET_FIELD_TYPES));
  EXPECT_EQ(View()->GetTableName(), "Imported");
  EXPECT_EQ(imported->m_allowedUsers, CStringArray{"Admin"});
  EXPECT_EQ(CTableTreeView::ItemText(m_frame->m_pTableTree->currentItem()), "Imported");
  EXPECT_TRUE(View()->GetDataDoc()->IsModified());
}

TEST_F(TableViewLinksTest, ADatabaseImportGoesOnPastACancelledName) {
  // The script fills the dialog's own database with two tables and marks both for import.
  // "Clients" clashes with an existing table and "Stock" does not, so the name dialog appears for
  // the first one.
  WhenDialogShows(CImportDataDlg::IDD, [](QDialog* dialog) {
    auto* import = static_cast<CImportDataDlg*>(dialog);
    import->m_database.AddTable(MakeTable("Clients", 1));
    import->m_database.AddTable(MakeTable("Stock", 4));
    import->m_names = {"Clients", "Stock"};
    import->m_flags = {1, 1};
    import->EndDialog(IDOK);
  });
  WhenDialogShows(CNewTableNameDlg::IDD,
                  [](QDialog* dialog) { static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL); });
  ASSERT_TRUE(m_frame->SendCommand(ID_IMPORT_DATABASE));
  ProcessEvents();
  COTableDef* stock = Database()->FindTable("Stock");
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(stock->GetRowCount(FALSE), 4);
  EXPECT_EQ(Database()->FindTable("Clients")->GetRowCount(FALSE), 3);
  // The four tables of the fixture and Stock. Cancelling the name leaves out the one table it was
  // asked for, and the import carries on with the next.
  EXPECT_EQ(Database()->GetTableCount(), 5);
  EXPECT_EQ(View()->GetTableName(), "Stock");
}

TEST_F(TableViewLinksTest, ThePrintPreviewShowsTheShownTable) {
  Show("Clients");
  EXPECT_TRUE(IsCommandEnabled(m_frame, ID_FILE_PRINT_PREVIEW));
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_PRINT_PREVIEW));
  ProcessEvents();
  EXPECT_TRUE(Grid()->IsPreviewRunning());
  // With no table shown there is nothing to print, so the commands for preview and printing are
  // both disabled.
  ASSERT_TRUE(View()->ShowTable(Database(), CDataView::kNoTable));
  EXPECT_FALSE(IsCommandEnabled(m_frame, ID_FILE_PRINT_PREVIEW));
  EXPECT_FALSE(IsCommandEnabled(m_frame, ID_FILE_PRINT));
}

// The print settings chosen in the preview turn its pages at once, and the preview stays
// in front of the program's window.
TEST_F(TableViewLinksTest, PrintSettingsFromThePreviewTurnItsPagesAndKeepItInFront) {
  Show("Clients");
  // Chooses the PDF printer, so that the page measurements don't depend on the printers of the
  // machine. The printer object is shared by the whole application, so Reset() at the end of the
  // test undoes the choice for the tests that follow.
  AfxGetAppPrinter().SelectPrinter(
      PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_PRINT_PREVIEW));
  ProcessEvents();
  auto* preview = m_frame->findChild<CGridPreviewView*>();
  ASSERT_NE(preview, nullptr);
  // Fixes the starting point: without it, a preview that was landscape from the beginning would
  // pass the check after the change.
  EXPECT_LT(preview->GetMetrics().horzRes, preview->GetMetrics().vertRes) << "portrait first";
  WhenDialogShows(0, [](QDialog* shown) {
    auto* sheet = dynamic_cast<CPropertySheet*>(shown);
    ASSERT_NE(sheet, nullptr);
    auto* landscape = sheet->GetPage(0)->GetDlgItem<QRadioButton>(1083);
    ASSERT_NE(landscape, nullptr);
    landscape->click();
    sheet->accept();
  });
  // Sent to the preview itself, not to the main frame. The sheet opened by it closes before the
  // call returns, and the preview must have taken over the new page format by then.
  ASSERT_TRUE(preview->SendCommand(CGridPreviewView::ID_GRID_PRINT_SETTINGS));
  ProcessEvents();
  EXPECT_GT(preview->GetMetrics().horzRes, preview->GetMetrics().vertRes) << "the pages are landscape now";
  // Closing a dialog hands the activation to another window, and this checks that the preview gets
  // it and not the frame.
  EXPECT_EQ(QApplication::activeWindow(), preview) << "the preview, not the program's window";
  preview->resize(900, 600);
  EXPECT_TRUE(SaveScreenshot(preview->grab().toImage(), QStringLiteral("app/preview_landscape.png")));
  preview->SendCommand(AFX_ID_PREVIEW_CLOSE);
  ProcessEvents();
  AfxGetAppPrinter().Reset();
}

// 取消 leaves the print settings as they were and says nothing of a margin out of range.
TEST_F(TableViewLinksTest, PrintSettingsCancelledWithAValueOutOfRangeCloseSilently) {
  Show("Clients");
  // Clears what opening the document may have left behind, so that the flag at the end speaks for
  // the print settings alone.
  View()->GetDataDoc()->SetModifiedFlag(FALSE);
  bool shown = false;
  WhenDialogShows(0, [&](QDialog* dialog) {
    auto* sheet = dynamic_cast<CPropertySheet*>(dialog);
    ASSERT_NE(sheet, nullptr);
    shown = true;
    auto* left = sheet->GetPage(0)->GetDlgItem<QLineEdit>(CGridPrintSettingPage1::kLeftMargin);
    ASSERT_NE(left, nullptr);
    left->setText("99");  // 0 to 20
    // The value out of range is still in the field when the cancel button is clicked, so the range
    // check must not run on this path.
    sheet->GetDlgItem<QPushButton>(IDCANCEL)->click();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_PRINT_SETTINGS));
  ProcessEvents();
  // Without this check the test would pass even if the sheet had never opened, since silence is
  // all the others ask for.
  EXPECT_TRUE(shown);
  EXPECT_TRUE(m_sink.Messages().empty()) << m_sink.Messages().front().GetString();
  EXPECT_FALSE(View()->GetDataDoc()->IsModified()) << "OK would have stored the settings";
}

// Printing from the report designer's preview leaves the preview in front: the designer's
// close button refuses while it is open, so it has to be in sight.
TEST_F(TableViewLinksTest, ThePreviewOfTheReportDesignerStaysInFrontAfterPrinting) {
  Show("Clients");
  auto report = std::make_unique<CReporterData>();
  report->SetName("Sheet");
  report->CreateDefaultBands();
  View()->GetTableDef()->AddReport(std::move(report));
  AfxGetAppPrinter().SelectPrinter(
      PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
  const CString pdf = Scratch("sheet.pdf");
  bool inFront = false, shown = false;
  WhenDialogShows(IDD_REPORT_DESIGN, [&](QDialog* dialog) {
    auto* designer = dynamic_cast<CReportDesignDlg*>(dialog);
    ASSERT_NE(designer, nullptr);
    // Each script serves a single dialog. The print range is asked for twice, once when the
    // preview opens and once when printing from it, so the script is set up twice, each time just
    // before it is needed.
    WhenDialogShows(CPrintRangeDlg::IDD, [](QDialog* range) { range->accept(); });
    designer->GetCanvas()->ShowPreview();
    CPrintPreviewWnd* preview = designer->GetCanvas()->GetPreview();
    ASSERT_NE(preview, nullptr);
    WhenDialogShows(CPrintRangeDlg::IDD, [](QDialog* range) { range->accept(); });
    // Supplies the file name that printing to the PDF printer asks for.
    QueueFileName(pdf);
    preview->SendCommand(AFX_ID_PREVIEW_PRINT);
    ProcessEvents();
    // Visibility and activation are noted here, while the preview exists, and compared after the
    // designer has closed.
    shown = preview->isVisible();
    inFront = QApplication::activeWindow() == preview;
    // The preview goes first because the designer refuses to close while it is open, and
    // SendCommand below would then not return.
    designer->GetCanvas()->ClosePreview();
    designer->SendCommand(IDCANCEL);
  });
  ASSERT_TRUE(m_frame->SendCommand(ReportCommandId(0)));
  AfxGetAppPrinter().Reset();
  EXPECT_TRUE(QFileInfo::exists(ToQString(pdf)));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(inFront);
}

// Right clicks in the folder tree of 目录名称, as a user gives them: the press and release
// at a point of the tree's viewport. While a folder's menu is up, `answer` runs on it (the
// menu's texts are read, a verb is chosen or the menu closed).
void RightClickTree(CShellFolderTree* tree, QPoint at, std::function<void(QMenu*)> answer = {}) {
  // The menu runs its own event loop inside the mouse event, so code after sendEvent would come
  // too late to answer it. The timer is started beforehand and fires in that loop. If no menu
  // opens, it fires in ProcessEvents() at the end, finds no popup, and `answer` is not called.
  QTimer::singleShot(0, tree, [answer] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    if (answer) answer(menu);
    // A menu left open by `answer` would keep its loop running and the test would hang, so it is
    // closed here.
    if (menu->isVisible()) menu->close();
  });
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), tree->viewport()->mapToGlobal(QPointF(at)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  // Sent to the viewport, which is where an item view receives its mouse events; `at` is in the
  // viewport's coordinates for that reason.
  QApplication::sendEvent(tree->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), tree->viewport()->mapToGlobal(QPointF(at)),
                      Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &release);
  ProcessEvents();
}

// Picks the entry of `menu` carrying `verb` with the keys a user presses.
void ChooseVerb(QMenu* menu, CShellFolderTree::Verb verb) {
  // Entries are matched by the verb in their data and not by their text. Return on the active
  // entry triggers it and closes the menu, so the menu's loop ends without further help.
  for (QAction* action : menu->actions()) {
    if (action->data().toInt() != verb) continue;
    menu->setActiveAction(action);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
    return;
  }
  ADD_FAILURE() << "no entry for verb " << verb;
}

// A right click in the folder tree of 目录名称 picks the folder under the pointer and shows
// its menu; one on empty space clears the choice and shows none.
TEST_F(TableViewLinksTest, TheFolderTreeTakesRightClicks) {
  Show("Clients");
  ASSERT_TRUE(View()->GetTableDef()->AddField("File", kFieldExternalFile, FALSE));
  Grid()->RefreshGrid();
  // The command writes into the focused cell, so the focus is put on the new column in record 0
  // before it is sent. The grid must be refreshed first, or it would not know the column.
  Grid()->SetFocusCell(CCellID(Grid()->FindRowOfRecord(0), Grid()->FindColumnByFieldName("File")));
  QString afterItem, currentAfterItem;
  QStringList menuTexts;
  bool clearedOnEmpty = false, menuOnEmpty = false;
  WhenDialogShows(CDirectoryNameDlg::IDD, [&](QDialog* dialog) {
    auto* tree = dialog->findChild<CShellFolderTree*>();
    ASSERT_NE(tree, nullptr);
    // The tree needs free space below its entries, because the second right click is aimed at a
    // point 5 pixels above the bottom edge.
    dialog->resize(360, 420);
    ProcessEvents();
    QTreeWidgetItem* root = tree->topLevelItem(1);  // "/"
    ASSERT_NE(root, nullptr);
    RightClickTree(tree, tree->visualItemRect(root).center(), [&](QMenu* menu) {
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) menuTexts << action->text();
    });
    // Both values are read between the two clicks, as the second one clears the tree's choice.
    currentAfterItem = tree->currentItem() != nullptr ? tree->currentItem()->text(0) : QString();
    afterItem = dialog->findChild<QLineEdit*>(QString::number(CDirectoryNameDlg::kName))->text();
    RightClickTree(tree, QPoint(5, tree->viewport()->height() - 5), [&](QMenu*) { menuOnEmpty = true; });
    clearedOnEmpty = tree->currentItem() == nullptr && tree->selectedItems().isEmpty();
    dialog->accept();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_INSERT_FOLDER_NAME));
  EXPECT_EQ(currentAfterItem, "/");
  EXPECT_EQ(afterItem, "/") << "the folder right-clicked is chosen";
  EXPECT_EQ(menuTexts, QStringList({QString::fromUtf8("在文件管理器中打开(&O)"),
                                    QString::fromUtf8("新建文件夹(&N)..."), QString::fromUtf8("刷新(&R)")}));
  EXPECT_TRUE(clearedOnEmpty);
  EXPECT_FALSE(menuOnEmpty);
  // The name field keeps "/" after the click on empty space cleared the choice in the tree, so
  // accepting the dialog still writes "/" into the cell.
  EXPECT_EQ(View()->GetTableDef()->FindField("File")->GetCellText(0, 0), "/");
}

// The folder menu's verbs, on a home folder of the test's own: open hands the folder to
// the desktop, a new folder (a Chinese name) is made, listed and chosen, a name that
// cannot be made is said and changes nothing, and refresh shows a folder made meanwhile.
TEST_F(TableViewLinksTest, TheFolderMenuOpensMakesAndRefreshesFolders) {
  const QString home = ToQString(Scratch("家"));
  ASSERT_TRUE(QDir().mkpath(home + "/a"));
  const QByteArray oldHome = qgetenv("HOME");
  // HOME has to change before the dialog opens, since the first entry of its tree is the home
  // folder. The old value is put back as soon as the command returns, so that later tests see it
  // again.
  qputenv("HOME", home.toUtf8());
  Show("Clients");
  ASSERT_TRUE(View()->GetTableDef()->AddField("File", kFieldExternalFile, FALSE));
  Grid()->RefreshGrid();
  Grid()->SetFocusCell(CCellID(Grid()->FindRowOfRecord(0), Grid()->FindColumnByFieldName("File")));
  // The prompts are used up in this order: the first by the right click that makes 照片, the other
  // two by the two rounds of the loop below.
  m_sink.QueuePrompt(CString::FromUtf8("照片"));
  m_sink.QueuePrompt(CString::FromUtf8("a"));     // exists already
  m_sink.QueuePrompt(CString::FromUtf8("../x"));  // not one folder inside this one
  QString chosenAfterNew;
  QStringList childrenAfterRefresh;
  WhenDialogShows(CDirectoryNameDlg::IDD, [&](QDialog* dialog) {
    auto* tree = dialog->findChild<CShellFolderTree*>();
    ASSERT_NE(tree, nullptr);
    dialog->resize(360, 420);
    ProcessEvents();
    QTreeWidgetItem* top = tree->topLevelItem(0);
    ASSERT_EQ(top->data(0, CShellFolderTree::kPathRole).toString(), home);
    const QPoint at = tree->visualItemRect(top).center();
    RightClickTree(tree, at, [](QMenu* menu) { ChooseVerb(menu, CShellFolderTree::kOpen); });
    RightClickTree(tree, at, [](QMenu* menu) { ChooseVerb(menu, CShellFolderTree::kNewFolder); });
    chosenAfterNew = dialog->findChild<QLineEdit*>(QString::number(CDirectoryNameDlg::kName))->text();
    for (int i = 0; i < 2; ++i) {
      // Making a folder moves the choice to the new one, so the home folder is chosen again before
      // each further step. Its rectangle is also asked for anew, because the tree may have been
      // laid out differently since.
      tree->setCurrentItem(top);
      RightClickTree(tree, tree->visualItemRect(top).center(),
                     [](QMenu* menu) { ChooseVerb(menu, CShellFolderTree::kNewFolder); });
    }
    // Made directly on disk, so that the tree knows nothing of it until the refresh.
    QDir(home).mkdir("b");
    tree->setCurrentItem(top);
    RightClickTree(tree, tree->visualItemRect(top).center(),
                   [](QMenu* menu) { ChooseVerb(menu, CShellFolderTree::kRefresh); });
    for (int i = 0; i < top->childCount(); ++i) childrenAfterRefresh << top->child(i)->text(0);
    dialog->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_INSERT_FOLDER_NAME));
  qputenv("HOME", oldHome);
  ASSERT_EQ(m_desktop.m_opened.size(), 1u);
  EXPECT_EQ(ToQString(m_desktop.m_opened[0]), home);
  EXPECT_TRUE(QFileInfo(home + QString::fromUtf8("/照片")).isDir());
  EXPECT_EQ(chosenAfterNew, home + QString::fromUtf8("/照片")) << "the new folder is chosen";
  // A name with ".." would lead out of the chosen folder, so nothing may have been made beside the
  // home folder.
  EXPECT_FALSE(QFileInfo::exists(home + "/../x"));
  const std::vector<CString> messages = m_sink.Messages();
  ASSERT_EQ(messages.size(), 2u) << "each name that cannot be made is said";
  EXPECT_NE(messages[0].Find(CString::FromUtf8("“a”")), -1);
  // After the refresh the list holds the folder from the start, the one made on disk and the one
  // made through the menu. The two rejected names have added nothing.
  EXPECT_EQ(childrenAfterRefresh, QStringList({"a", "b", QString::fromUtf8("照片")}));
}

// The colour in the middle of the picture cell at (row, col) once the cell is large enough
// to show its picture; the grid's picture is written to build/app/`shot`.
QRgb DrawnPictureCell(COTableDefCtrl* grid, int row, int col, const char* shot) {
  // Shows the cell, grabs the grid twice and reads the middle of the cell. The first grab makes
  // the cell paint and so request its picture; after the wait, the second one shows the result.
  // Without a cell rectangle it returns 0, which equals no colour made by qRgb(), since those are
  // opaque.
  grid->SetColumnWidth(col, 120);
  grid->SetRowHeight(row, 60);
  grid->EnsureVisible(row, col);
  CRect rect;
  if (!grid->GetCellRect(row, col, &rect)) return 0;
  // A metafile arrives from the helper after the first paint.
  grid->viewport()->grab();
  WaitForMetafileDrawings(20000);
  const QImage shown = grid->viewport()->grab().toImage();
  SaveScreenshot(shown, QStringLiteral("app/") + QString::fromUtf8(shot));
  return shown.pixel((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// A picture cell shows a plain Windows metafile (one without the placeable header) from
// the document's files folder as it shows any other picture.
TEST_F(TableViewLinksTest, APictureCellShowsAPlainWindowsMetafile) {
  if (!CanRenderWindowsMetafile()) GTEST_SKIP() << "built without the metafile library";
  // Its window 200 x 100 units, filled by one green rectangle.
  const unsigned char plain[] = {0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x23, 0x00, 0x00, 0x00, 0x01, 0x00,
                                 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0C, 0x02,
                                 0x64, 0x00, 0xC8, 0x00, 0x07, 0x00, 0x00, 0x00, 0xFC, 0x02, 0x00, 0x00,
                                 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x2D, 0x01,
                                 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x1B, 0x04, 0x64, 0x00, 0xC8, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
  const QString files = ToQString(View()->GetDataDoc()->GetFilesFolder());
  ASSERT_TRUE(QDir().mkpath(files));
  {
    // The file lives in a block of its own, so that it is closed and its content written out
    // before the grid reads it.
    QFile file(files + "/plain.wmf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(plain), sizeof plain);
  }
  Show("Clients");
  COTableDef* clients = View()->GetTableDef();
  ASSERT_TRUE(clients->AddField("Photo", kFieldPicture, FALSE));
  clients->FindField("Photo")->m_pictureDisplay = 2;
  // The cell holds the bare file name, which is looked up in the document's files folder. Record 0
  // is used, and its grid row is looked up after the refresh that brings in the new column.
  clients->SetCellText("Photo", 0, "plain.wmf", 0);
  Grid()->RefreshGrid();
  const int row = Grid()->FindRowOfRecord(0), col = Grid()->FindColumnByFieldName("Photo");
  EXPECT_EQ(DrawnPictureCell(Grid(), row, col, "plain_metafile_cell.png"), qRgb(0, 255, 0));
}

// 插入图片 offers PNG among the picture types, since picture cells draw PNG files: one
// chosen there is copied beside the document and drawn in its cell.
TEST_F(TableViewLinksTest, InsertPictureOffersPngAndTheCellDrawsIt) {
  Show("Clients");
  COTableDef* clients = View()->GetTableDef();
  ASSERT_TRUE(clients->AddField("Photo", kFieldPicture, FALSE));
  clients->FindField("Photo")->m_pictureDisplay = 2;
  Grid()->RefreshGrid();
  const int row = Grid()->FindRowOfRecord(0), col = Grid()->FindColumnByFieldName("Photo");
  Grid()->SetFocusCell(CCellID(row, col));
  Grid()->SetSelectedRange(row, col, row, col);
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  const CString png = Scratch("红.png");
  ASSERT_TRUE(red.save(ToQString(png)));
  QueueFileName(png);
  // Accepting the question copies the picture, whose name is Chinese, so the copy and the cell
  // text are both tried with a name outside ASCII.
  WhenDialogShows(CFileCopyMoveDlg::IDD, [](QDialog* dialog) { dialog->accept(); });
  ASSERT_TRUE(m_frame->SendCommand(ID_INSERT_PICTURE));
  ProcessEvents();
  ASSERT_FALSE(m_fileRequests.empty());
  EXPECT_NE(m_fileRequests.back().filter.Find("PNG"), -1);
  // The bars around the pattern make sure that *.png stands as a pattern of its own in the filter,
  // and isn't just mentioned in a description.
  EXPECT_NE(m_fileRequests.back().filter.Find("|*.png|"), -1);
  EXPECT_EQ(clients->FindField("Photo")->GetCellText(0, 0), CString::FromUtf8("红.png"));
  EXPECT_EQ(DrawnPictureCell(Grid(), row, col, "png_picture_cell.png"), qRgb(255, 0, 0));
}

// ---- deletions and structure changes told to the bars ----

class TableForgetTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    auto orders = MakeTable("Orders", 2);
    orders->AddField("Lines", kFieldSubTable, FALSE);
    auto lines = MakeTable("Lines", 2);
    orders->FindField("Lines")->SetSubTable(0, std::move(lines));
    OpenWindow("forget.odb", Tables(MakeTable("Clients", 1), std::move(orders)));
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Orders", nullptr, TRUE, TRUE));
    ProcessEvents();
    // The database owns the table and this is a plain pointer. Once a test has deleted the table
    // it must not be used again.
    m_orders = View()->GetTableDef();
    ASSERT_NE(m_orders, nullptr);
    ASSERT_EQ(m_orders->GetName(), "Orders");
  }
  // A tab of the sub-grid bar showing the sub-table of the first order, as a click on it
  // leaves it, and the find bar pointed at the orders.
  CSubGridView* ShowSubTableTab() {
    auto* tab = static_cast<CSubGridView*>(
        m_frame->m_wndSubGridBar->SetTabView(0, "Lines", CTabSizingBar::ClassOf<CSubGridView>()));
    // The tab's grid gets the same sub-table object that the record holds, not a copy, so removing
    // the table or its column takes away what the tab is showing.
    COTableDef* sub = m_orders->FindField("Lines")->GetSubTable(0, FALSE);
    EXPECT_EQ(sub->m_parentTable, m_orders);
    static_cast<CODatabaseGridCtrl*>(tab->GetGrid())->SetTableDef(sub);
    tab->m_pOwner = View()->GetGrid();
    m_frame->m_wndSubGridBar->show();
    // Shown: a hidden find bar lets go of its table at the grid's next focus move.
    m_frame->m_wndFindBar->show();
    PointFindForm(m_frame->m_wndFindBar->GetForm(), View()->GetGrid(), "Name");
    return tab;
  }
  int SubGridTabs() const { return m_frame->m_wndSubGridBar->CountViewsOf(&CSubGridView::staticMetaObject); }

  COTableDef* m_orders = nullptr;
};

TEST_F(TableForgetTest, ATableDeletedWhileTwoWindowsAndTheBarsShowItLeavesNothingBehind) {
  CDataDoc* doc = View()->GetDataDoc();
  CChildFrame* first = m_frame->GetActiveChildFrame();
  // A second window on the same document, so one table is shown by two views. The command runs in
  // one window, and the other has to let go of the table without being active.
  auto* second = MakeQtChild<CChildFrame>(m_frame, doc);
  m_frame->AddChildFrame(second);
  CDataView* other = second->GetActiveDataView();
  ASSERT_TRUE(other->ShowTable(doc->GetDatabase(), "Orders"));
  // Adding a window may have moved the activation. The first window is made active again, because
  // View() and the delete command are meant to work on it.
  m_frame->MdiArea()->setActiveSubWindow(first);
  ProcessEvents();
  ShowSubTableTab();
  CFindReplaceDlg* find = m_frame->m_wndFindBar->GetForm();
  ASSERT_EQ(find->m_pTable, m_orders);

  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Orders", nullptr, TRUE, TRUE));
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(m_frame->SendCommand(ID_DELETE_TABLE));
  ProcessEvents();
  ASSERT_EQ(doc->GetDatabase()->FindTable("Orders"), nullptr);
  EXPECT_EQ(SubGridTabs(), 0) << "the tab of the deleted table's sub-table goes";
  // `m_orders` is avoided here because its table is gone. The find bar may hold no table, or the
  // one the window has moved on to.
  EXPECT_TRUE(find->m_pTable == nullptr || find->m_pTable == View()->GetTableDef())
      << "the find bar lets go, or follows the table the window shows now";
  EXPECT_EQ(other->GetTableDef(), nullptr);
  // Grabbing the frame makes its widgets paint, which would bring out a grid that still reads from
  // the deleted table.
  EXPECT_FALSE(m_frame->grab().isNull()) << "everything paints after the deletion";
}

TEST_F(TableForgetTest, DeletingTheSubTableColumnTakesItsTabAway) {
  ShowSubTableTab();
  const int col = View()->GetGrid()->FindColumnByFieldName("Lines");
  ASSERT_GE(col, 1);
  View()->GetGrid()->SetFocusCell(CCellID(1, col));
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(m_frame->SendCommand(ID_DELETE_COLUMN));
  ProcessEvents();
  EXPECT_EQ(m_orders->FindField("Lines"), nullptr);
  EXPECT_EQ(SubGridTabs(), 0);
  // Only the column was removed, so the find bar must keep its table. Letting go here would be as
  // wrong as holding on after the whole table was deleted.
  EXPECT_EQ(m_frame->m_wndFindBar->GetForm()->m_pTable, m_orders) << "the table itself is still there";
  EXPECT_FALSE(m_frame->grab().isNull());
}

}  // namespace
