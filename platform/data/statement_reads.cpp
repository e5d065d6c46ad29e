/*
 * Keeps a per-thread pointer to the statement being prepared or stepped, each Scope putting back
 * the one it replaced, and for each source the columns planned and the snapshot of the run.
 */
#include "platform/data/statement_reads.h"

#include "platform/data/row_source_table.h"

namespace tvdb {

namespace {
thread_local StatementReads* g_current = nullptr;
}  // namespace

StatementReads::Scope::Scope(StatementReads* reads) : m_outer(g_current) { g_current = reads; }

StatementReads::Scope::~Scope() { g_current = m_outer; }

StatementReads* StatementReads::Current() { return g_current; }

std::uint64_t StatementReads::Planned(const void* source) const {
  const auto it = m_entries.find(source);
  return it != m_entries.end() ? it->second.planned : 0;
}

std::shared_ptr<CRowScan> StatementReads::Taken(const void* source, std::uint64_t used) const {
  const auto it = m_entries.find(source);
  // Refuses a snapshot that lacks a wanted column: taken 0b011 and used 0b101 leave bit 0b100, so
  // the answer is null.
  if (it == m_entries.end() || !it->second.scan || (used & ~it->second.taken) != 0) return nullptr;
  return it->second.scan;
}

void StatementReads::Keep(const void* source, std::uint64_t used, std::shared_ptr<CRowScan> scan) {
  Entry& entry = m_entries[source];
  entry.taken = used;
  entry.scan = std::move(scan);
}

void StatementReads::EndRun() {
  for (auto& [source, entry] : m_entries) {
    entry.taken = 0;
    entry.scan.reset();
  }
}

}  // namespace tvdb
