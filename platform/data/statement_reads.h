#pragma once
// What one statement a user wrote reads of the tables whose rows the program gives
// (row_source_table.h). Internal to platform/data.
//
// A statement reads one snapshot of each such table to its end: the first reading of a
// table in a run of the statement takes it, and every later reading in that run (a join's
// inner loop, a subquery, the other side of a self-join) reads the same, whatever the
// program changed between two steps. So that the first snapshot holds every column any
// of its readings uses, the columns are gathered while the statement is prepared. The
// statement makes itself the current one of its thread while it is prepared and while it
// steps; a statement run meanwhile (a formula worked out for a snapshot runs one) is
// current for its own steps and hands back afterwards.

#include <cstdint>
#include <map>
#include <memory>

class CRowScan;

namespace tvdb {

class StatementReads {
 public:
  StatementReads() = default;
  StatementReads(const StatementReads&) = delete;
  StatementReads& operator=(const StatementReads&) = delete;

  // Makes `reads` (null: none) the statement this thread prepares or steps, for the life
  // of the scope.
  class Scope {
   public:
    explicit Scope(StatementReads* reads);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    StatementReads* m_outer;
  };
  // The statement this thread prepares or steps now; null when none gathers its readings.
  static StatementReads* Current();

  // A reading of the table of `source` will use the columns `used` (bit i for column i;
  // bit 63 for every column from 63 on).
  void Plan(const void* source, std::uint64_t used) { m_entries[source].planned |= used; }
  // The columns every reading of `source` in the statement uses, as far as it is known.
  std::uint64_t Planned(const void* source) const;
  // The snapshot of `source` this run took, when it has the columns `used`; null otherwise.
  std::shared_ptr<CRowScan> Taken(const void* source, std::uint64_t used) const;
  // Keeps `scan`, which has the columns `used`, as this run's snapshot of `source`.
  void Keep(const void* source, std::uint64_t used, std::shared_ptr<CRowScan> scan);
  // The run ended (or begins again): its snapshots go, the columns planned stay.
  void EndRun();

 private:
  struct Entry {
    std::uint64_t planned = 0;
    std::uint64_t taken = 0;
    std::shared_ptr<CRowScan> scan;
  };
  std::map<const void*, Entry> m_entries;
};

}  // namespace tvdb
