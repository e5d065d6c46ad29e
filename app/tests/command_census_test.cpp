// The census of commands: every item of the main frame's menus, every tool bar button,
// the grid's cell menu and the table tree's menu is run once through the program's own
// routes, on a copy of the sample opened as an archive, the same document kept in a
// database file, and with no document open. An enabled item must show something (a
// dialog, a message, a menu, a file dialog, the login, the desktop) or change the
// document or the windows; a silent one fails the test by its name. Each walk is cut into
// shares (a top-level menu, the tool bars, the cell menu, the tree menu, and the menus no
// share names), one test case each, so that no case runs long; every share writes its table
// of items to the build folder (app/command_census/<walk>-<nn>-<share>.txt), which read in
// name order give the whole walk. Every dialog the walk shows is measured for an empty
// strip along its bottom edge and for a width too narrow for its caption, and pictured in
// app/dialogs/<dialog id or class>.png. In every
// dialog and window an item opens (and every bar it shows) Ctrl+V is pressed into every box
// with each clipboard a paste must take nothing from (paste_probe.h); the windows probed and
// their boxes go to app/paste_census/, named as the share's table.
// Looking is not changing: an item whose every dialog, menu and file dialog is closed
// unanswered must leave the documents unmarked and their counts of changes where they
// were.

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "app/tests/command_walk.h"
#include "app/tests/paste_probe.h"
#include "document/document_file.h"
#include "forms/model/wnd_design_data.h"
#include "forms/runtime/picture_box.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/field_value.h"
#include "model/menu_item.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/model/reporter_data.h"
#include "workflow/workflow_controls.h"
#include "workflow/workflow_ids.h"

namespace {

using namespace command_walk;

// Enabled items that change nothing in the state the walk gives them, with the reason.
// `kinds` is a mask of the walks it holds for (1: no document, 2: archive, 4: database).
struct QuietItem {
  int kinds;
  const char* why;
};
const std::map<UINT, QuietItem>& QuietItems() {
  static const std::map<UINT, QuietItem> quiet = {
      {33231, {7, "连接数据库 > Access: nothing (start-up and shell commands)"}},
      {33233, {7, "连接数据库 > Oracle: nothing (start-up and shell commands)"}},
      {33469, {7, "流程权限...: enabled and does nothing (flow templates)"}},
      {33471, {7, "progress state: no operation outside new flows (flow view)"}},
      {33069, {7, "格式工具条: nothing, always enabled (main frame)"}},
      {57603,
       {4, "保存 of a database-backed document: nothing, its changes are in the database (documents)"}},
      {33092, {6, "插入目录名称 on a field that is neither a file nor a picture: nothing (table view)"}},
      {57649, {7, "排列图标 arranges minimized windows: none is minimized"}},
      {33545, {6, "合并相同行 where no two rows are equal: nothing to merge"}},
      {33602, {4, "水平/垂直网格线 as shown already, in a document that is never marked modified"}},
      {33764, {6, "正常样式 on a column that is not a fractional number: nothing (table view)"}},
  };
  return quiet;
}

// The clipboards a paste must take nothing from.
std::vector<ClipboardCase> PasteCases() {
  return {ClipboardCase::empty, ClipboardCase::image, ClipboardCase::foreign, ClipboardCase::ownerGone};
}

// Offscreen each window is probed with every clipboard (a few seconds over the whole
// census). On an X server every clipboard but the empty one is another X client started
// for each paste, which more than doubled the census: there each window takes one
// clipboard, the next window the next.
bool RotatePasteCases() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Items whose command makes something before its first dialog shows, or stores what it
// shows whatever the dialog answers, with the reason: that dialog, closed unanswered,
// leaves the document changed (the change the user asked for).
const std::map<UINT, const char*>& MakingItems() {
  static const std::map<UINT, const char*> making = {
      {33439, "新表 > 数据表 makes the table, then asks whether to design it"},
      {33419, "新导航窗口 makes the window, then opens it in the designer"},
      {33425, "新查询窗口 makes the window with its query controls, then opens it in the designer"},
      {33448, "部门设置 stores the departments and marks the document whatever its dialog answers"},
  };
  return making;
}

// Items of the database walk that commit more than once, with the reason: a question the
// user answers between their writes (no transaction stays open across it).
const std::map<UINT, const char*>& SplitItems() {
  static const std::map<UINT, const char*> split = {};
  return split;
}

// The commits the SQLite file at `path` has seen (its change counter); -1 when it cannot
// be read.
long FileCommits(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray head = file.read(28);
  if (head.size() < 28) return -1;
  long commits = 0;
  for (int i = 24; i < 28; ++i) commits = (commits << 8) | static_cast<unsigned char>(head[i]);
  return commits;
}

class CommandCensusTest : public CommandWalkTest, public ::testing::WithParamInterface<Share> {
 protected:
  // The database files of the open documents.
  QStringList DatabaseFiles() const {
    QStringList files;
    for (CDataDoc* doc : m_app->GetDocuments()) {
      const CString path = doc->GetDatabaseFilePath();
      if (!path.IsEmpty()) files << ToQString(path);
    }
    return files;
  }

