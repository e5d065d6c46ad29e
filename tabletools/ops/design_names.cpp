/*
 * Checks names for tables and fields before they are used, and cleans or reports the refused ones.
 * CheckTableName and CheckFieldName return the string id of the first rule broken, or 0 for an
 * accepted name; ShowNameMessage turns such an id into a message box.
 */
#include "tabletools/ops/design_names.h"

#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "tabletools/ops/res_text.h"

namespace {
constexpr UINT kTableNameChars = 34150;
constexpr UINT kFieldNameChars = 34153;
constexpr UINT kFieldNameRowInfo = 34158;
constexpr UINT kDuplicateField = 34128;
constexpr UINT kTableNameExists = 34260;
constexpr UINT kHiddenPrefix = 40502;
}  // namespace

bool HasAnyOf(const CString& name, const char* set) { return name.FindOneOf(set) >= 0; }

CString StripFieldNameChars(const CString& name) {
  std::string_view s = name.view();
  std::string out;
  // Steps by whole characters: in code page 936 the second byte of a two-byte character can equal
  // an ASCII sign such as '^', and removing it would break the character. Only single-byte
  // characters are dropped.
  for (std::size_t i = 0; i < s.size(); i += cp936::CharLength(s, i)) {
    std::size_t len = cp936::CharLength(s, i);
    if (len == 1 && (s[i] == '^' || std::string_view(kRefusedFieldChars).find(s[i]) != std::string_view::npos)) {
      continue;
    }
    out.append(s.substr(i, len));
  }
  return CString(std::move(out));
}

// Ignores case, so "OSYS_a" matches; a name shorter than four characters cannot.
bool HasHiddenPrefix(const CString& name) { return name.Left(4).CompareNoCase("osys") == 0; }

UINT CheckTableName(const CODatabase* database, const COTableDef* self, const CString& name) {
  if (HasAnyOf(name, kRefusedTableChars)) return kTableNameChars;
  if (HasHiddenPrefix(name)) return kHiddenPrefix;
  if (database != nullptr) {
    for (int i = 0; i < database->GetTableCount(); ++i) {
      const COTableDef* other = database->GetTable(i);
      // Skipping self lets a table keep its own name or change only its case.
      if (other != nullptr && other != self && other->GetName().CompareNoCase(name) == 0) return kTableNameExists;
    }
  }
  return 0;
}

UINT CheckFieldName(const COTableDef* table, const COField* self, const CString& name) {
  if (HasAnyOf(name, kRefusedFieldChars)) return kFieldNameChars;
  if (HasHiddenPrefix(name)) return kHiddenPrefix;
  // Refused anywhere in the name, not just at its start.
  if (name.Find("ORowInfo") >= 0) return kFieldNameRowInfo;
  if (table != nullptr) {
    for (const auto& field : table->m_fields) {
      if (field && field.get() != self && field->GetName().CompareNoCase(name) == 0) return kDuplicateField;
    }
  }
  return 0;
}

void ShowNameMessage(UINT id, const CString& name) {
  AfxMessageBox(FormatResString(id, name), MB_OK | MB_ICONEXCLAMATION);
}
