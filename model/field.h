#pragma once
// COField: one column of a table: its definition (name, type, formulas, display and edit
// settings, candidate lists, rights lists) and the stored text of every row. Row r of
// the table is m_cellTexts[r] of every field (a compact store, see cell_texts.h). Sub-table fields (type 27)
// also keep one COCell per row whose CInTableDefObj owns that row's sub-table.
//
// The table owns its fields and drives the cell store of all of them together, so the
// cell counts stay equal to the table's row count. How texts become values, display
// texts and computed results is added with the cell-value operations; only the store,
// the definition, sub-table cells and the archive form live here.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/cell.h"
#include "model/cell_texts.h"
#include "model/condition_format.h"
#include "model/field_value.h"
#include "model/formula_hook.h"
#include "model/formula_value.h"
#include "model/stored_originals.h"
#include "model/sub_table_template.h"
#include "platform/base/archive.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/logfont.h"
#include "platform/base/object.h"

class CCell_Attrib;
struct CLinkIndexes;
class CODatabase;
class COTableDef;
class CUser;

struct CFieldTypeChange;

class COField : public CObject {
  DECLARE_SERIAL(COField)
 public:
  static constexpr UINT kSchema = 10;
  static constexpr int kLockedColumnFlag = 8;

  // Creation by name: name "", type 3, width 98.
  COField();
  // A field of `type`: right-aligned cells for type 7, text size 50 for type 10, width
  // -1 (the grid's default); m_fieldId drawn from 10 to 10000.
  COField(const CString& name, FieldType type);
  ~COField() override;

  // Writes schema 10 (see field.cpp for the item order); reads every schema 0 to 10
  // with the fix-ups of old schemas. Cell lists are written empty while m_cellsHeld is
  // 0, which is then set back to 1.
  void Serialize(CArchive& ar) override;

  // Deletes the sub-table cells, number format, template, font and conditional formats;
  // empties the value list and the two content-viewer lists. Texts and other lists stay.
  void Clear();
  // Nothing for nullptr; else Clear and take every definition member of `other`
  // (not its cells, refresh formulas, m_cellsHeld or table).
  void CopyFrom(const COField* other);
  // CopyFrom, and also a copy of `other`'s cell texts and, for type 27, clones of its
  // sub-table cells.
  void CopyWithCellsFrom(const COField* other);
  // A deep copy with cells, owned by the caller; nullptr when memory runs out.
  std::unique_ptr<COField> Clone() const;
  // Clone without the cells whose entry in `remove` is non-zero (cells past its end stay),
  // with room for `room` more; only the kept cells are copied.
  std::unique_ptr<COField> CloneRows(const std::vector<char>& remove, std::size_t room) const;

  // Binds the field to its table; the sub-tables of a sub-table field, held or pending,
  // take `table` as their parent (rows without one get it, with that parent, on first
  // GetSubTable).
  void SetTableDef(COTableDef* table);
  COTableDef* GetTableDef() const { return m_table; }

  CString GetName() const { return m_name; }
  FieldType GetType() const { return m_type; }
  // The column formula and the new-row value are definitions the table computes as
  // itself: a new text is refused (FALSE, nothing changed) when the table's write gate
  // refuses it (COTableDef::MayStoreFormula: the design right, the user's right to
  // write this column, no column hidden from him read). The same text passes.
  BOOL SetFormula(const CString& formula);
  CString GetFormula() const { return m_formula; }
  BOOL SetDefaultData(const CString& data);
  CString GetDefaultData() const { return m_defaultData; }
  // The validation rule, another definition the table computes as itself, through the
  // same gate as the column formula.
  BOOL SetValidationFormula(const CString& formula);
  virtual void SetFlags(int flags) { m_flags = flags; }
  virtual int GetFlags() const { return m_flags; }
  void AddListItem(const CString& item) { m_valueList.push_back(item); }
  // Appends `formula` unless the list holds an equal text (exact comparison).
  void AddRefreshFormula(const CString& formula);
  // Copies the 60 bytes into the field's own font; nullptr removes it.
  void SetFont(const LOGFONT* font);
  // Replaces the number format (deleting the old one); a format also sets the edit
  // style to 0 (edit box).
  virtual void SetNumberFormat(std::unique_ptr<CCell_Attrib> format);
  CCell_Attrib* GetNumberFormat() const { return m_numberFormat.get(); }
  // The format at `index`, or nullptr.
  CConditionFormat* GetConditionFormat(int index) const;
  // Appends the format (nullptr ignored); FALSE, nothing added, when the table's write
  // gate refuses its condition (COTableDef::MayStoreFormula: the design right, no column
  // hidden from the user read).
  BOOL AddConditionFormat(std::unique_ptr<CConditionFormat> format);
  // Replaces every format by `formats`, whole or not at all: FALSE, the field's own kept,
  // when the gate refuses one of their conditions.
  BOOL SetConditionFormats(COwnedArray<CConditionFormat> formats);
  void RemoveAllConditionFormats() { m_conditionFormats.clear(); }
  // The conditional format a cell of `row` takes: the last of the list whose condition,
  // evaluated on the row with this field as the formula's column, gives exactly 1;
  // formats without a font or condition never apply. nullptr when none applies (the
  // cell keeps the field's font and colour). Callers over many rows hold a
  // CFormulaOperation so that each condition is parsed once.
  const CConditionFormat* GetAppliedConditionFormat(int row) const;
  // Width of the text column made for the field in a new database: the longest cell text
  // (at least 50 bytes) plus 30, at most 255.
  int GetSuggestedTextSize() const;

