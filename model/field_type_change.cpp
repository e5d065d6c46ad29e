// Changing a field's type with every row's text converted, the candidate list of a
// cell's drop-down list, the table behind a table pick list, and the right to open a
// sub-table or memo cell.

#include "model/field_type_change.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

#include "model/database.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/number_text.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "model/user.h"
#include "platform/base/codepage.h"
#include "platform/base/string_table.h"

namespace {

constexpr UINT IDS_TRUE_CHARACTERS = 34052;   // 真男是开1"
constexpr UINT IDS_FALSE_CHARACTERS = 34053;  // 假女否关0

// The characters of a text (one or two bytes each).
std::vector<CString> Characters(const CString& text) {
  std::vector<CString> out;
  const std::string& bytes = text.str();
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = cp936::CharLength(bytes, i);
    out.emplace_back(bytes.substr(i, length));
    i += length;
  }
  return out;
}

// The index of the first character of `set` that occurs in `text`; -1 when none.
int FirstCharacterIn(const std::vector<CString>& set, const CString& text) {
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (text.Find(set[i]) >= 0) return static_cast<int>(i);
  }
  return -1;
}

// The formula's text for `row` as the field's own formula would be evaluated; false when
// it fails.
bool EvaluateText(COField* field, int row, const CString& formula, CString& text) {
  FormulaValue value;
  if (!EvaluateFormula(field->GetTableDef(), row, field->GetName(), formula, value)) return false;
  text = value.m_strText;
  return true;
}

// What the non-empty text of a cell becomes when its field changes from one type to
// another: the stored text, or none when the new type cannot hold it (the cell is then
// emptied). A logical text also names the pair of texts it was read by.
struct CConvertedText {
  CString text;
  bool lost = false;     // the text cannot be converted: the cell is emptied
  int logicalPair = -1;  // a text read as logical: position of its pair; -2 none found
};

class CTypeConversion {
 public:
  CTypeConversion(FieldType oldType, FieldType newType, short dateStyle)
      : m_oldType(oldType),
        m_newType(newType),
        m_dateStyle(dateStyle),
        m_trueCharacters(Characters(LoadResString(IDS_TRUE_CHARACTERS))),
        m_falseCharacters(Characters(LoadResString(IDS_FALSE_CHARACTERS))) {}

  const std::vector<CString>& TrueCharacters() const { return m_trueCharacters; }
  const std::vector<CString>& FalseCharacters() const { return m_falseCharacters; }

  CConvertedText Convert(const CString& t) const {
    CConvertedText out{t};
    double v = 0;
    const bool number = TextToValue(t, &v) != 0;
    if (!number) v = 0;
    switch (m_newType) {
      case kFieldText:
      case kFieldMemo:
      case kFieldExternalFile:
      case kFieldPicture:
      case kFieldInternalFile:
        if (m_oldType == kFieldDateTime && v != 0) COField::FormatDateInStyle(v, m_dateStyle, out.text);
        break;
      case kFieldBinary:
      case kFieldSubTable: return Lost();
      case 8:
      case 22:
      case kFieldDateTime: {
        // A date already is its serial; a text is read as typing reads it ("2024-3-7",
        // "2024/3/7", "2024.3.7", "20240307", "2024年3月7日", with or without a time).
        if (IsDateType(m_oldType) && number) {
          out.text = FormatNumber(v, -1);
          break;
        }
        double serial = 0;
        // No part comes from the clock of the moment of the change: a text without a
        // day, or with a part missing or unread, is no date.
        if (!ParseWholeDate(t, &serial)) return Lost();
        out.text = FormatNumber(serial, -1);
        break;
      }
      case 9:
      case 11:
      case 17: break;
      case kFieldLogical:
        if (m_oldType == kFieldText || m_oldType == kFieldMemo) {
          const int p = FirstCharacterIn(m_trueCharacters, t);
          const int q = FirstCharacterIn(m_falseCharacters, t);
          // A text with neither a true nor a false character says neither: it is not
          // made true.
          if (p < 0 && q < 0) return Lost();
          out.text = p >= 0 ? "1" : "0";
          out.logicalPair = p >= 0 ? p : q;
        }
        break;
      default:
        // A text typing would refuse for a number of the new type is no number of it.
        if (!number) return Lost();
        if (m_newType == kFieldByte && (std::trunc(v) < 0 || std::trunc(v) > 255)) return Lost();
        if ((m_newType == kFieldInteger || m_newType == kFieldLong) &&
            !(std::trunc(v) >= std::numeric_limits<int>::min() &&
              std::trunc(v) <= std::numeric_limits<int>::max()))
          return Lost();
        out.text = FormatNumber(v, -1);
        break;
    }
    return out;
  }

