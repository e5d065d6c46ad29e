/*
 * Holds a report's page settings and its bands, and stores, copies and lays them out. The bands
 * stay in ascending type order because CreateDefaultBands appends them that way and AddBand
 * inserts by type; LayoutBands then stacks them in that order. Margins, paper size and columns are
 * plain public fields, so after changing them the bands keep their old edges until LayoutBands
 * runs again. Loading and copying do not call it either and take the edges as they come.
 */
#include "reports/model/reporter_data.h"

#include <algorithm>

#include "model/definitions.h"

IMPLEMENT_SERIAL(CReporterData, CReporterDataBase, 2004 | VERSIONABLE_SCHEMA)

CReporterData::~CReporterData() {
  while (!m_bands.empty()) m_bands.pop_back();
}

void CReporterData::Serialize(CArchive& ar) {
  // The name and the author are inherited fields but are written here among the report's own. Both
  // branches must keep the same order, and a new field needs a higher schema number and a check on
  // reading, as the picture and the author have.
  if (ar.IsStoring()) {
    WriteObArray(ar, m_bands);
    ar << m_name << m_leftMargin << m_topMargin << m_rightMargin << m_bottomMargin;
    ar << m_paperCode << m_paperWidth << m_paperHeight << static_cast<WORD>(m_orientation);
    ar << m_columnCount << m_columnSpacing << m_backgroundPicture << m_author;
    return;
  }
  UINT schema = ar.GetObjectSchema();
  ReadObArray(ar, m_bands);
  ar >> m_name >> m_leftMargin >> m_topMargin >> m_rightMargin >> m_bottomMargin;
  WORD orientation;
  ar >> m_paperCode >> m_paperWidth >> m_paperHeight >> orientation;
  m_orientation = orientation;
  ar >> m_columnCount >> m_columnSpacing;
  if (schema > 2002) {
    ar >> m_backgroundPicture;
  } else {
    m_backgroundPicture.Empty();
  }
  // An older report's expressions are the administrator's.
  m_author.Empty();
  if (schema > 2003) ar >> m_author;
}

std::unique_ptr<CReporterData> CReporterData::Clone() const {
  auto copy = std::make_unique<CReporterData>();
  copy->CopyFrom(*this);
  return copy;
}

void CReporterData::CopyFrom(const CReporterData& source) {
  if (&source == this) return;
  while (!m_bands.empty()) m_bands.pop_back();
  for (const auto& band : source.m_bands) {
    std::unique_ptr<CReportObj> copy = band->Clone();
    // Clone returns the base type; the cast relies on the clone of a band being a band again. The
    // release passes ownership straight to the new array element.
    if (copy) m_bands.emplace_back(static_cast<CReportRgn*>(copy.release()));
  }
  m_name = source.m_name;
  m_leftMargin = source.m_leftMargin;
  m_topMargin = source.m_topMargin;
  m_rightMargin = source.m_rightMargin;
  m_bottomMargin = source.m_bottomMargin;
  m_paperCode = source.m_paperCode;
  m_paperWidth = source.m_paperWidth;
  m_paperHeight = source.m_paperHeight;
  m_orientation = source.m_orientation;
  m_columnCount = source.m_columnCount;
  m_columnSpacing = source.m_columnSpacing;
  m_backgroundPicture = source.m_backgroundPicture;
  m_author = source.m_author;
}

void CReporterData::TakeEdited(const CReporterData& edited, const CODatabase* database) {
  // The author is settled before CopyFrom, because the decision compares the old report with the
  // edited one and CopyFrom overwrites both the old contents and m_author. The assignment
  // afterwards replaces the author copied from the edited report.
  const CString author = AuthorOfSavedDesign(database, *this, edited, m_author);
  CopyFrom(edited);
  m_author = author;
}

int CReporterData::GetPrintableWidth() const {
  return SaturateInt(static_cast<LONGLONG>(m_paperWidth) - m_leftMargin - m_rightMargin);
}

void CReporterData::CreateDefaultBands() {
  int width = GetPrintableWidth();
  // The column header and column footer are left out; AddBand can insert them later. The types
  // must be listed in ascending order, since AddBand's search depends on it.
  for (int type : {kBandPageHeader, kBandReportHeader, kBandPageHead, kBandDetail, kBandPageTail,
                   kBandReportFooter, kBandPageFooter}) {
    m_bands.push_back(std::make_unique<CReportRgn>(type, CRect(0, 0, width, kReportBandHeight)));
  }
  LayoutBands();
  m_backgroundPicture.Empty();
}

void CReporterData::AddBand(int type) {
  if (!IsValidBandType(type) || FindBand(type)) return;
  // With bands 0, 1, 2 and 4, a new type 3 goes in before 4. If no type is larger, the search
  // returns the end and the band is appended.
  auto pos = std::find_if(m_bands.begin(), m_bands.end(), [&](const auto& b) { return b->GetType() > type; });
  // The width of 2000 is provisional, as LayoutBands sets the right edge anew; only the height
  // lasts.
  m_bands.insert(pos, std::make_unique<CReportRgn>(type, CRect(0, 0, 2000, kReportBandHeight)));
  LayoutBands();
}

void CReporterData::RemoveBand(int type) {
  if (!IsValidBandType(type)) return;
  auto pos =
      std::find_if(m_bands.begin(), m_bands.end(), [&](const auto& b) { return b->GetType() == type; });
  if (pos != m_bands.end()) m_bands.erase(pos);
  LayoutBands();
}

CReportRgn* CReporterData::FindBand(int type) const {
  if (!IsValidBandType(type)) return nullptr;
  for (const auto& b : m_bands) {
    if (b->GetType() == type) return b.get();
  }
  return nullptr;
}

CReportRgn* CReporterData::GetBand(int index) const {
  if (index < 0 || index >= GetBandCount()) return nullptr;
  return m_bands[static_cast<std::size_t>(index)].get();
}

int CReporterData::IndexOfBand(const CReportRgn* band) const {
  for (std::size_t i = 0; i < m_bands.size(); ++i) {
    if (m_bands[i].get() == band) return static_cast<int>(i);
  }
  return -1;
}

int CReporterData::GetTotalHeight() const {
  LONGLONG total = 0;
  // Summed in 64 bits and clamped once at the end, so extreme stored edges cannot overflow on the
  // way.
  for (const auto& b : m_bands) total += static_cast<LONGLONG>(b->GetBottom()) - b->GetTop();
  return SaturateInt(total);
}

void CReporterData::LayoutBands() {
  LONGLONG width = GetPrintableWidth();
  LONGLONG y = 0;
  for (auto& band : m_bands) {
    // The height is taken from the old edges before SetLayout replaces them.
    LONGLONG height = static_cast<LONGLONG>(band->GetBottom()) - band->GetTop();
    int type = band->GetType();
    // Requiring more than one column also keeps a count of 0 out of the division. At a width of
    // 2000 with 2 columns and a spacing of 30, a detail band spans 2000 / 2 - 15 = 985 and, from a
    // left of 0, ends at 150 + 985 = 1135; a full-width band ends at 2150.
    bool oneColumn =
        m_columnCount > 1 && (type == kBandColumnHeader || type == kBandDetail || type == kBandColumnFooter);
    // Integer divisions truncate toward zero, as the page layout expects.
    LONGLONG span = oneColumn ? width / m_columnCount - m_columnSpacing / 2 : width;
    band->SetLayout(SaturateInt(y), SaturateInt(y + height),
                    SaturateInt(static_cast<LONGLONG>(band->GetLeft()) + kReportLabelWidth + span));
    y += height;
  }
}
