/*
 * Cuts the commands a running program offers into shares, lists the actions on offer and finds
 * each one again just before it is used. Items() gathers the entries of the menu bar, the tool
 * bars and the two pop-up menus, and ItemsOfShare() picks the run that belongs to one share. For
 * an item, StartItem() restores the document, the focus and the closer's notes, and Resolve() then
 * looks the action up afresh, since an Item holds only titles and a command id. CModalCloser works
 * from a timer, so it can end a modal window while the action that opened it is still running. The
 * fixture's m_kind selects the document, and m_opened is the content InPlace() compares against.
 */
#include "app/tests/command_walk.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSizeGrip>
#include <QToolBar>
#include <algorithm>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "document/document_file.h"
#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/database_password.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"

namespace command_walk {

void CollectMenu(QMenu* menu, QStringList path, const QString& source, std::vector<Item>& out) {
  Open(menu);
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    // Copied for each action, so that one entry's title does not end up in the path of its
    // siblings.
    QStringList here = path;
    here << action->text();
    // An entry with a sub-menu is only descended into and is not recorded itself; a leaf without a
    // command id is left out.
    if (action->menu() != nullptr) {
      CollectMenu(action->menu(), here, source, out);
    } else if (CommandIdOf(action) != 0) {
      out.push_back({source, here, CommandIdOf(action)});
    }
  }
}

namespace {

// The action at the end of `path` under the menu entries `actions`, with the menu that
// holds it; null when the path leads nowhere now.
QAction* FindByPath(const QList<QAction*>& actions, const QStringList& path, QMenu** holder) {
  // `path` must not be empty. When two sub-menus share a title, a miss in the first lets the
  // search go on to the second. `*holder` is written only on the way down: for a direct entry it
  // stays as the caller set it, and after a failed search it may name a menu that was merely
  // tried, so it counts only with a non-null result.
  for (QAction* action : actions) {
    if (action->isSeparator() || action->text() != path.front()) continue;
    // The first entry with the last title decides: if it has a sub-menu it is no command, and the
    // search at this level ends with null.
    if (path.size() == 1) return action->menu() == nullptr ? action : nullptr;
    if (action->menu() == nullptr) continue;
    *holder = action->menu();
    Open(action->menu());
    if (QAction* found = FindByPath(action->menu()->actions(), path.mid(1), holder)) return found;
  }
  return nullptr;
}

}  // namespace

// Only the signal is sent and nothing appears on screen; slots connected directly have run by the
// time this returns, so the action list can be read at once.
void Open(QMenu* menu) { Q_EMIT menu->aboutToShow(); }

QString Digest(const QByteArray& bytes) {
  // Keeps 12 of the 32 hex digits (48 bits), short enough to be part of a file name.
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12));
}

// ---- shares ---------------------------------------------------------------------------

std::vector<Share> Shares() {
  struct Menu {
    const char* label;
    const char* title;
    int parts;
  };
  const Menu none[] = {{"file", "文件", 1}, {"view", "查看", 1}, {"help", "帮助", 1}};
  // These menus make 18 shares; with the other menus (1), the tool bars (3), the cell menu (2) and
  // the tree menu (1), a walk with a document has 25. The walk without one has 5.
  const Menu document[] = {{"file", "文件", 3},    {"edit", "编辑", 2},     {"view", "查看", 1},
                           {"table", "数据表", 2}, {"columns", "表列", 2},  {"rows", "表行", 1},
                           {"looks", "表外观", 1}, {"data", "数据处理", 3}, {"modules", "功能模块", 1},
                           {"window", "窗口", 1},  {"help", "帮助", 1}};
  std::vector<Share> shares;
  auto add = [&](Share share) {
    // Counts the shares of the same kind added so far, so each walk numbers its own from 0; the
    // first archive share gets 0 again although the five of the walk without a document precede
    // it.
    share.order = static_cast<int>(
        std::count_if(shares.begin(), shares.end(), [&](const Share& s) { return s.kind == share.kind; }));
    shares.push_back(share);
  };
  auto walk = [&](Kind kind, const char* name, const Menu* menus, std::size_t count, bool grid) {
    // With a document every button does something, and some (print, preview) take long.
    const int barParts = grid ? 3 : 1;
    for (std::size_t m = 0; m < count; ++m) {
      for (int part = 0; part < menus[m].parts; ++part)
        add({kind, name, menus[m].label, "menu", menus[m].title, part, menus[m].parts});
    }
    // Takes in the menus whose titles the table above does not list, so that a menu added to the
    // program is still walked.
    add({kind, name, "other_menus", "menu", "*"});
    for (int part = 0; part < barParts; ++part)
      add({kind, name, "tool_bars", "tool bar", nullptr, part, barParts});
    if (grid) {
      add({kind, name, "cell_menu", "cell menu", nullptr, 0, 2});
      add({kind, name, "cell_menu", "cell menu", nullptr, 1, 2});
      add({kind, name, "tree_menu", "tree menu"});
    }
  };
  walk(Kind::none, "none", none, std::size(none), false);
  walk(Kind::archive, "archive", document, std::size(document), true);
  walk(Kind::database, "database", document, std::size(document), true);
  return shares;
}

