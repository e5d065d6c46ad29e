#pragma once
// CReporterData: one report, its page settings and its bands in ascending type order
// (at most one band per type). A report owns its bands, a band its objects.
//
// Archive form (schema 2004): the bands as an object array; name; left, top, right and
// bottom margin; paper code; paper width and height; orientation (WORD); column count
// and spacing; background picture (read only from schema 2003 on); the author of its
// expressions (from 2004).

#include <memory>

#include "model/design_links.h"
#include "platform/base/collections.h"
#include "reports/model/report_rgn.h"

class CODatabase;

class CReporterData : public CReporterDataBase {
  DECLARE_SERIAL(CReporterData)
 public:
  static constexpr int kPaperA4 = 9;
  static constexpr int kPaperUser = 256;
  static constexpr int kPortrait = 1;
  static constexpr int kLandscape = 2;

  CReporterData() = default;
  CReporterData(const CReporterData&) = delete;
  CReporterData& operator=(const CReporterData&) = delete;
  ~CReporterData() override;

  void Serialize(CArchive& ar) override;
  std::unique_ptr<CReporterDataBase> CloneReport() const override { return Clone(); }
  // The boxes and table cells that print a renamed field of `table` ("[name]", or a
  // formula) take its new name (report_field_rename.cpp).
  BOOL RenameFields(const FieldRenames& renames, const COTableDef* table) override;
  // The background picture and the texts of the boxes and table cells that print as they
  // stand (neither a formula nor a bracketed field), which print a picture of that name
  // (report_field_rename.cpp).
  void AddNamedFiles(std::vector<CString>& names) const override;

  // A new report with this report's fields and clones of its bands; owned by the caller.
  virtual std::unique_ptr<CReporterData> Clone() const;
  // Replaces the bands with clones of the source's and copies name, margins, paper,
  // orientation, columns and background picture.
  // Takes what a designer edited into `edited` (CopyFrom), keeping who stored the
  // expressions (model/definitions.h): a member who changed anything is their author;
  // an unchanged report keeps its author, and so does one the administrator changed.
  void TakeEdited(const CReporterData& edited, const CODatabase* database);
  virtual void CopyFrom(const CReporterData& source);

  // Appends the bands 0, 1, 2, 4, 6, 7 and 8, each 120 units high and as wide as the
  // printable width, lays them out and empties the background picture. For a new,
  // empty report.
  void CreateDefaultBands();
  // Inserts a new band of the type before the first band of a larger type; ignored
  // for a type outside 0 to 8 or one the report has. Lays the bands out.
  void AddBand(int type);
  // Deletes the first band of the type with its objects; ignored outside 0 to 8. Lays
  // the bands out.
  void RemoveBand(int type);
  // The first band of the type; nullptr outside 0 to 8 or when there is none.
  CReportRgn* FindBand(int type) const;
  // The band at `index`, nullptr out of range; owned by the report.
  CReportRgn* GetBand(int index) const;
  int GetBandCount() const { return static_cast<int>(m_bands.size()); }
  int IndexOfBand(const CReportRgn* band) const;  // -1 when absent
  const COwnedArray<CReportRgn>& GetBands() const { return m_bands; }
  // The sum of the band heights.
  int GetTotalHeight() const;
  // Stacks the bands from y = 0 in list order, each keeping its height, and sets their
  // widths: the printable width plus the label strip; column head, detail and column
  // tail are one column wide when the report has several columns.
  void LayoutBands();
  // The paper width less the left and right margins.
  int GetPrintableWidth() const;

  int m_leftMargin = 50;
  int m_topMargin = 50;
  int m_rightMargin = 50;
  int m_bottomMargin = 50;
  int m_paperCode = kPaperA4;
  int m_paperWidth = 2100;
  int m_paperHeight = 2970;
  int m_orientation = kPortrait;
  int m_columnCount = 1;
  int m_columnSpacing = 30;
  CString m_backgroundPicture;

 private:
  COwnedArray<CReportRgn> m_bands;
};
