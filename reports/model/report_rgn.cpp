/*
 * Keeps the objects of one band: it owns them, stores and clones them, and finds, reorders or
 * hands them out. The order of m_objects is the drawing order, so hit-testing walks it backwards
 * and moving an object changes what covers what. Each way of putting a child into the band also
 * sets its parent pointer, and RemoveObject clears it.
 */
#include "reports/model/report_rgn.h"

#include <algorithm>

#include "platform/base/string_table.h"

IMPLEMENT_SERIAL(CReportRgn, CReportObj, 2002 | VERSIONABLE_SCHEMA)

namespace {
// String-table ids of the band names, by type.
constexpr UINT kBandNameIds[kBandTypeCount] = {33952, 33953, 33954, 33959, 33955, 33960, 33956, 33957, 33958};
}  // namespace

CReportRgn::~CReportRgn() {
  while (!m_objects.empty()) m_objects.pop_back();  // last first
}

void CReportRgn::Serialize(CArchive& ar) {
  SerializeBase(ar);
  if (ar.IsStoring()) {
    WriteObArray(ar, m_objects);
    ar << m_type;
    return;
  }
  ReadObArray(ar, m_objects);
  ar >> m_type;
  // The array is filled without AddObject, so the parent pointers are set here.
  for (auto& child : m_objects) child->SetParent(this);
}

void CReportRgn::CopyFrom(const CReportObj& source) {
  // Copying a band onto itself would delete the children below before they could be cloned.
  if (&source == this) return;
  CReportObj::CopyFrom(source);
  const CReportRgn* s = DynamicDowncast<CReportRgn>(&source);
  if (!s) return;
  m_type = s->m_type;
  while (!m_objects.empty()) m_objects.pop_back();
  for (const auto& child : s->m_objects) {
    std::unique_ptr<CReportObj> copy = child->Clone();
    if (copy) AddObject(std::move(copy));
  }
}

void CReportRgn::SetRecord(int record) {
  CReportObj::SetRecord(record);
  for (auto& child : m_objects) child->SetRecord(record);
}

CString CReportRgn::GetName() const {
  // The type may come from an archive unchecked, and an invalid one would index past the table.
  if (!IsValidBandType(m_type)) return CString();
  return LoadResString(kBandNameIds[m_type]);
}

CReportObj* CReportRgn::GetObject(int index) const {
  if (index < 0 || index >= GetObjectCount()) return nullptr;
  return m_objects[static_cast<std::size_t>(index)].get();
}

CReportObj* CReportRgn::AddObject(std::unique_ptr<CReportObj> object) {
  if (!object) return nullptr;
  object->SetParent(this);
  m_objects.push_back(std::move(object));
  return m_objects.back().get();
}

std::unique_ptr<CReportObj> CReportRgn::RemoveObject(const CReportObj* object) {
  auto it =
      std::find_if(m_objects.begin(), m_objects.end(), [&](const auto& p) { return p.get() == object; });
  if (it == m_objects.end()) return nullptr;
  // Ownership moves out before the erase, which would otherwise delete the object.
  std::unique_ptr<CReportObj> taken = std::move(*it);
  m_objects.erase(it);
  taken->SetParent(nullptr);
  return taken;
}

bool CReportRgn::IsFirstObject(const CReportObj* object) const {
  return object && !m_objects.empty() && m_objects.front().get() == object;
}

bool CReportRgn::IsLastObject(const CReportObj* object) const {
  return object && !m_objects.empty() && m_objects.back().get() == object;
}

CReportObj* CReportRgn::ObjectFromPoint(const CReportCanvas& canvas, const CPoint& point) const {
  CRect square(point.x, point.y, SaturateInt(static_cast<LONGLONG>(point.x) + 1),
               SaturateInt(static_cast<LONGLONG>(point.y) + 1));
  for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
    if ((*it)->Intersects(canvas, square)) return it->get();
  }
  return nullptr;
}

int CReportRgn::GetContentBottom() const {
  int bottom = 0;
  // Tells the first child apart from the starting 0, so that a band whose children all lie above
  // its top gives a negative result: lowest points of -20 and -5 give -5, not 0.
  bool any = false;
  for (const auto& child : m_objects) {
    // A line drawn upwards has its lowest point in `top`.
    int lowest = std::max(child->GetTop(), child->GetBottom());
    bottom = any ? std::max(bottom, lowest) : lowest;
    any = true;
  }
  return bottom;
}

int CReportRgn::IndexOfObject(const CReportObj* object) const {
  for (std::size_t i = 0; i < m_objects.size(); ++i) {
    if (m_objects[i].get() == object) return static_cast<int>(i);
  }
  return -1;
}

void CReportRgn::MoveObjectTo(const CReportObj* object, int index) {
  int from = IndexOfObject(object);
  if (from < 0) return;
  // The index means the place after the object has been taken out: moving A to 2 in A B C D leaves
  // B C D and then gives B C A D. The upper limit of count - 1 is thus the end of the shortened
  // list, and finding the object first ensures that the list is not empty.
  index = std::clamp(index, 0, GetObjectCount() - 1);
  std::unique_ptr<CReportObj> taken = std::move(m_objects[static_cast<std::size_t>(from)]);
  m_objects.erase(m_objects.begin() + from);
  m_objects.insert(m_objects.begin() + index, std::move(taken));
}
