#include "model/read_scope.h"

#include <utility>

#include "model/table_def.h"

namespace {

// The table the innermost scope reads as; null reads as the user.
thread_local const COTableDef* t_readAs = nullptr;

// A wait reads as the user: the table read as goes aside until the wait ends.
const LiftedRule kReadingAsTable{[]() -> std::function<void()> {
  const COTableDef* readAs = std::exchange(t_readAs, nullptr);
  return [readAs] { t_readAs = readAs; };
}};

}  // namespace

CReadAsTable::CReadAsTable(const COTableDef* table, TableRead /*why*/)
    : m_lifted(kReadingAsTable), m_previous(t_readAs) {
  t_readAs = table;
}

CReadAsTable::~CReadAsTable() { t_readAs = m_previous; }

CReadAsUser::CReadAsUser() : m_previous(t_readAs) { t_readAs = nullptr; }

CReadAsUser::~CReadAsUser() { t_readAs = m_previous; }

bool ReadsAsTable(const COTableDef* table) { return table != nullptr && t_readAs == table; }

bool MayReadColumn(const COTableDef* table, const CString& field) {
  if (!table) return false;
  // The table's eyes are lent to its definitions no further than their author's reach.
  if (ReadsAsTable(table)) return table->FindField(field) != nullptr && table->CanAuthorReadField(field);
  return table->CanUserReadField(field);
}

bool MayReadColumn(const COTableDef* table, const COField* field) {
  if (!table || !field) return false;
  if (ReadsAsTable(table)) return table->CanAuthorReadField(field->GetName());
  return table->CanUserReadField(field);
}
