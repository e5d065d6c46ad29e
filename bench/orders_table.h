#pragma once
// The orders tables of the table-engine benchmarks: a unique code, a region (1,000
// values), a month (12 values) and an amount. `offset` shifts the codes, so two tables
// built with offsets 0 and rows / 2 share half their rows.

#include <cstdio>
#include <memory>

#include "model/table_def.h"

namespace bench_orders {

struct OrderRow {
  char code[16], region[16], month[16], amount[16];
};

// The texts of order `n`.
inline OrderRow MakeOrder(int n) {
  OrderRow row;
  std::snprintf(row.code, sizeof row.code, "C%07d", n);
  std::snprintf(row.region, sizeof row.region, "R%03d", n % 1000);
  std::snprintf(row.month, sizeof row.month, "M%02d", n % 12 + 1);
  std::snprintf(row.amount, sizeof row.amount, "%d.5", n % 10000);
  return row;
}

// A table of `rows` orders from `offset` on: Code, Region, Month (texts), Amount (double).
inline std::unique_ptr<COTableDef> MakeOrders(const char* name, int offset, int rows) {
  auto table = std::make_unique<COTableDef>(name);
  table->AddField("Code", kFieldText, FALSE);
  table->AddField("Region", kFieldText, FALSE);
  table->AddField("Month", kFieldText, FALSE);
  table->AddField("Amount", kFieldDouble, FALSE);
  for (auto& field : table->m_fields) field->m_cellTexts.reserve(static_cast<std::size_t>(rows));
  table->m_rowInfos.reserve(static_cast<std::size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    const OrderRow row = MakeOrder(i + offset);
    table->m_fields[0]->AppendCell(row.code);
    table->m_fields[1]->AppendCell(row.region);
    table->m_fields[2]->AppendCell(row.month);
    table->m_fields[3]->AppendCell(row.amount);
    table->AddRowInfo(std::make_unique<CORowInfo>());
  }
  return table;
}

}  // namespace bench_orders
