/*
 * Stores and loads numbers, texts and objects through one buffer in front of a CFile. When
 * storing, Write fills the buffer and Flush passes it on; when loading, Read drains it and
 * FillBuffer refills it, while m_fileLeft tracks what the file still holds so that stored lengths
 * can be checked before memory is taken. Classes and objects share one sequence of indexes, kept
 * in m_storeMap with m_mapCount on one side and in m_loadArray on the other. Both sides must take
 * an index at the same points, or later references name the wrong entry.
 */
#include "platform/base/archive.h"

#include <exception>

#include "platform/base/codepage.h"

namespace {
// An object starts with a word: 0 is null, 0xFFFF a new class, 0x7FFF says a 32-bit tag follows,
// the high bit marks a class met before, and other values are object indexes. kMaxMapCount keeps
// indexes clear of the kBigClassTag bit.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr DWORD kMaxMapCount = 0x3FFFFFFEu;
constexpr WORD kMaxClassName = 64;
}  // namespace

// Loading asks the file for its length and position here, so `file` must not be null then.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_file(file), m_loading((mode & load) != 0), m_uncaught(std::uncaught_exceptions()) {
  if (bufferSize < 128) bufferSize = 128;
  m_buf.resize(static_cast<std::size_t>(bufferSize));
  if (m_file) m_strFileName = m_file->GetFilePath();
  if (m_loading) {
    ULONGLONG len = m_file->GetLength(), pos = m_file->GetPosition();
    m_fileLeft = len > pos ? len - pos : 0;
    m_loadArray.push_back(LoadEntry{});  // index 0: the null object
  }
}

CArchive::~CArchive() {
  // Comparing with the count taken at construction tells whether this archive is being left by an
  // exception. If so, its unfinished data is not flushed; an archive made and ended during some
  // other unwinding still is.
  if (!m_loading && !m_closed && std::uncaught_exceptions() == m_uncaught) {
    try {
      Flush();
    } catch (...) {
      // A destructor cannot report; callers that must know call Close().
    }
  }
}

void CArchive::ThrowArchive(CArchiveException::Cause cause, const char* detail) const {
  throw CArchiveException(cause, m_strFileName, detail);
}

void CArchive::Flush() {
  if (m_loading || m_cur == 0) return;
  m_file->Write(m_buf.data(), static_cast<UINT>(m_cur));
  // Reset only after the write returns, so a write that throws leaves the bytes in the buffer.
  m_cur = 0;
}

void CArchive::Close() {
  if (!m_closed) Flush();
  m_closed = true;
}

// Drops what is buffered and marks the archive closed, so neither Close nor the destructor writes
// it. Bytes flushed earlier stay in the file.
void CArchive::Abort() {
  m_cur = m_end = 0;
  m_closed = true;
}

void CArchive::Write(const void* data, UINT count) {
  if (m_loading) ThrowArchive(CArchiveException::readOnly);
  const auto* p = static_cast<const BYTE*>(data);
  while (count > 0) {
    std::size_t room = m_buf.size() - m_cur;
    if (room == 0) {
      Flush();
      room = m_buf.size();
    }
    // Only an empty buffer may be bypassed, or the bytes would land out of order. With a 4096-byte
    // buffer holding 4000, a write of 10000 copies 96, flushes, then sends the other 9904 straight
    // to the file.
    if (m_cur == 0 && count >= m_buf.size()) {
      m_file->Write(p, count);  // large blocks bypass the buffer
      return;
    }
    std::size_t n = count < room ? count : room;
    std::memcpy(m_buf.data() + m_cur, p, n);
    m_cur += n;
    p += n;
    count -= static_cast<UINT>(n);
  }
}

// Moves the unread bytes to the front and reads on behind them: a 128-byte buffer with 3 unread
// bytes keeps them and asks for at most 125 more.
void CArchive::FillBuffer() {
  std::size_t keep = m_end - m_cur;
  if (keep && m_cur) std::memmove(m_buf.data(), m_buf.data() + m_cur, keep);
  m_cur = 0;
  m_end = keep;
  std::size_t want = m_buf.size() - keep;
  if (want > m_fileLeft) want = static_cast<std::size_t>(m_fileLeft);
  if (want == 0) return;
  UINT got = m_file->Read(m_buf.data() + m_end, static_cast<UINT>(want));
  m_end += got;
  m_fileLeft -= got;
  if (got < want) m_fileLeft = 0;  // the file shrank under us
}

