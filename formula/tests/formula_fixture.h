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
//   Sales (related to Orders by 单号; 合计 is the column formula [金额]*[件数])
//     row  单号  区域  金额    单价   件数  日期      客户          代码
//     0    S1    东    10.5    1.005  1     38418.25  张三          A
//     1    S2    西    20      2.344  2     38419     李四          B
//     2    S1    东    -5      3      3     38418.75  a"b           a
//     3    S3    南    (empty) 4      4     (empty)   " OR 1 OR "   (empty)
//     4    S1    东    7.125   5.5    5     38420     c\            A
//   Orders
//     0    单号 S1, 明细: a sub-table of 数量 1, 2 and 品名 螺丝, 螺母
//     1    单号 S2, 明细: 数量 3, 品名 垫片
//     2    单号 S9, 明细: none set (an empty one from the template)
//   明细 (a table named like the sub-table field of Orders): 数量 100
//   Target (区 text, 金 double; no rows), filled by the fill functions
//
// Price and Sales.单价 show two decimals. Texts in the tests are written in UTF-8 and
// converted with U.

#include <memory>
#include <utility>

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

    sales = AddTable("Sales");
    AddField(sales, U("单号"), kFieldText, {"S1", "S2", "S1", "S3", "S1"});
    AddField(sales, U("区域"), kFieldText, {U("东"), U("西"), U("东"), U("南"), U("东")});
    AddField(sales, U("金额"), kFieldDouble, {"10.5", "20", "-5", "", "7.125"});
    AddField(sales, U("单价"), kFieldDouble, {"1.005", "2.344", "3", "4", "5.5"});
    sales->FindField(U("单价"))->SetNumberFormat(std::make_unique<CAttrib_Amount>(0, 2, 0));
    AddField(sales, U("件数"), kFieldLong, {"1", "2", "3", "4", "5"});
    AddField(sales, U("日期"), kFieldDateTime, {"38418.25", "38419", "38418.75", "", "38420"});
    AddField(sales, U("客户"), kFieldText, {U("张三"), U("李四"), "a\"b", "\" OR 1 OR \"", "c\\"});
    AddField(sales, U("代码"), kFieldText, {"A", "B", "a", "", "A"});
    AddField(sales, U("合计"), kFieldDouble, {"", "", "", "", ""})->SetFormula(U("[金额]*[件数]"));

    orders = AddTable("Orders");
    AddField(orders, U("单号"), kFieldText, {"S1", "S2", "S9"});
    COField* detail = AddField(orders, U("明细"), kFieldSubTable, {"", "", ""});
    detail->m_subTableTemplate = MakeDetail({});  // a row without a sub-table gets an empty one
    detail->SetSubTable(0, MakeDetail({{"1", U("螺丝")}, {"2", U("螺母")}}));
    detail->SetSubTable(1, MakeDetail({{"3", U("垫片")}}));
    database->AddRelation(U("Orders@单号"), U("Sales@单号"), FALSE);

    AddField(AddTable(U("明细")), U("数量"), kFieldDouble, {"100"});

    target = AddTable("Target");
    AddField(target, U("区"), kFieldText, {});
    AddField(target, U("金"), kFieldDouble, {});
  }

  // A sub-table of 数量 and 品名 holding `rows`.
  static std::unique_ptr<COTableDef> MakeDetail(std::initializer_list<std::pair<CString, CString>> rows) {
    auto table = std::make_unique<COTableDef>(U("明细"));
    table->AddField(U("数量"), kFieldDouble, FALSE);
    table->AddField(U("品名"), kFieldText, FALSE);
    int row = 0;
    for (const auto& [quantity, name] : rows) {
      table->AppendRow(0);
      table->FindField(U("数量"))->SetCellText(row, quantity);
      table->FindField(U("品名"))->SetCellText(row++, name);
    }
    return table;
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
  COTableDef* sales = nullptr;
  COTableDef* orders = nullptr;
  COTableDef* target = nullptr;
};
