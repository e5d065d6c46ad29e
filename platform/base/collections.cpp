/*
 * Saves and loads the three plain lists as a count followed by the elements, so each reader must
 * match its writer in order and element width. A reader fills a local vector and moves it into the
 * caller's list last, so an archive exception midway leaves that list as it was.
 */
#include "platform/base/collections.h"

void WriteStringArray(CArchive& ar, const CStringArray& items) {
  ar.WriteCount(static_cast<DWORD>(items.size()));
  for (const CString& s : items) ar << s;
}

void ReadStringArray(CArchive& ar, CStringArray& items) {
  DWORD count = ar.ReadCount();
  ar.CheckAvailable(count, 1);  // each text takes at least its length byte
  CStringArray read(count);
  for (DWORD i = 0; i < count; ++i) ar >> read[i];
  items = std::move(read);
}

void WriteDWordArray(CArchive& ar, const CDWordArray& items) {
  ar.WriteCount(static_cast<DWORD>(items.size()));
  for (DWORD v : items) ar << v;
}

void ReadDWordArray(CArchive& ar, CDWordArray& items) {
  DWORD count = ar.ReadCount();
  // Each number takes four bytes: a count of 10 needs 40 bytes left.
  ar.CheckAvailable(count, 4);
  CDWordArray read(count);
  for (DWORD i = 0; i < count; ++i) ar >> read[i];
  items = std::move(read);
}

void WriteIntArray(CArchive& ar, const CIntArray& items) {
  ar.WriteCount(static_cast<DWORD>(items.size()));
  for (int v : items) ar << v;
}

void ReadIntArray(CArchive& ar, CIntArray& items) {
  DWORD count = ar.ReadCount();
  ar.CheckAvailable(count, 4);
  CIntArray read(count);
  for (DWORD i = 0; i < count; ++i) ar >> read[i];
  items = std::move(read);
}
