// Every editing command reaches the file: sent through the main frame with its dialogs
// answered, each leaves an archive document modified, and after saving and opening it
// again the change is there; a cancelled or refused command leaves the document
// unmodified. The same commands on a database-backed document are there after closing
// and opening again without any save.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "app/app_ids.h"
#include "app/business_menu.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "document/folder.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/runtime/run_controls.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/condition_format.h"
#include "model/database.h"
#include "model/database_view.h"
#include "model/field.h"
#include "model/menu_item.h"
#include "model/row_info.h"
#include "model/table_def.h"
#include "model/trigger.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/print_job.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/model/reporter_data.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_design_dlg.h"
#include "tabletools/add_view_dlg.h"
#include "tabletools/condition_format_dlg.h"
#include "tabletools/custom_sort_dlg.h"
#include "tabletools/favorite_name_dlg.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/one_dim_stat_dlg.h"
#include "tabletools/query_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/rename_dlg.h"
#include "tabletools/sql_statement_dlg.h"
#include "tabletools/stat_item_dlg.h"
#include "tabletools/table_design_dlg.h"
#include "tabletools/trigger_list_dlg.h"
#include "tabletools/trigger_prop_dlg.h"
#include "tabletools/two_dim_stat_dlg.h"
#include "tabletools/universal_stat_dlg.h"
#include "tabletools/view_manage_dlg.h"
#include "tableview/table_view_ids.h"
#include "tableview/table_view_link_ids.h"
#include "users/users_ids.h"

namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

const CString kWindow = CString::FromUtf8("录入");
// The report designer and its commands (their id header clashes with the table view's).
constexpr UINT kReportDesigner = 180, kBackgroundPicture = 33174, kSaveReport = 33467, kCloseDesigner = 2;
const CString kQueryWindow = CString::FromUtf8("查询");
const CString kReport = CString::FromUtf8("名单");
// Ties two places together: PrepareSample gives this command to the business menu item, and
// ReportMenuId searches the menu for exactly this text.
const CString kOpenReport = CString::FromUtf8("OpenReport(客户,名单)");
// The command of the button PrepareSample adds to the query window; Click finds the button by
// comparing the whole command text.
const CString kPrintQuery = CString::FromUtf8("PrintQuery(名单)");

// The live widget of the first object of `design` that `match` accepts.
QWidget* LiveWidget(CWndDesignData* design, const std::function<bool(CWndObj*)>& match) {
  // A null `design` skips the loop and gives nullptr. So does a window that is not running, as its
  // objects have no live control; objects of that sort are passed over before `match` is asked.
  for (int i = 0; design != nullptr && i < design->GetObjectCount(); ++i) {
    auto* control = dynamic_cast<CWidgetControl*>(design->GetItem(i)->GetControl());
    if (control != nullptr && match(design->GetItem(i))) return control->Widget();
  }
  return nullptr;
}

// Clicks the live button of `design` that runs `command`.
void Click(CWndDesignData* design, const CString& command) {
  // The cast also rejects a live widget that is not a push button. click() runs the command before
  // it returns, so dialogs it will open must have their answers registered beforehand.
  auto* button = qobject_cast<QPushButton*>(LiveWidget(design, [&command](CWndObj* obj) {
    auto* found = DynamicDowncast<CWndButton>(obj);
    return found != nullptr && found->m_command == command;
  }));
  ASSERT_NE(button, nullptr) << command.ToUtf8();
  button->click();
  ProcessEvents();
}

// Types `text` into the live edit box of `design` bound to `field`.
void Type(CWndDesignData* design, const char* field, const char* text) {
  const CString name = U(field);
  auto* box = qobject_cast<QLineEdit*>(LiveWidget(design, [&name](CWndObj* obj) {
    auto* found = DynamicDowncast<CWndEditBox>(obj);
    return found != nullptr && found->m_fieldName == name;
  }));
  ASSERT_NE(box, nullptr) << field;
  // setText changes the text without moving the keyboard focus, so nothing is stored by leaving
  // the box; the cases then trigger the saving step themselves. The ASSERT above returns from this
  // function only, so a caller that must not go on has to check for a fatal failure.
  box->setText(QString::fromUtf8(text));
}

// Ticks the entry `text` of a list of check boxes.
void Tick(QListWidget* list, const char* text) {
  const auto found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
  // Exactly one entry has to match, so a missing or doubled name fails here and not later as a
  // wrong row count.
  ASSERT_EQ(found.size(), 1) << text;
  found.front()->setCheckState(Qt::Checked);
}

// Answers the next new-table name dialog with `name`.
void NameNewTable(const char* name) {
  // To be called before the step that opens the dialog, since that step waits until the dialog is
  // closed. The lambda keeps the bare pointer `name`, so the text must live until then; the
  // callers pass literals.
  WhenDialogShows(CNewTableNameDlg::IDD, [name](QDialog* shown) {
    auto* dlg = static_cast<CNewTableNameDlg*>(shown);
    dlg->GetDlgItem<QLineEdit>(CNewTableNameDlg::kName)->setText(QString::fromUtf8(name));
    dlg->accept();
  });
}

// The program's folder of the build, where the shipped sample is.
QString BuiltProgramFolder() { return QStringLiteral(TV_BINARY_DIR "/app/"); }

// Bit flags that RunCases tests with &: kBoth is 1 | 2 = 3, so 3 & 2 = 2 runs on a database, while
// kArchive gives 1 & 2 = 0 and is skipped there.
enum Kinds { kArchive = 1, kDatabase = 2, kBoth = 3 };

// One editing command: what it does (with its dialogs answered), then what must be
// found in the document opened again. `changes` false: the command is cancelled or
// refused and nothing may count as changed.
struct EditCase {
  const char* what;
  int kinds;
  // Runs on the open document, before saving and reopening.
  std::function<void()> run;
  // Gets the database of the document opened again, so it must not use pointers that `run`
  // obtained.
  std::function<void(CODatabase&)> check;
  // Compared with the document's modified flag for an archive. A database-backed document must
  // report itself unmodified in either case, so there `check` alone shows whether something was
  // stored.
  bool changes = true;
};

