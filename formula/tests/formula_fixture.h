#pragma once
// A small database for formula tests:
//
//   Goods (related to Stock by 编号)
//     row  名称  单价  数量  日期      备注  有效  编号  Price  SUM  Code  乚号
//     0    苹果  2.5   4     38418.5   红    1     A1    1.236  7    12    5
//     1    梨    3     10    (empty)         0     B2    2      8    abc   6
//     2    12    0     0     (empty)         0     C3    0      0          7
//   Stock
//     0    编号 B2, 库存 100, 仓库 北库
//     1    编号 A1, 库存 50,  仓库 南库
//   Empty (no fields, no relation)
//
// Price shows two decimals. Texts in the tests are written in UTF-8 and converted with U.

#include <memory>

#include "model/database.h"
#include "model/display_format.h"
#include "model/table_def.h"
#include "platform/base/cstring.h"

inline CString U(const char* utf8) { return CString::FromUtf8(utf8); }

struct FormulaFixture {
  FormulaFixture() {
    database = std::make_unique<CODatabase>();
    database->m_currentUser = "Alice";
    goods = AddTable("Goods");
    AddField(goods, U("名称"), kFieldText, {U("苹果"), U("梨"), "12"});
    AddField(goods, U("单价"), kFieldDouble, {"2.5", "3", "0"});
    AddField(goods, U("数量"), kFieldLong, {"4", "10", "0"});
    AddField(goods, U("日期"), kFieldDateTime, {"38418.5", "", ""});
    AddField(goods, U("备注"), kFieldMemo, {U("红"), "", ""});
    AddField(goods, U("有效"), kFieldLogical, {"1", "0", "0"});
    AddField(goods, U("编号"), kFieldText, {"A1", "B2", "C3"});
    AddField(goods, "Price", kFieldDouble, {"1.236", "2", "0"});
    goods->FindField("Price")->SetNumberFormat(std::make_unique<CAttrib_Amount>(0, 2, 0));
    AddField(goods, "SUM", kFieldDouble, {"7", "8", "0"});
    AddField(goods, "Code", kFieldText, {"12", "abc", ""});
    AddField(goods, U("乚号"), kFieldLong, {"5", "6", "7"});  // a trail byte that is "]"

    stock = AddTable("Stock");
    AddField(stock, U("编号"), kFieldText, {"B2", "A1"});
    AddField(stock, U("库存"), kFieldDouble, {"100", "50"});
    AddField(stock, U("仓库"), kFieldText, {U("北库"), U("南库")});
    database->AddRelation(U("Goods@编号"), U("Stock@编号"), FALSE);

    empty = AddTable("Empty");
  }

  COTableDef* AddTable(const CString& name) {
    auto table = std::make_unique<COTableDef>(name);
    table->SetDatabase(database.get());
    COTableDef* raw = table.get();
    database->m_tables.push_back(std::move(table));
    return raw;
  }

  // Adds a field and fills its rows, appending rows as needed.
  static COField* AddField(COTableDef* table, const CString& name, FieldType type,
                           std::initializer_list<CString> cells) {
    table->AddField(name, type, FALSE);
    COField* field = table->FindField(name);
    int row = 0;
    for (const CString& text : cells) {
      while (table->GetRowCount(FALSE) <= row) table->AppendRow(0);
      field->SetCellText(row++, text);
    }
    return field;
  }

  std::unique_ptr<CODatabase> database;
  COTableDef* goods = nullptr;
  COTableDef* stock = nullptr;
  COTableDef* empty = nullptr;
};
