// Object and file blobs in long binary fields: a framework archive that starts with a
// tag text. Each blob is built whole in memory and written in one chunk.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/data/ado_recordset.h"

namespace {

constexpr int kArchiveBuffer = 4096;
constexpr LONG kHeadBytes = 100;  // what GetBlobTag and GetBlobFileName read

}  // namespace

// A null object gives no bytes at all, not even the tag; LoadObject answers such an empty value
// with an emptied tag and nullptr.
std::vector<BYTE> ObjectBlob(const CString& tag, const CObject* object) {
  if (!object) return {};
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, kArchiveBuffer);
    ar << tag;
    ar.WriteObject(object);
    // Closing writes out what the archive still buffers; Data() taken before that could miss the
    // end of the blob.
    ar.Close();
  }
  return file.Data();
}

BOOL CADORecordset::SaveObject(const CString& field, const CString& tag, const CObject* object) {
  const std::vector<BYTE> bytes = ObjectBlob(tag, object);
  return AppendChunk(field, bytes.data(), static_cast<LONG>(bytes.size()));
}

std::unique_ptr<CObject> CADORecordset::LoadObject(const CString& field, CString& tag) {
  if (!HasField(field)) return nullptr;
  LONG size = GetFieldActualSize(field);
  if (size < 1) {
    tag.Empty();
    return nullptr;
  }
  std::vector<BYTE> buffer(static_cast<std::size_t>(size), 0);
  if (!GetChunk(field, buffer.data(), size)) return nullptr;
  CMemFile file(std::move(buffer));
  CArchive ar(&file, CArchive::load, kArchiveBuffer);
  // Tag first, then the object, the order in which ObjectBlob wrote them. Asking for the root
  // class admits whatever class was stored, so the caller has to check what it got.
  ar >> tag;
  return ar.ReadObject(CObject::GetThisClass());
}

BOOL CADORecordset::SaveFile(const CString& field, const CString& fileName, LONG count, const BYTE* bytes) {
  if (count <= 0 || !bytes) return AppendChunk(field, nullptr, 0);
  CString name(fileName);
  name.Remove('*');
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, kArchiveBuffer);
    // LoadFile reads these back in the same order, the count as an int, so changing one side alone
    // makes stored blobs unreadable.
    ar << CString("File") << name << static_cast<int>(count);
    ar.Write(bytes, static_cast<UINT>(count));
    ar.Close();
  }
  const std::vector<BYTE>& blob = file.Data();
  return AppendChunk(field, blob.data(), static_cast<LONG>(blob.size()));
}

std::unique_ptr<BYTE[]> CADORecordset::LoadFile(const CString& field, CString& fileName, LONG& count) {
  if (!HasField(field)) return nullptr;
  LONG size = GetFieldActualSize(field);
  if (size < 1) {
    fileName.Empty();
    count = 0;
    return nullptr;
  }
  std::vector<BYTE> buffer(static_cast<std::size_t>(size), 0);
  if (!GetChunk(field, buffer.data(), size)) return nullptr;
  CMemFile file(std::move(buffer));
  CArchive ar(&file, CArchive::load, kArchiveBuffer);
  CString tag;
  int stored = 0;
  ar >> tag >> fileName >> stored;
  // Name and count are handed out even when the count is not positive and nullptr follows.
  count = stored;
  if (stored <= 0) return nullptr;
  // The count comes from the blob itself, so it is held against what the archive still has before
  // memory of that size is allocated.
  ar.CheckAvailable(static_cast<ULONGLONG>(stored));
  auto bytes = std::make_unique<BYTE[]>(static_cast<std::size_t>(stored));
  ar.ReadExact(bytes.get(), static_cast<UINT>(stored));
  return bytes;
}

CString CADORecordset::HeadOfBlob(const CString& field, bool withFileName) {
  LONG size = GetFieldActualSize(field);
  if (size <= 0) return CString();
  // A value of 5000 bytes gives n = 100, one of 60 bytes n = 60. When the file name is wanted, tag
  // and name must both end within these bytes.
  LONG n = std::min(size, kHeadBytes);
  std::vector<BYTE> head(static_cast<std::size_t>(n), 0);
  if (!GetChunk(field, head.data(), n)) return CString();
  CString tag, name;
  try {
    CMemFile file(std::move(head));
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    ar >> tag;
    if (withFileName) ar >> name;
  } catch (const CArchiveException&) {
    return CString();  // the texts run past the first bytes, or this is no blob
  }
  return withFileName ? name : tag;
}

CString CADORecordset::GetBlobTag(const CString& field) {
  // The field is tested before the move, so a missing one leaves the record set where it was.
  if (!HasField(field) || !MoveTo(0)) return CString();
  return HeadOfBlob(field, false);
}

CString CADORecordset::GetBlobFileName(const CString& field) {
  if (!HasField(field)) return CString();
  return HeadOfBlob(field, true);
}
