#pragma once
// Small tables for the engine tests: built from stored cell texts, and shown back as
// one "a|b|c" line per row so a whole result compares at once.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/database.h"
#include "model/table_def.h"

namespace engine_test {

struct Column {
  const char* name;
  FieldType type;
};

// A table named `name` with the columns and rows given as stored texts.
inline std::unique_ptr<COTableDef> MakeTable(const char* name, std::initializer_list<Column> columns,
                                             std::initializer_list<std::vector<const char*>> rows) {
  auto table = std::make_unique<COTableDef>(name);
  for (const Column& c : columns) table->AddField(c.name, c.type, FALSE);
  int row = 0;
  for (const auto& cells : rows) {
    table->AppendRow(-1);
    for (std::size_t i = 0; i < cells.size(); ++i)
      table->GetField(static_cast<int>(i))->SetCellText(row, cells[i]);
    ++row;
  }
  return table;
}

// The field names, "|"-joined.
inline std::string Header(const COTableDef& table) {
  std::string out;
  for (int i = 0; i < table.GetFieldCount(); ++i) out += (i ? "|" : "") + table.GetField(i)->GetName().str();
  return out;
}

// One line of stored texts per row.
inline std::vector<std::string> Rows(const COTableDef& table) {
  std::vector<std::string> out;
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

using Lines = std::vector<std::string>;

// A database owning tables, for the operations that look at their table's database.
struct Database {
  COTableDef* Add(std::unique_ptr<COTableDef> table) {
    table->SetDatabase(&database);
    database.m_tables.push_back(std::move(table));
    return database.m_tables.back().get();
  }
  CODatabase database;
};

}  // namespace engine_test
