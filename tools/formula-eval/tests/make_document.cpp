// Writes the small document the formula-eval test reads: tables Goods and Stock related
// by 编号, with a column formula. Used by run_tool_test.cmake only.

#include <cstdio>
#include <memory>

#include "document/document_data.h"
#include "document/document_file.h"
#include "model/database.h"
#include "model/table_def.h"

namespace {

// Builds two small related tables in a new document and saves it to the path given as the only
// argument. Fill adds one column at a time: the first column of a table creates its rows, and
// later columns write into the rows already there.
void Fill(COTableDef* table, const char* fieldUtf8, FieldType type,
          std::initializer_list<const char*> cells) {
  CString field = CString::FromUtf8(fieldUtf8);
  table->AddField(field, type, FALSE);
  int row = 0;
  for (const char* text : cells) {
    while (table->GetRowCount(FALSE) <= row) table->AppendRow(-1);
    table->FindField(field)->SetCellText(row++, CString::FromUtf8(text));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  CDocumentData doc;
  doc.InitNewDocument();
  CODatabase* database = doc.GetDatabase();
  auto goods = std::make_unique<COTableDef>("Goods");
  Fill(goods.get(), "名称", kFieldText, {"苹果", "梨"});
  Fill(goods.get(), "编号", kFieldText, {"A1", "B2"});
  Fill(goods.get(), "单价", kFieldDouble, {"2.5", "3"});
  Fill(goods.get(), "数量", kFieldLong, {"4", "10"});
  Fill(goods.get(), "金额", kFieldDouble, {"", ""});
  // The cells above stay empty; by this formula the rows come to 2.5*4 = 10 and 3*10 = 30.
  goods->FindField(CString::FromUtf8("金额"))->SetFormula(CString::FromUtf8("[单价]*[数量]"));
  auto stock = std::make_unique<COTableDef>("Stock");
  // The codes stand in the opposite order to Goods, so a lookup by row number instead of by code
  // would give A1 100, not 50.
  Fill(stock.get(), "编号", kFieldText, {"B2", "A1"});
  Fill(stock.get(), "库存", kFieldDouble, {"100", "50"});
  for (auto* table : {&goods, &stock}) {
    (*table)->SetDatabase(database);
    database->m_tables.push_back(std::move(*table));
  }
  database->AddRelation(CString::FromUtf8("Goods@编号"), CString::FromUtf8("Stock@编号"), FALSE);
  try {
    SaveDocumentFile(argv[1], doc);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