class EditsKeptTest : public ProgramTest {
 protected:
  // A copy of the shipped sample in the scratch folder.
  CString CopySample() {
    const QString name = ToQString(LoadResString(IDS_SAMPLE_FILE));
    const CString path = Scratch("sample.odb");
    EXPECT_TRUE(QFile::copy(BuiltProgramFolder() + name, ToQString(path)));
    // QFile::copy carries the source's permissions over, so a read-only sample would give a copy
    // that the tests could not save to.
    QFile::setPermissions(ToQString(path), QFile::ReadOwner | QFile::WriteOwner);
    return path;
  }
  CDataDoc* OpenAsAdmin(const CString& path) {
    // The login is asked for while the document opens, so the attempt has to be waiting before
    // Open is called.
    m_login.QueueAttempt("Admin", "");
    return Open(path);
  }
  void Reopen(const CString& path) {
    // Answers a case queued but did not use are dropped first; otherwise one of them could answer
    // a question asked while closing.
    m_sink.Clear();
    // Queued after the Clear, which would remove it, and just for a connected document, as this
    // question belongs to closing a database-backed one.
    if (Doc() != nullptr && Doc()->IsConnected()) m_sink.QueueAnswer(IDNO);  // no dated copy
    m_app->CloseAllDocuments();
    ProcessEvents();
    // A document that stayed open would let the following check look at the old objects in memory
    // instead of the file. After this function, pointers to the former document, its tables and
    // its grid are no longer valid.
    ASSERT_TRUE(m_app->GetDocuments().empty()) << "closing asked nothing that kept it open";
    ASSERT_NE(OpenAsAdmin(path), nullptr);
  }
  // Gives the first open document, or nullptr when there is none. Db() dereferences the result
  // unchecked and so needs an open document.
  CDataDoc* Doc() const { return m_app->GetDocuments().empty() ? nullptr : m_app->GetDocuments().front(); }
  CODatabase& Db() const { return *Doc()->GetDatabase(); }
  CDataView* View() { return Frame()->GetActiveDataView(); }
  COTableDefCtrl* Grid() { return View()->GetGrid(); }
  void Show(const char* table) {
    // Goes through the table tree like a user's click; the assertion below then makes sure that
    // the view really changed to the table before a command is sent.
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U(table), nullptr, TRUE, TRUE));
    ProcessEvents();
    ASSERT_EQ(View()->GetTableName(), U(table));
  }
  // Puts the focus on the first data row of the shown table's column `field`.
  void FocusColumn(const char* field) {
    const int column = Grid()->FindColumnByFieldName(U(field));
    // Column 0 holds the row headings, so a field column has to be greater than 0; this also stops
    // a field that was not found from moving the focus.
    ASSERT_GT(column, 0) << field;
    Grid()->SetFocusCell(CCellID(Grid()->GetFixedRowCount(), column));
  }
  void Send(UINT id) {
    ASSERT_TRUE(Frame()->SendCommand(id));
    ProcessEvents();
  }
  template <class Dialog>
  static void Answer(UINT idd, std::function<void(Dialog&)> fill, int result = IDOK) {
    // Has to be registered before the command that opens the dialog. `fill` works on the dialog's
    // members and EndDialog then closes it with `result`; cases that are about the boxes
    // themselves register their own function and call accept() instead.
    WhenDialogShows(idd, [fill, result](QDialog* shown) {
      auto* dialog = dynamic_cast<Dialog*>(shown);
      ASSERT_NE(dialog, nullptr);
      fill(*dialog);
      dialog->EndDialog(result);
    });
  }
  static COTableDef& Table(CODatabase& db, const char* name) {
    COTableDef* table = db.FindTable(U(name));
    EXPECT_NE(table, nullptr) << name;
    // Lets callers use the result as a reference without a null check: a missing table records a
    // failure and they go on with this empty one, which all such calls share.
    static COTableDef none{CString()};
    return table != nullptr ? *table : none;
  }

  // The sample with an input and a query window and a report for its clients, the
  // report on the business menu of the administrator's department, and a sub-table
  // column in its orders.
  void PrepareSample() {
    // Runs on the open sample as the administrator and leaves the document modified, so the caller
    // has to save or export it before RunCases. Later cases depend on each piece built here: both
    // windows, the report, the menu and the sub-table column.
    COTableDef& clients = Table(Db(), "客户");
    auto* window = DynamicDowncast<CWndDesignData>(clients.FindInputWindow(kWindow, TRUE));
    ASSERT_NE(window, nullptr);
    window->GenerateInputWindow();
    auto* query = DynamicDowncast<CWndDesignData>(clients.FindInputWindow(kQueryWindow, TRUE));
    ASSERT_NE(query, nullptr);
    query->GenerateQueryWindow();
    auto print = std::make_unique<CWndButton>();
    print->SetRect(580, 10, 660, 32);
    print->m_caption = U("打印");
    print->m_command = kPrintQuery;
    // The window owns the button from here on; moving it leaves `print` null.
    query->AddObject(std::move(print));
    auto report = std::make_unique<CReporterData>();
    report->SetName(kReport);
    report->CreateDefaultBands();
    clients.AddReport(std::move(report));
    CDepartmen* sales = Db().FindDepartment(U("销售部"));
    ASSERT_NE(sales, nullptr);
    sales->m_menu = std::make_unique<COMenuItem>();
    auto popup = std::make_unique<COMenuItem>(U("报表"), sales->m_menu.get());
    // The root item is the department's menu, its one child the popup, and the popup's property
    // links the report's name to the command that opens it. The child gets a plain pointer to the
    // root, which the department owns.
    popup->SetProperty(kReport, kOpenReport);
    sales->m_menu->AddChild(std::move(popup));
    // The business menu is that of the user's department, so without this the administrator would
    // not have the report command.
    Db().FindUser("Admin")->m_department = U("销售部");
    // The case that designs a sub-table template puts the focus on this column.
    ASSERT_TRUE(Table(Db(), "订单").AddField(U("明细"), kFieldSubTable, FALSE));
  }
  CWndDesignData* ClientWindow(const CString& name) {
    return DynamicDowncast<CWndDesignData>(Table(Db(), "客户").FindInputWindow(name, FALSE));
  }
  // The text of a cell as the table shows it: a database-backed table reads its rows
  // when it is first shown, and until then its cells are empty.
  static CString Cell(CODatabase& db, const char* table, const char* field, int row) {
    COTableDef& rows = Table(db, table);
    rows.GetRowCount(TRUE);
    CString text;
    rows.GetCellText(U(field), row, &text, 0);
    return text;
  }
  CReporterData* ClientReport(CODatabase& db) {
    return DynamicDowncast<CReporterData>(Table(db, "客户").FindReport(kReport));
  }
  // The designer that shows next gets `picture` (a file made here; an ASCII name, as
  // Scratch appends the bytes it is given) as its report's background and is closed
  // keeping the change, or with `saveInside` saved by the designer's own command first.
  void WhenDesignerShows(const char* picture, bool saveInside = false) {
    const CString path = Scratch(picture);
    QFile file(ToQString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two bytes are enough, since the checks look for the file's name in the report and not at a
    // picture.
    file.write("BM");
    file.close();
    // Answers the file dialog that the background picture command opens, so it is queued before
    // the designer shows.
    QueueFileName(path);
    WhenDialogShows(kReportDesigner, [this, saveInside](QDialog* shown) {
      auto* designer = dynamic_cast<CReportDesignDlg*>(shown);
      ASSERT_NE(designer, nullptr);
      // Counts designers that really opened; DesignAsBarredUser compares the count before and
      // after.
      ++m_designers;
      // A designer that comes up in its preview is taken back to designing first, so that the
      // commands below work on the report itself.
      if (designer->GetCanvas()->IsPreviewRunning()) designer->GetCanvas()->ClosePreview();
      designer->SendCommand(kBackgroundPicture);
      // Without a save inside, closing asks whether to keep the changed report, and the yes has to
      // be queued before the close command. After a save inside, no answer is queued.
      if (saveInside)
        designer->SendCommand(kSaveReport);
      else
        m_sink.QueueAnswer(IDYES);  // keep the changed report
      designer->SendCommand(kCloseDesigner);
    });
  }
  // `open` opens the client report's designer as 张明, who may see the clients but not
  // design them, and who keeps a new background `picture` there.
  void DesignAsBarredUser(const char* picture, const std::function<void()>& open, bool saveInside = false) {
    // Order matters here: bar the user, become that user, run `open`, then turn back into the
    // administrator and lift the bar. The bar is lifted before the case is saved or reopened, so
    // the following cases start with the rights as they were.
    COTableDef& clients = Table(Db(), "客户");
    clients.m_barredDesignUsers = {U("张明")};
    // The document's user, which the document hands to its database, as a login does.
    Doc()->m_data.m_currentUser = U("张明");
    // Called for its effect and not its result: it passes the user set above on to the database.
    // The same pair of lines below switches back.
    Doc()->GetDatabase();
    const int designers = m_designers;
    WhenDesignerShows(picture, saveInside);
    open();
    // Without this check a designer that never opened would pass as a refusal, since the
    // background is unchanged in that case too.
    EXPECT_EQ(m_designers, designers + 1) << "the designer showed";
    Doc()->m_data.m_currentUser = "Admin";
    Doc()->GetDatabase();
    clients.m_barredDesignUsers.clear();
  }
  // After a report was designed by a user who may not: its background is not `picture`.
  std::function<void(CODatabase&)> RefusedBackground(const char* picture) {
    return [this, picture](CODatabase& db) {
      ASSERT_NE(ClientReport(db), nullptr);
      // Find gives the position of the name or -1 when it is absent. The stored text may hold more
      // than the bare name, so it is searched and not compared.
      EXPECT_EQ(ClientReport(db)->m_backgroundPicture.Find(U(picture)), -1) << picture;
    };
  }
  // The business menu's command for the client report (the menu of 销售部).
  UINT ReportMenuId() {
    const CDepartmen* sales = Db().FindDepartment(U("销售部"));
    UINT id = ID_BUSINESS_MENU_FIRST;
    // Tries the menu ids one after another until one maps to the report's command. If none does,
    // the result is ID_BUSINESS_MENU_LAST.
    while (id < ID_BUSINESS_MENU_LAST && FindBusinessMenuCommand(sales->m_menu.get(), id) != kOpenReport)
      ++id;
    return id;
  }
  // After a report was designed: the client report has `picture` as its background.
  std::function<void(CODatabase&)> KeptBackground(const char* picture) {
    return [this, picture](CODatabase& db) {
      ASSERT_NE(ClientReport(db), nullptr);
      EXPECT_GE(ClientReport(db)->m_backgroundPicture.Find(U(picture)), 0) << picture;
    };
  }
  // Whether the table tree files a table of that name.
  bool Filed(const char* table) {
    return FindTreeItem(Frame()->m_pTableTree, U(table), nullptr, FALSE, FALSE);
  }
  // The statistics command `id` on the orders: `run` fills the dialog and starts it, then
  // the result is saved as the table `name`.
  template <class Dialog>
  void KeepStatistics(UINT id, const char* name, std::function<void(Dialog&)> run) {
    // The dialogs are nested: Send opens the statistics dialog and waits, the registered function
    // works it, and saving the result opens the name dialog inside it. The name's answer is
    // registered just before OnSaveResult. The dialog is then rejected, so the table has to be
    // kept by the save and not by closing with OK.
    Show("订单");
    WhenDialogShows(Dialog::IDD, [name, run](QDialog* shown) {
      auto* dlg = dynamic_cast<Dialog*>(shown);
      ASSERT_NE(dlg, nullptr);
      run(*dlg);
      // No result means the statistics did not start, and saving would have nothing to work on.
      ASSERT_NE(dlg->GetResult(), nullptr);
      NameNewTable(name);
      dlg->OnSaveResult();
      shown->reject();
    });
    Send(id);
  }
  // After a statistics or query result was kept: the table `name` with `rows` rows, filed
  // in the tree.
  std::function<void(CODatabase&)> KeptTable(const char* name, int rows) {
    return [this, name, rows](CODatabase& db) {
      // Stops here when the table is missing, before its rows are counted. The row count guards
      // against an empty table kept under the right name, and the tree check against one that
      // exists but cannot be reached there.
      ASSERT_NE(db.FindTable(U(name)), nullptr) << name;
      EXPECT_EQ(Table(db, name).GetRowCount(TRUE), rows);
      EXPECT_TRUE(Filed(name)) << name;
    };
  }

  // Drags the divider after grid column `col` (`rows` false: on the heading row) or
  // below grid row `row` (`rows` true: on the row headings) by `by` pixels, as the mouse
  // does; the size it leaves is remembered for the check.
  void DragDivider(bool rows, int index, int by) {
    COTableDefCtrl* grid = Grid();
    CPoint origin;
    ASSERT_TRUE(grid->GetCellOrigin(rows ? index : 0, rows ? 0 : index, &origin));
    // Starts on the last pixel of the row or column, halfway across the heading cell, where the
    // divider is taken.
    const QPoint from =
        rows ? QPoint(origin.x + grid->GetColumnWidth(0) / 2, origin.y + grid->GetRowHeight(index) - 1)
             : QPoint(origin.x + grid->GetColumnWidth(index) - 1, origin.y + grid->GetRowHeight(0) / 2);
    const QPoint to = rows ? from + QPoint(0, by) : from + QPoint(by, 0);
    // The new size runs from the row's or column's start to where the button comes up.
    m_draggedSize = (rows ? from.y() - origin.y : from.x() - origin.x) + by;
    // The events go to the viewport, the widget that receives the mouse in a scroll area and whose
    // coordinates the cell origin is used in. The move before the press brings the pointer onto
    // the divider first.
    QTest::mouseMove(grid->viewport(), from);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid->viewport(), to);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    ProcessEvents();
    // Separates a drag that did not work from a size that was not stored: if this fails, the value
    // remembered for the check would be meaningless.
    ASSERT_EQ(rows ? grid->GetRowHeight(index) : grid->GetColumnWidth(index), m_draggedSize) << "dragged";
  }
  // Selects the tree's item of `text` (a folder or an entry).
  void SelectTreeItem(const char* text) {
    QTreeWidget* tree = Frame()->m_pTableTree;
    const QList<QTreeWidgetItem*> found =
        tree->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << text;
    tree->setCurrentItem(found.front());
    ProcessEvents();
  }
  // Sends `id` to the table tree, as an item of its menu does.
  void SendToTree(UINT id) {
    ASSERT_TRUE(Frame()->m_pTableTree->SendCommand(id));
    ProcessEvents();
  }
  // The names of the document's folders below the top-level folder `top` (top-level names
  // when `top` is null).
  std::vector<CString> FolderNames(const char* top = nullptr) {
    // Goes one level down at most. A `top` that does not exist gives an empty list, the same as a
    // folder without sub-folders.
    std::vector<CString> names;
    for (const auto& folder : Doc()->GetFolders()) {
      if (top == nullptr) {
        names.push_back(folder->GetName());
      } else if (folder->GetName() == U(top)) {
        for (const auto& sub : folder->m_subFolders) names.push_back(sub->GetName());
      }
    }
    return names;
  }

  std::vector<EditCase> Cases();
  int m_designers = 0;    // designers shown so far
  // Written by DragDivider during `run` and read in `check` after reopening, so it lives in the
  // fixture and not in a case.
  int m_draggedSize = 0;  // the size the last divider drag left
  // Set by the first folder case and used by the last one to put the name back; both belong to the
  // same chain of cases.
  CString m_topFolder;    // the sample's first top-level folder
  // Runs every case of `kind` on the document at `path`, opened already.
  void RunCases(int kind, const CString& path);
};

