/*
 * Runs the registered callbacks whenever the application's event dispatcher is about to block. The
 * first registration connects the hook, and each round then walks the shared list and drops
 * entries whose owner has died.
 */
#include "platform/ui/idle_update.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <cassert>
#include <vector>

#include "platform/ui/qt_owned.h"

namespace {

struct Entry {
  QPointer<QObject> owner;
  std::function<void()> update;
};

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

bool g_running = false;
QPointer<QObject> g_hook;  // a child of the application, listening to its event dispatcher

void ListenToIdle() {
  if (g_hook) return;
  QCoreApplication* app = QCoreApplication::instance();
  assert(app && "idle updates need a QCoreApplication");
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread());
  if (!dispatcher) return;
  g_hook = MakeQtChild<QObject>(app);
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, g_hook, [] { RunIdleUpdates(); });
}

}  // namespace

void AddIdleUpdate(QObject* owner, std::function<void()> update) {
  assert(owner);
  ListenToIdle();
  Entries().push_back(Entry{owner, std::move(update)});
}

void RunIdleUpdates() {
  // An update that spins its own event loop comes back here through aboutToBlock, and the flag
  // keeps it from starting a nested round.
  if (g_running) return;
  g_running = true;
  struct Reset {
    ~Reset() { g_running = false; }
  } reset;
  std::vector<Entry>& entries = Entries();
  // By index: an update may register another one, which then runs in this round too.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].owner) continue;
    // Runs a copy, because an update that registers another can reallocate the vector and destroy
    // the function in mid-call.
    auto update = entries[i].update;
    update();
  }
  // Erased only after the loop, so the indexes stay valid during it.
  std::erase_if(entries, [](const Entry& e) { return e.owner.isNull(); });
}