  // What a user could see change: documents, windows, bars, menus' checks, the grid, the
  // tree and the clipboard.
  QString State() {
    QStringList s;
    CMainFrame* frame = Frame();
    s << frame->windowTitle() << QString::number(frame->isVisible());
    for (CDataDoc* doc : m_app->GetDocuments()) {
      const QFileInfo file(ToQString(doc->GetPathName()));
      s << ToQString(doc->GetPathName()) << QString::number(doc->IsModified())
        << file.lastModified().toString(Qt::ISODateWithMs) + QString::number(file.size());
      const std::vector<BYTE> bytes = StoreDocumentBytes(doc->m_data);
      s << Digest(
          QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    }
    for (QMdiSubWindow* window : frame->MdiArea()->subWindowList()) {
      const QRect r = window->geometry();
      s << window->windowTitle()
        << QStringLiteral("%1,%2,%3,%4 %5 %6")
               .arg(r.x())
               .arg(r.y())
               .arg(r.width())
               .arg(r.height())
               .arg(int(window->windowState()))
               .arg(window == frame->MdiArea()->activeSubWindow());
    }
    for (QWidget* bar : frame->findChildren<QWidget*>()) {
      if (qobject_cast<QDockWidget*>(bar) || qobject_cast<QToolBar*>(bar) || qobject_cast<QStatusBar*>(bar))
        s << bar->objectName() + (bar->isHidden() ? "-" : "+");
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top != frame) s << top->metaObject()->className() + top->windowTitle();
    }
    RunIdleUpdates();
    for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
      for (QAction* a : bar->actions()) s << a->text() + (a->isChecked() ? "*" : "");
    }
    // Checks and texts of every menu item after the menus' update pass.
    std::function<void(QMenu*)> menu = [&](QMenu* m) {
      UpdateMenuItems(m, frame);
      for (QAction* a : m->actions()) {
        if (a->menu() != nullptr) {
          menu(a->menu());
        } else if (!a->isSeparator()) {
          s << a->text() + (a->isChecked() ? "*" : "") + (a->isVisible() ? "" : "~");
        }
      }
    };
    for (QAction* a : frame->menuBar()->actions()) {
      if (a->menu() != nullptr) menu(a->menu());
    }
    if (CDataView* view = View()) {
      COTableDefCtrl* grid = view->GetGrid();
      const CCellRange range = grid->GetSelectedCellRange();
      s << ToQString(view->GetTableName())
        << QStringLiteral("%1x%2 f%3,%4 s%5,%6,%7,%8 z%9")
               .arg(grid->GetRowCount())
               .arg(grid->GetColumnCount())
               .arg(grid->GetFocusCell().row)
               .arg(grid->GetFocusCell().col)
               .arg(range.GetMinRow())
               .arg(range.GetMinCol())
               .arg(range.GetMaxRow())
               .arg(range.GetMaxCol())
               .arg(grid->GetFixedColumnCount());
      QString cells;
      for (int r = 0; r < grid->GetRowCount(); ++r) {
        s << QString::number(grid->GetRowHeight(r));
        for (int c = 0; c < grid->GetColumnCount(); ++c) cells += ToQString(grid->GetItemText(r, c)) + '|';
      }
      for (int c = 0; c < grid->GetColumnCount(); ++c) s << QString::number(grid->GetColumnWidth(c));
      s << Digest(cells.toUtf8()) << QString::number(grid->font().pointSize());
    }
    if (Frame()->GetActiveInputView() != nullptr) s << QStringLiteral("input view");
    for (QTreeWidgetItemIterator it(frame->m_pTableTree); *it; ++it) {
      s << (*it)->text(0) + ((*it)->isExpanded() ? "+" : "") + ((*it)->icon(0).isNull() ? "" : "i") +
               ((*it)->isSelected() ? "s" : "");
    }
    s << QApplication::clipboard()->text();
    return s.join('\n');
  }

