#pragma once
// CSubTableTemplate: the sub-table template of a sub-table field, the structure every new
// sub-table of the column starts with and what an empty cell of the column reads as.
//
// It is structure only. Whatever table it is given (the first sub-table set into the
// column, a designed table, one a stored document holds from when the template kept the
// rows of the sub-table it was copied from), it keeps the table without rows, so no empty
// cell ever reads as the rows of another record: every road that sets a template passes
// through the assignment here.

#include <cstddef>
#include <memory>

class COTableDef;

class CSubTableTemplate {
 public:
  CSubTableTemplate();
  ~CSubTableTemplate();
  CSubTableTemplate(const CSubTableTemplate&) = delete;
  CSubTableTemplate& operator=(const CSubTableTemplate&) = delete;
  // Another template is structure only already.
  CSubTableTemplate(CSubTableTemplate&& other) noexcept;
  CSubTableTemplate& operator=(CSubTableTemplate&& other) noexcept;

  // Takes `table` and drops its rows (their cells, sub-tables and row information; the
  // fields, summary rows, views and settings stay). nullptr removes the template.
  CSubTableTemplate& operator=(std::unique_ptr<COTableDef> table);
  CSubTableTemplate& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  // The template, owned here; nullptr while the column has none.
  COTableDef* get() const { return m_table.get(); }
  COTableDef* operator->() const { return m_table.get(); }
  COTableDef& operator*() const { return *m_table; }
  explicit operator bool() const { return m_table != nullptr; }
  bool operator==(std::nullptr_t) const { return m_table == nullptr; }
  void reset();

 private:
  std::unique_ptr<COTableDef> m_table;
};
