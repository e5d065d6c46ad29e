#pragma once
// Tests of serializable classes: one object to archive bytes in memory and back.

#include <memory>
#include <vector>

#include "platform/base/archive.h"

// The bytes of one object written in the framework's object form.
inline std::vector<BYTE> StoreObject(const CObject* obj) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar.WriteObject(obj);
  ar.Close();
  return file.Data();
}

// The object read from bytes, of class T or derived (nullptr for the null object);
// throws CArchiveException. *bytesLeft gets what the read left unread.
template <class T>
std::unique_ptr<T> LoadObject(const std::vector<BYTE>& bytes, ULONGLONG* bytesLeft = nullptr) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  std::unique_ptr<T> obj = ar.ReadObjectAs<T>();
  if (bytesLeft) *bytesLeft = ar.GetBytesLeft();
  return obj;
}
