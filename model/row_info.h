#pragma once
// What belongs to a whole row of a table rather than to one cell: the filter mark, the
// height, per-cell formulas and the right text of a data row (CORowInfo), and the
// transient description of a group-statistics row the grid lays out (CGroupStatRowInfo).
//
// Row numbers used across the model: 0 and above are data rows, -2 to -99 summary rows
// (CCollectRow), -100 and below group-statistics rows.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/object.h"
#include "platform/base/string_map.h"

// State of one data row. Archive form (schema 5): filtered flag, height, reserved
// number, cell-formula map, right text, the map of the cell formulas' authors; older
// schemas stop earlier. The pick, the barred marks and the rights lock are never stored.
class CORowInfo : public CObject {
  DECLARE_SERIAL(CORowInfo)
 public:
  CORowInfo() = default;
  // A copy of `other`'s flag, height, reserved number, formulas, right and pick; the
  // defaults when `other` is nullptr. The barred mark and the rights lock are not
  // copied: they belong to the table the row is in.
  explicit CORowInfo(const CORowInfo* other);

  void Serialize(CArchive& ar) override;

  // Stores `value` as the formula of the cell in field `key`; an empty value removes it.
  void SetAttribute(const CString& key, const CString& value);
  // The formula of the cell in field `key`, or "" when it has none.
  CString GetAttribute(const CString& key) const;
  // The author of the formula of the cell in field `key` (model/definitions.h): empty for
  // the administrator's, and for every formula an older file held. An empty author
  // removes the entry; removing the formula (SetAttribute) removes its author.
  void SetFormulaAuthor(const CString& key, const CString& author);
  CString GetFormulaAuthor(const CString& key) const;
  // The cell formulas (field name -> formula) in the map's iteration order.
  const CMapStringToString& GetCellFormulas() const;
  bool HasCellFormulas() const { return m_cellFormulas && !m_cellFormulas->IsEmpty(); }
  // Whether the row holds nothing but a filter mark and a pick of 0 or 1 (and a record
  // and a barred mark), and is not being added: such a row needs no object of its own
  // (see CORowInfoSlot).
  bool IsPlain() const;
  // Whether a record has nothing of the row to store: plain and not filtered out (its
  // record's null reads back the same).
  bool StoresNothing() const { return IsPlain() && m_filteredOut == 0; }

  int m_filteredOut = 0;       // non-zero: hidden by the current filter
  int m_height = 17;           // pixels
  int m_reserved = 0;          // carried through copies and archives only
  CString m_right = "Modify";  // carried through copies and archives only
  int m_pick = 0;              // transient edit lock of the row; never stored
  // Transient: the row-rights formula bars the row to the session's user (set by its
  // table, COTableDef::UpdateBarredRows); apart from the filter mark, never stored.
  bool m_barred = false;
  // Transient: the same for the author of a definition running in the session
  // (model/definitions.h; which author, the table knows); never stored nor copied.
  bool m_authorBarred = false;
  // Transient: the row-rights formula locks the row against the session's user's edits
  // (its LOCKALL, LOCKROW and UNLOCKROW, COTableDef::UpdateBarredRows); kept apart from
  // the pick, so that no formula of his lifts it, and never stored.
  bool m_rightsLocked = false;
  // Transient: the position of the row's record in its table's record set (-1: the row
  // has no record). Rows move with their CORowInfo, so a sorted row keeps its record.
  // Read it through the row's slot (CORowInfoSlot::Record): a slot without an object
  // keeps the record itself.
  int m_record = -1;
  // Transient: the window adding the row for the session's user (the row-rights formula
  // does not bar the row meanwhile, COTableDef::MarkRowAdded), and whether the formula's
  // last application found its values barred; never stored nor copied.
  const void* m_addedBy = nullptr;
  bool m_addedFails = false;
  // Transient, with m_addedBy: what the row's cells held when it was marked (a digest),
  // to tell a row he left as it came from one he filled in; and whether he has left it
  // so, for its window to withdraw (COTableDef::WithdrawLeftRows).
  std::size_t m_addedCells = 0;
  bool m_addedLeft = false;

 private:
  // Made on the first formula: most rows have none, and a table holds a million rows.
  std::unique_ptr<CMapStringToString> m_cellFormulas;
  // Field name -> author, for the formulas a member set; made on the first.
  std::unique_ptr<CMapStringToString> m_cellFormulaAuthors;
};

// The row information of one data row as a table keeps it. Most rows of a large table
// never differ from a new row but in their filter mark, pick, barred marks, rights lock or
// record, so a slot holds no object until the row first needs one: until then it stands
// for one of thirty-two shared rows (filter mark and pick each 0 or 1, barred or not for
// the session's user and for an author, locked or not) and keeps the row's record itself.
// Reading through a const slot never creates the object (the shared rows' m_record is -1:
// read the record with Record()); reading or writing through a non-const one does, the
// record moving into it, so code that changes a row through its CORowInfo* keeps working.
// The filter mark, the pick, the barred marks, the rights lock and the record change
// without an object.
class CORowInfoSlot {
 public:
  // A plain new row.
  CORowInfoSlot() = default;
  // Takes `info`; a plain one is dropped for the shared row it equals, its record kept.
  // nullptr is a new row.
  CORowInfoSlot(std::unique_ptr<CORowInfo> info);  // NOLINT(google-explicit-constructor)
  // Inline, as the move: a deletion or sort moves a million slots, nearly all shared.
  ~CORowInfoSlot() {
    if (!IsShared()) Release();
  }
  CORowInfoSlot(CORowInfoSlot&& other) noexcept : m_bits(other.m_bits) { other.m_bits = 0; }
  CORowInfoSlot& operator=(CORowInfoSlot&& other) noexcept {
    if (this != &other) {
      if (!IsShared()) Release();
      m_bits = other.m_bits;
      other.m_bits = 0;
    }
    return *this;
  }
  CORowInfoSlot(const CORowInfoSlot&) = delete;
  CORowInfoSlot& operator=(const CORowInfoSlot&) = delete;

