/*
 * Splits field names into stacked header parts and counts the rows they need. Both walks step over
 * double-byte characters by the same rule, so row count and split agree on which "-" is a
 * separator.
 */
#include "grid/core/header_names.h"

#include "model/table_def.h"

namespace {

// The second byte of a double-byte character can equal "|" (0x7C), so bytes have to be taken in
// pairs from the start of the name.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Calls `each(part)` for the parts of `name` split at single-byte "-" and "|".
template <class Fn>
void ForEachPart(const CString& name, Fn each) {
  const char* text = name.GetString();
  const int length = name.GetLength();
  int start = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c) && i + 1 < length) {
      ++i;
      continue;
    }
    if (c == '-' || c == '|') {
      each(CString(text + start, i - start));
      start = i + 1;
    }
  }
  // The last part has no separator after it; "A-" yields A and an empty part.
  each(CString(text + start, length - start));
}

}  // namespace

int GetHeaderRowCount(const COTableDef* table) {
  if (!table) return -1;
  int most = 0;
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    const COField* field = table->GetField(i);
    if (!field) continue;
    // Only "-" stacks rows; a name's own "|" splits within the rows it has.
    int count = 0;
    const CString& name = field->m_name;
    for (int k = 0; k < name.GetLength(); ++k) {
      const unsigned char c = static_cast<unsigned char>(name.GetString()[k]);
      if (IsLeadByte(c) && k + 1 < name.GetLength()) {
        ++k;
      } else if (c == '-') {
        ++count;
      }
    }
    if (count > most) most = count;
  }
  // "A-B-C" holds two "-" and needs 3 rows; a table without any "-" gets 1.
  return most + 1;
}

CStringArray SplitHeaderName(const CString& name, int rows) {
  CStringArray parts;
  ForEachPart(name, [&](const CString& part) {
    if (static_cast<int>(parts.size()) < rows) parts.push_back(part);
  });
  while (static_cast<int>(parts.size()) < rows) parts.push_back(CString());
  return parts;
}
