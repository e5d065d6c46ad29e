// New rows judged by the current user's row-rights formula before they are his: in a
// table of their own for an operation that has yet to write them, and as they stand for
// the rows an operation holds (CAddingRows).

#include "model/adding_rows.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "model/database.h"
#include "model/field.h"
#include "model/model_strings.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "model/table_writes.h"
#include "model/text_utils.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

std::unique_ptr<COTableDef> COTableDef::MakeTrialOfNewRows(int count) {
  // The rows as this table would make them, in a table that is no part of the database:
  // it knows the database (the formula's look-ups, the current user) but writes through
  // to nothing, and its own formula is empty, so nothing judges it but JudgeTrialRows.
  auto trial = std::make_unique<COTableDef>(m_name);
  trial->CopyDefinitionFrom(this);
  trial->m_rowsLoaded = 1;
  trial->m_userFilter.Empty();
  trial->SetDatabase(GetDatabase());
  const CWritesAsTable asTable;
  trial->GrowRows(count, 0);
  return trial;
}

std::vector<char> COTableDef::JudgeTrialRows(COTableDef& trial) {
  std::vector<char> hidden;
  const bool sound = trial.RunRowRightsFormula(m_userFilter, hidden);
  if (!sound) hidden.assign(hidden.size(), 1);
  return hidden;
}

std::vector<char> COTableDef::RowsBarredAsNew(COTableDef* values, const CStringArray& names,
                                              const std::vector<int>& rows) {
  if (rows.empty() || values == nullptr || !RowRightsApply()) return std::vector<char>(rows.size(), 0);
  const int count = static_cast<int>(rows.size());
  std::unique_ptr<COTableDef> trial = MakeTrialOfNewRows(count);
  std::vector<std::pair<COField*, COField*>> pairs;  // the trial's field, the value's
  for (const auto& field : trial->m_fields) {
    // A sub-table or a kept file is no value a row formula compares.
    if (!field || field->GetType() == kFieldSubTable || field->GetType() == kFieldInternalFile) continue;
    if (!names.empty() && FindStringInArray(names, field->GetName()) < 0) continue;
    COField* from = values->FindField(field->GetName());
    if (from != nullptr && from->GetType() == field->GetType()) pairs.emplace_back(field.get(), from);
  }
  {
    // Written as this table's own, whatever the user may write or read: his rights on the
    // columns are the write's own question.
    const CWritesAsTable asTable;
    const CReadAsTable reading(values, TableRead::kRowRights);
    for (int k = 0; k < count; ++k) {
      const int row = rows[static_cast<std::size_t>(k)];
      if (row < 0 || row >= values->GetRowCount(FALSE)) continue;
      for (const auto& [to, from] : pairs) {
        FieldValue value;
        if (from->GetCellValue(row, &value, 0) != 0) trial->SetFieldValue(to, k, &value, 0);
      }
    }
  }
  std::vector<char> bars = JudgeTrialRows(*trial);
  bars.resize(rows.size(), 1);
  return bars;
}

std::vector<char> COTableDef::RowsBarredAsNew(const CStringArray& fields,
                                              const std::vector<std::vector<FieldValue>>& rows) {
  if (rows.empty() || !RowRightsApply()) return std::vector<char>(rows.size(), 0);
  std::unique_ptr<COTableDef> trial = MakeTrialOfNewRows(static_cast<int>(rows.size()));
  std::vector<COField*> columns;
  for (const CString& name : fields) columns.push_back(trial->FindField(name));
  {
    const CWritesAsTable asTable;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      for (std::size_t i = 0; i < std::min(columns.size(), rows[k].size()); ++i) {
        const FieldValue& value = rows[k][i];
        // A sub-table is no value a row formula compares, and would be handed over.
        if (columns[i] == nullptr || value.m_type == kFieldSubTable) continue;
        FieldValue copy = value;
        trial->SetFieldValue(columns[i], static_cast<int>(k), &copy, 0);
      }
    }
  }
  std::vector<char> bars = JudgeTrialRows(*trial);
  bars.resize(rows.size(), 1);
  return bars;
}

