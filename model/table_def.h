#pragma once
// COTableDef: one table of a document: its fields (each holding the texts of all rows),
// one CORowInfo per row, summary and group-statistics rows, saved views, reports, input
// and query windows, named filter conditions, print settings, appearance, grouping and
// statistics settings, the per-user row filter and the rights lists.
//
// This file declares every member and the table's construction, clearing, copying and
// archive form. The row, cell, statistics, filter and member operations are added by
// their own files as they are built; a few in-memory basics that the field's sub-table
// cells need live in table_rows.cpp.
//
// Ownership: the table owns everything in its lists and the print settings, header font
// and business menu; the database (m_owner) and the parent table only observe.

#include <memory>

#include "model/collect_row.h"
#include "model/database_view.h"
#include "model/design_links.h"
#include "model/field.h"
#include "model/grid_print_data.h"
#include "model/row_info.h"
#include "platform/base/archive.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/logfont.h"
#include "platform/base/object.h"
#include "platform/base/string_map.h"

class CODatabase;
class COMenuItem;

class COTableDef : public CObject {
  DECLARE_SERIAL(COTableDef)
 public:
  static constexpr UINT kSchema = 11;
  static constexpr WORD kDefaultRowHeight = 17;
  static constexpr WORD kMaxRowHeight = 200;
  static constexpr int kHeaderFontBytes = 60;

  // Every member at its default; the print settings object is created.
  COTableDef();
  explicit COTableDef(const CString& name);
  ~COTableDef() override;
  COTableDef(const COTableDef&) = delete;
  COTableDef& operator=(const COTableDef&) = delete;

  // Writes schema 11; reads schemas 0 to 11 with the fix-ups of old schemas (see
  // table_def_archive.cpp). While m_writeCells is 0 the fields write no cells; the flag
  // and every field's flag are 1 again afterwards, also when the write fails.
  void Serialize(CArchive& ar) override;

  // Deletes the fields, rows, views, summary rows, reports, input windows, group rows,
  // business menu, print settings and header font (those three become nullptr) and
  // empties the condition, grouping, statistics, group display and rights lists; resets
  // the parent, sort text, fill formula, query text, creator, master row and pause flag.
  // Everything else keeps its value.
  void Clear();
  // A deep copy of the table (not its owner, parent, master link, query text or current
  // view), owned by the caller; nullptr when memory runs out.
  std::unique_ptr<COTableDef> Clone() const;
  // Clears this table and copies `source` into it; a field clone that fails ends the
  // copy there. Nothing for nullptr or this table itself.
  void CopyFrom(const COTableDef* source);
  // CopyFrom without the name, frozen columns, rows, summary rows, reserved texts and
  // merged sub-table tables; the fields copy only their definitions.
  void CopyDefinitionFrom(const COTableDef* source);
  // Replaces the fields and rows by copies of `source`'s; the parent becomes nullptr.
  void CopyFieldsAndRowsFrom(const COTableDef* source);

  // The owner database, else the parent's, up the chain of parents; nullptr when none.
  CODatabase* GetDatabase() const;
  void SetDatabase(CODatabase* database) { m_owner = database; }
  const CString& GetName() const { return m_name; }
  CString GetTableName() const { return m_name; }

  // Takes `field` (nullptr ignored) and binds it to this table. No database column.
  void AppendField(std::unique_ptr<COField> field);
  // Takes `rowInfo`; FALSE for nullptr.
  BOOL AddRowInfo(std::unique_ptr<CORowInfo> rowInfo);
  // 17 for 0 or anything above 200.
  void SetRowHeight(WORD height);
  // The row information of a data row; nullptr for a negative row or one past the list.
  CORowInfo* GetRowInfo(int row) const;
  // TRUE only when `check` is set and the row exists and has at least one cell formula.
  BOOL HasRowAttributes(int row, BOOL check);
  // The first group-statistics row with that key; nullptr when none.
  CGroupStatRowInfo* FindGroupStatRow(int key) const;
  // Stores the definition (without cells) in the system table of a database-backed
  // document. FALSE without an owner database or without a connection, which is always
  // the case until the data-access layer is attached.
  BOOL SaveTableDef();

