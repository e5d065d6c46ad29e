#pragma once
// CArchive: the framework's binary archive, byte for byte, little-endian.
//
//   BYTE 1, WORD 2, int/LONG/DWORD/float 4, double 8 bytes.
//   CString: length < 255 in one byte; else 0xFF and a WORD while < 0xFFFE; else 0xFF,
//     0xFFFF and a DWORD; then the bytes. Reading also accepts the Unicode marker
//     (0xFF 0xFFFE, then a length in the same scheme and UTF-16 units).
//   Counts: WORD below 0xFFFF, else 0xFFFF and a DWORD.
//   Objects: null is WORD 0; a new class is WORD 0xFFFF, WORD schema, WORD name length and
//     the ASCII name; a known class is WORD 0x8000|index; an object already written is
//     WORD index. Classes and objects share one index counter starting at 1; from index
//     0x7FFF on, WORD 0x7FFF and a DWORD index are written (0x80000000 set for a class).
//
// Reading is safe on untrusted bytes: every length and count is checked against the
// bytes left before anything is allocated, unknown classes, classes of the wrong kind,
// refused schemas and bad indexes raise CArchiveException, and nesting is bounded.
// The archive does not own its file. Call Close() to flush a storing archive; the
// destructor flushes too unless an exception is unwinding.