std::vector<EditCase> EditsKeptTest::Cases() {
  // The cases run in this order on one file, and each finds what the earlier ones left: a record
  // added and then deleted, merge mode switched on and then off, a folder renamed, used and named
  // back. Moving, removing or inserting a case can change the counts and names that later ones
  // expect. The lambdas capture the fixture, so the list must not outlive it.
  return {
      {"a trigger added", kBoth,
       [this] {
         Show("订单");
         WhenDialogShows(CTriggerListDlg::IDD, [](QDialog* shown) {
           auto* list = static_cast<CTriggerListDlg*>(shown);
           // The inner dialog's answer is registered while the list is already open and before
           // OnAdd, which opens it. The list is then left with reject, so the trigger must have
           // been stored by adding it.
           Answer<CTriggerPropDlg>(CTriggerPropDlg::IDD, [](CTriggerPropDlg& dlg) {
             dlg.m_trigger.m_name = U("出库");
             dlg.m_trigger.m_kind = kTriggerOnDelete;
             dlg.m_trigger.m_activeTable = U("订单");
             dlg.m_trigger.m_activeField = U("数量");
             dlg.m_trigger.m_passiveTable = U("产品");
             dlg.m_trigger.m_passiveField = U("库存");
             dlg.m_trigger.m_passiveResult = "Add";
           });
           list->OnAdd();
           list->reject();
         });
         Send(ID_TRIGGERS);
       },
       [](CODatabase& db) {
         ASSERT_NE(db.GetTrigger(0), nullptr);
         EXPECT_EQ(db.GetTrigger(0)->m_name, U("出库"));
       }},
      {"a new trigger as its boxes open, only named", kBoth,
       [this] {
         Show("订单");
         WhenDialogShows(CTriggerListDlg::IDD, [](QDialog* shown) {
           auto* list = static_cast<CTriggerListDlg*>(shown);
           WhenDialogShows(CTriggerPropDlg::IDD, [](QDialog* prop) {
             // Goes through the boxes and accept(), unlike the case before, which sets the
             // trigger's members directly. This tests that the values shown on opening are really
             // taken.
             auto* dlg = static_cast<CTriggerPropDlg*>(prop);
             dlg->GetDlgItem<QLineEdit>(CTriggerPropDlg::kName)->setText(QStringLiteral("进货"));
             dlg->accept();
             EXPECT_FALSE(dlg->isVisible()) << "refused although every box shows a value";
             // A refused accept leaves the dialog open, and its loop would then wait for ever;
             // rejecting it lets the test go on after the failure.
             if (dlg->isVisible()) dlg->reject();
           });
           list->OnAdd();
           list->reject();
         });
         Send(ID_TRIGGERS);
       },
       [](CODatabase& db) {
         // The first entry of every box: the first table, its first field, its first
         // related table and that table's first field.
         const COTrigger* made = nullptr;
         // GetTrigger gives null past the last trigger, which ends the loop. The search goes by
         // name because the trigger of the case before is in the list as well.
         for (int i = 0; db.GetTrigger(i) != nullptr; ++i) {
           if (db.GetTrigger(i)->m_name == U("进货")) made = db.GetTrigger(i);
         }
         ASSERT_NE(made, nullptr);
         EXPECT_EQ(made->m_activeTable, U("产品"));
         EXPECT_EQ(made->m_activeField, U("编号"));
         EXPECT_EQ(made->m_passiveTable, U("订单"));
         EXPECT_EQ(made->m_passiveField, U("订单号"));
         EXPECT_EQ(made->m_passiveResult, "Equal");
       }},
      {"departments set from the user list, which is then cancelled", kBoth,
       [this] {
         // Three dialogs deep: user list, department list, department details. Each level
         // registers the next one before pressing the button that opens it. The controls are found
         // by object name, which here is a number written as text.
         WhenDialogShows(IDD_USER_LIST, [](QDialog* users) {
           WhenDialogShows(IDD_DEPARTMENT_LIST, [](QDialog* departments) {
             WhenDialogShows(IDD_DEPARTMENT_INFO, [](QDialog* info) {
               info->findChild<QLineEdit*>("1018")->setText(QStringLiteral("质检部"));
               info->accept();
             });
             departments->findChild<QAbstractButton*>("3")->click();
             departments->accept();
           });
           users->findChild<QAbstractButton*>("6")->click();
           users->reject();
         });
         Send(ID_EDIT_USERS);
       },
       [](CODatabase& db) {
         EXPECT_NE(db.FindDepartment(U("质检部")), nullptr);
         // The department stays although the user list was cancelled, while the list of users is
         // unchanged at two.
         EXPECT_EQ(db.m_users.size(), 2u);
       }},
      {"the user list cancelled", kBoth,
       [this] {
         WhenDialogShows(IDD_USER_LIST, [](QDialog* users) { users->reject(); });
         Send(ID_EDIT_USERS);
       },
       [](CODatabase& db) { EXPECT_EQ(db.m_users.size(), 2u); }, false},
      {"a conditional format", kBoth,
       [this] {
         Show("订单");
         FocusColumn("金额");
         Answer<CConditionFormatDlg>(CConditionFormatDlg::IDD, [](CConditionFormatDlg& dlg) {
           // The format is handed over to the dialog's own list. The font needs some height set; a
           // negative lfHeight asks for the height of the characters and not of the cell.
           auto format = std::make_unique<CConditionFormat>();
           format->m_condition = U("[金额]>100");
           LOGFONT font{};
           font.lfHeight = -12;
           format->SetFont(&font);
           dlg.m_conditions->push_back(std::move(format));
         });
         Send(ID_CONDITION_FORMAT);
       },
       [](CODatabase& db) {
         const COField* amount = Table(db, "订单").FindField(U("金额"));
         ASSERT_NE(amount, nullptr);
         ASSERT_EQ(amount->m_conditionFormats.size(), 1u);
         EXPECT_EQ(amount->m_conditionFormats[0]->GetCondition(), U("[金额]>100"));
       }},
      {"a custom sort list", kBoth,
       [this] {
         Show("订单");
         FocusColumn("客户");
         // The text begins and ends with a bar, yet it must be stored as exactly three entries,
         // with no empty one at either end.
         Answer<CCustomSortDlg>(CCustomSortDlg::IDD,
                                [](CCustomSortDlg& dlg) { dlg.m_sortList = U("|陈静|李强|王芳|"); });
         Send(ID_CUSTOM_SORT);
       },
       [](CODatabase& db) {
         const COField* client = Table(db, "订单").FindField(U("客户"));
         ASSERT_NE(client, nullptr);
         EXPECT_EQ(client->m_customSortOrder, (CStringArray{U("陈静"), U("李强"), U("王芳")}));
       }},
      {"a conditional format cancelled", kBoth,
       [this] {
         Show("客户");
         FocusColumn("城市");
         // The dialog's list does get a new format, but the dialog ends with IDCANCEL, so the
         // field must still have none and the document must stay unmodified.
         Answer<CConditionFormatDlg>(
             CConditionFormatDlg::IDD,
             [](CConditionFormatDlg& dlg) {
               dlg.m_conditions->push_back(std::make_unique<CConditionFormat>());
             },
             IDCANCEL);
         Send(ID_CONDITION_FORMAT);
       },
       [](CODatabase& db) {
         EXPECT_TRUE(Table(db, "客户").FindField(U("城市"))->m_conditionFormats.empty());
       },
       false},
      {"a record added in the record window", kBoth,
       [this] {
         Show("客户");
         WhenDialogShows(CRecordWndDlg::IDD, [](QDialog* shown) {
           // The window is closed by reject right after adding, so the new record has to be stored
           // at once. The three clients become four, which the next case relies on.
           static_cast<CRecordWndDlg*>(shown)->OnNewRecord();
           shown->reject();
         });
         Send(ID_RECORD_WINDOW);
       },
       [](CODatabase& db) { EXPECT_EQ(Table(db, "客户").GetRowCount(TRUE), 4); }},
      {"a record deleted in the record window", kBoth,
       [this] {
         Show("客户");
         WhenDialogShows(CRecordWndDlg::IDD, [this](QDialog* shown) {
           auto* records = static_cast<CRecordWndDlg*>(shown);
           // Moves to the record that the case before added, so that the original three stay. The
           // yes to the deletion question is queued before the deletion asks it.
           records->OnLast();
           m_sink.QueueAnswer(IDYES);
           records->OnDeleteRecord();
           shown->reject();
         });
         Send(ID_RECORD_WINDOW);
       },
       [](CODatabase& db) {
         COTableDef& clients = Table(db, "客户");
         ASSERT_EQ(clients.GetRowCount(TRUE), 3);
         // Record index 2 is the last of the three original clients; a wrong record deleted would
         // show here although the count is right.
         EXPECT_EQ(clients.GetField(0)->GetCellText(2, 0), U("陈静")) << "the record added went";
       }},
      {"rows deleted without the right", kBoth,
       [this] {
         Show("客户");
         COTableDef& clients = Table(Db(), "客户");
         // The administrator is barred just for this command, and the right is given back before
         // the document's state is looked at.
         clients.m_barredDeleteUsers = {"Admin"};
         Grid()->SetFocusCell(CCellID(Grid()->GetFixedRowCount(), 1));
         // A yes is ready in case the deletion is asked about, so the rows can stay only because
         // the right is missing. If the answer is not used, Reopen clears it.
         m_sink.QueueAnswer(IDYES);
         Send(ID_DELETE_ROWS);
         clients.m_barredDeleteUsers.clear();
       },
       [](CODatabase& db) { EXPECT_EQ(Table(db, "客户").GetRowCount(TRUE), 3); }, false},
      {"printing cancelled", kBoth,
       [this] {
         Show("订单");
         // Returning false from the hook is the user's cancel. The hook outlives the case unless
         // it is taken away again, as is done after the command.
         SetPrintDialogHook([](QPrinter*) { return false; });
         Send(ID_FILE_PRINT);
         SetPrintDialogHook(nullptr);
       },
       [](CODatabase& db) { EXPECT_EQ(Table(db, "订单").GetRowCount(TRUE), 4); }, false},
      {"a business window's record saved by moving on", kBoth,
       [this] {
         Show("客户");
         ASSERT_TRUE(Doc()->OpenInputWindow(kWindow, U("客户"), TRUE, 1));
         ProcessEvents();
         ASSERT_NE(Frame()->GetActiveInputView(), nullptr);
         ASSERT_NO_FATAL_FAILURE(Type(ClientWindow(kWindow), "城市", "天津"));
         // No save is asked for: moving to the next record must itself store the city typed into
         // the first, which the check reads back from record 0.
         Send(CInputView::ID_NEXT_ROW);
       },
       [](CODatabase& db) { EXPECT_EQ(Cell(db, "客户", "城市", 0), U("天津")); }},
      {"a field renamed before another field is chosen", kBoth,
       [this] {
         Show("客户");
         WhenDialogShows(CTableDesignDlg::IDD, [this](QDialog* shown) {
           auto* design = static_cast<CTableDesignDlg*>(shown);
           auto* name = design->GetDlgItem<QLineEdit>(CTableDesignDlg::kName);
           auto* list = design->findChild<QListWidget*>();
           ASSERT_NE(list, nullptr);
           // List row 1 is the field renamed from its old name to the new one; the check demands
           // that the old name is gone as well.
           list->setCurrentRow(1);
           name->setText(QStringLiteral("手机"));
           // The click on the next field: the box loses the focus, then the list shows it.
           QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
           QApplication::sendEvent(name, &out);
           list->setCurrentRow(2);
           ProcessEvents();
           m_sink.QueueAnswer(IDYES);
           design->accept();
         });
         Send(ID_DESIGN_TABLE);
       },
       [](CODatabase& db) {
         COTableDef& clients = Table(db, "客户");
         EXPECT_NE(clients.FindField(U("手机")), nullptr);
         EXPECT_EQ(clients.FindField(U("电话")), nullptr);
       }},
      {"a view made and the views closed with Esc", kBoth,
       [this] {
         Show("订单");
         WhenDialogShows(CViewManageDlg::IDD, [](QDialog* shown) {
           // The new view has to be kept when it is made, since the manager is closed by reject,
           // as Esc does.
           Answer<CAddViewDlg>(CAddViewDlg::IDD, [](CAddViewDlg& dlg) { dlg.m_name = U("简表"); });
           static_cast<CViewManageDlg*>(shown)->OnNew();
           shown->reject();
         });
         Send(ID_MANAGE_VIEWS);
       },
       [](CODatabase& db) { EXPECT_NE(Table(db, "订单").FindView(U("简表")), nullptr); }},
      {"merge mode", kBoth,
       [this] {
         Show("产品");
         Send(ID_MERGE_MODE);
       },
       [](CODatabase& db) { EXPECT_EQ(Table(db, "产品").m_displayMode, 1); }},
      {"merge mode chosen again goes off", kBoth,
       [this] {
         Show("产品");
         // The same command as in the case before, sent to the document reopened with mode 1; it
         // switches back to 0 and so needs that case to have run.
         Send(ID_MERGE_MODE);
       },
       [](CODatabase& db) { EXPECT_EQ(Table(db, "产品").m_displayMode, 0); }},
      {"a query table whose statement was cancelled", kDatabase,
       [this] {
         WhenDialogShows(CSqlStatementDlg::IDD, [](QDialog* shown) { shown->reject(); });
         Send(ID_NEW_QUERY_TABLE);
       },
       [](CODatabase& db) { EXPECT_EQ(db.GetTableCount(), 3); }, false},
      {"a sub-table template designed", kBoth,
       [this] {
         Show("订单");
         FocusColumn("明细");
         WhenDialogShows(CTableDesignDlg::IDD, [this](QDialog* shown) {
           auto* design = static_cast<CTableDesignDlg*>(shown);
           design->SelectEntry(0);
           design->GetDlgItem<QLineEdit>(CTableDesignDlg::kName)->setText(QStringLiteral("品名"));
           // The kill-focus handler is called directly, because setText alone does not make the
           // design take over the name.
           design->OnNameKillFocus();
           m_sink.QueueAnswer(IDYES);
           design->accept();
         });
         Send(ID_DESIGN_SUB_TABLE);
       },
       [](CODatabase& db) {
         const COField* items = Table(db, "订单").FindField(U("明细"));
         ASSERT_NE(items, nullptr);
         ASSERT_NE(items->m_subTableTemplate, nullptr);
         EXPECT_NE(items->m_subTableTemplate->FindField(U("品名")), nullptr);
       }},
      {"a query result kept as a table", kBoth,
       [this] {
         Show("客户");
         WhenDialogShows(CQueryDlg::IDD, [](QDialog* shown) {
           auto* query = static_cast<CQueryDlg*>(shown);
           query->RunQuery();  // no condition: every client
           // Registered after the query has run and before saving, the step that asks for the
           // table's name.
           NameNewTable("全部客户");
           query->SaveResultAsTable();
           shown->reject();
         });
         Send(ID_QUERY_WINDOW);
       },
       KeptTable("全部客户", 3)},
      {"one-dimensional statistics kept as a table", kBoth,
       [this] {
         KeepStatistics<COneDimStatDlg>(ID_ONE_DIM_STATISTICS, "按客户", [](COneDimStatDlg& dlg) {
           auto* items = dlg.GetDlgItem<QComboBox>(COneDimStatDlg::kItem);
           // The entry is looked up by text, so the case does not depend on the order of the box.
           // The result has one row for each client with an order: four orders give three rows.
           items->setCurrentIndex(items->findText(QStringLiteral("客户")));
           dlg.OnStart();
         });
       },
       KeptTable("按客户", 3)},
      {"two-dimensional statistics kept as a table", kBoth,
       [this] {
         KeepStatistics<CTwoDimStatDlg>(ID_TWO_DIM_STATISTICS, "客户产品", [](CTwoDimStatDlg& dlg) {
           Tick(dlg.GetDlgItem<QListWidget>(CTwoDimStatDlg::kRowFields), "客户");
           Tick(dlg.GetDlgItem<QListWidget>(CTwoDimStatDlg::kColumnFields), "产品编号");
           dlg.OnStart();
         });
       },
       KeptTable("客户产品", 3)},
      {"universal statistics kept as a table", kBoth,
       [this] {
         KeepStatistics<CUniversalStatDlg>(ID_UNIVERSAL_STATISTICS, "通用统计", [](CUniversalStatDlg& dlg) {
           // Adds one row item and then one column item, each through its own dialog that is
           // registered before OnAddItem opens it. One row item gives a result of one row, the
           // count expected below.
           for (const bool row : {true, false}) {
             WhenDialogShows(CStatItemDlg::IDD, [row](QDialog* shown) {
               auto* item = static_cast<CStatItemDlg*>(shown);
               item->GetDlgItem<QLineEdit>(CStatItemDlg::kName)
                   ->setText(row ? QStringLiteral("王芳") : QStringLiteral("笔数"));
               item->GetDlgItem<QLineEdit>(CStatItemDlg::kCondition)
                   ->setText(row ? QStringLiteral("[客户]==\"王芳\"") : QStringLiteral("[数量]>0"));
               item->accept();
             });
             dlg.OnAddItem(row);
           }
           dlg.OnStart();
         });
       },
       KeptTable("通用统计", 1)},
      {"a business window's record saved by its NextRecord button", kBoth,
       [this] {
         Show("客户");
         Grid()->SetFocusCell(CCellID(Grid()->GetFixedRowCount(), 1));
         // The same edit as in the case of moving on, but in the window shown as a dialog and
         // saved by its button's command. The city differs from the earlier one, so the check
         // cannot pass on the value stored before.
         WhenDialogShows(CWndRunDlg::kDialogId, [this](QDialog* shown) {
           Type(ClientWindow(kWindow), "城市", "重庆");
           Click(ClientWindow(kWindow), "NextRecord()");
           shown->reject();
         });
         Send(ID_SHOW_INPUT_WINDOW);
       },
       [](CODatabase& db) { EXPECT_EQ(Cell(db, "客户", "城市", 0), U("重庆")); }},
      {"a report's background picture", kBoth,
       [this] {
         Show("客户");
         // Registered before the command, which does not return until the designer is closed. Each
         // of the report cases uses a file name of its own, so a background left by an earlier
         // case cannot pass for the new one.
         WhenDesignerShows("background.bmp");
         Send(ReportCommandId(0));
       },
       KeptBackground("background.bmp")},
      {"a report designed from the business menu", kBoth,
       [this] {
         WhenDesignerShows("menu.bmp");
         Send(ReportMenuId());
       },
       KeptBackground("menu.bmp")},
      {"a report designed from a query window's print button", kBoth,
       [this] {
         Show("客户");
         ASSERT_TRUE(Doc()->OpenInputWindow(kQueryWindow, U("客户"), TRUE, 1));
         ProcessEvents();
         // The query window opens first; the designer's answer is registered after that and before
         // the click on the print button that opens it.
         WhenDesignerShows("query.bmp");
         Click(ClientWindow(kQueryWindow), kPrintQuery);
       },
       KeptBackground("query.bmp")},
      {"a report designed by a user without the design right", kBoth,
       [this] {
         Show("客户");
         DesignAsBarredUser("barred.bmp", [this] { Send(ReportCommandId(0)); });
       },
       RefusedBackground("barred.bmp"), false},
      {"a report designed from the business menu by a user without the design right", kBoth,
       [this] { DesignAsBarredUser("barred-menu.bmp", [this] { Send(ReportMenuId()); }); },
       RefusedBackground("barred-menu.bmp"), false},
      // An archive's document counts the designer's save and the putting back as changes.
      {"a report saved inside the designer from a query window by a user without the design right", kDatabase,
       [this] {
         Show("客户");
         ASSERT_TRUE(Doc()->OpenInputWindow(kQueryWindow, U("客户"), TRUE, 1));
         ProcessEvents();
         // With saveInside the picture is stored while the designer is still open, so it is not
         // enough to refuse the change on closing: the former background has to be back in the
         // database.
         DesignAsBarredUser(
             "barred-query.bmp", [this] { Click(ClientWindow(kQueryWindow), kPrintQuery); }, true);
       },
       RefusedBackground("barred-query.bmp"), false},
      {"a column marked for values without repeats", kBoth,
       [this] {
         Show("订单");
         FocusColumn("金额");
         Send(ID_UNIQUE_INPUT);
       },
       [this](CODatabase& db) { EXPECT_EQ(Table(db, "订单").FindField(U("金额"))->m_duplicatesAllowed, 0); }},
      {"a column width dragged on the heading row", kBoth,
       [this] {
         Show("订单");
         // By the rule in DragDivider the column grows by 36, from w to w - 1 + 37. The check
         // compares the field's stored width with the size remembered there.
         DragDivider(false, Grid()->FindColumnByFieldName(U("金额")), 37);
       },
       [this](CODatabase& db) {
         EXPECT_EQ(Table(db, "订单").FindField(U("金额"))->m_columnWidth, m_draggedSize);
       }},
      {"a row height dragged on the row headings", kBoth,
       [this] {
         Show("订单");
         // The drag uses the grid row of record 1, and the check reads the row info by the
         // record's own index, 1.
         DragDivider(true, Grid()->FindRowOfRecord(1, 1), 15);
       },
       [this](CODatabase& db) {
         COTableDef& orders = Table(db, "订单");
         // Called for its effect: the rows are read here if they have not been yet, and the row
         // info is asked for afterwards.
         orders.GetRowCount(TRUE);
         ASSERT_NE(orders.GetRowInfo(1), nullptr);
         EXPECT_EQ(orders.GetRowInfo(1)->m_height, m_draggedSize);
       }},
      {"the heading row's height dragged", kBoth,
       [this] {
         Show("订单");
         // Grid row 0 is the heading row. Its height is kept in the table's own m_rowHeight and
         // not in the info of a row.
         DragDivider(true, 0, 12);
       },
       [this](CODatabase& db) { EXPECT_EQ(Table(db, "订单").m_rowHeight, m_draggedSize); }},
      {"a folder renamed in the tree", kBoth,
       [this] {
         // Remembered before the renaming, as the name cannot be had from the document later.
         m_topFolder = Doc()->GetFolders().front()->GetName();
         SelectTreeItem(m_topFolder.ToUtf8().c_str());
         Answer<CRenameDlg>(CRenameDlg::IDD, [](CRenameDlg& dlg) { dlg.m_name = U("常用表"); });
         SendToTree(ID_TREE_RENAME);
       },
       [this](CODatabase&) { EXPECT_EQ(FolderNames().front(), U("常用表")); }},
      {"a folder made below another in the tree", kBoth,
       [this] {
         SelectTreeItem("常用表");
         Answer<CFavoriteNameDlg>(CFavoriteNameDlg::IDD,
                                  [](CFavoriteNameDlg& dlg) { dlg.m_name = U("旧表"); });
         SendToTree(ID_TREE_FOLDER_BELOW);
       },
       [this](CODatabase&) {
         const std::vector<CString> below = FolderNames("常用表");
         EXPECT_NE(std::find(below.begin(), below.end(), U("旧表")), below.end());
       }},
      {"the folder below deleted in the tree", kBoth,
       [this] {
         SelectTreeItem("旧表");
         // The deletion asks first, so the yes has to be waiting.
         m_sink.QueueAnswer(IDYES);
         SendToTree(ID_TREE_DELETE);
       },
       [this](CODatabase&) {
         const std::vector<CString> below = FolderNames("常用表");
         EXPECT_EQ(std::find(below.begin(), below.end(), U("旧表")), below.end());
         EXPECT_FALSE(below.empty()) << "the folders beside it stay";
       }},
      {"the folder's name put back", kBoth,
       [this] {
         SelectTreeItem("常用表");
         Answer<CRenameDlg>(CRenameDlg::IDD, [this](CRenameDlg& dlg) { dlg.m_name = m_topFolder; });
         SendToTree(ID_TREE_RENAME);
       },
       [this](CODatabase&) { EXPECT_EQ(FolderNames().front(), m_topFolder); }},
      {"printed to a file", kBoth,
       [this] {
         Show("订单");
         // Prints into a PDF, so no real printer is needed; the queued file name answers the
         // question where to write it. Hook and printer choice are program-wide and are both put
         // back afterwards, or later cases would print with them.
         AfxGetAppPrinter().SelectPrinter(
             PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
         SetPrintDialogHook([](QPrinter*) { return true; });
         const CString pdf = Scratch("orders.pdf");
         QueueFileName(pdf);
         Send(ID_FILE_PRINT);
         SetPrintDialogHook(nullptr);
         AfxGetAppPrinter().Reset();
         EXPECT_TRUE(QFile::exists(ToQString(pdf)));
       },
       [](CODatabase& db) { EXPECT_EQ(Table(db, "订单").GetRowCount(TRUE), 4); }, false},
      // Narrowed to nothing, a column stays so: it does not come back at the default width.
      // 取消隐藏列 brings it back. Last, as it leaves the column hidden.
      {"a column dragged to width 0", kBoth,
       [this] {
         Show("订单");
         const int col = Grid()->FindColumnByFieldName(U("金额"));
         // Its right divider in view, where the mouse takes it.
         Grid()->EnsureVisible(Grid()->GetFixedRowCount(), col);
         ProcessEvents();
         // 1 - width is the distance that ends at size 0: a width of 88 gives -87, and 87 - 87 =
         // 0.
         DragDivider(false, col, 1 - Grid()->GetColumnWidth(col));
       },
       [this](CODatabase& db) {
         EXPECT_EQ(Table(db, "订单").FindField(U("金额"))->m_columnWidth, 0);
         // Width 0 must hold in the stored field and in the grid built anew from it, and the grid
         // has to count the column as hidden, so that the command below can find it.
         Show("订单");
         const int col = Grid()->FindColumnByFieldName(U("金额"));
         ASSERT_GT(col, 0);
         EXPECT_EQ(Grid()->GetColumnWidth(col), 0) << "still hidden";
         EXPECT_EQ(Grid()->GetHiddenFieldCount(), 1) << "and counted so";
         EXPECT_TRUE(
             SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("app/column_width_0_reopened.png")));
         Send(ID_SHOW_HIDDEN_FIELDS);
         EXPECT_EQ(Grid()->GetColumnWidth(Grid()->FindColumnByFieldName(U("金额"))), 88) << "取消隐藏列";
       }},
  };
}

