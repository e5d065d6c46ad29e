#include "tabletools/ops/candidate_values.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "model/field.h"
#include "model/table_def.h"

namespace {

// A text of the list by its place in it. The list only grows at its end, so a place
// stays valid, and the set keeps two small numbers per value instead of a copy.
struct Place {
  std::uint32_t offset;
  std::uint32_t length;
};

struct PlaceHash {
  const std::string* list;
  std::size_t operator()(Place p) const noexcept {
    return std::hash<std::string_view>()(std::string_view(*list).substr(p.offset, p.length));
  }
};

struct PlaceEqual {
  const std::string* list;
  bool operator()(Place a, Place b) const noexcept {
    const std::string_view all(*list);
    return all.substr(a.offset, a.length) == all.substr(b.offset, b.length);
  }
};

}  // namespace

CString ExtractDistinctValues(COField* field) {
  std::string list("|");
  if (field == nullptr) return CString(list);
  const int rows = field->GetValueCount();
  std::unordered_set<Place, PlaceHash, PlaceEqual> seen(0, PlaceHash{&list}, PlaceEqual{&list});
  seen.reserve(static_cast<std::size_t>(rows));
  // Values of rows barred to the current user, and of a column hidden from him, are
  // offered to nobody.
  COTableDef* table = field->GetTableDef();
  if (table && !table->CanUserReadField(field->GetName())) return CString(list);
  if (table) table->UpdateBarredRows();
  FieldValue value;
  for (int row = 0; row < rows; ++row) {
    if (table && table->IsRowBarred(row)) continue;
    field->GetCellValue(row, &value, 0);
    const CString text = value.ToText();
    // Written at the end first; taken back when the value is there already.
    const Place place{static_cast<std::uint32_t>(list.size()), static_cast<std::uint32_t>(text.GetLength())};
    list += text.str();
    if (seen.insert(place).second) {
      list += '|';
    } else {
      list.resize(place.offset);
    }
  }
  return CString(list);
}
