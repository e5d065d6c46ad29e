/*
 * Stores a placeholder through a real archive, then replaces its class header with one that has
 * the wanted name and schema.
 */
#include "model/tests/test_archives.h"

#include <cstring>

IMPLEMENT_SERIAL(CSchemaPlaceholder, CObject, 1)

std::vector<BYTE> OldSchemaObject(const char* className, WORD schema,
                                  const std::function<void(CArchive&)>& body) {
  CSchemaPlaceholder placeholder;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&placeholder);  // takes the class and object indexes 1 and 2
    body(ar);
    // Closing flushes the archive's buffer, so the bytes read below are complete.
    ar.Close();
  }
  const std::vector<BYTE>& written = file.Data();
  // Three 2-byte words and the 18-letter name: 24 bytes are cut.
  const std::size_t placeholderHeader = 6 + std::strlen("CSchemaPlaceholder");
  std::vector<BYTE> out;
  auto word = [&out](WORD w) {
    out.push_back(static_cast<BYTE>(w & 0xFF));
    out.push_back(static_cast<BYTE>(w >> 8));
  };
  word(0xFFFF);
  word(schema);
  word(static_cast<WORD>(std::strlen(className)));
  out.insert(out.end(), className, className + std::strlen(className));
  out.insert(out.end(), written.begin() + static_cast<std::ptrdiff_t>(placeholderHeader), written.end());
  return out;
}
