/*
 * Builds the default print settings of a grid, and stores, loads and copies them. The archive
 * holds bare values without names, so both branches of Serialize must keep the same members in the
 * same order.
 */
#include "model/grid_print_data.h"

#include "model/app_settings.h"
#include "model/copy_or_null.h"
#include "platform/base/string_table.h"

// VERSIONABLE_SCHEMA lets objects stored under another schema number reach Serialize, which then
// tells them apart, instead of being refused on loading.
IMPLEMENT_SERIAL(CGridPrintData, CObject, VERSIONABLE_SCHEMA | CGridPrintData::kSchema)

namespace {

constexpr UINT kFooterLeftText = 33969;  // "第%P页 共%S页" (page %P of %S)

// A negative height asks for the character height, not the cell height; weight 0 leaves the weight
// to the font mapper.
LOGFONT DefaultFont(LONG height, LONG weight) {
  LOGFONT font;
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfCharSet = DefaultCharset();
  font.SetFaceName(DefaultFontName());
  return font;
}

}  // namespace

CGridPrintData::CGridPrintData()
    : m_footerLeft(LoadResString(kFooterLeftText)),
      m_titleFont(DefaultFont(-16, FW_BOLD)),
      m_subtitleFont(DefaultFont(-14, 0)),
      m_headerFooterFont(DefaultFont(-14, 0)) {}

void CGridPrintData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_paperWidth << m_paperLength << m_paperSize << m_orientation;
    ar << m_headerLeft << m_headerCentre << m_headerRight << m_headerLine;
    ar << m_footerLeft << m_footerCentre << m_footerRight << m_title << m_subtitleLeft << m_subtitleCentre
       << m_subtitleRight << m_footerLine;
    WriteLogFont(ar, m_titleFont);
    WriteLogFont(ar, m_subtitleFont);
    WriteLogFont(ar, m_headerFooterFont);
    ar << m_titleAreaHeight << m_titleGap;
    return;
  }
  ar >> m_paperWidth >> m_paperLength >> m_paperSize >> m_orientation;
  ar >> m_headerLeft >> m_headerCentre >> m_headerRight >> m_headerLine;
  ar >> m_footerLeft >> m_footerCentre >> m_footerRight >> m_title >> m_subtitleLeft >> m_subtitleCentre >>
      m_subtitleRight >> m_footerLine;
  ReadLogFont(ar, m_titleFont);
  ReadLogFont(ar, m_subtitleFont);
  ReadLogFont(ar, m_headerFooterFont);
  ar >> m_titleAreaHeight;
  // An object of schema 2002 ends at the title area height; reading on would consume the next
  // object's bytes. Its gap keeps the value it had, 0.3 when newly constructed.
  if (ar.GetObjectSchema() > 2002) ar >> m_titleGap;
}

void CGridPrintData::CopyFrom(const CGridPrintData* other) {
  if (!other || other == this) return;
  *this = *other;
}

std::unique_ptr<CGridPrintData> CGridPrintData::Clone() const { return NewCopyOrNull<CGridPrintData>(this); }
