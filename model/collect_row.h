#pragma once
// Summary rows of a table: a CCollectRow is one row shown below the data rows, known by
// its row key (-2 to -8, which also names its statistic), and holds at most one
// CCollectStatement per field: the statistic of that field. The table owns its summary
// rows.

#include <memory>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/object.h"

class COField;
class COTableDef;

class CCollectStatement : public CObject {
  DECLARE_SERIAL(CCollectStatement)
 public:
  CCollectStatement() = default;
  CCollectStatement(const CString& fieldName, const CString& keyword)
      : m_fieldName(fieldName), m_keyword(keyword) {}

  // Archive form: field name, then keyword.
  void Serialize(CArchive& ar) override;

  // The statistic over every row of `table` that no filter hides (the keyword is first
  // upper-cased in place): SUM, AVERAGE, MIN, MAX, COUNT, or the number of the first or
  // last row (FIRSTVALUE, LASTVALUE; number and date fields only, others 0). 0 for a
  // null or empty table and any other keyword.
  double Compute(COTableDef* table);
  // The same statistic over the listed rows of `table` alone (a detail grid's rows, which
  // it found without filtering the table), in their order, filter marks not read; rows
  // barred to the current user still count in none. Rows below 0 (the keys of summary and
  // group rows) are passed over; every other row must exist.
  double Compute(COTableDef* table, const std::vector<int>& rows);
  // Compute as the field shows it: two decimals for a money ledger, the number format's
  // text, else the shortest number text; empty for a missing field, and for a 0 of a
  // money-ledger or formatted formula column while the table hides zero results. With
  // `rows`, over those rows only.
  void FormatValue(CString& out, COTableDef* table, const std::vector<int>* rows = nullptr);
  // A statistic's value as `field` shows it: two decimals for a money ledger, the number
  // format's text, else the shortest number text; empty for nullptr.
  static CString StatisticText(const COField* field, double value);

  CString m_fieldName;
  CString m_keyword;  // "SUM", "AVERAGE", "MIN", "MAX", "COUNT", "FIRSTVALUE", "LASTVALUE"
};

class CCollectRow : public CObject {
  DECLARE_SERIAL(CCollectRow)
 public:
  // Row keys and their statistics.
  static constexpr int kFirstKey = -2;  // SUM
  static constexpr int kLastKey = -8;   // LASTVALUE

  // Creation by name: row key 0, no caption, no items (the archive fills them).
  CCollectRow() = default;
  // Row key -2 and no caption for nullptr; else a copy of `source`'s key, caption and
  // items.
  explicit CCollectRow(const CCollectRow* source);

  // Archive form: the items (object array), the row key (32-bit), the caption.
  void Serialize(CArchive& ar) override;

  // The item at `index`, or nullptr.
  CCollectStatement* GetStatement(int index) const;
  // Appends `statement` unless the row already has an item for a field of the same name
  // ignoring case (the new one is then dropped); nullptr is ignored.
  void AddStatement(std::unique_ptr<CCollectStatement> statement);
  // Adds an item for `fieldName` with the statistic of the row key ("SUM" for a key
  // outside -2 to -8).
  void SetStatistic(const CString& fieldName);
  // Deletes the last item whose field name equals `fieldName` ignoring case.
  void RemoveStatement(const CString& fieldName);
  // FormatValue of the first item for exactly that field; empty when there is none.
  // With `rows`, the statistic over those rows of the table only (see Compute).
  void GetItemText(CString& out, COTableDef* table, const CString& fieldName,
                   const std::vector<int>* rows = nullptr) const;
  // The label of the row key ("" for a key outside -2 to -8).
  void GetKindLabel(CString& out) const;
  CString GetCaption() const { return m_caption; }

  // The keyword of a row key; "SUM" outside -2 to -8.
  static CString KeywordOfKey(int rowKey);

  COwnedArray<CCollectStatement> m_statements;
  int m_rowKey = 0;
  CString m_caption;
};