  // ---- in-memory row basics (table_rows.cpp) ------------------------------------------
  // The number of rows: the first field's cell count, 0 without fields. `load` asks a
  // database-backed table to read its rows first, which comes with the database rows.
  int GetRowCount(BOOL load);
  // Appends a field of that name and type with as many empty cells as there are rows.
  // FALSE for an empty name or a type outside 1 to 27; TRUE without change when the name
  // exists. A database column (`createColumn`) comes with the database rows.
  BOOL AddField(const CString& name, FieldType type, BOOL createColumn);
  // Appends one row in memory: a new cell in every field and a new CORowInfo.
  BOOL AppendRow(int machineId);
  // The field with exactly that name; nullptr for an empty name or none.
  COField* FindField(const CString& name) const;
  int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
  COField* GetField(int index) const;  // nullptr out of range

  CODatabase* m_owner = nullptr;  // not owned
  COwnedArray<COField> m_fields;
  CString m_name;
  COwnedArray<CORowInfo> m_rowInfos;  // one per data row
  int m_frozenColumns = 0;
  short m_displayMode = 0;              // 0 normal, 1 merged cells, 2 group statistics
  int m_hideZero = 0;                   // formula cells whose result is 0 show empty
  CString m_sortText;                   // row order when read from a database
  COTableDef* m_parentTable = nullptr;  // for a sub-table: the table whose cell holds it
  int m_writeCells = 1;                 // 0: the next store writes no cell values
  // The record set of a database-backed table joins with the database rows.
  int m_rowsLoaded = 0;
  COwnedArray<CReporterDataBase> m_reports;
  COwnedArray<CCollectRow> m_summaryRows;  // rows -2 to -99
  CStringArray m_reservedTexts;            // stored and copied only
  COwnedArray<CDatabaseView> m_views;
  CString m_currentView;  // string 33892
  WORD m_rowHeight = kDefaultRowHeight;
  CMapStringToString m_namedConditions{10};  // name -> condition formula
  std::unique_ptr<CGridPrintData> m_printData;
  CString m_description;
  int m_showDescription = 1;
  COwnedArray<CWndDesignDataBase> m_inputWindows;
  CString m_defaultInputWindow;
  short m_gridLines = 3;  // 3 both, 1 horizontal, 2 vertical, 0 none
  COLORREF m_alternateRowColour = RGB(255, 255, 255);
  COLORREF m_summaryRowColour = RGB(255, 255, 255);
  COLORREF m_backgroundColour = RGB(255, 255, 255);
  std::unique_ptr<LOGFONT> m_headerFont;  // nullptr: the grid's default
  int m_fontSize = 105;                   // tenths of a point
  COLORREF m_groupRowColour = RGB(0, 255, 255);
  int m_groupSort = 1;      // 1 ascending, 0 descending, -1 not sorted
  CString m_totalLabel;     // string 33871
  CString m_subtotalLabel;  // string 33870
  CStringArray m_groupFields;
  CIntArray m_dateUnits;  // 0 day, 1 week, 2 month, 3 quarter, 4 year
  CStringArray m_statFields;
  CStringArray m_statKinds;  // "SUM", "AVERAGE", "MAX", "MIN", "COUNT", "FIRSTVALUE", "LASTVALUE"
  COwnedArray<CGroupStatRowInfo> m_groupStatRows;  // rows -100 and below; never stored
  CStringArray m_groupDisplayFields;
  CIntArray m_groupDisplayOptions;  // one digit 0 to 9 per group display field
  int m_autoShowSubTable = 1;
  int m_autoShowRecord = 0;
  int m_autoShowPicture = 0;
  int m_autoShowMemo = 0;
  int m_autoShowInputWindow = 0;
  CString m_fillFormula;
  CStringArray m_mergedSubTables;
  CString m_queryText;  // SQL; not empty: a query table
  std::unique_ptr<COMenuItem> m_businessMenu;
  CString m_masterTable;  // not stored
  int m_masterRow = -1;   // not stored
  CString m_userFilter;   // the row-right formula
  CString m_creator;
  CStringArray m_allowedDepartments;
  CStringArray m_allowedUsers;
  CMapStringToString m_userViews{10};  // user name -> view name
  CStringArray m_barredViewUsers;
  CStringArray m_barredModifyUsers;
  CStringArray m_barredModifyDepartments;
  CStringArray m_barredDeleteUsers;
  CStringArray m_barredDeleteDepartments;
  CStringArray m_barredDesignUsers;
  int m_pauseCalculation = 0;

 private:
  void WriteTo(CArchive& ar);
  void ReadFrom(CArchive& ar);
  // The members CopyFrom and CopyDefinitionFrom share, after the fields.
  void CopySettingsFrom(const COTableDef& source);
};

// Reads one COTableDef object (the null object gives nullptr) for callers that hold
// tables by pointer, such as fields storing sub-tables.
std::unique_ptr<COTableDef> ReadTableDef(CArchive& ar);