bool COTableDef::RowBarredAsNew(const CStringArray* fields, const std::vector<FieldValue>* values) {
  if (!RowRightsApply()) return false;
  const std::vector<std::vector<FieldValue>> rows{values != nullptr ? *values : std::vector<FieldValue>()};
  const std::vector<char> bars = RowsBarredAsNew(fields != nullptr ? *fields : CStringArray(), rows);
  return bars.empty() || bars.front() != 0;
}

CAddingRows::CAddingRows(COTableDef* table)
    : m_table(table), m_outer(table != nullptr ? table->m_addingOwner : nullptr) {
  if (m_table == nullptr) return;
  m_table->m_addingOwner = this;
  if (m_table->IsDatabaseBacked()) m_writes = std::make_unique<CDbWriteUnit>(m_table);
}

CAddingRows::~CAddingRows() {
  if (m_table == nullptr) return;
  if (!m_done) {
    m_table->m_addingOwner = m_outer;
    m_table->WithdrawRowsAddedBy(this);
  }
  // Without Keep, or refused by it: none of the rows reaches the file.
  if (m_writes) m_writes->Rollback();
}

std::vector<int> CAddingRows::Rows() const {
  std::vector<int> rows;
  if (m_table == nullptr) return rows;
  for (int row = 0; row < static_cast<int>(m_table->m_rowInfos.size()); ++row) {
    if (m_table->RowAddedBy(row) == this) rows.push_back(row);
  }
  return rows;
}

bool CAddingRows::Keep() {
  if (m_done) return m_kept;
  m_done = true;
  if (m_table == nullptr) return true;
  m_table->m_addingOwner = m_outer;
  const std::vector<int> rows = Rows();
  if (rows.empty()) {
    m_kept = !m_writes || m_writes->Commit();
    return m_kept;
  }
  const std::vector<char> bars = m_table->RowsBarredAsNew(m_table, CStringArray(), rows);
  bool barred = false;
  for (const char bar : bars) barred = barred || bar != 0;
  if (!barred) {
    for (const int row : rows) {
      CORowInfo* info = m_table->m_rowInfos[static_cast<std::size_t>(row)].get();
      info->m_addedBy = nullptr;
      info->m_addedFails = false;
      info->m_addedLeft = false;
    }
    m_table->ForgetBarredRows();
    // Judged first, then kept: the rows reach the file only now.
    m_kept = !m_writes || m_writes->Commit();
    return m_kept;
  }
  m_table->WithdrawRowsAddedBy(this);
  if (m_writes) m_writes->Rollback();
  TellWriteRefusal(LoadResString(IDS_NEW_ROW_BARRED));
  m_kept = false;
  return false;
}

bool HasBarredNewRows(CODatabase* database) {
  if (database == nullptr) return false;
  for (const auto& table : database->m_tables) {
    if (table && !table->FilledBarredAddedRows(nullptr).empty()) return true;
  }
  return false;
}

bool LetGoOfBarredNewRows(CODatabase* database, const void* owner) {
  if (database == nullptr) return true;
  // A row nobody holds for him left his rows when the formula barred it: there is none he
  // could go back to, and the close withdraws it.
  auto held = [owner](COTableDef& table) {
    std::vector<int> rows = table.FilledBarredAddedRows(owner);
    std::erase_if(rows,
                  [&table](int row) { return table.RowAddedBy(row) == COTableDef::UnclaimedRowsOwner(); });
    return rows;
  };
  std::vector<COTableDef*> holding;
  for (const auto& table : database->m_tables) {
    if (table && !held(*table).empty()) holding.push_back(table.get());
  }
  if (holding.empty()) return true;
  const CString question = LoadResString(IDS_NEW_ROW_BARRED) + "\n" + LoadResString(IDS_CLOSE_DROPS_NEW_ROW);
  if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return false;
  for (COTableDef* table : holding) {
    const std::vector<int> rows = held(*table);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) table->WithdrawAddedRow(*row);
  }
  return true;
}
