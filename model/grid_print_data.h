#pragma once
// How a table's grid is printed: paper, orientation, title, subtitles, header and footer
// texts with their divider lines, three fonts and the title area. Each table owns one.
// In the texts the grid printer replaces %P (page), %S (pages), %D (date), %T (time)
// and %N (table name).

#include <memory>

#include "platform/base/archive.h"
#include "platform/base/cstring.h"
#include "platform/base/logfont.h"
#include "platform/base/object.h"

class CGridPrintData : public CObject {
  DECLARE_SERIAL(CGridPrintData)
 public:
  static constexpr UINT kSchema = 2003;

  // A4 portrait, footer "page %P of %S" at the left and the date at the right, the table
  // name as title, fonts in the program's default face and character set.
  CGridPrintData();

  // Archive form (schema 2003): paper width and length, paper size (16-bit),
  // orientation, three header texts, header line, footer texts, title and subtitles,
  // footer line, the three 60-byte fonts, title area height, and (schema 2003 only) the
  // title gap as a float.
  void Serialize(CArchive& ar) override;

  // Takes every member of `other`; nothing for nullptr.
  void CopyFrom(const CGridPrintData* other);
  // A new object made by CopyFrom, owned by the caller; nullptr when memory runs out.
  std::unique_ptr<CGridPrintData> Clone() const;

  LONG m_paperWidth = 2100;   // tenths of a millimetre
  LONG m_paperLength = 2970;  // tenths of a millimetre
  short m_paperSize = 9;      // A4
  LONG m_orientation = 1;     // 1 portrait, 2 landscape
  CString m_headerLeft;
  CString m_headerCentre;
  CString m_headerRight;
  LONG m_headerLine = 0;
  CString m_footerLeft;  // string 33969
  CString m_footerCentre;
  CString m_footerRight = "%D";
  CString m_title = "%N";
  CString m_subtitleLeft;
  CString m_subtitleCentre;
  CString m_subtitleRight;
  LONG m_footerLine = 1;
  LOGFONT m_titleFont;
  LOGFONT m_subtitleFont;
  LOGFONT m_headerFooterFont;
  LONG m_titleAreaHeight = 5;  // characters
  float m_titleGap = 0.3f;     // characters
};
