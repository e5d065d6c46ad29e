#pragma once
// Stand-ins for the designs a table owns (business windows and reports live in higher
// libraries): each stores its name and one number.

#include <memory>

#include "model/design_links.h"
#include "platform/base/archive.h"

class CTestWndDesign : public CWndDesignDataBase {
  DECLARE_SERIAL(CTestWndDesign)
 public:
  CTestWndDesign() = default;
  CTestWndDesign(const char* name, int size) : m_size(size) { m_name = name; }
  void Serialize(CArchive& ar) override;
  std::unique_ptr<CWndDesignDataBase> CloneDesign() const override;
  int m_size = 300;
};

class CTestReport : public CReporterDataBase {
  DECLARE_SERIAL(CTestReport)
 public:
  CTestReport() = default;
  explicit CTestReport(const char* name) { m_name = name; }
  void Serialize(CArchive& ar) override;
  std::unique_ptr<CReporterDataBase> CloneReport() const override;
};