  // The windows and bars inside the main frame that show now: its document windows, its
  // dock bars and tool bars.
  std::set<QWidget*> FrameWindows() const {
    std::set<QWidget*> windows;
    for (QMdiSubWindow* window : Frame()->MdiArea()->subWindowList()) windows.insert(window);
    for (QWidget* bar : Frame()->findChildren<QWidget*>()) {
      if ((qobject_cast<QDockWidget*>(bar) || qobject_cast<QToolBar*>(bar)) && bar->isVisible())
        windows.insert(bar);
    }
    return windows;
  }

  // Whether the documents count as changed: each one's modified mark and its database's
  // count of changes (a database-backed document is never marked; its count moves).
  QString Marks() const {
    QStringList marks;
    for (CDataDoc* doc : m_app->GetDocuments()) {
      const CODatabase* db = doc->m_data.m_database.get();
      marks << QStringLiteral("%1/%2")
                   .arg(doc->IsModified())
                   .arg(db != nullptr ? db->GetChangeGeneration() : 0);
    }
    return marks.join(',');
  }

  // Walks every item of `share`; its table goes to the build folder.
  void Walk(const Share& share, const std::set<QString>& menus) {
    m_kind = share.kind;
    const Kind kind = share.kind;
    ASSERT_TRUE(Start());
    Frame()->resize(1100, 760);
    Frame()->show();
    OpenDocument();
    ASSERT_TRUE(InPlace());
    FocusFirstCells();
    ASSERT_EQ(State(), State()) << "the state read twice in a row is the same";
    CModalCloser closer;
    // Ctrl+V with a clipboard that holds no text, into every box of every dialog and window
    // the items open: nothing may be lost, shown or crash.
    CPasteProbe paste(PasteCases(), RotatePasteCases(), [this] {
      const std::vector<std::size_t> shown = Shown();
      return std::accumulate(shown.begin(), shown.end(), std::size_t{0});
    });
    closer.ProbeEach([&paste](QWidget* modal) { paste.Probe(modal); });
    QString pasted;
    QStringList pasteFaults;
    std::vector<Item> items;
    for (const Item& item : Items()) {
      if (InShare(item, share, menus)) items.push_back(item);
    }
    // A share cut in parts takes its run of items; the exit, when the share holds it,
    // ends the last part.
    const bool exits =
        std::any_of(items.begin(), items.end(), [](const Item& i) { return i.id == ID_APP_EXIT; });
    const std::size_t from = items.size() * share.part / share.parts;
    const std::size_t to = items.size() * (share.part + 1) / share.parts;
    items = std::vector<Item>(items.begin() + static_cast<std::ptrdiff_t>(from),
                              items.begin() + static_cast<std::ptrdiff_t>(to));
    // Only the menus no share names may be none.
    if (share.menu == nullptr || qstrcmp(share.menu, "*") != 0)
      EXPECT_FALSE(items.empty()) << "the share offers no item";
    QString table;
    QTextStream out(&table);
    QStringList silent;
    QStringList marked;  // closed unanswered, yet the documents count as changed
    QStringList split;   // one command, more than one commit of its database
    std::set<std::pair<QString, UINT>> done;
    for (const Item& item : items) {
      // A button of the same command on the same bar twice, or an exit, is run once / last.
      if (!done.insert({item.source + item.path.join('/'), item.id}).second) continue;
      if (item.id == ID_APP_EXIT) continue;
      std::unique_ptr<QMenu> owned;
      QAction* action = StartItem(item, closer, owned);
      const QString where = item.source + ": " + item.path.join(QStringLiteral(" > "));
      QString result;
      long commits = 0;
      // Whether the item ran: a command that replaces the menus lets its own action go.
      bool ran = false;
      if (action == nullptr) {
        result = QStringLiteral("not offered in this state");
      } else if (!action->isEnabled()) {
        result = QStringLiteral("disabled");
      } else {
        // A checked choice chosen again (the grid lines in effect, the style in use)
        // keeps what is chosen.
        const bool checked = action->isCheckable() && action->isChecked();
        const QString before = State();
        const QString marksBefore = Marks();
        const std::vector<std::size_t> shownBefore = Shown();
        const std::size_t calls = m_sink.m_calls.size();
        const std::set<QWidget*> windowsBefore = FrameWindows();
        // One command, one transaction: its database's file counts its commits.
        std::map<QString, long> commitsBefore;
        for (const QString& file : DatabaseFiles()) commitsBefore[file] = FileCommits(file);
        ran = true;
        action->trigger();
        action = nullptr;
        ProcessEvents();
        for (const auto& [file, before] : commitsBefore) {
          const long after = FileCommits(file);
          if (before >= 0 && after >= 0) commits += after - before;
        }
        for (QWidget* window : FrameWindows()) {
          if (windowsBefore.count(window) == 0) paste.Probe(window);
        }
        QStringList seen = closer.Take();
        for (std::size_t i = calls; i < m_sink.m_calls.size(); ++i) {
          const auto& call = m_sink.m_calls[i];
          if (call.kind == CRecordingUiSink::Kind::message)
            seen << "message \"" + ToQString(call.text) + "\"";
          if (call.kind == CRecordingUiSink::Kind::prompt) seen << "prompt \"" + ToQString(call.text) + "\"";
        }
        const std::vector<std::size_t> shownAfter = Shown();
        if (shownAfter[1] != shownBefore[1]) seen << QStringLiteral("file dialog");
        if (shownAfter[2] != shownBefore[2]) seen << QStringLiteral("login");
        if (shownAfter[3] != shownBefore[3])
          seen << QStringLiteral("desktop opens ") + ToQString(m_desktop.m_opened.back());
        // Windows left open (previews, find windows) go again before the next item.
        for (QWidget* top : QApplication::topLevelWidgets()) {
          if (top->isVisible() && top != Frame() && !before.contains(top->metaObject()->className())) {
            seen << QStringLiteral("window ") + top->metaObject()->className();
            paste.Probe(top);
            top->close();
          }
        }
        ProcessEvents();
        const bool closedUnanswered =
            !seen.isEmpty() && std::all_of(seen.begin(), seen.end(), [](const QString& s) {
              return s.startsWith(QStringLiteral("dialog ")) || s.startsWith(QStringLiteral("menu ")) ||
                     s == QStringLiteral("file dialog");
            });
        if (closedUnanswered && Marks() != marksBefore && MakingItems().count(item.id) == 0)
          marked << QStringLiteral("%1 %2: %3").arg(item.id).arg(where, seen.join(QStringLiteral("; ")));
        if (commits > 1 && SplitItems().count(item.id) == 0)
          split << QStringLiteral("%1 %2: %3 commits").arg(item.id).arg(where).arg(commits);
        if (!seen.isEmpty()) {
          result = seen.join(QStringLiteral("; ")).replace('\n', ' ');
        } else if (State() != before) {
          result = QStringLiteral("changes the document or the windows");
        } else if (item.id >= ID_FILE_MRU_FILE1 && item.id <= ID_FILE_MRU_LAST && m_kind != Kind::none) {
          // The list names the open document: its window, already in front, stays there.
          result = QStringLiteral("the document it names is the one open");
        } else if (auto it = QuietItems().find(item.id);
                   it != QuietItems().end() && (it->second.kinds & (1 << static_cast<int>(kind))) != 0) {
          result = QStringLiteral("no change: ") + it->second.why;
        } else if (checked) {
          result = QStringLiteral("already the chosen one");
        } else {
          result = QStringLiteral("SILENT");
          silent << QStringLiteral("%1 %2").arg(item.id).arg(where);
        }
      }
      out << item.id << '\t' << where << '\t' << result;
      if (kind == Kind::database && ran) out << "\tcommits " << commits;
      out << '\n';
      for (const QString& window : paste.TakeRecord())
        pasted += QStringLiteral("%1\t%2\t%3\n").arg(item.id).arg(where, window);
      for (const QString& fault : paste.TakeFaults()) pasteFaults << where + ": " + fault;
    }
    // The exit ends the walk: the main window closes.
    if (exits && share.part == share.parts - 1) {
      Frame()->SendCommand(ID_APP_EXIT);
      ProcessEvents();
      out << ID_APP_EXIT << "\texit\t"
          << (Frame() == nullptr || !Frame()->isVisible() ? "closes the program" : "SILENT") << '\n';
    }
    const QString name = QStringLiteral("%1-%2-%3.txt")
                             .arg(QString::fromLatin1(share.walk))
                             .arg(share.order, 2, 10, QLatin1Char('0'))
                             .arg(QString::fromLatin1(share.label));
    ASSERT_TRUE(SaveTestReport(table.toUtf8(), QStringLiteral("app/command_census/") + name));
    ASSERT_TRUE(SaveTestReport(pasted.toUtf8(), QStringLiteral("app/paste_census/") + name));
    EXPECT_TRUE(pasteFaults.isEmpty()) << "pastes of a clipboard without text that did something:\n"
                                       << pasteFaults.join('\n').toStdString();
    EXPECT_TRUE(silent.isEmpty()) << "silent enabled items:\n" << silent.join('\n').toStdString();
    EXPECT_TRUE(marked.isEmpty()) << "items closed unanswered that count the document changed:\n"
                                  << marked.join('\n').toStdString();
    EXPECT_TRUE(split.isEmpty()) << "commands that committed their database more than once:\n"
                                 << split.join('\n').toStdString();
    const QStringList strips = closer.TakeBottomStrips();
    EXPECT_TRUE(strips.isEmpty()) << "empty strips along the bottom edge:\n"
                                  << strips.join('\n').toStdString();
    const QStringList captions = closer.TakeCutCaptions();
    EXPECT_TRUE(captions.isEmpty()) << "dialogs narrower than their caption:\n"
                                    << captions.join('\n').toStdString();
  }
};

