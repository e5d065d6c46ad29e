// The archive form of a table. Writing produces schema 12, in this order (integers
// without a width are 32-bit):
//
//    1 fields            object array of COField
//    2 row information   object array of CORowInfo
//    3 summary rows      object array of CCollectRow
//    4 reserved texts    string array
//    5 views             object array of CDatabaseView
//    6 named conditions  string map
//    7 reports           object array of CReporterData
//    8 name, 9 frozen columns, 10 row height (16-bit)
//   11 single input window (object; read from schemas 0 to 6 only, never written)
//   12 print settings (object), 13 description, 14 show description
//   from 2:  15 display mode (16-bit), 16 hide zero, 17 input windows (object array),
//            18 grid lines (16-bit), 19 alternate-row colour, 20 summary-row colour
//   from 3:  21 background colour, 22 group-row colour, 23 header font length (60/0),
//            24 the 60-byte header font when 23 is not 0, 25 font size, 26 group sort,
//            27 total label, 28 subtotal label, 29 grouping fields, 30 date units,
//            31 statistics fields, 32 statistics kinds
//   from 4:  33 group display fields, 34 group display options, 35 five auto-show flags
//   from 5:  36 sort text;  from 6: 37 fill formula, 38 merged sub-table tables
//   from 7:  39 query text, 40 business menu (object);  from 8: 41 user filter
//   from 9:  42 default input window
//   from 10: 43 creator, 44 allowed departments, 45 allowed users, 46 user views (map),
//            47-52 the six barred lists
//   from 11: 53 pause calculation
//   12:      54 the authors of the table's definitions (string map)

#include <memory>

#include "model/menu_item.h"
#include "model/table_def.h"

namespace {

// Puts every field's cells-held flag back to 1 when the table has been written, also
// when writing failed: a flag left at 0 would make the next save drop every cell.
class CellsHeldRestorer {
 public:
  explicit CellsHeldRestorer(COwnedArray<COField>& fields) : m_fields(fields) {}
  CellsHeldRestorer(const CellsHeldRestorer&) = delete;
  CellsHeldRestorer& operator=(const CellsHeldRestorer&) = delete;
  ~CellsHeldRestorer() {
    for (auto& field : m_fields) {
      if (field) field->m_cellsHeld = 1;
    }
  }

 private:
  COwnedArray<COField>& m_fields;
};

}  // namespace

void COTableDef::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteTo(ar);
  } else {
    ReadFrom(ar);
  }
}

void COTableDef::WriteTo(CArchive& ar) {
  CellsHeldRestorer restorer(m_fields);
  if (!m_writeCells) {
    for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it) {
      if (*it) (*it)->m_cellsHeld = 0;
    }
    m_writeCells = 1;
  }
  WriteObArray(ar, m_fields);
  WriteObArray(ar, m_rowInfos);
  WriteObArray(ar, m_summaryRows);
  WriteStringArray(ar, m_reservedTexts);
  WriteObArray(ar, m_views);
  m_namedConditions.Serialize(ar);
  WriteObArray(ar, m_reports);
  ar << m_name << m_frozenColumns << m_rowHeight;
  ar.WriteObject(m_printData.get());
  ar << m_description << m_showDescription;
  ar << m_displayMode << m_hideZero;
  WriteObArray(ar, m_inputWindows);
  ar << m_gridLines << m_alternateRowColour << m_summaryRowColour;
  ar << m_backgroundColour << m_groupRowColour;
  if (m_headerFont) {
    ar << kHeaderFontBytes;
    WriteLogFont(ar, *m_headerFont);
  } else {
    ar << 0;
  }
  ar << m_fontSize << m_groupSort << m_totalLabel << m_subtotalLabel;
  WriteStringArray(ar, m_groupFields);
  WriteIntArray(ar, m_dateUnits);
  WriteStringArray(ar, m_statFields);
  WriteStringArray(ar, m_statKinds);
  WriteStringArray(ar, m_groupDisplayFields);
  WriteIntArray(ar, m_groupDisplayOptions);
  ar << m_autoShowSubTable << m_autoShowRecord << m_autoShowPicture << m_autoShowMemo
     << m_autoShowInputWindow;
  ar << m_sortText << m_fillFormula;
  WriteStringArray(ar, m_mergedSubTables);
  ar << m_queryText;
  ar.WriteObject(m_businessMenu.get());
  ar << m_userFilter << m_defaultInputWindow << m_creator;
  WriteStringArray(ar, m_allowedDepartments);
  WriteStringArray(ar, m_allowedUsers);
  m_userViews.Serialize(ar);
  WriteStringArray(ar, m_barredViewUsers);
  WriteStringArray(ar, m_barredModifyUsers);
  WriteStringArray(ar, m_barredModifyDepartments);
  WriteStringArray(ar, m_barredDeleteUsers);
  WriteStringArray(ar, m_barredDeleteDepartments);
  WriteStringArray(ar, m_barredDesignUsers);
  ar << m_pauseCalculation;
  m_definitionAuthors.Serialize(ar);
}

