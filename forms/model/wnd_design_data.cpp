/*
 * Keeps a window design's objects and stored fields: loading, saving, copying, looking up and
 * reordering them. The design owns its objects through m_objects; loading and copying both go
 * through AddObject, which sets the owner, while ReorderObjects only moves pointers within the
 * same design. An object's index also gives its control id, so a change in the array's order or
 * length changes which object RouteCmdMsg finds for an id.
 */
#include "forms/model/wnd_design_data.h"

#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_runtime.h"
#include "model/table_def.h"
#include "platform/base/archive.h"
#include "platform/base/string_table.h"

IMPLEMENT_SERIAL(CWndDesignData, CWndDesignDataBase, VERSIONABLE_SCHEMA | 2006)

namespace {
constexpr UINT kIdsInputWindowName = 33842;
}  // namespace

CWndDesignData::CWndDesignData() { m_name = LoadResString(kIdsInputWindowName); }

CWndDesignData::~CWndDesignData() {
  // Whatever deletes the design (its table or database going, the window deleted), a
  // window still running it lets go first. Copies (a background save's, on its own
  // thread) never ran and tell no one.
  if (m_ran) TellDesignGoing(this);
  DeleteAllObjects();
}

void CWndDesignData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteObArray(ar, m_objects);
    ar << m_width << m_height << m_name << m_kind << m_picture << m_pictureMode << m_author;
    return;
  }
  const UINT schema = ar.GetObjectSchema();
  // The objects are read aside, so a throw while loading leaves the present ones in place; the
  // size and name may already be overwritten by then.
  COwnedArray<CWndObj> objects;
  ReadObArray(ar, objects);
  ar >> m_width >> m_height >> m_name;
  // The window's size centres objects: kept within what its objects' coordinates are.
  m_width = BoundCoordinate(m_width);
  m_height = BoundCoordinate(m_height);
  if (schema >= 2003) ar >> m_kind;
  if (schema >= 2004) ar >> m_picture;
  if (schema >= 2005) ar >> m_pictureMode;
  // An older window's formulas are the administrator's.
  m_author.Empty();
  if (schema >= 2006) ar >> m_author;
  DeleteAllObjects();
  // AddObject skips a null entry, so the objects after it move up one index.
  for (auto& obj : objects) AddObject(std::move(obj));
}

std::unique_ptr<CWndDesignData> CWndDesignData::Clone() const {
  auto copy = std::make_unique<CWndDesignData>();
  copy->CopyFrom(this);
  return copy;
}

void CWndDesignData::CopyFrom(const CWndDesignData* src) {
  // Copying a design onto itself would append to m_objects while the loop below walks it, which
  // invalidates the loop's iterators.
  if (!src || src == this) return;
  for (const auto& obj : src->m_objects) AddObject(obj->Clone());
  m_width = src->m_width;
  m_height = src->m_height;
  m_name = src->m_name;
  m_kind = src->m_kind;
  m_picture = src->m_picture;
  m_pictureMode = src->m_pictureMode;
  m_author = src->m_author;
}

void CWndDesignData::AddObject(std::unique_ptr<CWndObj> obj) {
  if (!obj) return;
  obj->SetOwner(this);
  m_objects.push_back(std::move(obj));
}

int CWndDesignData::IndexOfObject(const CWndObj* obj) const {
  if (!obj) return -1;
  for (std::size_t i = 0; i < m_objects.size(); ++i) {
    if (m_objects[i].get() == obj) return static_cast<int>(i);
  }
  return -1;
}

std::unique_ptr<CWndObj> CWndDesignData::RemoveObject(const CWndObj* obj) {
  const int index = IndexOfObject(obj);
  if (index < 0) return nullptr;
  // The pointer is moved out first, since erasing the slot would otherwise delete the object. The
  // objects behind it move down one: with index 1 removed, the object with id 1002 answers to
  // 1001. The removed object's owner is not reset here.
  std::unique_ptr<CWndObj> removed = std::move(m_objects[index]);
  m_objects.erase(m_objects.begin() + index);
  return removed;
}

void CWndDesignData::DeleteAllObjects() {
  while (!m_objects.empty()) m_objects.pop_back();
}

CWndObj* CWndDesignData::GetItem(int index) const {
  if (index < 0 || index >= GetObjectCount()) return nullptr;
  return m_objects[index].get();
}

BOOL CWndDesignData::ReorderObjects(const std::vector<CWndObj*>& order) {
  // Equal sizes and no index taken twice together prove that each object is named once. For a, b,
  // c the order c, a, c gives 2, 0 and then 2 again, which is refused.
  if (order.size() != m_objects.size()) return FALSE;
  std::vector<int> indexes;
  indexes.reserve(order.size());
  std::vector<bool> taken(m_objects.size(), false);
  for (CWndObj* obj : order) {
    const int index = IndexOfObject(obj);
    if (index < 0 || taken[index]) return FALSE;
    taken[index] = true;
    indexes.push_back(index);
  }
  COwnedArray<CWndObj> reordered;
  reordered.reserve(order.size());
  // Moving starts only after the whole order has passed, because IndexOfObject could no longer
  // find an object whose slot has been emptied.
  for (int index : indexes) reordered.push_back(std::move(m_objects[index]));
  m_objects = std::move(reordered);
  return TRUE;
}

BOOL CWndDesignData::IsFirstObject(const CWndObj* obj) const {
  return (obj && !m_objects.empty() && m_objects.front().get() == obj) ? TRUE : FALSE;
}

BOOL CWndDesignData::IsLastObject(const CWndObj* obj) const {
  return (obj && !m_objects.empty() && m_objects.back().get() == obj) ? TRUE : FALSE;
}

void CWndDesignData::SetCurrentRecord(int row) {
  // With 5 rows, 4 stays while 5 and -1 become 0. An empty table gives 0 too, so record 0 does not
  // prove that a row exists. Without a table there is no count to check against and row is kept as
  // it is.
  if (m_table && (row < 0 || row >= m_table->GetRowCount(TRUE))) row = 0;
  m_record = row;
}

CString CWndDesignData::BuildQueryCondition() const {
  CString condition;
  for (const auto& obj : m_objects) {
    CString part = obj->GetQueryCondition();
    if (part.IsEmpty()) continue;
    // The parentheses keep everything joined so far as one operand of the new And.
    condition = condition.IsEmpty() ? part : "(" + condition + ") And " + part;
  }
  return condition;
}

CWndDefGrid* CWndDesignData::FindResultGrid() const {
  // Only the design's own objects are searched, not those on the pages of a tab object.
  for (const auto& obj : m_objects) {
    auto* grid = DynamicDowncast<CWndDefGrid>(obj.get());
    if (grid && grid->ShowsOwnTable()) return grid;
  }
  return nullptr;
}