TEST_P(CommandCensusTest, EveryEnabledItemShowsOrChangesSomething) {
  const Share& share = GetParam();
  Walk(share, NamedMenus(share));
}

INSTANTIATE_TEST_SUITE_P(Walks, CommandCensusTest, ::testing::ValuesIn(Shares()),
                         [](const ::testing::TestParamInfo<Share>& info) { return ShareName(info.param); });

// ---- The reverse walk ---------------------------------------------------------------------
// Every command that a command map of the program answers is reached: by an item of the
// menu bar, a tool bar button, a pop-up menu the program shows (the cell menu, the tree
// menu, the bars' menu, the tool bar buttons' drop-downs), a key of the accelerator table,
// or, named below with the reason, by something else or on purpose by nothing the user
// sees. A range (a run-time list: relation jumps, business windows, recent files) is
// reached when any of its ids is.
struct UnseenCommand {
  UINT first;
  UINT last;
  const char* why;
};
const std::vector<UnseenCommand>& UnseenCommands() {
  static const std::vector<UnseenCommand> unseen = {
      {1, 1, "Enter in the tool bar's current-row box goes to the row typed there"},
      {105, 105, "the grid recalculates itself after edits and when calculation resumes"},
      {32771, 32771, "the grid refills itself after its own edits, pastes, fills and undos"},
      {32865, 32865, "windows and controls post it to mark their document modified"},
      {32892, 32892,
       "打印当前记录报表 of the hidden menu; a business window's button prints its report itself"},
      {33471, 33471, "the flow form's progress state, which does nothing and is on no tool bar"},
      {33472, 33472, "the list of flow notifications, an entry without text of the document's menu"},
      {33550, 33550,
       "the grid's own 查找/替换, on the sub-table window's tool bar; the table window's item shows the find "
       "bar"},
      {33552, 33552,
       "OnSaveDatabaseInfoToADO of the hidden menu; the rights commands run it after they store"},
      {33620, 33621, "(空白) and (非空白) of the hidden menu, which only say the function is to come"},
      {33696, 33696, "设计录入窗口 of the hidden menu; the sub-table window's tool bar offers it"},
      {33780, 33780, "更新收藏夹: the table window sends it itself after a business window was designed"},
      {57642, 57642,
       "select all: Ctrl+A in the grid and a click on its top-left cell select every cell directly"},
      {57669, 57669, "the framework's context help, which no key of the program sends"},
      {57671, 57671, "the framework's default help, which no key of the program sends"},
  };
  return unseen;
}