void COTableDef::ReadFrom(CArchive& ar) {
  ReadObArray(ar, m_fields);
  ReadObArray(ar, m_rowInfos);
  ForgetBarredRows();
  ReadObArray(ar, m_summaryRows);
  ReadStringArray(ar, m_reservedTexts);
  ReadObArray(ar, m_views);
  m_namedConditions.Serialize(ar);
  ReadObArray(ar, m_reports);
  const UINT schema = ar.GetObjectSchema();
  ar >> m_name >> m_frozenColumns >> m_rowHeight;
  std::unique_ptr<CWndDesignDataBase> singleWindow;
  if (schema <= 6) singleWindow = ar.ReadObjectAs<CWndDesignDataBase>();
  m_printData.reset();
  m_printData = ar.ReadObjectAs<CGridPrintData>();
  ar >> m_description >> m_showDescription;
  if (schema >= 2) {
    ar >> m_displayMode >> m_hideZero;
    ReadObArray(ar, m_inputWindows);
    ar >> m_gridLines >> m_alternateRowColour >> m_summaryRowColour;
  }
  if (schema >= 3) {
    ar >> m_backgroundColour >> m_groupRowColour;
    int fontBytes = 0;
    ar >> fontBytes;
    if (fontBytes != 0) {
      if (!m_headerFont) m_headerFont = std::make_unique<LOGFONT>();
      ReadLogFont(ar, *m_headerFont);
    }
    ar >> m_fontSize >> m_groupSort >> m_totalLabel >> m_subtotalLabel;
    ReadStringArray(ar, m_groupFields);
    ReadIntArray(ar, m_dateUnits);
    ReadStringArray(ar, m_statFields);
    ReadStringArray(ar, m_statKinds);
  }
  if (schema >= 4) {
    ReadStringArray(ar, m_groupDisplayFields);
    ReadIntArray(ar, m_groupDisplayOptions);
    ar >> m_autoShowSubTable >> m_autoShowRecord >> m_autoShowPicture >> m_autoShowMemo >>
        m_autoShowInputWindow;
  }
  if (schema >= 5) ar >> m_sortText;
  if (schema >= 6) {
    ar >> m_fillFormula;
    ReadStringArray(ar, m_mergedSubTables);
  }
  if (schema >= 7) {
    ar >> m_queryText;
    m_businessMenu = ar.ReadObjectAs<COMenuItem>();
  }
  if (schema >= 8) ar >> m_userFilter;
  if (schema >= 9) ar >> m_defaultInputWindow;
  if (schema >= 10) {
    ar >> m_creator;
    ReadStringArray(ar, m_allowedDepartments);
    ReadStringArray(ar, m_allowedUsers);
    m_userViews.Serialize(ar);
    ReadStringArray(ar, m_barredViewUsers);
    ReadStringArray(ar, m_barredModifyUsers);
    ReadStringArray(ar, m_barredModifyDepartments);
    ReadStringArray(ar, m_barredDeleteUsers);
    ReadStringArray(ar, m_barredDeleteDepartments);
    ReadStringArray(ar, m_barredDesignUsers);
  }
  if (schema >= 11) ar >> m_pauseCalculation;
  // An older table's definitions are the administrator's.
  m_definitionAuthors.RemoveAll();
  if (schema >= 12) m_definitionAuthors.Serialize(ar);

  // The single window of old archives comes first; schemas 0 and 1 had no list.
  CWndDesignDataBase* oldWindow = singleWindow.get();
  if (singleWindow) {
    if (schema >= 2) {
      m_inputWindows.insert(m_inputWindows.begin(), std::move(singleWindow));
    } else {
      m_inputWindows.clear();
      m_inputWindows.push_back(std::move(singleWindow));
    }
  }
  if (schema <= 2) {
    // Older tables stored one row height for all rows and had no font size.
    m_fontSize = 90;
    for (auto& row : m_rowInfos) {
      if (std::as_const(row)->m_height != m_rowHeight) row->m_height = m_rowHeight;
    }
    m_rowHeight = kDefaultRowHeight;
  }
  for (auto& field : m_fields) field->SetTableDef(this);
  if (oldWindow) oldWindow->SetTable(this);
}
