// make-sample: writes the sample document the program ships ("范例.odb", string 34244)
// and the picture its products show into a folder (the program's folder at build time).
// The document is made by the model and stored by the document unit, so it always
// matches the archive format the program reads.
//
//   make-sample FOLDER [STAMP]

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "document/document_file.h"
#include "document/folder.h"
#include "model/collect_row.h"
#include "model/database.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "model/user.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"

namespace {

constexpr UINT kIdsSampleFile = 34244;  // "范例.odb"

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// Stores `text` as the field's type stores it: the text setter takes only text fields,
// so dates and numbers go through their own setters (an empty text stays empty).
void SetTypedCell(COTableDef& table, const CString& field, FieldType type, int row, const CString& text) {
  if (text.IsEmpty()) return;
  double number = 0;
  switch (type) {
    case kFieldDateTime:
      if (ParseTypedDate(text, true, &number)) table.SetCellDouble(field, row, number, 0);
      return;
    case kFieldInteger: table.SetCellShort(field, row, static_cast<short>(std::stoi(text.GetString())), 0); return;
    case kFieldDouble: table.SetCellDouble(field, row, std::stod(text.GetString()), 0); return;
    default: table.SetCellText(field, row, text, 0); return;
  }
}

// A table of text rows; each row gives one text per field, in field order.
std::unique_ptr<COTableDef> MakeTable(const char* name,
                                      const std::vector<std::pair<const char*, FieldType>>& fields,
                                      const std::vector<std::vector<const char*>>& rows) {
  auto table = std::make_unique<COTableDef>(U(name));
  for (const auto& [field, type] : fields) table->AppendField(std::make_unique<COField>(U(field), type));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    table->AppendRow(static_cast<int>(r) + 1);
    for (std::size_t f = 0; f < fields.size() && f < rows[r].size(); ++f) {
      SetTypedCell(*table, U(fields[f].first), fields[f].second, static_cast<int>(r), U(rows[r][f]));
    }
  }
  return table;
}

// A 32 x 32 picture of a cup, as a 24-bit bitmap file.
std::vector<BYTE> CupBitmap() {
  constexpr int kSide = 32;
  constexpr int kRowBytes = kSide * 3;
  const DWORD size = 54 + kRowBytes * kSide;
  std::vector<BYTE> bytes;
  auto put = [&bytes](DWORD value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
  };
  put('B' | ('M' << 8), 2);
  put(size, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(kSide, 4);
  put(kSide, 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(kRowBytes * kSide, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int y = 0; y < kSide; ++y) {  // bottom row first
    for (int x = 0; x < kSide; ++x) {
      const bool cup = y >= 4 && y < 24 && x >= 6 && x < 22;
      const bool handle = y >= 10 && y < 18 && x >= 22 && x < 27 && !(y >= 12 && y < 16 && x < 25);
      const bool saucer = y >= 1 && y < 4 && x >= 2 && x < 30;
      BYTE b = 0xF4, g = 0xF4, r = 0xF4;
      if (cup || handle) b = 0x2A, g = 0x6B, r = 0xC0;
      if (saucer) b = 0x80, g = 0x80, r = 0x80;
      bytes.push_back(b);
      bytes.push_back(g);
      bytes.push_back(r);
    }
  }
  return bytes;
}

std::unique_ptr<CDocumentData> MakeSample() {
  auto doc = std::make_unique<CDocumentData>();
  CODatabase& db = *doc->GetDatabase();
  db.m_name = U("范例");
  db.m_reservedTexts[0] = U("青格舟范例");

  auto products = MakeTable("产品",
                            {{"编号", kFieldText},
                             {"名称", kFieldText},
                             {"单价", kFieldDouble},
                             {"库存", kFieldInteger},
                             {"图片", kFieldPicture}},
                            {{"P01", "白瓷茶杯", "12.5", "120", "茶杯.bmp"},
                             {"P02", "青花茶壶", "86", "35", "茶杯.bmp"},
                             {"P03", "竹制茶盘", "45", "60", ""}});
  products->m_description = U("茶具的产品目录：编号、名称、单价、库存和图片。");

  auto orders = MakeTable("订单",
                          {{"订单号", kFieldText},
                           {"日期", kFieldDateTime},
                           {"客户", kFieldText},
                           {"产品编号", kFieldText},
                           {"数量", kFieldInteger},
                           {"单价", kFieldDouble},
                           {"金额", kFieldDouble}},
                          {{"D0001", "2024-3-5", "王芳", "P01", "6", "12.5", "75"},
                           {"D0002", "2024-3-6", "李强", "P02", "1", "86", "86"},
                           {"D0003", "2024-3-8", "王芳", "P03", "2", "45", "90"},
                           {"D0004", "2024-3-9", "陈静", "P01", "12", "12.5", "150"}});
  orders->FindField(U("金额"))->SetFormula(U("[数量]*[单价]"));
  orders->m_description = U("订单：金额由数量乘单价算出，表尾的合计行汇总数量和金额。");
  auto total = std::make_unique<CCollectRow>(nullptr);  // row -2: sums
  total->m_caption = U("合计");
  total->SetStatistic(U("数量"));
  total->SetStatistic(U("金额"));
  orders->m_summaryRows.push_back(std::move(total));

  auto clients = MakeTable("客户", {{"姓名", kFieldText}, {"电话", kFieldText}, {"城市", kFieldText}},
                           {{"王芳", "010-6523 1188", "北京"},
                            {"李强", "021-5877 2301", "上海"},
                            {"陈静", "020-8355 7412", "广州"}});

  for (auto* table : {products.get(), orders.get(), clients.get()})
    table->m_allowedDepartments = {U("销售部")};
  for (auto* table : {&products, &orders, &clients}) db.AddTable(std::move(*table));

  db.AddRelation(U("产品@编号"), U("订单@产品编号"), FALSE);
  db.AddRelation(U("客户@姓名"), U("订单@客户"), FALSE);
  db.m_firstTable = U("订单");

  // Two users: the administrator, and a clerk of the sales department who may view the
  // tables that department may.
  db.AddUser("Admin", "");
  db.AddUser(U("张明"), "1234");
  db.AddDepartment(U("销售部"));
  db.FindUser(U("张明"))->m_department = U("销售部");
  db.FindDepartment(U("销售部"))->m_heads = {U("张明")};
  doc->m_loginHint = U("范例的用户：Admin（管理员，没有密码）和张明（密码1234）。");

  auto business = std::make_unique<CFolder>(U("业务"), nullptr);
  for (const char* name : {"订单", "客户"}) business->AddTable(U(name));
  auto catalogue = std::make_unique<CFolder>(U("资料"), nullptr);
  catalogue->AddTable(U("产品"));
  business->AddSubFolder(std::move(catalogue));
  doc->m_folders.push_back(std::move(business));
  return doc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make-sample FOLDER [STAMP]\n");
    return 2;
  }
  try {
    const CString folder = FromFsName(argv[1]) + "/";
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    const CString file = folder + LoadResString(kIdsSampleFile);
    // The side folder of the document's files holds the picture.
    const CString files = file.Left(file.GetLength() - 4) + ".files";
    std::filesystem::create_directories(ToFsPath(files), error);
    WriteFileAtomically(files + "/" + U("茶杯.bmp"), CupBitmap());
    std::unique_ptr<CDocumentData> doc = MakeSample();
    SaveDocumentFile(file, *doc);
    if (argc == 3) WriteFileAtomically(FromFsName(argv[2]), {});
  } catch (const CException& e) {
    std::fprintf(stderr, "make-sample: %s\n", e.what());
    return 1;
  }
  return 0;
}
