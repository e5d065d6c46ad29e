// Feeds arbitrary bytes, as a file, to the text import: the encoding guess, the decoding,
// the line and cell splitting (plain and quoted) and the heading names. The first byte
// picks the options, the rest is the file. A table or an error text is the only
// acceptable outcome; a crash, an overrun or a hang is a bug.
//   text_import_fuzz -max_len=4096 fuzz/corpus/text_import
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "fuzz/scratch_file.h"
#include "model/field.h"
#include "model/table_def.h"
#include "tabletools/ops/text_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const CString path = fuzz::WriteScratch(data + 1, size - 1).c_str();

  static const char* const kSeparators[] = {",", "\t", ";", "|", " ", "\xA3\xAC"};
  TextImportOptions options;
  options.separator = kSeparators[mode % 6];
  options.quotedCells = (mode & 0x08) != 0;
  options.autoEncoding = (mode & 0x10) == 0;
  options.encoding = static_cast<TextEncoding>((mode >> 5) % 5);
  if (mode & 0x80) options.maxRows = 3;
  TextImportInfo info;
  std::unique_ptr<COTableDef> table = ImportTextTable(path, "t", options, &info);
  if (!table) return 0;
  // Every field holds one cell per row, and no two fields share a name.
  std::unordered_set<std::string> names;
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    const COField* field = table->GetField(i);
    if (field->m_cellTexts.size() != info.rows) __builtin_trap();
    CString name = field->GetName();
    if (!names.insert(name.MakeLower().str()).second) __builtin_trap();
  }
  return 0;
}
