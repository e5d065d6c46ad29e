#pragma once
// Small tables for the row, statistics, filter, trigger and cascade tests: a database
// holding tables built from stored cell texts, and a table shown back as one "a|b|c"
// line per row so a whole result compares at once. Texts are written in UTF-8 and
// converted with U.

#include <gtest/gtest.h>

#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/cstring.h"

namespace rows_test {

inline CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// Noon of `day`.`month`.`year` in local time, for a fixed calendar clock: a formula's
// TODAY() then falls on that day.
inline std::time_t LocalNoon(int year, int month, int day) {
  std::tm noon{};
  noon.tm_year = year - 1900;
  noon.tm_mon = month - 1;
  noon.tm_mday = day;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  return std::mktime(&noon);
}

using Lines = std::vector<std::string>;

struct Column {
  CString name;
  FieldType type;
};

// Fills `table` with the columns and rows given as stored texts.
inline void Fill(COTableDef* table, std::initializer_list<Column> columns,
                 std::initializer_list<std::vector<const char*>> rows) {
  // The table is made, not written by whoever the case runs as.
  const CWritesAsTable asTable;
  for (const Column& c : columns) table->AddField(c.name, c.type, FALSE);
  int row = 0;
  for (const auto& cells : rows) {
    table->AppendRow(-1);
    for (std::size_t i = 0; i < cells.size(); ++i)
      table->GetField(static_cast<int>(i))->SetCellText(row, cells[i]);
    ++row;
  }
}

// A table outside any database.
inline std::unique_ptr<COTableDef> MakeTable(const char* name, std::initializer_list<Column> columns,
                                             std::initializer_list<std::vector<const char*>> rows) {
  auto table = std::make_unique<COTableDef>(name);
  Fill(table.get(), columns, rows);
  return table;
}

// A table owned by `database`.
inline COTableDef* AddTable(CODatabase& database, const CString& name, std::initializer_list<Column> columns,
                            std::initializer_list<std::vector<const char*>> rows) {
  auto table = std::make_unique<COTableDef>(name);
  table->SetDatabase(&database);
  Fill(table.get(), columns, rows);
  COTableDef* raw = table.get();
  database.m_tables.push_back(std::move(table));
  return raw;
}

// One line of stored texts per row.
inline Lines Rows(const COTableDef& table) {
  Lines out;
  const std::size_t rows = table.GetFieldCount() ? table.GetField(0)->m_cellTexts.size() : 0;
  for (std::size_t r = 0; r < rows; ++r) {
    std::string line;
    for (int i = 0; i < table.GetFieldCount(); ++i) {
      const auto& texts = table.GetField(i)->m_cellTexts;
      line += (i ? "|" : "") + (r < texts.size() ? texts[r].str() : std::string("?"));
    }
    out.push_back(line);
  }
  return out;
}

// The stored texts of one column.
inline Lines Column(const COTableDef& table, const char* field) {
  Lines out;
  if (const COField* f = table.FindField(field)) {
    for (const CString& text : f->m_cellTexts) out.push_back(text.str());
  }
  return out;
}

// Every field has as many cells as the table has row information.
inline void ExpectConsistent(const COTableDef& table) {
  for (int i = 0; i < table.GetFieldCount(); ++i)
    EXPECT_EQ(table.GetField(i)->m_cellTexts.size(), table.m_rowInfos.size())
        << table.GetField(i)->GetName().str();
}

}  // namespace rows_test
