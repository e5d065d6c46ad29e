#pragma once
// A table-bound grid for the tests: one header row with the field names, one fixed column,
// one grid row per record, each cell of the class its field's edit style asks for, in a
// host that records what the grid reports.

#include <memory>
#include <optional>

#include "grid/data_cell.h"
#include "grid/database_grid_ctrl.h"
#include "grid/grid_dialogs.h"
#include "grid/tests/grid_test_support.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"

class CTableTestGrid : public CODatabaseGridCtrl {
 public:
  using CODatabaseGridCtrl::CODatabaseGridCtrl;
  void RefreshGrid() override;
  int m_refills = 0;
};

// Scripted dialogs: each answer is set before the test acts.
class CScriptedGridDialogs : public IGridDialogs {
 public:
  int ConfirmInput(QWidget*, COTableDef*, const CString&) override { return m_confirm; }
  bool EditText(QWidget*, CString& text) override {
    m_shownText = text;
    if (!m_editText) return false;
    text = *m_editText;
    return true;
  }
  int CopyOrMoveFile(QWidget*, const CString&, const CString& target, bool& move) override {
    m_copyTarget = target;
    move = false;
    return m_copyFile;
  }
  bool EditCellFormula(QWidget*, COTableDef*, const CString&, const CString&, CString& formula) override {
    m_shownFormula = formula;
    if (!m_cellFormula) return false;
    formula = *m_cellFormula;
    return true;
  }
  int m_confirm = IDOK;
  std::optional<CString> m_cellFormula;  // the builder's answer; none: cancelled
  CString m_shownFormula;
  int m_copyFile = IDCANCEL;  // IDOK: the picked file is copied into the document's folder
  CString m_copyTarget;       // the target text the copy-or-move question showed last
  std::optional<CString> m_editText;
  CString m_shownText;
};

class BoundGridTest : public GridTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A host window (its grid hidden) and a database that owns `table` (m_table).
  void Adopt(std::unique_ptr<COTableDef> table, QSize size);
  // A database with the table `table` (owned by the database), bound to a new grid.
  CTableTestGrid& Bind(std::unique_ptr<COTableDef> table, QSize size = QSize(600, 300));
  // Types `text` into (row, col) as an edit that ended with Enter.
  void Type(int row, int col, const CString& text);
  // The grid cell of `field` (by name) in record `record`.
  CCellID CellOf(const CString& field, int record) const;
  CString Stored(const CString& field, int record) const;

  std::unique_ptr<CODatabase> m_database;
  COTableDef* m_table = nullptr;
  CTableTestGrid* m_bound = nullptr;
  CScriptedGridDialogs m_dialogs;
};

// A table "T" of `rows` rows with the fields (name, type) given.
std::unique_ptr<COTableDef> MakeTable(const std::vector<std::pair<CString, FieldType>>& fields, int rows);
