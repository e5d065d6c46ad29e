#include "model/table_holders.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "model/table_def.h"
#include "platform/base/lifted_rights.h"

namespace {

// The holders in the order they registered. A holder may be made or destroyed while the
// holders are being told (a tab deleted, a grid made): one destroyed meanwhile leaves a
// null entry, swept once the outermost telling ends, and one made meanwhile is told too.
struct Holders {
  std::vector<CTableHolder*> list;
  int telling = 0;
};

Holders& TheHolders() {
  static Holders holders;
  return holders;
}

template <class Tell>
void TellEach(Tell tell) {
  Holders& holders = TheHolders();
  ++holders.telling;
  for (std::size_t i = 0; i < holders.list.size(); ++i) {
    if (CTableHolder* holder = holders.list[i]) tell(*holder);
  }
  if (--holders.telling == 0) std::erase(holders.list, nullptr);
}

std::atomic<std::size_t> g_heldSubTables{0};

}  // namespace

CTableHolder::CTableHolder() { TheHolders().list.push_back(this); }

CTableHolder::~CTableHolder() {
  Holders& holders = TheHolders();
  auto at = std::find(holders.list.begin(), holders.list.end(), this);
  if (at == holders.list.end()) return;
  if (holders.telling > 0) {
    *at = nullptr;
  } else {
    holders.list.erase(at);
  }
}

CHeldTable& CHeldTable::operator=(COTableDef* table) {
  if (table) table->MarkHeld();
  m_table = table;
  return *this;
}

void TellTableGoing(COTableDef* table) {
  TellEach([table](CTableHolder& holder) { holder.TableGoing(table); });
}

void TellTableRefilled(COTableDef* table) {
  // The windows showing it refresh, which reads as the user: not while a scope lifting the
  // rights (the re-read of a sub-table) is open. A table gone meanwhile is held by no one.
  AfterLiftedRights([table] { TellEach([table](CTableHolder& holder) { holder.TableRefilled(table); }); });
}

std::size_t HeldSubTableCount() { return g_heldSubTables.load(std::memory_order_relaxed); }

void COTableDef::MarkHeld() {
  if (m_held != Held::no) return;
  m_held = m_parentTable ? Held::asSubTable : Held::yes;
  if (m_held == Held::asSubTable) g_heldSubTables.fetch_add(1, std::memory_order_relaxed);
}

void COTableDef::TellHoldersGoing() {
  if (m_held == Held::no) return;
  if (m_held == Held::asSubTable) g_heldSubTables.fetch_sub(1, std::memory_order_relaxed);
  m_held = Held::no;
  TellTableGoing(this);
}
