#pragma once
// Whole rows hashed once and compared by one of the two equality rules of the table
// operations, read straight from the stored cells:
//   - value equality (FieldValue::IsEqual of what GetCellValue reads: type, null flag,
//     then the exact value; pictures equal, unknown types equal nothing): intersection,
//     difference, joins, uniqueness;
//   - sort equality (COField::CompareCells without a date unit, as the sort keys of
//     row_order.h compare: numbers and dates by value, texts by custom order position or
//     ignoring ASCII case, other types equal): duplicate removal;
//   - text equality (the stored texts byte for byte, whatever the type): distinct counts.
// Only for fields whose cells no formula computes and that hold no sub-tables
// (COField::ReadsStoredCells): reading them again to compare changes nothing.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class COField;

enum class CellRule { value, sort, text };

// The cells of some fields of one table, row by row.
class CRowKeys {
 public:
  // `fields` (not owned, none null) must read stored cells and outlive the object.
  CRowKeys(std::vector<COField*> fields, CellRule rule);

  // The row's hash over all the fields; false when the row equals no row (a NaN number,
  // a value of a type that equals nothing).
  bool Hash(int row, std::uint64_t* hash) const;
  // Whether row `row` equals row `otherRow` of `other`, field i against field i.
  bool Equal(int row, const CRowKeys& other, int otherRow) const;

 private:
  bool CellHash(std::size_t f, int row, std::uint64_t* hash) const;
  bool CellEqual(std::size_t f, int row, const CRowKeys& other, int otherRow) const;
  // The custom sort order position of the text (999 when unlisted).
  int Position(std::size_t f, std::string_view text) const;

  std::vector<COField*> m_fields;
  CellRule m_rule;
  std::vector<std::unordered_map<std::string_view, int>> m_positions;  // sort rule, custom orders
  mutable std::string m_foldA;  // a long text folded (sort rule)
};

// Rows of one CRowKeys by their keys: an open-addressing table of row numbers, each
// slot one word (the row and the high half of its hash).
class CRowSet {
 public:
  // `keys` (not owned) is where the rows added live; room for `expected` rows.
  CRowSet(const CRowKeys& keys, std::size_t expected);

  // A row added that equals row `row` of `probe` (hashed to `hash`), or -1.
  int Find(const CRowKeys& probe, int row, std::uint64_t hash) const;
  // Adds `row` (hashed to `hash`).
  void Add(int row, std::uint64_t hash);
  // Hints that `hash` is looked up soon.
  void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[Home(hash)]); }

 private:
  // From the hash's high half alone, which the slot keeps.
  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>(((hash >> 32) * m_slots.size()) >> 32);
  }
  void Grow();

  const CRowKeys& m_keys;
  std::vector<std::uint64_t> m_slots;  // 0: empty; else (hash high half) << 32 | (row + 1)
  std::size_t m_count = 0;
};

// Calls visit(row, hash) for every row first .. end - 1 that `keys` can compare, with the
// row's slot in `set` fetched some rows ahead, so that probing a large set waits less.
template <class Visit>
void ForEachHashedRow(const CRowKeys& keys, int first, int end, const CRowSet& set, Visit visit) {
  constexpr int kAhead = 16;
  std::uint64_t hashes[kAhead];
  bool ok[kAhead];
  const int rows = end - first;
  for (int i = 0; i < rows + kAhead; ++i) {
    if (i >= kAhead && ok[i % kAhead]) visit(first + i - kAhead, hashes[i % kAhead]);
    if (i < rows) {
      ok[i % kAhead] = keys.Hash(first + i, &hashes[i % kAhead]);
      if (ok[i % kAhead]) set.Prefetch(hashes[i % kAhead]);
    }
  }
}

// The same for every row 0 .. rows - 1.
template <class Visit>
void ForEachHashedRow(const CRowKeys& keys, int rows, const CRowSet& set, Visit visit) {
  ForEachHashedRow(keys, 0, rows, set, visit);
}
