#pragma once
// CMapStringToString with the framework's iteration order, which decides how a map is
// written and, in some places, which entry wins.
//
// The order: 17 buckets; a key's bucket is h mod 17 with h = h * 33 + c over the key's
// bytes taken as signed 8-bit values (unsigned 32-bit arithmetic); a new key goes to the
// head of its bucket; iteration runs through buckets 0 to 16 and each from head to tail.
// Changing the value of an existing key keeps its place. Lookups are hashed, so the map
// also serves as a plain map of any size.
//
// Archive form: a count, then key and value texts in iteration order. Reading keeps the
// stored order (each key behind those read before it in its bucket), so a map read back
// iterates, and is written, as the map that was stored; a repeated key keeps the last
// value. A copy (constructor, assignment) keeps the order too: a map refilled key by key
// from another with SetAt turns each of its buckets round.

#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/archive.h"

class CMapStringToString {
 public:
  static constexpr UINT kHashTableSize = 17;

  // `blockSize` is the framework's allocation granularity; kept for its callers' sake.
  explicit CMapStringToString(int blockSize = 10);
  CMapStringToString(const CMapStringToString& other);
  CMapStringToString& operator=(const CMapStringToString& other);
  CMapStringToString(CMapStringToString&& other) noexcept;
  CMapStringToString& operator=(CMapStringToString&& other) noexcept;

  int GetCount() const { return static_cast<int>(m_index.size()); }
  int GetSize() const { return GetCount(); }
  bool IsEmpty() const { return m_index.empty(); }

  // TRUE and the value when the key (compared exactly) is present.
  BOOL Lookup(const CString& key, CString& value) const;
  // The stored value or nullptr; valid until the key is removed.
  const CString* PLookup(const CString& key) const;
  void SetAt(const CString& key, const CString& value);
  // SetAt, but a new key goes behind the keys already in its bucket: a map refilled in
  // another map's (or an archive's) iteration order by this keeps that order, where SetAt
  // would turn each bucket round. An existing key keeps its place and takes the value.
  void AppendAt(const CString& key, const CString& value);
  // The value of key, inserting an empty one first when absent.
  CString& operator[](const CString& key);
  BOOL RemoveKey(const CString& key);
  void RemoveAll();

  // Entries in iteration order.
  std::vector<std::pair<CString, CString>> Entries() const;
  template <class F>
  void ForEach(F&& f) const {  // f(const CString& key, const CString& value)
    for (const auto& bucket : m_buckets) {
      for (const auto& e : bucket) f(e.first, e.second);
    }
  }

  void Serialize(CArchive& ar);

  // The bucket of a key (exposed for tests of the order).
  static UINT HashKey(const CString& key);

  friend bool operator==(const CMapStringToString& a, const CMapStringToString& b);

 private:
  using Bucket = std::list<std::pair<CString, CString>>;
  void CopyFrom(const CMapStringToString& other);

  std::vector<Bucket> m_buckets;
  std::unordered_map<CString, Bucket::iterator> m_index;
};