// The pop-up menus the program shows besides the menu bar and the cell menu, by resource.
constexpr UINT kPopupMenus[] = {IDR_RECORDMENU, IDR_TREEMENU, IDR_BARMENU, IDR_FILTERMENU,
                                IDR_LOOKMENU,   IDR_FILLMENU, IDR_STATMENU};

void CollectMenuIds(const MenuData& items, std::set<UINT>& out) {
  for (const MenuItemData& item : items) {
    if (item.kind == MenuItemData::Kind::popup) CollectMenuIds(item.items, out);
    if (item.kind == MenuItemData::Kind::command && item.id != 0) out.insert(item.id);
  }
}

class CommandReachTest : public CommandCensusTest {
 protected:
  // What the run-time lists are made of: a table with a cell of each kind that has items
  // of its own in the cell menu (a memo, a picture, a named and an empty file, a kept
  // file), a business window and a report, and a business menu for the user.
  void AddRunTimeLists() {
    CDataDoc* doc = m_app->GetDocuments().front();
    CODatabase* db = doc->GetDatabase();
    auto table = std::make_unique<COTableDef>(CString("Census"));
    table->SetDatabase(db);
    for (const auto& [name, type] :
         std::vector<std::pair<const char*, FieldType>>{{"Memo", kFieldMemo},
                                                        {"Picture", kFieldPicture},
                                                        {"File", kFieldExternalFile},
                                                        {"Kept", kFieldInternalFile}}) {
      table->AppendField(std::make_unique<COField>(name, type));
    }
    table->AppendRow(-1);
    table->AppendRow(-1);
    table->SetCellText("File", 0, "notes.txt", FALSE);
    auto window = std::make_unique<CWndDesignData>();
    window->SetName("Form");
    table->AddInputWindow(std::move(window));
    auto report = std::make_unique<CReporterData>();
    report->SetName("List");
    table->AddReport(std::move(report));
    ASSERT_TRUE(db->AddTable(std::move(table)));
    if (CUser* admin = db->FindUser("Admin")) {
      if (db->FindDepartment(admin->m_department) == nullptr) {
        auto department = std::make_unique<CDepartmen>();
        department->m_name = "Census";
        db->m_departments.push_back(std::move(department));
        admin->m_department = "Census";
      }
      CDepartmen* department = db->FindDepartment(admin->m_department);
      department->m_menu = std::make_unique<COMenuItem>();
      auto popup = std::make_unique<COMenuItem>(CString("Menu"), department->m_menu.get());
      popup->SetProperty("Census", "OpenTable(Census)");
      department->m_menu->AddChild(std::move(popup));
    }
    doc->RebuildMenu();
    ProcessEvents();
  }
  // The ids every way named above reaches in the walk's present state, each table of the
  // document shown in turn, the cell menu built on each column's first two rows.
  std::set<UINT> Reached() {
    std::set<UINT> ids;
    auto collect = [&] {
      for (const Item& item : Items()) ids.insert(item.id);
      for (QWidget* widget : QApplication::allWidgets()) {
        for (QAction* action : widget->actions()) {
          if (CommandIdOf(action) != 0) ids.insert(CommandIdOf(action));
        }
      }
    };
    collect();
    for (UINT menu : kPopupMenus) CollectMenuIds(LoadMenuResource(menu), ids);
    // The pop-ups a picture box shows on a click (the picture window's, a running window's).
    CollectMenuIds(CPictureBoxStatic::Menus(), ids);
    for (const AcceleratorData& key : LoadAcceleratorResource(IDR_MAINFRAME)) ids.insert(key.id);
    if (View() == nullptr) return ids;
    CODatabase* db = m_app->GetDocuments().front()->GetDatabase();
    for (int t = 0; t < db->GetTableCount(); ++t) {
      if (!View()->ShowTable(db, db->GetTableName(t))) continue;
      ProcessEvents();
      collect();
      COTableDefCtrl* grid = View()->GetGrid();
      for (int col = 1; col < grid->GetColumnCount(); ++col) {
        for (int row = grid->GetFixedRowCount();
             row < std::min(grid->GetRowCount(), grid->GetFixedRowCount() + 2); ++row) {
          grid->SetFocusCell(CCellID(row, col));
          if (std::unique_ptr<QMenu> cell = grid->BuildCellMenu()) {
            std::vector<Item> items;
            CollectMenu(cell.get(), {}, QStringLiteral("cell menu"), items);
            for (const Item& item : items) ids.insert(item.id);
          }
        }
      }
    }
    return ids;
  }
  // The command maps alive now: the application, the documents and every window that is
  // a command target, by class.
  std::map<std::pair<UINT, UINT>, std::set<QString>> Handled() {
    std::map<std::pair<UINT, UINT>, std::set<QString>> handled;
    auto add = [&handled](const CCmdTarget* target, const QString& name) {
      for (const auto& range : target->GetCommandRanges()) handled[range].insert(name);
    };
    add(m_app.get(), QStringLiteral("application"));
    for (CDataDoc* doc : m_app->GetDocuments()) add(doc, QStringLiteral("document"));
    for (QWidget* widget : QApplication::allWidgets()) {
      if (const auto* target = dynamic_cast<const CCmdTarget*>(widget))
        add(target, QString::fromLatin1(widget->metaObject()->className()));
    }
    return handled;
  }
};

