#include "model/link_index.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "model/display_format.h"
#include "model/field.h"
#include "model/row_info.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"

namespace {

// splitmix64's finaliser: every bit of the input reaches the bucket bits and the check.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

bool ReadsNumbers(LinkKey key) {
  return key == LinkKey::number || key == LinkKey::day || key == LinkKey::time;
}

// The decimals the number format rounds a read number to; a value no format has when
// the field has none.
int FormatDecimals(const COField& field) {
  constexpr int kNoFormat = -1000;
  const CCell_Attrib* format = field.GetNumberFormat();
  return format ? format->GetDecimals() : kNoFormat;
}

bool Indexable(FieldType type, LinkKey key) {
  const bool number = IsNumberFieldType(type) || type == kFieldDateTime;
  switch (key) {
    case LinkKey::text: return IsTextFieldType(type);
    case LinkKey::value: return number || IsTextFieldType(type);
    default: return number;
  }
}

// Whether a row holds a cell formula of `field` (its cell then reads the formula's result).
bool HasCellFormulaOf(const COField& field) {
  const COTableDef* table = field.GetTableDef();
  if (!table) return false;
  for (int row = 0; row < field.GetValueCount(); ++row) {
    const CORowInfo* info = table->PeekRowInfo(row);
    if (info && info->HasCellFormulas() && !info->GetAttribute(field.GetName()).IsEmpty()) return true;
  }
  return false;
}

}  // namespace

std::uint64_t CLinkIndex::TextHash(std::string_view text) { return Mix(std::hash<std::string_view>()(text)); }

bool CLinkIndex::NumberHash(double number, std::uint64_t* hash) {
  if (std::isnan(number)) return false;
  if (number == 0) number = 0;  // 0 and -0 are equal
  std::uint64_t bits;
  std::memcpy(&bits, &number, sizeof bits);
  *hash = Mix(bits);
  return true;
}

std::uint64_t CLinkIndex::DateHash(LinkKey key, double serial) {
  // The parts the date functions give (-1 each for an invalid date), as the clause
  // compares them.
  const COleDateTime date(serial);
  const auto part = [](int n) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(n + 1)); };
  if (key == LinkKey::time) return Mix((part(date.GetHour()) << 16) ^ part(date.GetMinute()));
  return Mix((part(date.GetYear()) << 32) ^ (part(date.GetMonth()) << 16) ^ part(date.GetDay()));
}

bool CLinkIndex::RowHash(COField& field, LinkKey key, int row, std::uint64_t* hash) {
  const auto i = static_cast<std::size_t>(row);
  if (key == LinkKey::text) {
    CCellTexts::Buffer buffer;
    *hash = TextHash(field.m_cellTexts.View(i, buffer));
    return true;
  }
  if (key == LinkKey::value) {
    FieldValue value;
    field.GetCellValue(row, &value, 0);
    return NumberHash(value.ToDouble(), hash);
  }
  double number = 0;  // a text that is no number reads as 0
  field.m_cellTexts.Number(i, &number);
  number = field.RoundAsShown(number);
  if (key == LinkKey::number) return NumberHash(number, hash);
  *hash = DateHash(key, number);
  return true;
}

bool CLinkIndex::IsCurrent(const COField& field) const {
  return m_stamp == field.m_cellTexts.Stamp() && m_type == field.GetType() && m_name == field.GetName() &&
         (!ReadsNumbers(m_key) || m_decimals == FormatDecimals(field));
}

void CLinkIndex::Build(COField& field, LinkKey key) {
  m_key = key;
  m_type = field.GetType();
  m_name = field.GetName();
  m_decimals = FormatDecimals(field);
  m_stamp = field.m_cellTexts.Stamp();
  // Cell formulas (found by the field's name) make their cells read otherwise than
  // stored; setting one changes the stamp.
  m_stored = !HasCellFormulaOf(field);
  const std::size_t rows = m_stored ? field.m_cellTexts.size() : 0;
  std::size_t buckets = 16;
  while (buckets < rows) buckets *= 2;
  m_heads.assign(buckets, -1);
  m_next.assign(rows, -1);
  m_checks.assign(rows, 0);
  // From the last row up, so that every chain runs in ascending row order.
  for (std::size_t i = rows; i-- > 0;) {
    std::uint64_t hash = 0;
    if (!RowHash(field, key, static_cast<int>(i), &hash)) continue;  // equal to nothing: in no chain
    m_checks[i] = static_cast<std::uint32_t>(hash >> 32);
    int& head = m_heads[hash & (buckets - 1)];
    m_next[i] = head;
    head = static_cast<int>(i);
  }
}

const CLinkIndex* CLinkIndex::Of(COField& field, LinkKey key, int rows, bool* built) {
  if (built) *built = false;
  if (!Indexable(field.GetType(), key) || !field.GetFormula().IsEmpty() || rows < 0 ||
      field.m_cellTexts.size() != static_cast<std::size_t>(rows))
    return nullptr;
  // A text field's values are equal exactly when their texts are: one index serves both.
  if (key == LinkKey::value && IsTextFieldType(field.GetType())) key = LinkKey::text;
  if (!field.m_linkIndexes) field.m_linkIndexes = std::make_unique<CLinkIndexes>();
  std::unique_ptr<CLinkIndex>& slot = field.m_linkIndexes->slots[static_cast<int>(key)];
  if (!slot) slot = std::make_unique<CLinkIndex>();
  if (slot->m_heads.empty() || !slot->IsCurrent(field)) {
    slot->Build(field, key);
    if (built) *built = true;
  }
  return slot->m_stored ? slot.get() : nullptr;
}
