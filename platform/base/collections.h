#pragma once
// The framework's collections as the archive writes them.
//
//   CStringArray  vector of texts: a count, then each text.
//   CDWordArray   vector of 32-bit numbers: a count, then each number.
//   CIntArray     the same form, for lists the model keeps as signed numbers.
//   COwnedArray<T> an object array that owns its elements: a count, then each element
//                 in the object form (class tag on first use, back-reference later).
//
// Readers check every count against the bytes left before they allocate.

#include <memory>
#include <vector>

#include "platform/base/archive.h"

using CStringArray = std::vector<CString>;
using CDWordArray = std::vector<DWORD>;
using CIntArray = std::vector<int>;

template <class T>
using COwnedArray = std::vector<std::unique_ptr<T>>;

void WriteStringArray(CArchive& ar, const CStringArray& items);
void ReadStringArray(CArchive& ar, CStringArray& items);  // replaces the contents
void WriteDWordArray(CArchive& ar, const CDWordArray& items);
void ReadDWordArray(CArchive& ar, CDWordArray& items);
void WriteIntArray(CArchive& ar, const CIntArray& items);
void ReadIntArray(CArchive& ar, CIntArray& items);

// Either direction, by the archive's mode.
inline void SerializeStringArray(CArchive& ar, CStringArray& items) {
  if (ar.IsStoring())
    WriteStringArray(ar, items);
  else
    ReadStringArray(ar, items);
}
inline void SerializeDWordArray(CArchive& ar, CDWordArray& items) {
  if (ar.IsStoring())
    WriteDWordArray(ar, items);
  else
    ReadDWordArray(ar, items);
}
inline void SerializeIntArray(CArchive& ar, CIntArray& items) {
  if (ar.IsStoring())
    WriteIntArray(ar, items);
  else
    ReadIntArray(ar, items);
}

// Object arrays. An element may be nullptr and is then written as the null object.
template <class T>
void WriteObArray(CArchive& ar, const COwnedArray<T>& items) {
  ar.WriteCount(static_cast<DWORD>(items.size()));
  for (const auto& item : items) ar.WriteObject(item.get());
}

enum class NullElements { refuse, keep };

// Replaces the contents with the elements read, each of class T or derived from it. A
// null element raises an archive error unless `nulls` is keep.
template <class T>
void ReadObArray(CArchive& ar, COwnedArray<T>& items, NullElements nulls = NullElements::refuse) {
  DWORD count = ar.ReadCount();
  ar.CheckAvailable(count, 2);  // each element takes at least its tag
  COwnedArray<T> read;
  read.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    std::unique_ptr<T> item = ar.ReadObjectAs<T>();
    if (!item && nulls == NullElements::refuse) {
      throw CArchiveException(CArchiveException::genericException, ar.m_strFileName,
                              "null element in a list");
    }
    read.push_back(std::move(item));
  }
  items = std::move(read);
}

template <class T>
void SerializeObArray(CArchive& ar, COwnedArray<T>& items, NullElements nulls = NullElements::refuse) {
  if (ar.IsStoring())
    WriteObArray(ar, items);
  else
    ReadObArray(ar, items, nulls);
}

// Deep copy of an owned array through each element's Clone() (which returns a
// unique_ptr<T> or a T*); null elements stay null.
template <class T>
COwnedArray<T> CloneArray(const COwnedArray<T>& items) {
  COwnedArray<T> out;
  out.reserve(items.size());
  for (const auto& item : items) out.emplace_back(item ? item->Clone() : nullptr);
  return out;
}
