// The census of commands: every item of the main frame's menus, every tool bar button,
// the grid's cell menu and the table tree's menu is run once through the program's own
// routes, on a copy of the sample opened as an archive, the same document kept in a
// database file, and with no document open. An enabled item must show something (a
// dialog, a message, a menu, a file dialog, the login, the desktop) or change the
// document or the windows; a silent one fails the test by its name. Each walk is cut into
// shares (a top-level menu, the tool bars, the cell menu, the tree menu, and the menus no
// share names), one test case each, so that no case runs long; every share writes its table
// of items to the build folder (app/command_census/<walk>-<nn>-<share>.txt), which read in
// name order give the whole walk.

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <map>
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
#include "document/document_file.h"
#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "model/field_value.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"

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
      {57603, {4, "保存 of a database-backed document: nothing, its changes are in the database (documents)"}},
      {33092, {6, "插入目录名称 on a field that is neither a file nor a picture: nothing (table view)"}},
      {57649, {7, "排列图标 arranges minimized windows: none is minimized"}},
      {33545, {6, "合并相同行 where no two rows are equal: nothing to merge"}},
      {33602, {4, "水平/垂直网格线 as shown already, in a document that is never marked modified"}},
  };
  return quiet;
}

class CommandCensusTest : public CommandWalkTest, public ::testing::WithParamInterface<Share> {
 protected:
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
      s << Digest(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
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
    std::vector<Item> items;
    for (const Item& item : Items()) {
      if (InShare(item, share, menus)) items.push_back(item);
    }
    // A share cut in parts takes its run of items; the exit, when the share holds it,
    // ends the last part.
    const bool exits = std::any_of(items.begin(), items.end(), [](const Item& i) { return i.id == ID_APP_EXIT; });
    const std::size_t from = items.size() * share.part / share.parts;
    const std::size_t to = items.size() * (share.part + 1) / share.parts;
    items = std::vector<Item>(items.begin() + static_cast<std::ptrdiff_t>(from), items.begin() + static_cast<std::ptrdiff_t>(to));
    // Only the menus no share names may be none.
    if (share.menu == nullptr || qstrcmp(share.menu, "*") != 0) EXPECT_FALSE(items.empty()) << "the share offers no item";
    QString table;
    QTextStream out(&table);
    QStringList silent;
    std::set<std::pair<QString, UINT>> done;
    for (const Item& item : items) {
      // A button of the same command on the same bar twice, or an exit, is run once / last.
      if (!done.insert({item.source + item.path.join('/'), item.id}).second) continue;
      if (item.id == ID_APP_EXIT) continue;
      if (!InPlace()) OpenDocument();
      FocusFirstCells();
      ProcessEvents();
      closer.Take();
      std::unique_ptr<QMenu> owned;
      QAction* action = Resolve(item, owned);
      const QString where = item.source + ": " + item.path.join(QStringLiteral(" > "));
      QString result;
      if (action == nullptr) {
        result = QStringLiteral("not offered in this state");
      } else if (!action->isEnabled()) {
        result = QStringLiteral("disabled");
      } else {
        // A checked choice chosen again (the grid lines in effect, the style in use)
        // keeps what is chosen.
        const bool checked = action->isCheckable() && action->isChecked();
        const QString before = State();
        const std::vector<std::size_t> shownBefore = Shown();
        const std::size_t calls = m_sink.m_calls.size();
        action->trigger();
        ProcessEvents();
        QStringList seen = closer.Take();
        for (std::size_t i = calls; i < m_sink.m_calls.size(); ++i) {
          const auto& call = m_sink.m_calls[i];
          if (call.kind == CRecordingUiSink::Kind::message) seen << "message \"" + ToQString(call.text) + "\"";
          if (call.kind == CRecordingUiSink::Kind::prompt) seen << "prompt \"" + ToQString(call.text) + "\"";
        }
        const std::vector<std::size_t> shownAfter = Shown();
        if (shownAfter[1] != shownBefore[1]) seen << QStringLiteral("file dialog");
        if (shownAfter[2] != shownBefore[2]) seen << QStringLiteral("login");
        if (shownAfter[3] != shownBefore[3]) seen << QStringLiteral("desktop opens ") + ToQString(m_desktop.m_opened.back());
        // Windows left open (previews, find windows) go again before the next item.
        for (QWidget* top : QApplication::topLevelWidgets()) {
          if (top->isVisible() && top != Frame() && !before.contains(top->metaObject()->className())) {
            seen << QStringLiteral("window ") + top->metaObject()->className();
            top->close();
          }
        }
        ProcessEvents();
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
      out << item.id << '\t' << where << '\t' << result << '\n';
    }
    // The exit ends the walk: the main window closes.
    if (exits && share.part == share.parts - 1) {
      Frame()->SendCommand(ID_APP_EXIT);
      ProcessEvents();
      out << ID_APP_EXIT << "\texit\t"
          << (Frame() == nullptr || !Frame()->isVisible() ? "closes the program" : "SILENT") << '\n';
    }
    const QString folder = QStringLiteral(TV_BINARY_DIR "/app/command_census");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/%1-%2-%3.txt")
                            .arg(QString::fromLatin1(share.walk))
                            .arg(share.order, 2, 10, QLatin1Char('0'))
                            .arg(QString::fromLatin1(share.label)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(table.toUtf8());
    EXPECT_TRUE(silent.isEmpty()) << "silent enabled items:\n" << silent.join('\n').toStdString();
  }
};

TEST_P(CommandCensusTest, EveryEnabledItemShowsOrChangesSomething) {
  const Share& share = GetParam();
  Walk(share, NamedMenus(share));
}

INSTANTIATE_TEST_SUITE_P(Walks, CommandCensusTest, ::testing::ValuesIn(Shares()),
                         [](const ::testing::TestParamInfo<Share>& info) { return ShareName(info.param); });

}  // namespace
