#pragma once
// Walking every command a user can reach: every item of the main frame's menus (each
// menu opened as the user opens it), every tool bar button, the grid's cell menu and the
// table tree's menu, each run through the program's own routes on a document opened
// afresh whenever the item before changed it. The command census and the rights walk
// share it: what they do with each dialog and what they check afterwards is theirs.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "app/tests/app_fixture.h"

class QAction;
class QDialog;
class QMenu;
class QWidget;
class CDataView;
class CMainFrame;

namespace command_walk {

// One item to run: where it is offered, the path of titles to it, and its command.
struct Item {
  QString source;  // "menu", "tool bar <name>", "cell menu", "tree menu"
  QStringList path;
  UINT id = 0;
};

enum class Kind { none, archive, database };

// A share of a walk: the items offered by one top-level menu (`menu`, its title without
// the mnemonic), by every other top-level menu (`menu` "*"), by the tool bars, by the cell
// menu or by the tree menu. A long share is cut again into `parts` runs of items.
struct Share {
  Kind kind;
  const char* walk;    // the walk's name in file and case names
  const char* label;   // the share's name in file and case names
  const char* source;  // "menu", "tool bar", "cell menu", "tree menu"
  const char* menu = nullptr;
  int part = 0;
  int parts = 1;
  int order = 0;  // its place in the walk, for the file name
};

// The shares of the three walks: no document, the sample as an archive, the same in a
// database file.
std::vector<Share> Shares();
// The top-level menu titles the shares of `share`'s walk name.
std::set<QString> NamedMenus(const Share& share);
// TRUE when `item` belongs to `share`; `menus` are the titles the shares of the walk name.
bool InShare(const Item& item, const Share& share, const std::set<QString>& menus);
// The items of `items` that make up `share`, its part of them when it is cut in parts.
std::vector<Item> ItemsOfShare(const std::vector<Item>& items, const Share& share);
// The share's name for test case names.
std::string ShareName(const Share& share);
// How a test names a share it fails in.
void PrintTo(const Share& share, std::ostream* out);

// What opening `menu` does before it shows: lists that follow the shown table (relation
// jumps, business windows) are filled then.
void Open(QMenu* menu);
// Appends the entries of `menu` (opened first, and each sub-menu in turn) that carry a
// command id to `out`, each with `source` and the titles from `path` on leading to it.
void CollectMenu(QMenu* menu, QStringList path, const QString& source, std::vector<Item>& out);

QString Digest(const QByteArray& bytes);

// Acts on every modal window and pop-up menu as soon as it shows, noting what it was: a
// pop-up menu closes; a dialog goes to `answer` (by default it is rejected) and, when it
// is still open afterwards, or shows a second time, it is rejected.
class CModalCloser {
 public:
  explicit CModalCloser(std::function<void(QWidget*)> answer = {});
  QStringList Take() { return std::exchange(m_seen, {}); }
  // Dialogs whose controls stop short of their bottom margin, with the empty height
  // (measured on the dialogs it closes unanswered).
  QStringList TakeBottomStrips() { return std::exchange(m_strips, {}); }
  // The program's dialogs that showed narrower than their caption needs (CaptionWidth),
  // with the two widths.
  QStringList TakeCutCaptions() { return std::exchange(m_cutCaptions, {}); }
  // Gives every modal window, on its first showing, to `probe` before it is answered or
  // closed (pictured and measured first, as it showed); one the probe closes stays closed.
  void ProbeEach(std::function<void(QWidget*)> probe) { m_probe = std::move(probe); }

 private:
  void Poll();
  // Notes an empty strip along the dialog's bottom edge and pictures it in the build folder.
  void MeasureBottomEdge(QDialog* dialog);
  QTimer m_timer;
  QStringList m_seen;
  QStringList m_strips;
  QStringList m_cutCaptions;
  std::function<void(QWidget*)> m_answer;
  std::function<void(QWidget*)> m_probe;
  std::set<const QWidget*> m_answered;
};

// A started program walking the items of one share. SetUp takes the program's folder as
// the census's: no calculator, browser or mail program on the path, the welcome dialog
// skipped; file dialogs are counted and cancelled unless a test installs its own hook.
class CommandWalkTest : public AppTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh copy of the built sample (with its files folder) in the scratch folder.
  CString CopySample(const char* folder);
  // The archive at `archivePath` exported to a database file, made once for all cases of
  // the walks whose cache files start with `prefix`: kept in the build folder under the
  // digest of the archive and of this test program (whose code exports it), the
  // administrator logging in. Empty when the export failed.
  CString ExportedDocument(const CString& archivePath, const char* prefix);
  // A fresh copy of ExportedDocument(`archivePath`, `prefix`) in the scratch folder's
  // "database" folder, named after `prefix`; empty (and a failure) when the export failed.
  CString FreshDatabaseCopy(const CString& archivePath, const char* prefix);
  // The document of the walk, as a fresh file to open (empty for none).
  virtual CString FreshDocument();
  // Queues the login of the walk's user for the next open of `path`.
  virtual void QueueLogin(const CString& path);
  // Opens the document of this walk again from a fresh copy (nothing for none).
  void OpenDocument();

  // The document's stored form, the table shown and the grid's texts.
  QString Content() const;
  CMainFrame* Frame() const;
  CDataView* View() const;
  // The place a walk starts each item from: the document of the walk in its table view,
  // as opened (its content, and not marked changed).
  bool InPlace() const;
  // The focus on the second data row of the first column of fractional numbers (else the
  // first column), the selection on the first three rows of that column and a text on
  // the clipboard that no cell holds.
  void FocusFirstCells();
  // How many things the program has shown so far outside the modal closer: messages and
  // prompts, file dialogs, logins, desktop requests.
  std::vector<std::size_t> Shown() const;
  // Every item offered now, in the order the user sees them.
  std::vector<Item> Items();
  std::unique_ptr<QMenu> TreeMenu();
  // The action of `item` as offered now, with its update pass run; null when it is not
  // offered now. `owned` keeps a pop-up menu built for it.
  QAction* Resolve(const Item& item, std::unique_ptr<QMenu>& owned);
  // The place `item` starts from (the document opened afresh when the item before changed
  // it, the first cells focused, what `closer` saw forgotten), and Resolve(`item`) there.
  QAction* StartItem(const Item& item, CModalCloser& closer, std::unique_ptr<QMenu>& owned);

  Kind m_kind = Kind::none;
  QString m_opened;
  QByteArray m_savedPath;
  std::size_t m_fileDialogs = 0;
};

}  // namespace command_walk
