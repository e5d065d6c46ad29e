#include "model/sub_table_template.h"

#include "model/field.h"
#include "model/table_def.h"

CSubTableTemplate::CSubTableTemplate() = default;
CSubTableTemplate::~CSubTableTemplate() = default;
CSubTableTemplate::CSubTableTemplate(CSubTableTemplate&& other) noexcept = default;
CSubTableTemplate& CSubTableTemplate::operator=(CSubTableTemplate&& other) noexcept = default;

CSubTableTemplate& CSubTableTemplate::operator=(std::unique_ptr<COTableDef> table) {
  if (table) {
    // In memory only: a template belongs to no database and is no row of anyone's, so
    // the rows go without a gate, a trigger or a record.
    for (auto& field : table->m_fields) {
      if (!field) continue;
      field->m_cellTexts.clear();
      field->m_subTableCells.clear();
    }
    table->m_rowInfos.clear();
  }
  m_table = std::move(table);
  return *this;
}

void CSubTableTemplate::reset() { m_table.reset(); }
