#include "model/row_info.h"

#include <algorithm>

IMPLEMENT_SERIAL(CORowInfo, CObject, VERSIONABLE_SCHEMA | 5)
IMPLEMENT_DYNAMIC(CGroupStatRowInfo, CObject)

CORowInfo::CORowInfo(const CORowInfo* other) {
  if (!other) return;
  m_filteredOut = other->m_filteredOut;
  m_height = other->m_height;
  m_reserved = other->m_reserved;
  if (other->m_cellFormulas && !other->m_cellFormulas->IsEmpty()) {
    m_cellFormulas = std::make_unique<CMapStringToString>(*other->m_cellFormulas);
  }
  if (other->m_cellFormulaAuthors && !other->m_cellFormulaAuthors->IsEmpty()) {
    m_cellFormulaAuthors = std::make_unique<CMapStringToString>(*other->m_cellFormulaAuthors);
  }
  m_right = other->m_right;
  m_pick = other->m_pick;
}

namespace {

// A string map in its own form (count, then key and value texts) into `map`, made only
// when the count is not 0, so that the many rows without one allocate nothing.
void ReadRareMap(CArchive& ar, std::unique_ptr<CMapStringToString>& map) {
  DWORD count = ar.ReadCount();
  ar.CheckAvailable(count, 2);
  map.reset();
  for (DWORD i = 0; i < count; ++i) {
    CString key, value;
    ar >> key >> value;
    if (!map) map = std::make_unique<CMapStringToString>(10);
    map->AppendAt(key, value);  // in the stored order, as the map reads itself
  }
}

void WriteRareMap(CArchive& ar, const std::unique_ptr<CMapStringToString>& map) {
  if (map) {
    map->Serialize(ar);
  } else {
    ar.WriteCount(0);
  }
}

}  // namespace

void CORowInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_filteredOut << m_height << m_reserved;
    WriteRareMap(ar, m_cellFormulas);
    ar << m_right;
    WriteRareMap(ar, m_cellFormulaAuthors);
    return;
  }
  ar >> m_filteredOut;
  UINT schema = ar.GetObjectSchema();
  if (schema > 1) ar >> m_height;
  if (schema > 2) ar >> m_reserved;
  if (schema > 3) {
    ReadRareMap(ar, m_cellFormulas);
    ar >> m_right;
  }
  // Older rows' cell formulas are the administrator's.
  m_cellFormulaAuthors.reset();
  if (schema > 4) ReadRareMap(ar, m_cellFormulaAuthors);
}

void CORowInfo::SetAttribute(const CString& key, const CString& value) {
  if (value.IsEmpty()) {
    if (m_cellFormulas) m_cellFormulas->RemoveKey(key);
    SetFormulaAuthor(key, CString());
    return;
  }
  if (!m_cellFormulas) m_cellFormulas = std::make_unique<CMapStringToString>(10);
  m_cellFormulas->SetAt(key, value);
}

void CORowInfo::SetFormulaAuthor(const CString& key, const CString& author) {
  if (author.IsEmpty()) {
    if (m_cellFormulaAuthors) m_cellFormulaAuthors->RemoveKey(key);
    if (m_cellFormulaAuthors && m_cellFormulaAuthors->IsEmpty()) m_cellFormulaAuthors.reset();
    return;
  }
  if (!m_cellFormulaAuthors) m_cellFormulaAuthors = std::make_unique<CMapStringToString>(10);
  m_cellFormulaAuthors->SetAt(key, author);
}

CString CORowInfo::GetFormulaAuthor(const CString& key) const {
  if (!m_cellFormulaAuthors) return CString();
  const CString* author = m_cellFormulaAuthors->PLookup(key);
  return author ? *author : CString();
}

CString CORowInfo::GetAttribute(const CString& key) const {
  if (!m_cellFormulas) return CString();
  const CString* value = m_cellFormulas->PLookup(key);
  return value ? *value : CString();
}

const CMapStringToString& CORowInfo::GetCellFormulas() const {
  static const CMapStringToString kEmpty(10);
  return m_cellFormulas ? *m_cellFormulas : kEmpty;
}

bool CORowInfo::IsPlain() const {
  return (m_filteredOut == 0 || m_filteredOut == 1) && (m_pick == 0 || m_pick == 1) && m_height == 17 &&
         m_reserved == 0 && !HasCellFormulas() && !m_cellFormulaAuthors && m_right == "Modify" &&
         m_addedBy == nullptr;
}

// ---- slots ----------------------------------------------------------------------------

namespace {

// The sixteen shared rows, by filter mark (bit 0), pick (bit 1), barred mark (bit 2 of
// The thirty-two shared rows, by filter mark (bit 0), pick (bit 1), barred mark (bit 2 of
// the index, bit 3 of a slot), the author's barred mark (bit 3 of the index, bit 5 of a
// slot) and rights lock (bit 4 of the index, bit 6 of a slot). Never changed.
const CORowInfo* SharedRow(std::uintptr_t bits) {
  static const CORowInfo* const rows = [] {
    static CORowInfo shared[32];
    for (int i = 0; i < 32; ++i) {
      shared[i].m_filteredOut = i & 1;
      shared[i].m_pick = (i >> 1) & 1;
      shared[i].m_barred = ((i >> 2) & 1) != 0;
      shared[i].m_authorBarred = ((i >> 3) & 1) != 0;
      shared[i].m_rightsLocked = ((i >> 4) & 1) != 0;
    }
    return shared;
  }();
  return &rows[(bits & 3) | ((bits >> 1) & 4) | ((bits >> 2) & 8) | ((bits >> 2) & 16)];
}

}  // namespace

