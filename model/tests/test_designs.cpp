#include "model/tests/test_designs.h"

// VERSIONABLE_SCHEMA leaves schema differences to Serialize, which reads the same fields for each
// schema.
IMPLEMENT_SERIAL(CTestWndDesign, CWndDesignDataBase, VERSIONABLE_SCHEMA | 2005)
IMPLEMENT_SERIAL(CTestReport, CReporterDataBase, VERSIONABLE_SCHEMA | 2003)

void CTestWndDesign::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_name << m_size;
  } else {
    ar >> m_name >> m_size;
  }
}

std::unique_ptr<CWndDesignDataBase> CTestWndDesign::CloneDesign() const {
  auto copy = std::make_unique<CTestWndDesign>();
  copy->m_name = m_name;
  copy->m_size = m_size;
  return copy;
}

void CTestReport::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_name;
  } else {
    ar >> m_name;
  }
}

std::unique_ptr<CReporterDataBase> CTestReport::CloneReport() const {
  auto copy = std::make_unique<CTestReport>();
  copy->m_name = m_name;
  return copy;
}
