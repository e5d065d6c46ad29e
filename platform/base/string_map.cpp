#include "platform/base/string_map.h"

CMapStringToString::CMapStringToString(int) : m_buckets(kHashTableSize) {}

CMapStringToString::CMapStringToString(const CMapStringToString& other) : m_buckets(kHashTableSize) {
  CopyFrom(other);
}

CMapStringToString& CMapStringToString::operator=(const CMapStringToString& other) {
  if (this != &other) {
    RemoveAll();
    CopyFrom(other);
  }
  return *this;
}

// A moved-from map is left empty and usable.
CMapStringToString::CMapStringToString(CMapStringToString&& other) noexcept
    : m_buckets(std::move(other.m_buckets)), m_index(std::move(other.m_index)) {
  other.m_buckets = std::vector<Bucket>(kHashTableSize);
  other.m_index.clear();
}

CMapStringToString& CMapStringToString::operator=(CMapStringToString&& other) noexcept {
  if (this != &other) {
    m_buckets = std::move(other.m_buckets);
    m_index = std::move(other.m_index);
    other.m_buckets = std::vector<Bucket>(kHashTableSize);
    other.m_index.clear();
  }
  return *this;
}

void CMapStringToString::CopyFrom(const CMapStringToString& other) {
  // Same buckets and same order within each bucket: a copy iterates like its source.
  for (UINT b = 0; b < kHashTableSize; ++b) {
    for (const auto& e : other.m_buckets[b]) {
      m_buckets[b].push_back(e);
      m_index[e.first] = std::prev(m_buckets[b].end());
    }
  }
}

UINT CMapStringToString::HashKey(const CString& key) {
  UINT h = 0;
  for (char c : key.str()) {
    if (c == 0) break;  // the framework hashes up to the terminating zero
    h = h * 33 + static_cast<UINT>(static_cast<int>(static_cast<signed char>(c)));
  }
  return h;
}

BOOL CMapStringToString::Lookup(const CString& key, CString& value) const {
  const CString* v = PLookup(key);
  if (!v) return FALSE;
  value = *v;
  return TRUE;
}

const CString* CMapStringToString::PLookup(const CString& key) const {
  auto it = m_index.find(key);
  return it == m_index.end() ? nullptr : &it->second->second;
}

CString& CMapStringToString::operator[](const CString& key) {
  auto it = m_index.find(key);
  if (it != m_index.end()) return it->second->second;
  Bucket& bucket = m_buckets[HashKey(key) % kHashTableSize];
  bucket.emplace_front(key, CString());
  m_index.emplace(key, bucket.begin());
  return bucket.begin()->second;
}

void CMapStringToString::SetAt(const CString& key, const CString& value) { (*this)[key] = value; }

void CMapStringToString::AppendAt(const CString& key, const CString& value) {
  auto it = m_index.find(key);
  if (it != m_index.end()) {
    it->second->second = value;
    return;
  }
  Bucket& bucket = m_buckets[HashKey(key) % kHashTableSize];
  bucket.emplace_back(key, value);
  m_index.emplace(key, std::prev(bucket.end()));
}

BOOL CMapStringToString::RemoveKey(const CString& key) {
  auto it = m_index.find(key);
  if (it == m_index.end()) return FALSE;
  m_buckets[HashKey(key) % kHashTableSize].erase(it->second);
  m_index.erase(it);
  return TRUE;
}

void CMapStringToString::RemoveAll() {
  for (auto& b : m_buckets) b.clear();
  m_index.clear();
}

std::vector<std::pair<CString, CString>> CMapStringToString::Entries() const {
  std::vector<std::pair<CString, CString>> out;
  out.reserve(m_index.size());
  ForEach([&](const CString& k, const CString& v) { out.emplace_back(k, v); });
  return out;
}

void CMapStringToString::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD>(m_index.size()));
    ForEach([&](const CString& k, const CString& v) { ar << k << v; });
    return;
  }
  RemoveAll();
  DWORD count = ar.ReadCount();
  ar.CheckAvailable(count, 2);  // a key and a value take at least a length byte each
  for (DWORD i = 0; i < count; ++i) {
    CString key, value;
    ar >> key >> value;
    // Each new key goes behind those read before it in its bucket, so the map iterates,
    // and is written again, in the order it was stored: inserting at the head, as SetAt
    // does, would turn every bucket round at each open and save.
    AppendAt(key, value);
  }
}

bool operator==(const CMapStringToString& a, const CMapStringToString& b) {
  if (a.m_index.size() != b.m_index.size()) return false;
  for (const auto& [key, it] : a.m_index) {
    const CString* v = b.PLookup(key);
    if (!v || *v != it->second) return false;
  }
  return true;
}