  // Cells of type 24 hold no data in a field: always nullptr.
  virtual void* GetBinary(int /*row*/) const { return nullptr; }
  // The sub-table of `row` for a window to show and fill; nullptr for a row without a
  // COCell or one holding another kind of value. The answer belongs to no database. A
  // cell without a sub-table gets one made from the template (the default five text
  // columns while the field has none), pending: no value of the cell (COCell::
  // GetPendingTable), so showing it changes nothing; the first write into it makes it the
  // cell's (COTableDef::MayWrite). With `load` a database-backed table's stored sub-table
  // replaces the contents of the cell's (unless the field has a column formula or the
  // table was just made): the cell's table stays the same object while its row lives,
  // whatever is read into it.
  virtual COTableDef* GetSubTable(int row, int load);
  // The table `row`'s cell holds when one was written (or read) into it, else nullptr,
  // also for a row without a COCell. Makes nothing; a pending table is none: a walk that
  // reads or stores the sub-tables of a column uses it.
  COTableDef* PeekSubTable(int row) const;
  // PeekSubTable, else the pending table a window shows for the empty cell: for a walk
  // that keeps the shown tables in step with the column (a rename). Makes nothing.
  COTableDef* ShownSubTable(int row) const;
  // What `row`'s sub-table holds, for reading only: the cell's table, else the template
  // the cell would be made from (or the default template while the field has none),
  // which holds no rows; nullptr where GetSubTable answers nullptr. Makes nothing; the
  // answer is not to be changed.
  const COTableDef* SubTableToRead(int row) const;
  // Gives `table` to the row's cell and names the row by it: a cell that holds a table
  // (or shows a pending one) keeps that table, which takes `table`'s contents (and
  // `table` goes). FALSE (and `table` dropped) for a row without a COCell. The first
  // table set also gives the column its template, the table's structure without its
  // rows. `table` must not be nullptr.
  virtual BOOL SetSubTable(int row, std::unique_ptr<COTableDef> table);