// Returns fewer than `count` bytes when the data ends first; ReadExact turns that into an
// exception.
UINT CArchive::Read(void* data, UINT count) {
  if (!m_loading) ThrowArchive(CArchiveException::writeOnly);
  auto* p = static_cast<BYTE*>(data);
  UINT done = 0;
  while (done < count) {
    if (m_cur == m_end) {
      std::size_t need = count - done;
      // Reached only with the buffer drained, so order holds: with a 128-byte buffer holding 100
      // unread bytes, a read of 300 copies 100 and takes the other 200 directly.
      if (need >= m_buf.size() && m_fileLeft > 0) {
        std::size_t want = need < m_fileLeft ? need : static_cast<std::size_t>(m_fileLeft);
        UINT got = m_file->Read(p + done, static_cast<UINT>(want));
        m_fileLeft -= got;
        if (got < want) m_fileLeft = 0;
        done += got;
        if (got == 0) break;
        continue;
      }
      FillBuffer();
      if (m_cur == m_end) break;
    }
    std::size_t n = m_end - m_cur;
    if (n > count - done) n = count - done;
    std::memcpy(p + done, m_buf.data() + m_cur, n);
    m_cur += n;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CArchive::ReadExact(void* data, UINT count) {
  if (Read(data, count) != count) ThrowArchive(CArchiveException::endOfFile);
}

ULONGLONG CArchive::GetBytesLeft() const {
  if (!m_loading) return 0;
  return m_fileLeft + (m_end - m_cur);
}

// Lets a stored count be refused before memory is reserved for it. Dividing avoids the overflow a
// multiplication could have: with 10 bytes left and 4 per item, 10 / 4 = 2, so a count of 3
// throws.
void CArchive::CheckAvailable(ULONGLONG count, ULONGLONG minBytes) const {
  ULONGLONG left = GetBytesLeft();
  if (minBytes == 0) minBytes = 1;
  if (count > left / minBytes) ThrowArchive(CArchiveException::endOfFile, "count exceeds the bytes left");
}

// ---- texts --------------------------------------------------------------------------

CArchive& CArchive::operator<<(const CString& s) {
  WriteText(s.view());
  return *this;
}

// The length goes first in the shortest form: 254 takes one byte, 300 takes 0xFF and a word, 70000
// takes 0xFF, 0xFFFF and a DWORD. Length 0xFFFE needs the long form because that word is the
// Unicode marker.
void CArchive::WriteText(std::string_view bytes) {
  std::size_t len = bytes.size();
  if (len < 255) {
    *this << static_cast<BYTE>(len);
  } else if (len < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(len);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(len);
  }
  Write(bytes.data(), static_cast<UINT>(len));
}

// Undoes the prefix of WriteText and also accepts the marker 0xFF, 0xFFFE, after which the length
// starts again from its byte form. With `unicode` set the result counts 16-bit units, not bytes.
DWORD CArchive::ReadStringLength(bool* unicode) {
  *unicode = false;
  BYTE b;
  *this >> b;
  if (b < 0xFF) return b;
  WORD w;
  *this >> w;
  if (w == 0xFFFE) {
    *unicode = true;
    *this >> b;
    if (b < 0xFF) return b;
    *this >> w;
    if (w == 0xFFFE) ThrowArchive(CArchiveException::genericException, "repeated Unicode marker");
  }
  if (w < 0xFFFE) return w;
  DWORD d;
  *this >> d;
  if (d == 0xFFFFFFFFu) ThrowArchive(CArchiveException::endOfFile, "text longer than the file");
  return d;
}

CArchive& CArchive::operator>>(CString& s) {
  ReadText(s.str());
  return *this;
}

void CArchive::ReadText(std::string& into) {
  bool unicode;
  DWORD len = ReadStringLength(&unicode);
  if (unicode) {
    // Checked before the allocation, so a damaged length throws instead of reserving up to
    // gigabytes.
    CheckAvailable(len, 2);
    std::vector<BYTE> raw(static_cast<std::size_t>(len) * 2);
    ReadExact(raw.data(), static_cast<UINT>(raw.size()));
    std::u16string u(len, u'\0');
    // Units are stored low byte first: 0x2D, 0x4E gives 0x4E2D.
    for (DWORD i = 0; i < len; ++i) u[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    into = CString::FromUtf16(u).str();
  } else {
    CheckAvailable(len);
    into.resize(len);
    ReadExact(into.data(), len);
  }
}

// ---- counts -------------------------------------------------------------------------

void CArchive::WriteCount(DWORD count) {
  // 0xFFFF announces the long form, so 65534 takes two bytes and 65535 takes six.
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
  } else {
    *this << static_cast<WORD>(0xFFFF) << count;
  }
}

DWORD CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d;
  *this >> d;
  if (d == 0xFFFFFFFFu) ThrowArchive(CArchiveException::endOfFile, "count larger than the file");
  return d;
}

// ---- objects ------------------------------------------------------------------------

void CArchive::WriteClass(const CRuntimeClass* cls) {
  if (!cls->IsSerial()) ThrowArchive(CArchiveException::badClass, cls->m_lpszClassName);
  auto it = m_storeMap.find(cls);
  if (it != m_storeMap.end()) {
    DWORD index = it->second;
    // Index 5 becomes 0x8005. Index 0x7FFF would become 0xFFFF, the new-class tag, so from there
    // on the 32-bit form is used.
    if (index < kBigObjectTag) {
      *this << static_cast<WORD>(kClassTag | index);
    } else {
      *this << kBigObjectTag << static_cast<DWORD>(kBigClassTag | index);
    }
    return;
  }
  WORD nameLen = static_cast<WORD>(std::strlen(cls->m_lpszClassName));
  *this << kNewClassTag << cls->StoredSchema() << nameLen;
  Write(cls->m_lpszClassName, nameLen);
  if (m_mapCount >= kMaxMapCount) ThrowArchive(CArchiveException::genericException, "too many objects");
  m_storeMap[cls] = m_mapCount++;
}

void CArchive::WriteObject(const CObject* obj) {
  if (m_loading) ThrowArchive(CArchiveException::readOnly);
  if (!obj) {
    *this << kNullTag;
    return;
  }
  // Objects are recognised by address, so one already written must stay alive while more are
  // stored; another object at its address would be taken for it.
  auto it = m_storeMap.find(obj);
  if (it != m_storeMap.end()) {
    DWORD index = it->second;
    if (index < kBigObjectTag) {
      *this << static_cast<WORD>(index);
    } else {
      *this << kBigObjectTag << index;
    }
    return;
  }
  WriteClass(obj->GetRuntimeClass());
  if (m_mapCount >= kMaxMapCount) ThrowArchive(CArchiveException::genericException, "too many objects");
  // Entered before Serialize, so an object that reaches itself through its parts is written as an
  // index instead of recursing without end. Parts take later indexes, as they do on loading.
  m_storeMap[obj] = m_mapCount++;
  // Serialize is not const in the framework; writing does not change the object.
  const_cast<CObject*>(obj)->Serialize(*this);
}

// Writes the object in full each time, as ReadObject requires, since that refuses references.
// Without a map entry, a cycle made of such calls would not end.
void CArchive::WriteObjectUnshared(const CObject* obj) {
  if (m_loading) ThrowArchive(CArchiveException::readOnly);
  if (!obj) {
    *this << kNullTag;
    return;
  }
  WriteClass(obj->GetRuntimeClass());
  // The reader counts every object it reads, so the index is taken all the same.
  if (m_mapCount >= kMaxMapCount) ThrowArchive(CArchiveException::genericException, "too many objects");
  ++m_mapCount;
  const_cast<CObject*>(obj)->Serialize(*this);
}

// When `isNew` comes back true the caller owns the object; when false it is null or one handed out
// before, which must not be deleted as a second owner.
CObject* CArchive::ReadObjectRef(const CRuntimeClass* expected, bool* isNew) {
  return ReadObjectImpl(expected, true, isNew);
}

CObject* CArchive::ReadObjectImpl(const CRuntimeClass* expected, bool allowBackReference, bool* isNew) {
  if (!m_loading) ThrowArchive(CArchiveException::writeOnly);
  *isNew = false;
  WORD wTag;
  *this >> wTag;
  DWORD obTag;
  if (wTag == kBigObjectTag) {
    *this >> obTag;
  } else {
    // Widens a short tag to the 32-bit layout, so 0x8005 becomes 0x80000005 and both forms share
    // the tests below.
    obTag = (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag & 0xFFFF);
  }

  const CRuntimeClass* cls = nullptr;
  UINT schema = 0;
  // Tested first because 0xFFFF also has the class bit set and would pass for a class index.
  if (wTag == kNewClassTag) {
    WORD storedSchema, nameLen;
    *this >> storedSchema >> nameLen;
    // Keeps the name inside the 64-byte array. It is stored without a terminator, hence the string
    // built from an explicit length.
    if (nameLen == 0 || nameLen >= kMaxClassName) ThrowArchive(CArchiveException::badClass, "bad class name");
    char name[kMaxClassName];
    ReadExact(name, nameLen);
    std::string className(name, nameLen);
    cls = CRuntimeClass::FromName(className);
    if (!cls || !cls->IsSerial()) ThrowArchive(CArchiveException::badClass, className.c_str());
    // Only a versionable class may differ from the stored schema.
    if (!cls->IsVersionable() && storedSchema != cls->StoredSchema()) {
      ThrowArchive(CArchiveException::badSchema, className.c_str());
    }
    schema = storedSchema;
    if (m_loadArray.size() >= kMaxMapCount) ThrowArchive(CArchiveException::genericException, "too many objects");
    // The class takes its index before its object does, in the same order as WriteClass and
    // WriteObject.
    m_loadArray.push_back(LoadEntry{cls, schema, nullptr, true});
  } else if (obTag & kBigClassTag) {
    DWORD index = obTag & ~kBigClassTag;
    if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].isClass) {
      ThrowArchive(CArchiveException::badIndex, "class index");
    }
    cls = m_loadArray[index].cls;
    schema = m_loadArray[index].schema;
  } else {
    // A reference to an object read before, or the null object. The object itself is
    // never touched here: its owner may have destroyed it since.
    if (obTag >= m_loadArray.size() || (obTag != 0 && !m_loadArray[obTag].obj)) {
      ThrowArchive(CArchiveException::badIndex, "object index");
    }
    if (obTag == 0) return nullptr;
    if (!allowBackReference) ThrowArchive(CArchiveException::badIndex, "an object stored twice");
    const LoadEntry& entry = m_loadArray[obTag];
    if (expected && !entry.cls->IsDerivedFrom(expected)) {
      ThrowArchive(CArchiveException::badClass, entry.cls->m_lpszClassName);
    }
    return entry.obj;
  }

  if (expected && !cls->IsDerivedFrom(expected)) ThrowArchive(CArchiveException::badClass, cls->m_lpszClassName);
  // m_schemas holds one entry for each Serialize under way, so its size is the nesting depth, and
  // this bounds the recursion that stored data can cause.
  if (m_schemas.size() >= static_cast<std::size_t>(kMaxDepth)) {
    ThrowArchive(CArchiveException::genericException, "objects nested too deeply");
  }
  std::unique_ptr<CObject> obj = cls->CreateObject();
  if (!obj) ThrowArchive(CArchiveException::badClass, cls->m_lpszClassName);
  if (m_loadArray.size() >= kMaxMapCount) ThrowArchive(CArchiveException::genericException, "too many objects");
  // Kept as an index because nested reads append to m_loadArray and may move its entries.
  std::size_t slot = m_loadArray.size();
  // Entered before Serialize so that parts can refer back to the object, which may then be only
  // partly loaded.
  m_loadArray.push_back(LoadEntry{cls, schema, obj.get(), false});
  m_schemas.push_back(schema);
  try {
    obj->Serialize(*this);
  } catch (...) {
    // Restores the enclosing object's schema to the top, should a caller catch the exception and
    // read on.
    m_schemas.pop_back();
    m_loadArray[slot].obj = nullptr;  // never hand out a reference to a destroyed object
    throw;
  }
  m_schemas.pop_back();
  *isNew = true;
  return obj.release();
}

// Refusing back references makes the returned pointer the sole owner; two for one object would
// delete it twice.
std::unique_ptr<CObject> CArchive::ReadObject(const CRuntimeClass* expected) {
  bool isNew = false;
  return std::unique_ptr<CObject>(ReadObjectImpl(expected, false, &isNew));
}