void EditsKeptTest::RunCases(int kind, const CString& path) {
  for (const EditCase& c : Cases()) {
    if ((c.kinds & kind) == 0) continue;
    SCOPED_TRACE(c.what);
    ASSERT_NE(Doc(), nullptr);
    // Each case has to start from an unmodified document, or the flag tested after `run` would say
    // nothing about that case.
    ASSERT_FALSE(Doc()->IsModified());
    c.run();
    if (kind == kArchive) {
      // The comparison with FALSE turns the BOOL into a bool, so any non-zero value equals true.
      EXPECT_EQ(Doc()->IsModified() != FALSE, c.changes);
      // Saves an unexpected change too, after the failure was noted, so that closing the document
      // does not ask a question nobody has answered.
      if (Doc()->IsModified()) Send(ID_FILE_SAVE);
      EXPECT_FALSE(Doc()->IsModified());
    } else {
      EXPECT_FALSE(Doc()->IsModified()) << "a database-backed document has nothing to save";
    }
    // `check` runs after this, so it sees what was read back from the file and not what was left
    // in memory. If reopening fails there may be no document, and Db() must not be called.
    ASSERT_NO_FATAL_FAILURE(Reopen(path));
    c.check(Db());
  }
}

}  // namespace

TEST_F(EditsKeptTest, EveryEditOfAnArchiveIsSavedAndFoundAgain) {
  const CString path = CopySample();
  ASSERT_NE(OpenAsAdmin(path), nullptr);
  ASSERT_NO_FATAL_FAILURE(PrepareSample());
  // PrepareSample leaves the document modified, while RunCases demands an unmodified one at its
  // start.
  Send(ID_FILE_SAVE);
  RunCases(kArchive, path);
}

TEST_F(EditsKeptTest, EveryEditOfADatabaseIsStoredAtOnce) {
  const CString sample = CopySample();
  ASSERT_NE(OpenAsAdmin(sample), nullptr);
  ASSERT_NO_FATAL_FAILURE(PrepareSample());
  const CString path = Scratch("sample.mdb");
  ASSERT_TRUE(Doc()->ExportToAccessFile(path, FixedDatabasePassword(), CString()));
  // The export has taken the prepared contents along, so the archive can be closed unsaved; the
  // answer is queued before closing asks.
  m_sink.QueueAnswer(IDNO);  // the archive is not saved
  m_app->CloseAllDocuments();
  ProcessEvents();
  ASSERT_NE(OpenAsAdmin(path), nullptr);
  // Makes sure that the exported file was opened as a database-backed document; otherwise the
  // cases would test an archive a second time.
  ASSERT_TRUE(Doc()->IsConnected());
  RunCases(kDatabase, path);
}
