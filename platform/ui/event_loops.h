#pragma once
// The one place the program waits for the user or runs a nested event loop: modal
// dialogs, menus, drags, progress windows, the loops that keep the windows painting while
// work goes on, and the main loop itself. Each holds a CSuspendLiftedRights for the wait
// (platform/base/lifted_rights.h): a paint, a timer or a hand-over run meanwhile reads and
// writes as the user, whatever scope lifted the rights around it, and the alarm finds the
// road in the test programs. No other file calls exec, processEvents or sendPostedEvents
// (a test walks the sources for them).

#include <QColor>
#include <QEventLoop>
#include <QFont>
#include <QPoint>
#include <Qt>

class QAction;
class QDialog;
class QDrag;
class QMenu;
class QObject;
class QProgressDialog;
class QWidget;

// Runs `dialog` modally; `what` names the kind of window for the alarm (static text).
// Returns what QDialog::exec returns.
int RunModal(QDialog& dialog, const char* what);

// The colour dialog started on `initial`, over `parent` (may be null). Returns the colour
// chosen, invalid when cancelled.
QColor RunColourDialog(const QColor& initial, QWidget* parent);

// Pops `menu` up at the global point `at` and waits for a choice. Returns the action
// chosen (owned by the menu), null when none was.
QAction* RunMenu(QMenu& menu, const QPoint& at);

// Runs `drag` (Qt deletes it when it is over) until it is dropped. Returns the action
// the target took, Qt::IgnoreAction when none.
Qt::DropAction RunDrag(QDrag& drag, Qt::DropActions supported, Qt::DropAction preferred);

// Runs `loop` until it is quit. Returns its exit code.
int RunEventLoop(QEventLoop& loop, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// The program's main loop, run once no scope is open. Returns the program's exit code.
int RunApplication();

// Delivers the events waiting on this thread (for at most `maxMs` milliseconds when it
// is positive). These three are work answering events (CAnsweringWork, cmd_target.h):
// a close asked meanwhile waits for the work's end.
void ProcessEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents, int maxMs = 0);

// Delivers now the events of `type` posted to `receiver` (all receivers when null).
void DeliverPostedEvents(QObject* receiver, int type);

// Moves a progress window's bar; a modal progress window delivers the waiting events as
// it does.
void SetProgressValue(QProgressDialog& dialog, int value);