  // ---- cell values, formulas and display (field_cells.cpp) ----------------------------
  // Rows outside 0 .. count - 1 give "", 0, FALSE or nothing, as each says. A cell whose
  // cell formula or column formula is evaluated gets the result written back: the cell
  // formula into the stored text, the column formula through COTableDef::SetCellValue
  // (write-through when `writeThrough` is non-zero). A failing formula gives "0" (types
  // 1, 3, 7) or "", and 0. With `writeThrough` 1 a cell without a formula is first read
  // again from the table's record.
  // The value as text: the stored text, or the formula's result.
  virtual CString GetCellText(int row, int writeThrough);
  // The value as a number (a date as its serial; a logical 1 or 0); 0 for no number text.
  virtual double GetCellNumber(int row, int writeThrough);
  // What GetCellNumber(row, 0) gives when the cell is plain (no column formula, no cell
  // formula in its row): true with *out set; false (out untouched) for another cell.
  bool GetPlainNumber(int row, double* out) const;
  // `number` written with the decimals of the field's number format and read back, as a
  // formula reads the field's numbers; unchanged without a number format.
  double RoundAsShown(double number) const;
  // The stored text without evaluating, unless it begins with "$=" or the table pauses
  // calculation (then GetCellText(row, 0)).
  CString GetStoredText(int row);
  double GetStoredNumber(int row);
  // The display text: "***" for a column the current user may not see, money ledger
  // amounts with two decimals, the number format's text, a logical's value-list text
  // (是 or 否 without a pair of texts), a date in the field's date style, else GetCellText.
  CString FormatCellText(int row, int writeThrough);
  // How a logical field shows `value`: item 0 (true) or 1 (false) of its value list when
  // that has two items, else 是 or 否.
  CString LogicalText(bool value) const;
  // The text of a date serial in date style 0 ("y-m-d"), 4 (year, month and day in
  // Chinese), 9 ("h:m:s") or 100 (month and day in Chinese); empty for an invalid date.
  // False (text untouched) for any other style.
  static bool FormatDateInStyle(double serial, short dateStyle, CString& text);
  // Whether the date style shows a time of day (style 9). Where it shows none, a date the
  // user enters is stored at midnight: a clock time nobody sees would make the day miss
  // every same-day comparison.
  bool ShowsTimeOfDay() const { return m_dateStyle == 9; }
  // GetCellNumber rounded as a double field's number format rounds.
  double GetRoundedNumber(int row);
  // The cell formula of `row` (kept in its CORowInfo); an empty formula removes it. A
  // new text is refused (FALSE) as SetFormula's is, and for a row barred to the user.
  BOOL SetCellFormula(int row, const CString& formula);
  CString GetCellFormula(int row) const;
  // Fills `out` (reset first) with the cell's typed value; the null flag is set when the
  // stored text is empty, the field has no column formula and no sub-table is held.
  // 0 (out reset) for a row out of range, else 1.
  int GetCellValue(int row, FieldValue* out, int writeThrough);
  // The hidden flag, or the current user's right "StarHide" on the column.
  BOOL IsHidden() const;
  // FALSE for a formula column and a sub-table field; TRUE out of range.
  BOOL IsCellEmpty(int row) const;
  // Whether the current user may edit the cell (lock flags, rights, formulas).
  BOOL IsCellEditable(int row);
  // The position of `text` in the custom sort order; 999 when absent.
  int GetCustomSortIndex(const CString& text) const;
  // 1, 0 or -1: numbers and dates by value, texts by the custom sort order (earlier is
  // greater, unlisted smallest) or ignoring case; dates in the same `dateUnit` (0 day,
  // 1 week, 2 month, 3 quarter, 4 year) are equal; pictures and sub-tables 0.
  int CompareCells(int a, int b, unsigned dateUnit);
  // FALSE when two rows hold equal values (empty cells of one kind are equal).
  BOOL HasUniqueValues();
  // The value a new row gets: the master row's related field for a detail table, else
  // the default formula evaluated on the row. FALSE when neither gives one.
  BOOL GetNewRowValue(int row, FormulaValue* out);
  // Whether the row's cell passes the column's validation rule: no rule, or the rule
  // evaluates on the row without failure to the number 1. The rule is the table's own and
  // reads every column of it (model/read_scope.h), whoever types the value.
  bool ValidationHolds(int row);

  // ---- copying many cells (field_value_copy.cpp) --------------------------------------
  // Whether GetCellValue (writeThrough 0) reads every row's stored text as it is and
  // changes nothing: no column formula, no cell formula in any row of the table, not a
  // sub-table field. Takes a walk over the table's rows.
  bool ReadsStoredCells() const;
  // For each k, row `to[k]` of this field takes what SetCellValue (writeThrough 0) stores
  // for the value GetCellValue reads from row `from[k]` of `source`, as the table
  // operations copy cells: the text for texts, the number's text for numbers, nothing
  // into a filled cell of a lock-after-input field. `source` must read stored cells and
  // have this field's type, which must not be 27 or 28; every row must exist.
  void CopyStoredValuesFrom(const COField& source, const int* from, const int* to, std::size_t count);

