#pragma once
// CDataSummaryPage (page 221, "摘要信息"): the database's nine summary texts in the
// "数据库属性" sheet. The hyperlink base has a hidden edit: it is kept and written back
// although the user cannot see it.

#include "platform/ui/property_sheet.h"

class CODatabase;

class CDataSummaryPage : public CPropertyPage {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 221;
  static constexpr int kTexts = 9;
  // The edits of the texts, in the order the database keeps them: author, keywords,
  // manager, comments, category, subject, title, company, hyperlink base.
  static constexpr UINT kEdits[kTexts] = {1019, 1024, 1021, 1025, 1023, 1622, 1621, 1022, 1026};

  CDataSummaryPage();

  // The texts in the database's order (author first).
  CString m_texts[kTexts];

  // Copies the database's summary texts in, or the page's texts back.
  void ReadFrom(const CODatabase& database);
  void WriteTo(CODatabase& database) const;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