std::set<QString> NamedMenus(const Share& share) {
  std::set<QString> menus;
  for (const Share& other : Shares()) {
    // Only titles of the same walk count: the edit menu is named in the document walks but not in
    // the one without a document, where it would fall to "other_menus".
    if (other.kind == share.kind && other.menu != nullptr && qstrcmp(other.menu, "*") != 0)
      menus.insert(QString::fromUtf8(other.menu));
  }
  return menus;
}

bool InShare(const Item& item, const Share& share, const std::set<QString>& menus) {
  const QString source = QString::fromLatin1(share.source);
  // Compared by prefix because a tool bar's source carries the bar's name after "tool bar".
  if (source != QStringLiteral("menu")) return item.source.startsWith(source);
  if (item.source != source) return false;
  // Drops a mnemonic in brackets: "View(&V)" becomes "View". The path has at least the top-level
  // title here, since Items() starts each menu path with it.
  const QString title = item.path.front().section(QLatin1Char('('), 0, 0);
  return qstrcmp(share.menu, "*") == 0 ? menus.count(title) == 0 : title == QString::fromUtf8(share.menu);
}

std::vector<Item> ItemsOfShare(const std::vector<Item>& offered, const Share& share) {
  const std::set<QString> menus = NamedMenus(share);
  std::vector<Item> items;
  for (const Item& item : offered) {
    if (InShare(item, share, menus)) items.push_back(item);
  }
  // Rounding down both ends makes one part end where the next begins, so nothing is lost or run
  // twice: 10 items in 3 parts give 0-3, 3-6 and 6-10. With fewer items than parts some runs are
  // empty: 1 item in 3 parts lands in the last. The cut depends on the order of `offered`, so the
  // parts fit together only when each case sees the same list.
  const std::size_t from = items.size() * share.part / share.parts;
  const std::size_t to = items.size() * (share.part + 1) / share.parts;
  return std::vector<Item>(items.begin() + static_cast<std::ptrdiff_t>(from),
                           items.begin() + static_cast<std::ptrdiff_t>(to));
}

std::string ShareName(const Share& share) {
  std::string name = std::string(share.walk) + "_" + share.label;
  // Parts count from 1 in names: part 1 of the archive walk's file menu is "archive_file_2", while
  // an uncut share such as "archive_help" has no number.
  if (share.parts > 1) name += "_" + std::to_string(share.part + 1);
  return name;
}

// GoogleTest finds this overload through the namespace of Share; the text reads like "archive file
// 2/3".
void PrintTo(const Share& share, std::ostream* out) {
  *out << share.walk << ' ' << share.label << ' ' << share.part + 1 << '/' << share.parts;
}

// ---- the closer -----------------------------------------------------------------------

CModalCloser::CModalCloser(std::function<void(QWidget*)> answer) : m_answer(std::move(answer)) {
  // A modal window runs its own event loop, which still delivers this timer; that is how Poll()
  // gets a turn while the code that opened the window waits. The timer is a member, so the
  // connection ends with the closer.
  QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
  m_timer.start(1);
}