  // ---- type change, candidate lists and content rights (field_type_change.cpp) --------
  // Gives the field `newType` and converts the stored text of every row (cells holding
  // "$=" keep theirs): to texts (a date as its text in the field's date style), to
  // dates (a date keeps its serial, a text is read as typing into a date cell reads it:
  // ParseTypedDate), to logical (from a text, "1" or "0" by the first true or false
  // character of messages 34052 and 34053 it holds, the value list becoming that pair),
  // to numbers (the number the text reads as, within the range of a byte or whole-number
  // type); sub-table and binary types empty every cell and the column formula. A text
  // the new type cannot hold (no date, no true or false character, no number) is
  // emptied: CountCellsLostByTypeChange says how many before. Sets the edit style and
  // alignment of the new type. A text field's size is clamped to 2..255 (below 2: 50),
  // also when the type does not change. Memory only. A change of type the table's write
  // gate refuses the current user (ChangeFieldType) changes nothing; he is told.
  // `prepared` (PrepareTypeChange, model/field_type_change.h), when it was worked out for
  // this change from the cells as they are now, is taken instead of converting again.
  void ChangeType(FieldType newType, CFieldTypeChange* prepared = nullptr);
  // How many filled cells ChangeType(newType) would empty; 0 when the type stays. From a
  // sub-table or binary field every cell with a text or a made table counts.
  int CountCellsLostByTypeChange(FieldType newType) const;
  // Appends to `out` the candidates of `row`'s drop-down list: the value list (kinds 0
  // and 4), the distinct texts of another table's field (kind 2) or the items of the
  // candidate formula's "|a|b|" list (kind 3), each once. Nothing for a negative row, a
  // failed formula, or a table or field that does not exist.
  void GetCandidateList(CStringArray& out, int row);
  // The table behind a table pick list: the table named by the candidate source, else
  // the one the candidate formula names for `row`; nullptr outside a database or when
  // there is none.
  COTableDef* GetLookupTable(int row);
  // Whether `name` may open a sub-table or memo cell of this field: the administrator of
  // `users`, anyone while both content-viewer lists are empty, and the names in either
  // list (ignoring case). An empty name is not the current user here.
  BOOL CanViewContent(const COwnedArray<CUser>* users, const CString& name) const;

  // ---- the cell store ----------------------------------------------------------------
  int GetValueCount() const { return static_cast<int>(m_cellTexts.size()); }
  // Stores `text` at `row`; nothing for a row out of range. No evaluation, no database.
  void SetCellText(int row, const CString& text);
  // SetCellText(row, FormatNumber(number, -1)).
  void SetCellNumberText(int row, double number);
  // A value that moves with every change of the stored cells except the results cell
  // formulas store as they are computed (their cells' own stamps less those steps): what
  // was entered or read into the cells. A window showing them is current while it holds;
  // drawing a cell formula, which stores its result, is no change.
  std::uint64_t EnteredStamp() const { return m_cellTexts.Stamp() - m_computedSteps; }
  // Appends a row; a sub-table field also appends `cell` (a new empty cell for nullptr).
  void AppendCell(const CString& text, std::unique_ptr<COCell> cell = nullptr);
  // Inserts an empty row at `row` (clamped: below 0 at the top, past the end appended).
  void InsertCell(int row);
  // Removes `row` with its sub-table cell; nothing for a negative row.
  void DeleteCell(int row);
  // Exchanges rows `a` and `b` (texts and sub-table cells); nothing unless both exist.
  void SwapCells(int a, int b);
  // Stores `text` at `row`; a sub-table field's cell at `row` also takes `value`.
  // Nothing for a row out of range.
  void SetCellTextAndValue(int row, const CString& text, std::unique_ptr<CDataObj> value);
  // Appends rows up to `count`. When the field has a default formula, or the table is
  // the detail of a master row, each new row gets its new-row value (GetNewRowValue),
  // also written into the row's record when `writeThrough` is set (field_cells.cpp).
  void SetRowCount(int count, BOOL writeThrough);
  // Gives the existing cell of `row` its new-row value (nothing when there is none), also
  // written into the row's record when `writeThrough` is set.
  void FillNewRowValue(int row, BOOL writeThrough);
  // Gives the existing cell of `row` the new-row value `value` (GetNewRowValue's result),
  // as FillNewRowValue does.
  void StoreNewRowValue(int row, const FormulaValue& value, BOOL writeThrough);
  // Whether the default value makes codes (calls AUTOCODE): those are kept unique across
  // the programs on a database file (COTableDef::AppendNumberedRow).
  bool MakesCodes() const;
  // The sub-table cell of `row`, or nullptr.
  COCell* GetSubTableCell(int row) const;