#include <bit>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/object.h"

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1 };
  static constexpr int kMaxDepth = 256;  // nested objects a reader accepts

  CArchive(CFile* file, UINT mode, int bufferSize = 4096);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;
  ~CArchive();

  bool IsLoading() const { return m_loading; }
  bool IsStoring() const { return !m_loading; }
  CFile* GetFile() const { return m_file; }
  void Flush();
  void Close();  // flushes a storing archive; the file stays open
  void Abort();  // drops buffered bytes

  // Raw bytes.
  void Write(const void* data, UINT count);
  UINT Read(void* data, UINT count);       // fewer bytes at the end of the file
  void ReadExact(void* data, UINT count);  // throws endOfFile when fewer are left

  // Bytes that can still be read. Zero for a storing archive.
  ULONGLONG GetBytesLeft() const;
  // Throws endOfFile unless `count` elements of at least `minBytes` each can follow.
  void CheckAvailable(ULONGLONG count, ULONGLONG minBytes = 1) const;

  // Numbers. `long`, `bool` and the 64-bit integers are refused at compile time: stored
  // LONGs and BOOLs are 32 bits (use LONG/BOOL), 64-bit values go through Write64/Read64.
  CArchive& operator<<(char v) { return Put(v); }
  CArchive& operator<<(signed char v) { return Put(v); }
  CArchive& operator<<(unsigned char v) { return Put(v); }
  CArchive& operator<<(short v) { return Put(v); }
  CArchive& operator<<(unsigned short v) { return Put(v); }
  CArchive& operator<<(int v) { return Put(v); }
  CArchive& operator<<(unsigned int v) { return Put(v); }
  CArchive& operator<<(float v) { return Put(v); }
  CArchive& operator<<(double v) { return Put(v); }
  CArchive& operator>>(char& v) { return Get(v); }
  CArchive& operator>>(signed char& v) { return Get(v); }
  CArchive& operator>>(unsigned char& v) { return Get(v); }
  CArchive& operator>>(short& v) { return Get(v); }
  CArchive& operator>>(unsigned short& v) { return Get(v); }
  CArchive& operator>>(int& v) { return Get(v); }
  CArchive& operator>>(unsigned int& v) { return Get(v); }
  CArchive& operator>>(float& v) { return Get(v); }
  CArchive& operator>>(double& v) { return Get(v); }
  CArchive& operator<<(bool) = delete;
  CArchive& operator<<(long) = delete;
  CArchive& operator<<(unsigned long) = delete;
  CArchive& operator<<(long long) = delete;
  CArchive& operator<<(unsigned long long) = delete;
  CArchive& operator>>(bool&) = delete;
  CArchive& operator>>(long&) = delete;
  CArchive& operator>>(unsigned long&) = delete;
  CArchive& operator>>(long long&) = delete;
  CArchive& operator>>(unsigned long long&) = delete;
  void Write64(LONGLONG v) { Put(v); }
  LONGLONG Read64() { LONGLONG v; Get(v); return v; }

  // Texts.
  CArchive& operator<<(const CString& s);
  CArchive& operator<<(const char* s) { return *this << CString(s); }
  CArchive& operator>>(CString& s);
  // The same forms for bytes held elsewhere; ReadText reuses the room `into` has.
  void WriteText(std::string_view bytes);
  void ReadText(std::string& into);

  // Element counts of arrays and maps.
  void WriteCount(DWORD count);
  DWORD ReadCount();

  // Objects. WriteObject writes nullptr as the null object and an object written before
  // as a back-reference. ReadObject creates the object by its stored class name, checks
  // that the class derives from `expected` (badClass otherwise), serializes it with the
  // stored schema available through GetObjectSchema, and hands it to the caller; the null
  // object gives nullptr. A back-reference cannot be handed out a second time and raises
  // badIndex here.
  void WriteObject(const CObject* obj);
  // Writes `obj` as a new object even when the same object was written before, and
  // keeps no reference to it: for one object that stands for many equal ones.
  void WriteObjectUnshared(const CObject* obj);
  std::unique_ptr<CObject> ReadObject(const CRuntimeClass* expected);
  template <class T>
  std::unique_ptr<T> ReadObjectAs() {
    std::unique_ptr<CObject> obj = ReadObject(T::GetThisClass());
    return std::unique_ptr<T>(static_cast<T*>(obj.release()));
  }
  // The framework's plain object read: a back-reference gives the object read earlier,
  // which the caller does not own (*isNew false); a new object is owned by the caller.
  // The pointer is only valid while whoever owns that object keeps it.
  CObject* ReadObjectRef(const CRuntimeClass* expected, bool* isNew);

  // The schema stored for the class of the object being read; (UINT)-1 outside a read.
  UINT GetObjectSchema() const { return m_schemas.empty() ? static_cast<UINT>(-1) : m_schemas.back(); }

  CString m_strFileName;        // named in error texts
  void* m_pDocument = nullptr;  // context for objects that need their document while read

 private:
  template <class T>
  CArchive& Put(T v) {
    static_assert(std::endian::native == std::endian::little);
    if (m_loading) ThrowArchive(CArchiveException::readOnly);
    if (m_buf.size() - m_cur >= sizeof v) {
      std::memcpy(m_buf.data() + m_cur, &v, sizeof v);
      m_cur += sizeof v;
    } else {
      Write(&v, sizeof v);
    }
    return *this;
  }
  template <class T>
  CArchive& Get(T& v) {
    if (!m_loading) ThrowArchive(CArchiveException::writeOnly);
    if (m_end - m_cur >= sizeof v) {
      std::memcpy(&v, m_buf.data() + m_cur, sizeof v);
      m_cur += sizeof v;
    } else {
      ReadExact(&v, sizeof v);
    }
    return *this;
  }
  [[noreturn]] void ThrowArchive(CArchiveException::Cause cause, const char* detail = nullptr) const;
  void FillBuffer();
  void WriteClass(const CRuntimeClass* cls);
  DWORD ReadStringLength(bool* unicode);
  CObject* ReadObjectImpl(const CRuntimeClass* expected, bool allowBackReference, bool* isNew);

  struct LoadEntry {
    const CRuntimeClass* cls = nullptr;  // the class, or the object's class
    UINT schema = 0;
    CObject* obj = nullptr;  // set for an object entry (observed, not owned; may be gone)
    bool isClass = false;
  };

  CFile* m_file;
  bool m_loading;
  bool m_closed = false;
  int m_uncaught;
  std::vector<BYTE> m_buf;
  std::size_t m_cur = 0;  // next byte in the buffer
  std::size_t m_end = 0;  // end of valid bytes (loading)
  ULONGLONG m_fileLeft = 0;  // bytes of the file not yet in the buffer (loading)

  std::unordered_map<const void*, DWORD> m_storeMap;  // classes and objects written
  DWORD m_mapCount = 1;
  std::vector<LoadEntry> m_loadArray;  // index 0 is the null object
  std::vector<UINT> m_schemas;
};