  // The row's information; never nullptr. The non-const forms give the row its own object.
  const CORowInfo* get() const;
  CORowInfo* get();
  const CORowInfo* operator->() const { return get(); }
  CORowInfo* operator->() { return get(); }
  const CORowInfo& operator*() const { return *get(); }
  CORowInfo& operator*() { return *get(); }

  int FilteredOut() const { return get()->m_filteredOut; }
  // CORowInfo::StoresNothing, read from the slot itself where it can be.
  bool StoresNothing() const { return IsShared() ? (m_bits & kFiltered) == 0 : get()->StoresNothing(); }
  // FilteredOut() != 0, read from the slot itself where it can be (for walks over rows).
  bool Filtered() const {
    return IsShared() ? (m_bits & kFiltered) != 0
                      : reinterpret_cast<const CORowInfo*>(m_bits)->m_filteredOut != 0;
  }
  void SetFilteredOut(int value) {
    // Inline for the walks that mark every row (filters).
    if (IsShared() && static_cast<unsigned>(value) <= 1) {
      // Without a jump on the value: filters mark rows at random.
      m_bits = (m_bits & ~kFiltered) | kShared | (static_cast<std::uintptr_t>(value) & kFiltered);
      return;
    }
    get()->m_filteredOut = value;
  }
  int Pick() const { return get()->m_pick; }
  void SetPick(int value);
  bool Barred() const {
    return IsShared() ? (m_bits & kBarred) != 0 : reinterpret_cast<const CORowInfo*>(m_bits)->m_barred;
  }
  void SetBarred(bool barred);
  bool AuthorBarred() const {
    return IsShared() ? (m_bits & kAuthorBarred) != 0
                      : reinterpret_cast<const CORowInfo*>(m_bits)->m_authorBarred;
  }
  void SetAuthorBarred(bool barred);
  bool RightsLocked() const {
    return IsShared() ? (m_bits & kRightsLocked) != 0
                      : reinterpret_cast<const CORowInfo*>(m_bits)->m_rightsLocked;
  }
  void SetRightsLocked(bool locked);
  // get()->HasCellFormulas(), without looking up a shared row: a row sharing one has none.
  bool HasCellFormulas() const {
    return !IsShared() && reinterpret_cast<const CORowInfo*>(m_bits)->HasCellFormulas();
  }
  // The window adding the row (CORowInfo::m_addedBy), nullptr for none: a marked row has
  // an object of its own.
  const void* AddedBy() const {
    return IsShared() ? nullptr : reinterpret_cast<const CORowInfo*>(m_bits)->m_addedBy;
  }
  // The row's record (CORowInfo::m_record), -1 for none.
  int Record() const;
  void SetRecord(int record);
  // A copy as the CORowInfo copy constructor makes it (neither the record nor the
  // barred mark nor the rights lock is copied).
  CORowInfoSlot Clone() const;

  // Removes the slots whose entry in `remove` is non-zero (slots past its end stay),
  // keeping the order of the others; returns how many went. One pass over the slots'
  // words, without a jump on whether each goes.
  static int RemoveMarked(std::vector<CORowInfoSlot>& slots, const std::vector<char>& remove);

 private:
  static constexpr std::uintptr_t kFiltered = 1, kPicked = 2, kShared = 4, kBarred = 8, kRecorded = 16,
                                  kAuthorBarred = 32, kRightsLocked = 64;
  static constexpr int kRecordShift = 7;
  static_assert(sizeof(std::uintptr_t) >= 8, "a record number and seven bits share a word");
  static_assert(alignof(CORowInfo) >= 8, "an object's pointer never has bit 2 set");
  // An object is aligned to more than 4 bytes, so its pointer never has bit 2 set.
  bool IsShared() const { return m_bits == 0 || (m_bits & kShared) != 0; }
  // Deletes the object an unshared slot owns.
  void Release();
  // 0: a plain new row. With bit 2 set, a shared row: bit 0 the filter mark, bit 1 the
  // pick, bit 3 the barred mark, bit 4 set when the bits above bit 6 hold the record,
  // bit 5 the author's barred mark, bit 6 the rights lock. Else an owned object.
  std::uintptr_t m_bits = 0;
};

using CRowInfoList = std::vector<CORowInfoSlot>;

// The object-array form of the rows' information: each row is written as an object of
// its own, shared rows included; a plain row read back shares again.
void WriteObArray(CArchive& ar, const CRowInfoList& rows);
void ReadObArray(CArchive& ar, CRowInfoList& rows, NullElements nulls = NullElements::refuse);

// One group-statistics row of the grid's group layout. Never stored: Serialize does
// nothing and the class cannot be created by name.
class CGroupStatRowInfo : public CObject {
  DECLARE_DYNAMIC(CGroupStatRowInfo)
 public:
  void Serialize(CArchive&) override {}

  int m_rowKey = 0;         // -100 and below
  int m_firstRow = 0;       // first data row of the group
  int m_lastRow = 0;        // last data row of the group
  int m_level = 0;          // index of the grouping field, 0 = outermost
  int m_runningNumber = 0;  // used when the grid labels date groups
};