 private:
  static CConvertedText Lost() {
    CConvertedText out;
    out.lost = true;
    return out;
  }
  static bool IsDateType(FieldType type) { return type == 8 || type == 22 || type == kFieldDateTime; }

  FieldType m_oldType;
  FieldType m_newType;
  short m_dateStyle;
  std::vector<CString> m_trueCharacters;
  std::vector<CString> m_falseCharacters;
};

}  // namespace

int COField::CountCellsLostByTypeChange(FieldType newType) const {
  if (newType == m_type) return 0;
  // A sub-table or binary cell holds what no other type can keep, whatever its text:
  // every filled one goes, to a text type too.
  if (m_type == kFieldSubTable || m_type == kFieldBinary) {
    int lost = 0;
    const std::size_t rows = std::max(m_cellTexts.size(), m_subTableCells.size());
    for (std::size_t r = 0; r < rows; ++r) {
      const bool text = r < m_cellTexts.size() && !m_cellTexts.IsEmpty(r);
      if (text || PeekSubTable(static_cast<int>(r)) != nullptr) ++lost;
    }
    return lost;
  }
  // Texts hold anything, and these types keep the texts as they are: nothing to read.
  if (IsTextFieldType(newType) || newType == 9 || newType == 11 || newType == 17) return 0;
  if (newType == kFieldLogical && m_type != kFieldText && m_type != kFieldMemo) return 0;
  const CTypeConversion conversion(m_type, newType, m_dateStyle);
  int lost = 0;
  for (std::size_t r = 0; r < m_cellTexts.size(); ++r) {
    if (m_cellTexts.IsEmpty(r)) continue;
    const CString t = m_cellTexts[r];
    if (t.Left(2) == "$=") continue;
    if (conversion.Convert(t).lost) ++lost;
  }
  return lost;
}

bool PrepareTypeChange(const COField& field, FieldType newType, CFieldTypeChange& out,
                       const OpsProgress& progress) {
  out.from = field.m_type;
  out.to = newType;
  out.stamp = field.m_cellTexts.Stamp();
  // Shared with the field until the first cell converted: the copy costs nothing.
  out.cells = field.m_cellTexts;
  out.subTableCells.clear();
  out.editStyle = field.m_editStyle;
  out.cellAlignment = field.m_cellAlignment;
  out.valueList = field.m_valueList;
  out.formula = field.m_formula;
  out.lost = 0;
  if (newType == field.m_type) return true;
  // What a sub-table or binary cell holds goes whatever the new type: counted as
  // CountCellsLostByTypeChange counts it.
  const bool everyFilledCellGoes = field.m_type == kFieldSubTable || field.m_type == kFieldBinary;
  if (everyFilledCellGoes) out.lost = field.CountCellsLostByTypeChange(newType);

  const CTypeConversion conversion(field.m_type, newType, field.m_dateStyle);
  // The pairs of true and false characters, position by position; the quotation mark
  // at the end of the true characters has an empty partner.
  const std::vector<CString>& trueCharacters = conversion.TrueCharacters();
  const std::vector<CString>& falseCharacters = conversion.FalseCharacters();
  const short listStyle = field.m_candidateKind == 1 ? 8 : 1;

  CCellTexts& cells = out.cells;
  CProgressTicker ticker(progress, cells.size());
  for (std::size_t r = 0; r < cells.size(); ++r) {
    if (!ticker.Tick(r)) return false;
    if (newType == kFieldSubTable) out.subTableCells.push_back(std::make_unique<COCell>());
    const CString t = cells[r];
    if (t.Left(2) == "$=") continue;
    if (t.IsEmpty()) {
      switch (newType) {
        case kFieldLogical: out.cellAlignment = 1; break;
        // Whole numbers stand at the right like every other number, whichever row is
        // last, as their filled cells do.
        case kFieldByte:
        case kFieldInteger:
        case kFieldLong:
        case kFieldDouble:
        case kFieldFloat: out.cellAlignment = 2; break;
        case kFieldBinary:
        case kFieldSubTable:
          out.formula.Empty();
          out.editStyle = 0;
          out.cellAlignment = 0;
          break;
        default: out.cellAlignment = 0; break;
      }
      continue;
    }
    const CConvertedText converted = conversion.Convert(t);
    if (converted.lost && !everyFilledCellGoes) ++out.lost;
    switch (newType) {
      case kFieldText:
      case kFieldMemo:
      case kFieldExternalFile:
      case kFieldPicture:
      case kFieldInternalFile:
        out.editStyle = listStyle;
        out.cellAlignment = 0;
        break;
      case kFieldBinary:
      case kFieldSubTable:
        out.formula.Empty();
        out.editStyle = 0;
        out.cellAlignment = 0;
        break;
      case 8:
      case 22:
      case kFieldDateTime:
        out.editStyle = 3;
        out.cellAlignment = 0;
        break;
      case 9:
      case 11:
      case 17: out.editStyle = 0; break;
      case kFieldLogical:
        out.editStyle = 2;
        if (converted.logicalPair >= 0) {
          const auto position = static_cast<std::size_t>(converted.logicalPair);
          out.valueList.clear();
          out.valueList.push_back(trueCharacters[position]);
          out.valueList.push_back(position < falseCharacters.size() ? falseCharacters[position] : CString());
        }
        out.cellAlignment = 1;
        break;
      default:
        out.editStyle = listStyle;
        out.cellAlignment = 2;
        break;
    }
    cells.Set(r, converted.lost ? std::string_view() : converted.text.view());
  }
  return true;
}

