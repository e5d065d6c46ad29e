// The archive form of a field. Writing always produces schema 11:
//
//   name, type (16-bit), hidden, formula, column width, flags, default data,
//   required (16-bit), edit style (16-bit), date style (16-bit), show in record grid,
//   candidate source, number format (object), spare text, validation formula, picture
//   display, [type 27: sub-table cells (object array)], value list, cell texts,
//   refresh formulas, sub-table template (object), lock after input, custom sort order,
//   header alignment, cell alignment, font length (60 or 0) [+ 60-byte font], text
//   colour, conditional formats (object array), multi-line, match input, text size,
//   candidate formula, candidate kind, content viewers 1 and 2, spare text 2, field id,
//   duplicates allowed, the authors of its definitions (string map, from schema 11).
//
// Integers without a width are 32-bit. Older schemas stop earlier; schemas 0 to 2 begin
// with the legacy cells of every row and the value list.

#include "model/display_format.h"
#include "model/field.h"
#include "model/table_def.h"

namespace {

void WriteFont(CArchive& ar, const std::unique_ptr<LOGFONT>& font) {
  if (font) {
    ar << static_cast<int>(sizeof(LOGFONT));
    WriteLogFont(ar, *font);
  } else {
    ar << 0;
  }
}

void ReadFont(CArchive& ar, std::unique_ptr<LOGFONT>& font) {
  int length = 0;
  ar >> length;
  if (length == 0) return;
  // Writers store 0 or 60; any other length would misplace everything after it.
  if (length != static_cast<int>(sizeof(LOGFONT))) {
    throw CArchiveException(CArchiveException::genericException, ar.m_strFileName,
                            "field font of a wrong length");
  }
  if (!font) font = std::make_unique<LOGFONT>();
  ReadLogFont(ar, *font);
}

}  // namespace

void COField::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteTo(ar);
  } else {
    ReadFrom(ar);
  }
}

void COField::WriteTo(CArchive& ar) {
  ar << m_name << m_type << m_hidden << m_formula << m_columnWidth << m_flags << m_defaultData << m_required
     << m_editStyle << m_dateStyle << m_showInRecordGrid << m_candidateSource;
  ar.WriteObject(m_numberFormat.get());
  ar << m_spareText << m_validationFormula << m_pictureDisplay;
  const bool withCells = m_cellsHeld != 0;
  if (m_type == kFieldSubTable) {
    if (withCells) {
      WriteObArray(ar, m_subTableCells);
    } else {
      ar.WriteCount(0);
    }
  }
  WriteStringArray(ar, m_valueList);
  if (withCells) {
    WriteStringArray(ar, m_cellTexts);
  } else {
    ar.WriteCount(0);
  }
  m_cellsHeld = 1;
  WriteStringArray(ar, m_refreshFormulas);
  ar.WriteObject(m_subTableTemplate.get());
  ar << m_lockAfterInput;
  WriteStringArray(ar, m_customSortOrder);
  ar << m_headerAlignment << m_cellAlignment;
  WriteFont(ar, m_font);
  ar << m_textColour;
  WriteObArray(ar, m_conditionFormats);
  ar << m_multiLine << m_matchInput << m_textSize << m_candidateFormula << m_candidateKind;
  WriteStringArray(ar, m_contentViewers1);
  WriteStringArray(ar, m_contentViewers2);
  ar << m_spareText2 << m_fieldId << m_duplicatesAllowed;
  m_authors.Serialize(ar);
}

void COField::ReadFrom(CArchive& ar) {
  const UINT schema = ar.GetObjectSchema();
  COwnedArray<COCell> legacyCells;
  if (schema <= 2) {
    ReadObArray(ar, legacyCells, NullElements::keep);
    ReadStringArray(ar, m_valueList);
  }
  ar >> m_name >> m_type >> m_hidden >> m_formula >> m_columnWidth >> m_flags >> m_defaultData >>
      m_required >> m_editStyle >> m_dateStyle >> m_showInRecordGrid >> m_candidateSource;
  m_numberFormat = ar.ReadObjectAs<CCell_Attrib>();
  ar >> m_spareText >> m_validationFormula >> m_pictureDisplay;
  if (schema >= 3) {
    if (m_type == kFieldSubTable) ReadObArray(ar, m_subTableCells, NullElements::keep);
    ReadStringArray(ar, m_valueList);
    ReadStringArray(ar, m_cellTexts);
  }
  if (schema >= 2) {
    ReadStringArray(ar, m_refreshFormulas);
    m_subTableTemplate = ReadTableDef(ar);
    ar >> m_lockAfterInput;
    ReadStringArray(ar, m_customSortOrder);
  }
  if (schema >= 4) {
    ar >> m_headerAlignment >> m_cellAlignment;
    ReadFont(ar, m_font);
    ar >> m_textColour;
    ReadObArray(ar, m_conditionFormats);
    ar >> m_multiLine;
  }
  if (schema >= 5) ar >> m_matchInput;
  if (schema >= 6) ar >> m_textSize;
  if (schema >= 7) {
    ar >> m_candidateFormula >> m_candidateKind;
  } else if (m_editStyle == 8) {
    m_candidateKind = 1;
  } else if (!m_candidateSource.IsEmpty()) {
    if (m_candidateSource.Find('@') >= 0) m_candidateKind = 2;
  } else if (!m_valueList.empty()) {
    m_candidateKind = 4;
  }
  if (schema >= 8) {
    ReadStringArray(ar, m_contentViewers1);
    ReadStringArray(ar, m_contentViewers2);
    ar >> m_spareText2;
  }
  if (schema >= 9) ar >> m_fieldId;
  if (schema >= 10) ar >> m_duplicatesAllowed;
  // An older field's definitions are the administrator's.
  m_authors.RemoveAll();
  if (schema >= 11) m_authors.Serialize(ar);

  if (schema <= 2) {
    // Old archives kept every cell as a value object; the field keeps texts now. A
    // sub-table field keeps its cells, which hold the row's sub-table.
    std::vector<CString> texts;
    texts.reserve(legacyCells.size());
    for (const auto& cell : legacyCells) texts.push_back(cell ? cell->GetText() : CString());
    m_cellTexts = std::move(texts);
    if (m_type == kFieldSubTable) m_subTableCells = std::move(legacyCells);
  }
  if (schema <= 3) {
    if (m_type == kFieldDouble) m_cellAlignment = 2;
    if (m_type == kFieldLogical) m_cellAlignment = 1;
  }
  // One sub-table cell per row, whatever the archive held: a missing or extra cell would
  // put every later row's sub-table beside another row.
  if (m_type == kFieldSubTable) {
    m_subTableCells.resize(m_cellTexts.size());
    for (auto& cell : m_subTableCells) {
      if (!cell) cell = std::make_unique<COCell>();
    }
  } else {
    m_subTableCells.clear();
  }
}