// A dialog laid out by its layout ends, like it begins, at the layout's margin: an empty
// strip along the bottom edge (a dialog sized beyond what its layout fills, or room kept
// for a control that is not shown) leaves the lowest control higher. Each dialog's
// picture goes to the build folder.
void CModalCloser::MeasureBottomEdge(QDialog* dialog) {
  // Qt's own dialogs (fonts, colours, printing) have no id: their class names them.
  const QString name = dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                                      : dialog->objectName();
  SaveScreenshot(dialog->grab(), QStringLiteral("app/dialogs/%1.png").arg(name));
  QLayout* layout = dialog->layout();
  // Without a layout there is no margin to measure against; the picture has been saved by then.
  if (layout == nullptr) return;
  int lowest = 0;
  // Direct children only, as their geometry is in the dialog's coordinates, while that of deeper
  // widgets is relative to their own parent. QRect::bottom() is the last row inside, hence the +
  // 1.
  for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The size grip sits in the corner whatever the layout leaves empty above it.
    if (child->isVisible() && !child->isWindow() && qobject_cast<QSizeGrip*>(child) == nullptr)
      lowest = std::max(lowest, child->geometry().bottom() + 1);
  }
  // A dialog 300 high whose lowest control ends at 260, with a bottom margin of 9, has a strip of
  // 31. One pixel is let pass, and a dialog with no visible child (lowest is 0) is not noted.
  const int strip = dialog->height() - lowest - layout->contentsMargins().bottom();
  if (lowest > 0 && strip > 1) {
    m_strips << QStringLiteral("dialog %1 \"%2\": %3 px").arg(name, dialog->windowTitle()).arg(strip);
  }
}

void CModalCloser::Poll() {
  // A pop-up lies over any dialog, so it goes first; one window is handled per tick and the dialog
  // below waits for a later one.
  if (QWidget* popup = QApplication::activePopupWidget()) {
    m_seen << QStringLiteral("menu %1").arg(popup->windowTitle());
    popup->close();
    return;
  }
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  // Windows are told apart by address, so an entry must go when its window is destroyed, or a new
  // window at that address would count as already answered. The connection has m_timer as its
  // context and so cannot call into a closer that is gone.
  const bool first = m_answered.insert(modal).second;
  auto* dialog = qobject_cast<QDialog*>(modal);
  if (first) {
    // A later dialog may be made where this one was.
    QObject::connect(modal, &QObject::destroyed, &m_timer, [this, modal] { m_answered.erase(modal); });
    // Noted before the probe or the answer runs, because either may close or delete the window.
    m_seen << QStringLiteral("dialog %1 \"%2\"").arg(modal->objectName(), modal->windowTitle());
    if (auto* own = qobject_cast<CDialog*>(modal);
        own != nullptr && own->width() < CaptionWidth(own->windowTitle())) {
      m_cutCaptions << QStringLiteral("dialog %1 \"%2\": %3 px for %4 px")
                           .arg(own->objectName(), own->windowTitle())
                           .arg(own->width())
                           .arg(CaptionWidth(own->windowTitle()));
    }
    // Measured only when no answer is set, and ahead of the probe, which could change what the
    // dialog shows.
    if (dialog != nullptr && !m_answer) MeasureBottomEdge(dialog);
    if (m_probe) {
      // The probe may delete the window, which turns the QPointer null; `modal` must not be
      // touched after that.
      const QPointer<QWidget> alive(modal);
      m_probe(modal);
      if (alive == nullptr || !alive->isVisible()) return;
    }
  }
  if (first && m_answer) {
    // The answer may open a nested dialog that the next poll answers; this one is ended
    // only when it is still open the next time it is the active one.
    m_answer(modal);
    return;
  }
  // Reached when no answer is set, or when the window was seen before and is active again, either
  // left open by the answer or shown anew.
  if (dialog != nullptr) {
    dialog->reject();
    // A dialog that ignores Escape (the fill-series list) is ended all the same.
    if (dialog->isVisible()) dialog->done(QDialog::Rejected);
  } else {
    modal->close();
  }
}

// ---- the fixture ----------------------------------------------------------------------

void CommandWalkTest::SetUp() {
  // No calculator, browser or mail program to start: the program says so instead.
  m_savedPath = qgetenv("PATH");
  // PATH is replaced as a whole, so a lookup by name searches this folder alone. The change holds
  // for the entire process, which is why TearDown() writes the saved value back.
  QDir().mkpath(ToQString(Scratch("bin")));
  qputenv("PATH", ToQString(Scratch("bin")).toLocal8Bit());
  // An empty result is the user's cancel; the count lets Shown() reveal that an item asked for a
  // file.
  SetFileDialogHook([this](const FileDialogRequest&) -> std::optional<CString> {
    ++m_fileDialogs;
    return std::nullopt;
  });
  SkipFirstRun();
}

void CommandWalkTest::TearDown() {
  // The documents close while the walk's file dialog hook, which counts on this fixture,
  // still answers (a database document offers its backup when it closes).
  if (m_app != nullptr) m_app->CloseAllDocuments();
  // Work left over from closing runs while PATH is still the reduced one.
  ProcessEvents();
  qputenv("PATH", m_savedPath);
}