void COField::ChangeType(FieldType newType, CFieldTypeChange* prepared) {
  if (newType != m_type && m_table != nullptr && !m_table->MayWrite(TableWrite::ChangeFieldType, this))
    return;
  const FieldType oldType = m_type;
  if (newType == kFieldText) {
    if (m_textSize < 2) m_textSize = 50;
    if (m_textSize > 255) m_textSize = 255;
  }
  if (oldType == newType) return;
  // Worked out beforehand from the cells as they are now, or here.
  CFieldTypeChange made;
  CFieldTypeChange& change = prepared != nullptr && prepared->from == oldType && prepared->to == newType &&
                                     prepared->stamp == m_cellTexts.Stamp()
                                 ? *prepared
                                 : made;
  if (&change == &made) PrepareTypeChange(*this, newType, made, {});
  m_type = newType;
  m_cellTexts = std::move(change.cells);
  m_subTableCells = std::move(change.subTableCells);
  m_editStyle = change.editStyle;
  m_cellAlignment = change.cellAlignment;
  m_valueList = std::move(change.valueList);
  m_formula = std::move(change.formula);
}

void COField::GetCandidateList(CStringArray& out, int row) {
  if (row < 0) return;
  GetCellText(row, 0);  // brings a column formula's result up to date
  // Each candidate once, also against what `out` held before.
  std::unordered_set<std::string> listed;
  for (const CString& text : out) listed.insert(text.str());
  auto add = [&](const CString& text) {
    if (listed.insert(text.str()).second) out.push_back(text);
  };
  switch (m_candidateKind) {
    case 0:
    case 4: out.insert(out.end(), m_valueList.begin(), m_valueList.end()); break;
    case 2: {
      const int at = m_candidateSource.Find('@');
      CODatabase* database = m_table ? m_table->GetDatabase() : nullptr;
      if (at < 0 || !database) return;
      CString tableName = m_candidateSource.Left(at);
      const CString fieldName = m_candidateSource.Mid(at + 1);
      if (fieldName.IsEmpty()) return;
      if (tableName.IsEmpty() && !m_candidateFormula.IsEmpty()) {
        CString named;
        if (EvaluateText(this, row, m_candidateFormula, named)) tableName = named;
      }
      if (!database->HasTable(tableName)) return;
      COTableDef* source = database->FindTableToRead(tableName, true);
      COField* field = source ? source->FindField(fieldName) : nullptr;
      // The list is offered to the user: no column hidden from him, no row barred to him.
      if (!field || !MayReadColumn(source, field)) return;
      const int rows = source->GetRowCount(TRUE);
      CFormulaOperation operation;
      source->UpdateBarredRows();
      for (int r = 0; r < rows; ++r) {
        if (!source->IsRowBarred(r)) add(field->GetCellText(r, 0));
      }
      break;
    }
    case 3: {
      CString list;
      if (m_candidateFormula.IsEmpty() || !EvaluateText(this, row, m_candidateFormula, list)) return;
      const int n = CountListSeparators(list);
      for (int i = 1; i < n; ++i) add(GetListItem(list, i));
      break;
    }
    default: break;
  }
}

COTableDef* COField::GetLookupTable(int row) {
  CODatabase* database = m_table ? m_table->GetDatabase() : nullptr;
  if (!database) return nullptr;
  // A table closed to the current user offers him nothing to pick.
  if (database->HasTable(m_candidateSource)) return database->FindTableToRead(m_candidateSource, true);
  CString named;
  if (m_candidateFormula.IsEmpty() || !EvaluateText(this, row, m_candidateFormula, named)) return nullptr;
  return database->FindTableToRead(named, true);
}

BOOL COField::CanViewContent(const COwnedArray<CUser>* users, const CString& name) const {
  if (IsAdministrator(users, name)) return TRUE;
  if (m_contentViewers1.empty() && m_contentViewers2.empty()) return TRUE;
  for (const CStringArray* list : {&m_contentViewers1, &m_contentViewers2}) {
    for (const CString& viewer : *list) {
      if (viewer.CompareNoCase(name) == 0) return TRUE;
    }
  }
  return FALSE;
}