CORowInfoSlot::CORowInfoSlot(std::unique_ptr<CORowInfo> info) {
  if (!info) return;
  if (info->IsPlain()) {
    m_bits = kShared | (info->m_filteredOut ? kFiltered : 0) | (info->m_pick ? kPicked : 0) |
             (info->m_barred ? kBarred : 0) | (info->m_authorBarred ? kAuthorBarred : 0) |
             (info->m_rightsLocked ? kRightsLocked : 0);
    SetRecord(info->m_record);
    return;
  }
  m_bits = reinterpret_cast<std::uintptr_t>(info.release());
}

int CORowInfoSlot::RemoveMarked(std::vector<CORowInfoSlot>& slots, const std::vector<char>& remove) {
  const std::size_t marked = std::min(remove.size(), slots.size());
  // The objects of the removed rows go first (few rows have one); then the words of the
  // kept ones move down, only a kept one advancing the write position.
  for (std::size_t i = 0; i < marked; ++i) {
    CORowInfoSlot& slot = slots[i];
    if ((remove[i] != 0) & !slot.IsShared()) {
      slot.Release();
      slot.m_bits = 0;
    }
  }
  std::size_t to = 0;
  for (std::size_t from = 0; from < marked; ++from) {
    slots[to].m_bits = slots[from].m_bits;
    to += remove[from] == 0 ? 1 : 0;
  }
  for (std::size_t from = marked; from < slots.size(); ++from) slots[to++].m_bits = slots[from].m_bits;
  const int removed = static_cast<int>(slots.size() - to);
  // The words past the kept ones are copies or removed rows': they own nothing now.
  for (std::size_t i = to; i < slots.size(); ++i) slots[i].m_bits = 0;
  slots.resize(to);
  return removed;
}

void CORowInfoSlot::Release() { std::unique_ptr<CORowInfo>(reinterpret_cast<CORowInfo*>(m_bits)).reset(); }

const CORowInfo* CORowInfoSlot::get() const {
  return IsShared() ? SharedRow(m_bits) : reinterpret_cast<const CORowInfo*>(m_bits);
}

CORowInfo* CORowInfoSlot::get() {
  if (IsShared()) {
    auto own = std::make_unique<CORowInfo>(SharedRow(m_bits));
    own->m_record = Record();
    own->m_barred = (m_bits & kBarred) != 0;
    own->m_authorBarred = (m_bits & kAuthorBarred) != 0;
    own->m_rightsLocked = (m_bits & kRightsLocked) != 0;
    m_bits = reinterpret_cast<std::uintptr_t>(own.release());
  }
  return reinterpret_cast<CORowInfo*>(m_bits);
}

void CORowInfoSlot::SetPick(int value) {
  if (IsShared() && (value == 0 || value == 1)) {
    m_bits = (m_bits & ~kPicked) | kShared | (value ? kPicked : 0);
    return;
  }
  get()->m_pick = value;
}

void CORowInfoSlot::SetBarred(bool barred) {
  if (IsShared()) {
    m_bits = (m_bits & ~kBarred) | kShared | (barred ? kBarred : 0);
    return;
  }
  reinterpret_cast<CORowInfo*>(m_bits)->m_barred = barred;
}

void CORowInfoSlot::SetAuthorBarred(bool barred) {
  if (IsShared()) {
    m_bits = (m_bits & ~kAuthorBarred) | kShared | (barred ? kAuthorBarred : 0);
    return;
  }
  reinterpret_cast<CORowInfo*>(m_bits)->m_authorBarred = barred;
}

void CORowInfoSlot::SetRightsLocked(bool locked) {
  if (IsShared()) {
    m_bits = (m_bits & ~kRightsLocked) | kShared | (locked ? kRightsLocked : 0);
    return;
  }
  reinterpret_cast<CORowInfo*>(m_bits)->m_rightsLocked = locked;
}

int CORowInfoSlot::Record() const {
  if (!IsShared()) return reinterpret_cast<const CORowInfo*>(m_bits)->m_record;
  return (m_bits & kRecorded) != 0 ? static_cast<int>(m_bits >> kRecordShift) : -1;
}

void CORowInfoSlot::SetRecord(int record) {
  if (!IsShared()) {
    reinterpret_cast<CORowInfo*>(m_bits)->m_record = record;
    return;
  }
  m_bits = (m_bits & (kFiltered | kPicked | kBarred | kAuthorBarred | kRightsLocked)) | kShared;
  if (record >= 0) m_bits |= kRecorded | (static_cast<std::uintptr_t>(record) << kRecordShift);
}

CORowInfoSlot CORowInfoSlot::Clone() const {
  if (IsShared()) {
    CORowInfoSlot copy;
    // The record stays with this row, and the barred mark and the rights lock with its
    // table.
    copy.m_bits = (m_bits & (kFiltered | kPicked)) | kShared;
    return copy;
  }
  return CORowInfoSlot(std::make_unique<CORowInfo>(get()));
}

void WriteObArray(CArchive& ar, const CRowInfoList& rows) {
  ar.WriteCount(static_cast<DWORD>(rows.size()));
  for (const CORowInfoSlot& row : rows) ar.WriteObjectUnshared(row.get());
}

void ReadObArray(CArchive& ar, CRowInfoList& rows, NullElements nulls) {
  DWORD count = ar.ReadCount();
  ar.CheckAvailable(count, 2);  // each element takes at least its tag
  CRowInfoList read;
  read.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    std::unique_ptr<CORowInfo> row = ar.ReadObjectAs<CORowInfo>();
    if (!row && nulls == NullElements::refuse) {
      throw CArchiveException(CArchiveException::genericException, ar.m_strFileName,
                              "null element in a list");
    }
    read.emplace_back(std::move(row));
  }
  rows = std::move(read);
}
