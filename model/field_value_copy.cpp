// Copying many cells from one field into another of the same type, straight between the
// stored texts, for the table operations that copy whole columns of rows. What lands in
// a cell is what SetCellValue stores for the value GetCellValue reads, cell by cell.

#include <climits>

#include "model/cell_numbers.h"
#include "model/field.h"
#include "model/number_text.h"
#include "model/stored_copy.h"
#include "model/table_def.h"

namespace {

// Below this magnitude a decimal of at most six decimals lies within half a millionth of
// its double, so FormatNumber(-1) of the double writes the decimal back unchanged.
constexpr double kExactSixDecimals = 4e9;
constexpr unsigned kFormatDecimals = 6;

// The types SetCellValue stores (28 is refused before, 27 is not copied here).
bool IsStoredType(FieldType type) {
  switch (type) {
    case kFieldLogical:
    case kFieldByte:
    case kFieldInteger:
    case kFieldLong:
    case kFieldDouble:
    case kFieldFloat:
    case kFieldDateTime:
    case kFieldText:
    case kFieldMemo:
    case kFieldExternalFile:
    case kFieldPicture:
    case kFieldBinary: return true;
    default: return false;
  }
}

// Whether the copy of the non-empty cell `i` into a stored field of `type` is the cell's
// own text: texts always; a number when the type holds it as it stands (a logical 0 or
// 1, a byte 0 to 255, a whole number within the integer range, a decimal of at most six
// decimals that FormatNumber would write back unchanged).
bool KeepsOwnText(FieldType type, const CCellTexts& cells, std::size_t i) {
  if (IsTextFieldType(type)) return true;
  std::int64_t mantissa = 0;
  unsigned decimals = 0;
  if (!cells.NumberCell(i, &mantissa, &decimals)) return false;
  switch (type) {
    case kFieldLogical: return decimals == 0 && (mantissa == 0 || mantissa == 1);
    case kFieldByte: return decimals == 0 && mantissa >= 0 && mantissa <= 0xFF;
    case kFieldInteger:
    case kFieldLong: return decimals == 0 && mantissa >= -INT_MAX && mantissa <= INT_MAX;
    case kFieldDouble:
    case kFieldDateTime: {
      // A decimal ending in 0 ("5.70") is written without its trailing zeros.
      double number = 0;
      cells.Number(i, &number);
      return decimals <= kFormatDecimals && (decimals == 0 || mantissa % 10 != 0) &&
             number < kExactSixDecimals && number > -kExactSixDecimals;
    }
    default: return false;
  }
}

}  // namespace

bool COField::ReadsStoredCells() const {
  return m_formula.IsEmpty() && m_type != kFieldSubTable && !(m_table && m_table->HasCellFormulas());
}

void COField::CopyStoredValuesFrom(const COField& source, const int* from, const int* to, std::size_t count) {
  if (!IsStoredType(m_type)) return;
  const CCellTexts& cells = source.m_cellTexts;
  if (!cells.empty()) m_cellTexts.ReserveTextBytes(cells.TextBytes() / cells.size() * count);
  for (std::size_t k = 0; k < count; ++k) {
    const auto i = static_cast<std::size_t>(from[k]);
    const auto t = static_cast<std::size_t>(to[k]);
    if (m_lockAfterInput && !IsCellEmpty(to[k])) continue;
    if (cells.IsEmpty(i)) {  // a null value empties the cell
      m_cellTexts.Set(t, std::string_view());
      continue;
    }
    if (KeepsOwnText(m_type, cells, i)) {
      m_cellTexts.SetFrom(t, cells, i);
      continue;
    }
    double number = 0;
    cells.Number(i, &number);
    switch (m_type) {
      case kFieldLogical: m_cellTexts.Set(t, number != 0 ? "1" : "0"); break;
      case kFieldByte: m_cellTexts.Set(t, FormatNumber(TruncToInt(number) & 0xFF, -1).view()); break;
      case kFieldInteger:
      case kFieldLong: m_cellTexts.Set(t, FormatNumber(TruncToInt(number), -1).view()); break;
      case kFieldDouble:
      case kFieldDateTime: m_cellTexts.Set(t, FormatNumber(number, -1).view()); break;
      case kFieldFloat: m_cellTexts.Set(t, FormatNumber(static_cast<float>(number), -1).view()); break;
      default: m_cellTexts.Set(t, std::string_view()); break;  // binary cells hold no data
    }
  }
}

bool CopiesCellsUnchanged(FieldType type, const CCellTexts& cells, std::size_t count) {
  // A type that is not copied, and binary, which is copied empty, keep only empty cells.
  const bool keepsTexts = IsStoredType(type) && type != kFieldBinary;
  if (keepsTexts && IsTextFieldType(type)) return true;
  for (std::size_t i = 0; i < count; ++i) {
    if (!cells.IsEmpty(i) && !(keepsTexts && KeepsOwnText(type, cells, i))) return false;
  }
  return true;
}
