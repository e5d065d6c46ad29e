#pragma once
// What belongs to a whole row of a table rather than to one cell: the filter mark, the
// height, per-cell formulas and the right text of a data row (CORowInfo), and the
// transient description of a group-statistics row the grid lays out (CGroupStatRowInfo).
//
// Row numbers used across the model: 0 and above are data rows, -2 to -99 summary rows
// (CCollectRow), -100 and below group-statistics rows.

#include <memory>

#include "platform/base/archive.h"
#include "platform/base/cstring.h"
#include "platform/base/object.h"
#include "platform/base/string_map.h"

// State of one data row. Archive form (schema 4): filtered flag, height, reserved
// number, cell-formula map, right text; older schemas stop earlier. The pick is never
// stored.
class CORowInfo : public CObject {
  DECLARE_SERIAL(CORowInfo)
 public:
  CORowInfo() = default;
  // A copy of `other`'s flag, height, reserved number, formulas, right and pick; the
  // defaults when `other` is nullptr.
  explicit CORowInfo(const CORowInfo* other);

  void Serialize(CArchive& ar) override;

  // Stores `value` as the formula of the cell in field `key`; an empty value removes it.
  void SetAttribute(const CString& key, const CString& value);
  // The formula of the cell in field `key`, or "" when it has none.
  CString GetAttribute(const CString& key) const;
  // The cell formulas (field name -> formula) in the map's iteration order.
  const CMapStringToString& GetCellFormulas() const;

  int m_filteredOut = 0;       // non-zero: hidden by the current filter
  int m_height = 17;           // pixels
  int m_reserved = 0;          // carried through copies and archives only
  CString m_right = "Modify";  // carried through copies and archives only
  int m_pick = 0;              // transient edit lock of the row; never stored
  // Transient: the position of the row's record in its table's record set (-1: the row
  // has no record). Rows move with their CORowInfo, so a sorted row keeps its record.
  int m_record = -1;

 private:
  // Made on the first formula: most rows have none, and a table holds a million rows.
  std::unique_ptr<CMapStringToString> m_cellFormulas;
};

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