CString CommandWalkTest::CopySample(const char* folder) {
  const QString built = QStringLiteral(TV_BINARY_DIR "/app/");
  const QString name = ToQString(LoadResString(IDS_SAMPLE_FILE));
  const QString to = ToQString(Scratch(folder)) + '/';
  // Removes what an earlier run left beside the document. A document opened from this folder has
  // to be closed first, as OpenDocument() does.
  QDir(to).removeRecursively();
  QDir().mkpath(to);
  EXPECT_TRUE(QFile::copy(built + name, to + name));
  // Only the last suffix is replaced: "a.b.ext" has its companions in "a.b.files". If there are
  // none, the loop below copies nothing and the folder stays empty.
  const QString files = QFileInfo(name).completeBaseName() + QStringLiteral(".files");
  QDir().mkpath(to + files);
  for (const QString& file : QDir(built + files).entryList(QDir::Files))
    QFile::copy(built + files + '/' + file, to + files + '/' + file);
  return FromQString(to + name);
}

CString CommandWalkTest::ExportedDocument(const CString& archivePath, const char* prefix) {
  QFile archive(ToQString(archivePath));
  if (!archive.open(QIODevice::ReadOnly)) return CString();
  const QFileInfo program(QCoreApplication::applicationFilePath());
  // The program's time and size are part of the key, so a rebuilt program exports again even from
  // an unchanged archive.
  const QString key = Digest(archive.readAll() + program.lastModified().toString(Qt::ISODateWithMs).toUtf8() +
                             QByteArray::number(program.size()));
  const QDir folder(QStringLiteral(TV_BINARY_DIR "/app/command_census"));
  const QString pattern = QString::fromLatin1(prefix) + QStringLiteral("-*.mdb");
  const QString cache = folder.filePath(QStringLiteral("%1-%2.mdb").arg(QString::fromLatin1(prefix), key));
  // On a hit no document is opened or closed; on a miss the export below closes all documents that
  // are open.
  if (QFileInfo::exists(cache)) return FromQString(cache);
  // Exports of earlier builds go; those of this build (made by cases running beside this
  // one from an archive saved at another moment) may be in use.
  for (const QString& old : folder.entryList({pattern}, QDir::Files)) {
    const QString file = folder.filePath(old);
    if (file != cache && QFileInfo(file).lastModified() < program.lastModified()) QFile::remove(file);
  }
  QueueLoginAs("Admin", "", archivePath);
  CDataDoc* document = m_app->OpenDocumentFile(archivePath);
  if (document == nullptr) return CString();
  QDir().mkpath(ToQString(Scratch("database")));
  const CString exported = Scratch("database/exported.mdb");
  QFile::remove(ToQString(exported));
  const bool done = document->ExportToAccessFile(exported, FixedDatabasePassword(), CString());
  // Clears the mark, so that the close below does not treat the document as having unsaved
  // changes.
  document->SetModifiedFlag(FALSE);
  m_app->CloseAllDocuments();
  ProcessEvents();
  // Tested only after the close, so a failed export leaves no document open either.
  if (!done) return CString();
  // Cases run side by side: the file comes into place whole, under its final name.
  QDir().mkpath(QFileInfo(cache).path());
  // The process id keeps parallel cases from writing to the same file. With the id at its end the
  // name does not match the "*.mdb" pattern, so the clean-up above passes it by.
  const QString partial = cache + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
  if (!QFile::copy(ToQString(exported), partial)) return CString();
  // QFile::rename does not overwrite: the case that comes second drops its own copy and uses the
  // file already there, which has the same key.
  if (!QFile::rename(partial, cache)) QFile::remove(partial);  // another case put it there first
  return QFileInfo::exists(cache) ? FromQString(cache) : CString();
}

CString CommandWalkTest::FreshDatabaseCopy(const CString& archivePath, const char* prefix) {
  const CString exported = ExportedDocument(archivePath, prefix);
  EXPECT_FALSE(exported.IsEmpty());
  // EXPECT records the failure but does not return, and ASSERT cannot be used in a function that
  // returns a value.
  if (exported.IsEmpty()) return CString();
  QDir().mkpath(ToQString(Scratch("database")));
  const CString path = Scratch((std::string("database/") + prefix + ".mdb").c_str());
  // QFile::copy refuses an existing target, so the copy used last time has to go. Tests change
  // this copy, never the cached export.
  QFile::remove(ToQString(path));
  EXPECT_TRUE(QFile::copy(ToQString(exported), ToQString(path)));
  return path;
}

