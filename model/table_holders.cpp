#include "model/table_holders.h"

#include <atomic>

#include "model/table_def.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/live_list.h"

namespace {

CLiveList<CTableHolder>& TheHolders() {
  static CLiveList<CTableHolder> holders;
  return holders;
}

std::atomic<std::size_t> g_heldSubTables{0};

}  // namespace

CTableHolder::CTableHolder() { TheHolders().Add(this); }

CTableHolder::~CTableHolder() { TheHolders().Remove(this); }

CHeldTable& CHeldTable::operator=(COTableDef* table) {
  if (table) table->MarkHeld();
  m_table = table;
  return *this;
}

void TellTableGoing(COTableDef* table) {
  TheHolders().TellEach([table](CTableHolder& holder) { holder.TableGoing(table); });
}

void TellTableRefilled(COTableDef* table) {
  // The windows showing it refresh, which reads as the user: not while a scope lifting the
  // rights (the re-read of a sub-table) is open. A table gone meanwhile is held by no one.
  AfterLiftedRights(
      [table] { TheHolders().TellEach([table](CTableHolder& holder) { holder.TableRefilled(table); }); });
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
