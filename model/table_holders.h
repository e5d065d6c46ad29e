#pragma once
// Windows hold tables by pointer: a grid shows one, a bar shows a record's sub-table, the
// find bar searches one. A sub-table lives in its row's cell, and more roads end it than
// any window knows of (a row deleted, a table's rows read again from its database, a
// field's type changed, the document closed), so the model tells the windows itself, at
// the place every road passes: a table that a holder ever held tells every holder from
// its destructor before it goes, and after its fields and rows were replaced in place
// (COTableDef::TakeContentsOf: a cell's sub-table takes what a re-read of its record
// brings and keeps its identity, so the windows showing it keep showing it).
//
// Holders and the tables they hold live on the program's main thread; the copies a
// background save takes are never held, so a table going on another thread tells no one.

#include <cstddef>

class COTableDef;

class CTableHolder {
 public:
  // Registers the holder; it hears of every held table from now until it is destroyed.
  CTableHolder();
  virtual ~CTableHolder();
  CTableHolder(const CTableHolder&) = delete;
  CTableHolder& operator=(const CTableHolder&) = delete;

  // `table` is about to be deleted (its members are still whole): drop every pointer into
  // it, its fields and its rows. Told from the table's destructor, perhaps in the middle
  // of an operation on the table whose cell held it, so a holder only lets go of pointers
  // here; whatever else it does about it (closing a tab, hiding a bar, moving the focus)
  // waits for a later turn of the event loop.
  virtual void TableGoing(COTableDef* table) = 0;
  // `table`, the same object, has new fields and rows: pointers to its fields and row
  // numbers into it are stale. Told once the table is whole again.
  virtual void TableRefilled(COTableDef* table) = 0;
};

// A pointer to a table that a window holds. Setting one marks the table held
// (COTableDef::MarkHeld), so that a holder keeping its pointers in these cannot forget to.
class CHeldTable {
 public:
  CHeldTable() = default;
  CHeldTable(COTableDef* table) { *this = table; }  // NOLINT: stands in for a raw pointer
  CHeldTable& operator=(COTableDef* table);
  CHeldTable(const CHeldTable& other) { *this = other.m_table; }
  CHeldTable& operator=(const CHeldTable& other) { return *this = other.m_table; }
  operator COTableDef*() const { return m_table; }  // NOLINT: reads as the pointer it is
  COTableDef* operator->() const { return m_table; }
  COTableDef& operator*() const { return *m_table; }
  COTableDef* get() const { return m_table; }

 private:
  COTableDef* m_table = nullptr;
};

// Told by COTableDef (table_def.cpp): every registered holder hears of `table`.
void TellTableGoing(COTableDef* table);
void TellTableRefilled(COTableDef* table);
// How many held tables that had a parent table when they were first held (sub-tables a
// window shows) are alive: while there are none, a reload of rows has no sub-table to
// keep and looks for none.
std::size_t HeldSubTableCount();