CString CommandWalkTest::FreshDocument() {
  if (m_kind == Kind::none) return CString();
  // The database walk starts from the archive as well: it is copied here and then exported, or
  // matched with a cached export by its content.
  const CString path = CopySample("archive");
  return m_kind == Kind::database ? FreshDatabaseCopy(path, "sample") : path;
}

void CommandWalkTest::QueueLogin(const CString& path) { QueueLoginAs("Admin", "", path); }

void CommandWalkTest::OpenDocument() {
  // Closed before FreshDocument() deletes and rewrites the files the old document came from.
  m_app->CloseAllDocuments();
  ProcessEvents();
  if (m_kind == Kind::none) return;
  const CString path = FreshDocument();
  ASSERT_FALSE(path.IsEmpty());
  QueueLogin(path);
  ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
  ProcessEvents();
  if (CChildFrame* child = Frame()->GetActiveChildFrame()) child->showMaximized();
  ProcessEvents();
  // Taken once the window is maximised and events have settled; from here on InPlace() measures
  // each item against it. Without a document it is not set and not compared.
  m_opened = Content();
}

QString CommandWalkTest::Content() const {
  QString content;
  for (CDataDoc* doc : m_app->GetDocuments()) {
    // The digest covers the data of each open document; the grid texts below add what the active
    // view shows, so a change in the display alone is noticed too.
    const std::vector<BYTE> bytes = StoreDocumentBytes(doc->m_data);
    content +=
        Digest(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  }
  if (CDataView* view = View()) {
    COTableDefCtrl* grid = view->GetGrid();
    content += ToQString(view->GetTableName());
    for (int r = 0; r < grid->GetRowCount(); ++r) {
      for (int c = 0; c < grid->GetColumnCount(); ++c) content += ToQString(grid->GetItemText(r, c)) + '|';
    }
  }
  return content;
}

CMainFrame* CommandWalkTest::Frame() const { return m_app->GetMainFrame(); }

CDataView* CommandWalkTest::View() const { return Frame()->GetActiveDataView(); }

bool CommandWalkTest::InPlace() const {
  const std::size_t documents = m_kind == Kind::none ? 0 : 1;
  // An extra document opened by an item counts as out of place just like a closed one.
  if (m_app->GetDocuments().size() != documents) return false;
  if (documents == 0) return true;
  // A document marked changed is opened again too: the next item starts unmarked.
  return View() != nullptr && View()->GetTableDef() != nullptr && Frame()->GetActiveInputView() == nullptr &&
         !m_app->GetDocuments().front()->IsModified() && Content() == m_opened;
}

void CommandWalkTest::FocusFirstCells() {
  // Set before the check for a view, so the walk without a document gets the same clipboard.
  QApplication::clipboard()->setText(QStringLiteral("census"));
  if (View() == nullptr) return;
  COTableDefCtrl* grid = View()->GetGrid();
  const int first = grid->GetFixedRowCount();
  // Needs at least one data row and one column after column 0.
  if (grid->GetRowCount() <= first || grid->GetColumnCount() < 2) return;
  int column = 1;
  // Runs from right to left and lets the last match win, which gives the leftmost one: with
  // fractional fields in columns 3 and 5, `column` becomes 5 and then 3. Without any it stays 1.
  for (int c = grid->GetColumnCount() - 1; c >= 1; --c) {
    const COField* field = grid->GetTableDef()->FindField(grid->GetCellFieldName(first, c));
    if (field != nullptr && (field->GetType() == kFieldDouble || field->GetType() == kFieldFloat)) column = c;
  }
  // Short tables are clamped to their last row: with one fixed row, 10 rows give 1, 2 and 3, while
  // 2 rows give 1 for all three.
  const int second = std::min(first + 1, grid->GetRowCount() - 1);
  const int third = std::min(first + 2, grid->GetRowCount() - 1);
  grid->SetFocusCell(CCellID(second, column));
  grid->SetSelectedRange(first, column, third, column);
}

std::vector<std::size_t> CommandWalkTest::Shown() const {
  std::size_t messages = 0;
  for (const auto& call : m_sink.m_calls) {
    if (call.kind == CRecordingUiSink::Kind::message || call.kind == CRecordingUiSink::Kind::prompt)
      ++messages;
  }
  // These are running totals, so a single reading says little; an item showed something when a
  // reading after it differs from the one before.
  return {messages, m_fileDialogs, m_login.m_hintsShown.size(), m_desktop.m_opened.size()};
}

std::vector<Item> CommandWalkTest::Items() {
  std::vector<Item> items;
  for (QAction* a : Frame()->menuBar()->actions()) {
    // The path keeps the title exactly as shown, mnemonic included, because Resolve() compares
    // whole texts.
    if (a->menu() != nullptr) CollectMenu(a->menu(), {a->text()}, QStringLiteral("menu"), items);
  }
  for (QToolBar* bar : Frame()->findChildren<QToolBar*>()) {
    for (QAction* a : bar->actions()) {
      if (CommandIdOf(a) != 0)
        items.push_back({QStringLiteral("tool bar ") + bar->objectName(), {a->text()}, CommandIdOf(a)});
    }
  }
  // The two pop-ups live only for this block. That is enough, as an Item copies titles and ids and
  // keeps no pointer to an action.
  if (View() != nullptr) {
    std::unique_ptr<QMenu> cell = View()->GetGrid()->BuildCellMenu();
    if (cell) CollectMenu(cell.get(), {}, QStringLiteral("cell menu"), items);
    std::unique_ptr<QMenu> tree = TreeMenu();
    CollectMenu(tree.get(), {}, QStringLiteral("tree menu"), items);
  }
  return items;
}

std::unique_ptr<QMenu> CommandWalkTest::TreeMenu() {
  // The pop-up's entries sit under the first top-level entry of the resource, which therefore must
  // have one.
  const MenuData& menu = LoadMenuResource(IDR_TREEMENU);
  return std::unique_ptr<QMenu>(BuildPopupMenu(menu.front().items, Frame()->m_pTableTree, nullptr));
}

QAction* CommandWalkTest::StartItem(const Item& item, CModalCloser& closer, std::unique_ptr<QMenu>& owned) {
  // The document stays open across items that left it as it was; reopening also renews m_opened.
  if (!InPlace()) OpenDocument();
  FocusFirstCells();
  ProcessEvents();
  // Forgets what was noted during reopening and settling, so that the next Take() reports this
  // item's windows alone.
  closer.Take();
  return Resolve(item, owned);
}

QAction* CommandWalkTest::Resolve(const Item& item, std::unique_ptr<QMenu>& owned) {
  QMenu* holder = nullptr;
  if (item.source == QStringLiteral("menu")) {
    for (QAction* a : Frame()->menuBar()->actions()) {
      if (a->menu() == nullptr || a->text() != item.path.front()) continue;
      Open(a->menu());
      UpdateMenuItems(a->menu(), Frame());
      // Set beforehand because FindByPath() leaves it alone for an entry that sits directly in
      // this menu. For a deeper entry it ends up as the sub-menu, which then gets its own update
      // pass.
      holder = a->menu();
      if (QAction* found = FindByPath(a->menu()->actions(), item.path.mid(1), &holder)) {
        UpdateMenuItems(holder, Frame());
        return found;
      }
    }
    return nullptr;
  }
  if (item.source.startsWith(QStringLiteral("tool bar"))) {
    // Buttons have no menu whose opening would refresh them; the idle pass brings their state up
    // to date.
    RunIdleUpdates();
    for (QToolBar* bar : Frame()->findChildren<QToolBar*>()) {
      if (QStringLiteral("tool bar ") + bar->objectName() != item.source) continue;
      for (QAction* a : bar->actions()) {
        // Matched by command id within the named bar, not by text as menu entries are; the first
        // button with the id is taken.
        if (CommandIdOf(a) == item.id) return a;
      }
    }
    return nullptr;
  }
  const bool cell = item.source == QStringLiteral("cell menu");
  if (cell && View() == nullptr) return nullptr;
  // Replacing `owned` destroys the pop-up built for the item before, so an action returned from it
  // must no longer be used; the new action lives as long as `owned` does.
  owned = cell ? View()->GetGrid()->BuildCellMenu() : TreeMenu();
  if (!owned) return nullptr;
  // The update pass asks the object the menu belongs to: the data view for the cell menu, the
  // table tree for its own.
  CCmdTarget* route = cell ? static_cast<CCmdTarget*>(View()) : Frame()->m_pTableTree;
  holder = owned.get();
  // Pop-up paths have no top-level title in front, so the whole path is searched here rather than
  // mid(1).
  QAction* found = FindByPath(owned->actions(), item.path, &holder);
  if (found != nullptr) UpdateMenuItems(holder, route);
  return found;
}

}  // namespace command_walk