  CString m_name;
  FieldType m_type = kFieldInteger;
  COTableDef* m_table = nullptr;        // the owning table; not owned, not stored
  COwnedArray<COCell> m_subTableCells;  // one per row, type 27 only
  int m_hidden = 0;
  int m_columnWidth = 98;  // pixels; below 1 the grid uses 88
  short m_dateStyle = 0;   // 0, 4, 9 or 100
  int m_showInRecordGrid = 1;
  int m_pictureDisplay = 1;  // 0 neither, 1 an icon, 2 the picture
  CCellTexts m_cellTexts;    // the stored value of every row
  // What the database holds where reading it into a cell changed it (database-backed
  // tables; never copied with the field).
  CStoredOriginals m_originals;
  int m_headerAlignment = 1;  // 0 left, 1 centred, 2 right
  int m_cellAlignment = 0;
  COLORREF m_textColour = 0;
  std::unique_ptr<LOGFONT> m_font;
  COwnedArray<CConditionFormat> m_conditionFormats;
  int m_multiLine = 0;
  int m_cellsHeld = 1;  // 0: the next store writes empty cell lists
  int m_textSize = 0;
  std::unique_ptr<CCell_Attrib> m_numberFormat;
  CStringArray m_refreshFormulas;
  short m_editStyle = 0;  // 0 edit, 1 combo, 2 check, 3 date-time, 7 money, 8 table pick
  CStringArray m_valueList;
  CString m_candidateSource;  // "table@field", or a table name for a pick list
  int m_matchInput = 1;
  CString m_candidateFormula;
  int m_candidateKind = 0;  // 0 none, 1 pick list, 2 field values, 3 formula, 4 value list
  CString m_defaultData;
  CString m_formula;
  CString m_validationFormula;
  CString m_spareText;
  int m_flags = 0;  // kLockedColumnFlag marks a locked column
  short m_required = 0;
  CSubTableTemplate m_subTableTemplate;  // structure only (sub_table_template.h)
  int m_lockAfterInput = 0;
  CStringArray m_customSortOrder;
  // The indexes of the cells that relation lookups made (link_index.h); remade when the
  // cells change, never copied or stored.
  std::unique_ptr<CLinkIndexes> m_linkIndexes;
  CStringArray m_contentViewers1;
  CStringArray m_contentViewers2;
  CString m_spareText2;
  int m_fieldId = 10;  // names the hidden check-record column "osys<id>"
  int m_duplicatesAllowed = 1;

 private:
  // The stored text read as a number (0 when it is none).
  double StoredNumber(int row) const;
  // Whether the row holds cell formulas of any field (then this one's may be among them).
  bool HasCellFormulas(int row) const;
  // Whether reading the stored text computes the cell: it begins with "$=", or the table
  // pauses calculation.
  bool IsComputedOnRead(int row) const;
  // The column formula evaluated on `row` as EvaluateFormula evaluates it, reading as the
  // table (model/read_scope.h); within one formula operation the formula is compiled once
  // for all the rows it computes.
  BOOL EvaluateColumnFormula(int row, FormulaValue& out);
  // The cell formula `formula` of `row` evaluated as EvaluateFormula evaluates it, reading
  // as the user even inside a scope reading as the table.
  BOOL EvaluateCellFormula(int row, const CString& formula, FormulaValue& out);
  // The cell read afresh from its record (COTableDef::LoadCellFromRecordset); false when
  // the row, judged again, is barred to the user now: nothing of it is to be shown.
  bool ReloadCell(int row);
  void ReadFrom(CArchive& ar);
  // Stores a cell formula's result at `row` (a text, or a number when `isNumber`),
  // counted apart from entered changes (EnteredStamp).
  void StoreCellFormulaResult(int row, const CString& text, double number, bool isNumber);

  std::uint64_t m_computedSteps = 0;  // stamp steps of computed cell formula results

  // The column formula compiled for the rows of one formula operation; remade when the
  // operation, the formula, the name, the table or its database is another.
  struct CompiledFormula {
    std::unique_ptr<IRowFormula> formula;
    unsigned operation = 0;
    CString text;
    CString column;
    COTableDef* table = nullptr;
    CODatabase* database = nullptr;
    COField* target = nullptr;   // the field the table finds under this one's name
    std::size_t fieldCount = 0;  // the table's fields when `target` was found
  };
  // The field SetCellValue(m_name, ...) writes a computed result into.
  COField* WriteBackField();
  std::unique_ptr<CompiledFormula> m_compiled;

  void WriteTo(CArchive& ar);
  // The definition members shared by CopyFrom and CopyWithCellsFrom.
  void CopyDefinition(const COField& other);
};
