/*
 * Builds the table-bound grid the tests act on and takes it down again. Bind gives the table to a
 * new database, creates a grid inside the host window and binds it to the table; RefreshGrid lays
 * the table out as cells. Tests then address cells through CellOf, act through Type, and compare
 * with Stored, which reads the table and not the grid. The database owns the table and the host is
 * the grid's parent, so m_table and m_bound are plain borrowed pointers.
 */
#include "grid/tests/bound_grid_support.h"

#include <QTest>

#include "grid/grid_dialogs.h"
#include "grid/table_cells.h"
#include "platform/ui/qt_owned.h"

void CTableTestGrid::RefreshGrid() {
  ++m_refills;
  COTableDef* table = GetTableDef();
  if (!table) {
    DeleteAllItems();
    return;
  }
  const int fields = table->GetFieldCount(), rows = table->GetRowCount(FALSE);
  // The extra row and column hold the headings, so record r lies in row r + 1 and field f in
  // column f + 1: 3 records of 2 fields give 4 rows and 3 columns.
  SetRowCount(rows + 1);
  SetColumnCount(fields + 1);
  SetFixedRowCount(1);
  SetFixedColumnCount(1);
  for (int f = 0; f < fields; ++f) {
    COField* field = table->GetField(f);
    // A money ledger column's heading shows the ledger's captions.
    const CRuntimeClass* heading = DataCellClassFor(field) == RUNTIME_CLASS(CChinaMoneyCell)
                                       ? RUNTIME_CLASS(CChinaMoneyCell)
                                       : RUNTIME_CLASS(CDataCell);
    if (GetCell(0, f + 1)->GetRuntimeClass() != heading) SetCellType(0, f + 1, heading);
    SetItemText(0, f + 1, field->GetName());
    SetColumnWidth(f + 1, 90);
    for (int r = 0; r < rows; ++r) {
      SetRowRecordIndex(r + 1, r);
      if (GetCell(r + 1, f + 1)->GetRuntimeClass() != DataCellClassFor(field))
        SetCellType(r + 1, f + 1, DataCellClassFor(field));
      // Fetched after the class check, because a changed class means another cell object.
      CGridCellBase* cell = GetCell(r + 1, f + 1);
      cell->SetFieldIndex(f);
      cell->SetRecordIndex(r);
      cell->SetText(field->FormatCellText(r, 0));
      if (auto* check = DynamicDowncast<CGridCellCheck>(cell)) {
        check->SetCheck(field->GetCellNumber(r, 0) != 0);
      } else if (auto* date = DynamicDowncast<CGridCellDateTime>(cell)) {
        // The formatted text set above gives way to the raw value; for a null or zero serial no
        // time is set.
        date->SetText(CString());
        FieldValue value;
        table->GetCellValue(field->GetName(), r, &value, 0);
        date->SetStyle(static_cast<WORD>(field->m_dateStyle));
        if (!value.m_null && value.m_dateSerial != 0) date->SetTime(value.m_dateSerial);
      }
    }
  }
  SetRowRecordIndex(0, -1);  // the header row shows no record
  for (int r = 0; r <= rows; ++r) SetRowHeight(r, 20);
  SetColumnWidth(0, 30);
  Refresh();
}

std::unique_ptr<COTableDef> MakeTable(const std::vector<std::pair<CString, FieldType>>& fields, int rows) {
  auto table = std::make_unique<COTableDef>("T");
  for (const auto& [name, type] : fields) table->AddField(name, type, FALSE);
  for (int r = 0; r < rows; ++r) table->AppendRow(-1);
  return table;
}

void BoundGridTest::SetUp() {
  GridTest::SetUp();
  SetGridDialogs(&m_dialogs);
}

void BoundGridTest::TearDown() {
  // The grid goes with its host before the database frees the table the grid is bound to.
  m_host.reset();
  m_bound = nullptr;
  m_database.reset();
  SetGridDialogs(nullptr);
  GridTest::TearDown();
}

void BoundGridTest::Adopt(std::unique_ptr<COTableDef> table, QSize size) {
  MakeGrid(0, 0, 0, 0, size);
  m_grid->hide();
  m_database = std::make_unique<CODatabase>();
  m_database->m_currentUser = "Admin";
  // Taken before the move below leaves the unique_ptr empty.
  m_table = table.get();
  m_database->AddTable(std::move(table));
}

CTableTestGrid& BoundGridTest::Bind(std::unique_ptr<COTableDef> table, QSize size) {
  Adopt(std::move(table), size);
  m_bound = MakeQtChild<CTableTestGrid>(0, 0, 0, 0, m_host.get());
  m_bound->Create(CRect(0, 0, size.width(), size.height()), m_host.get(), 1001);
  m_bound->SetTableDef(m_table);
  m_grid = m_bound;
  ProcessEvents();
  // Drops what binding itself reported, so a test counts only the messages of its own steps.
  m_host->Clear();
  MainWnd().Clear();
  return *m_bound;
}

void BoundGridTest::Type(int row, int col, const CString& text) {
  m_bound->SetFocusCell(CCellID(row, col));
  m_bound->OnEndEditCell(row, col, text);
  ProcessEvents();
}

CCellID BoundGridTest::CellOf(const CString& field, int record) const {
  return CCellID(record + 1, m_table->GetFieldIndex(field) + 1);
}

CString BoundGridTest::Stored(const CString& field, int record) const {
  CString text;
  m_table->GetCellText(field, record, &text, 0);
  return text;
}