TEST_F(CommandReachTest, EveryHandledCommandIsReachedOrSaidToBeUnseen) {
  ASSERT_TRUE(Start());
  Frame()->resize(1100, 760);
  Frame()->show();
  std::map<std::pair<UINT, UINT>, std::set<QString>> handled;
  std::set<UINT> reached;
  for (Kind kind : {Kind::none, Kind::archive, Kind::database}) {
    m_kind = kind;
    ASSERT_NO_FATAL_FAILURE(OpenDocument());
    if (kind != Kind::none) ASSERT_NO_FATAL_FAILURE(AddRunTimeLists());
    for (auto& [range, owners] : Handled()) handled[range].insert(owners.begin(), owners.end());
    const std::set<UINT> now = Reached();
    reached.insert(now.begin(), now.end());
    if (kind != Kind::database) continue;
    // The flow views take the table view's place in its window, with their tool bars and
    // the template list's menu.
    CollectMenuIds(FlowTemplateMenu(), reached);
    for (UINT list : {ID_FLOW_TEMPLATES, ID_FLOW_AWAITING}) {
      Frame()->SendCommand(list);
      ProcessEvents();
      for (auto& [range, owners] : Handled()) handled[range].insert(owners.begin(), owners.end());
      const std::set<UINT> shown = Reached();
      reached.insert(shown.begin(), shown.end());
    }
  }
  QString table;
  QStringList unreached;
  for (const auto& [range, owners] : handled) {
    const auto [first, last] = range;
    const bool seen = reached.lower_bound(first) != reached.end() && *reached.lower_bound(first) <= last;
    const auto said = std::find_if(
        UnseenCommands().begin(), UnseenCommands().end(),
        [first = first, last = last](const UnseenCommand& u) { return u.first <= first && last <= u.last; });
    const QString ids = first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
    const QString by = QStringList(owners.begin(), owners.end()).join(',');
    QString result = seen ? QStringLiteral("reached") : QStringLiteral("UNREACHED");
    if (!seen && said != UnseenCommands().end())
      result = QStringLiteral("unseen: ") + QString::fromUtf8(said->why);
    if (result == QStringLiteral("UNREACHED")) unreached << ids + ' ' + by;
    table += ids + '\t' + by + '\t' + result + '\n';
  }
  ASSERT_TRUE(SaveTestReport(table.toUtf8(), QStringLiteral("app/command_census/reach.txt")));
  EXPECT_TRUE(unreached.isEmpty()) << "commands no menu, button or key reaches:\n"
                                   << unreached.join('\n').toStdString();
}

}  // namespace
