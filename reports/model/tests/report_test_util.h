#pragma once
// Helpers of the report model tests: archive bytes in memory and a canvas that records
// what the objects ask of it.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/tests/golden.h"
#include "platform/base/tests/object_bytes.h"
#include "reports/model/report_canvas.h"

inline std::vector<BYTE> ReportGolden(const std::string& name) {
  return LoadGoldenFile(std::string(TV_SOURCE_DIR) + "/reports/model/tests/golden/" + name);
}

class CRecordingCanvas : public CReportCanvas {
 public:
  CPoint GetScrollPosition() const override { return m_scroll; }
  bool IsSelected(const CReportObj* object) const override { return object == m_selected; }
  void InvalidateRect(const CRect& r) override { m_invalidated.push_back(r); }
  void InvalidateAll() override { ++m_repaints; }
  bool IsShiftDown() const override { return m_shift; }

  CPoint m_scroll;
  const CReportObj* m_selected = nullptr;
  bool m_shift = false;
  std::vector<CRect> m_invalidated;
  int m_repaints = 0;
};
