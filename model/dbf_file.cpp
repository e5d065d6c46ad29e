/*
 * Writes dBASE III and Visual FoxPro tables in two phases. A table definition gathers checked
 * column descriptors and writes a header that counts no records; a record set then reads that
 * header back and appends records behind it. The two share nothing but the file, which the
 * definition opens exclusively, so it has to be closed before the record set opens it. Each record
 * runs through AddNew, SetFieldValue and Update into a memory buffer, and the record count reaches
 * the header only in Close.
 */
#include "model/dbf_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/text_utils.h"
#include "platform/base/date_time.h"
#include "platform/base/exceptions.h"

namespace {

constexpr BYTE kVersionDbase3 = 0x03;
constexpr BYTE kVersionFoxPro = 0x30;
constexpr int kFileHeaderBytes = 32;
constexpr int kDescriptorBytes = 32;
constexpr int kFoxProLinkBytes = 263;  // the database-container path, empty here
constexpr BYTE kHeaderEnd = 0x0D;
constexpr BYTE kFileEnd = 0x1A;
constexpr std::size_t kFlushBytes = 1 << 20;
// Julian day number of 1899-12-30, day 0 of an OLE date.
constexpr LONG kJulianDayOfOleZero = 2415019;

void PutWord(BYTE* at, unsigned value) {
  at[0] = static_cast<BYTE>(value & 0xFF);
  at[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

void PutDWord(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
}

DWORD GetDWord(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8) | (static_cast<DWORD>(at[2]) << 16) |
         (static_cast<DWORD>(at[3]) << 24);
}

unsigned GetWord(const BYTE* at) {
  return static_cast<unsigned>(at[0]) | (static_cast<unsigned>(at[1]) << 8);
}

bool IsNumericType(char type) { return type == 'N' || type == 'F'; }

bool IsKnownType(char type) { return type == 'C' || IsNumericType(type) || type == 'L' || type == 'T'; }

// The bytes a column takes in a record.
int ColumnLength(const FIELD_REC& field) {
  // These widths override the length byte, also in a descriptor read from a file. AddField, Open
  // and SetFieldValue all measure with this function, which keeps offsets and writes in step.
  if (field.type == 'L') return 1;
  if (field.type == 'T') return 8;
  return field.length;
}

// Year (since 1900), month and day of today, for the header.
void PutToday(BYTE* at) {
  COleDateTime now = COleDateTime::GetCurrentTime();
  int year = now.GetYear();
  at[0] = static_cast<BYTE>(year >= 1900 ? (year - 1900) & 0xFF : 0);
  at[1] = static_cast<BYTE>(now.GetMonth());
  at[2] = static_cast<BYTE>(now.GetDay());
}

// Right-aligned decimal text of `number` in exactly `width` bytes: fixed point with the
// column's decimals, else the exponent form with as many digits as fit, else "*".
std::string NumberText(double number, int width, int decimals) {
  char buffer[400];
  if (std::isfinite(number)) {
    // snprintf returns the length the whole text would need, so a number too long for the buffer
    // also fails the width test and is not taken cut short.
    int n = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, number);
    if (n > 0 && n <= width) return std::string(buffer, static_cast<std::size_t>(n));
    // Seven bytes go to a sign, the leading digit, the point and an exponent such as e+11. For
    // 123456789012 in 11 bytes without decimals the fixed form needs 12, so four digits are tried
    // and give 1.2346e+11 behind one blank. A three-digit exponent may take another round.
    for (int digits = width - 7; digits >= 0; --digits) {
      n = std::snprintf(buffer, sizeof buffer, "%*.*e", width, digits, number);
      if (n > 0 && n <= width) return std::string(buffer, static_cast<std::size_t>(n));
    }
  }
  // Also reached by NaN and the infinities, and by widths below 7 that the fixed form overflows,
  // since the loop does not run for them.
  return std::string(static_cast<std::size_t>(width), '*');
}

// The eight bytes of a Visual FoxPro date-time: Julian day, then milliseconds since
// midnight, both little-endian. An OLE date keeps its time of day as the absolute value
// of the fraction, also before 1899-12-30.
void PutDateTime(BYTE* at, double serial) {
  COleDateTime date(serial);
  int year, month, day, hour, minute, second;
  if (!date.GetParts(year, month, day, hour, minute, second)) {
    std::memset(at, 0, 8);
    return;
  }
  // Noon on 1899-12-31, serial 1.5, gives Julian day 2415020 and 43200000 milliseconds.
  LONG julian = DaysFromCivil(year, month, day) + kJulianDayOfOleZero;
  DWORD ms = static_cast<DWORD>(((hour * 60 + minute) * 60 + second) * 1000);
  PutDWord(at, static_cast<DWORD>(julian));
  PutDWord(at + 4, ms);
}

}  // namespace

CDBFValue CDBFValue::Text(const CString& text) { return CDBFValue(Kind::text, text, 0); }
CDBFValue CDBFValue::Number(double number) { return CDBFValue(Kind::number, CString(), number); }
CDBFValue CDBFValue::Boolean(bool value) { return CDBFValue(Kind::boolean, CString(), value ? 1 : 0); }
CDBFValue CDBFValue::Date(double serial) { return CDBFValue(Kind::date, CString(), serial); }

// ---- table definition ------------------------------------------------------------------

CDBFTableDef::~CDBFTableDef() { Close(); }

int CDBFTableDef::CreateTable(const CString& path) {
  Close();
  m_fields.clear();
  m_recordLength = 1;
  m_written = false;
  if (!m_file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) return 0;
  m_created = true;
  return 1;
}

BOOL CDBFTableDef::AddField(const FIELD_REC* field) {
  if (!m_created || m_written || !field || !IsKnownType(field->type)) return FALSE;
  if (static_cast<int>(m_fields.size()) >= kMaxFields) return FALSE;
  FIELD_REC column = *field;
  if (column.type == 'L') column.length = 1, column.decimals = 0;
  if (column.type == 'T') column.length = 8, column.decimals = 0;
  if (column.type == 'C') column.decimals = 0;
  if (column.length == 0) return FALSE;
  // Decimals need room for the point and one digit before it: 6 decimals in 20 bytes pass, 2
  // decimals in 3 bytes do not.
  if (IsNumericType(column.type) &&
      (column.length > 254 || (column.decimals > 0 && column.decimals + 2 > column.length))) {
    return FALSE;
  }
  if (m_recordLength + ColumnLength(column) > kMaxRecordLength) return FALSE;
  std::memset(column.reserved1, 0, sizeof column.reserved1);
  // The place counts from the deletion flag at 0: the first column is at 1, and one after a
  // 100-byte text is at 101.
  PutDWord(column.reserved1, static_cast<DWORD>(m_recordLength));
  // Byte 18 is the column flags in a Visual FoxPro table, where 0x02 declares a column
  // that can hold null and requires a hidden null-flags column; dBASE III reserves it.
  column.flags = 0;
  std::memset(column.reserved2, 0, sizeof column.reserved2);
  m_recordLength += ColumnLength(column);
  m_fields.push_back(column);
  return TRUE;
}

BOOL CDBFTableDef::UpdateTable() {
  if (!m_created || m_written || !m_file.IsOpen()) return FALSE;
  bool foxPro = false;
  for (const FIELD_REC& field : m_fields) foxPro = foxPro || field.type == 'T';
  // Two columns give 32 + 64 + 1 = 97 bytes, or 360 when one of them is a date-time.
  const int headerLength = kFileHeaderBytes + kDescriptorBytes * static_cast<int>(m_fields.size()) + 1 +
                           (foxPro ? kFoxProLinkBytes : 0);
  std::vector<BYTE> header(static_cast<std::size_t>(headerLength), 0);
  header[0] = foxPro ? kVersionFoxPro : kVersionDbase3;
  PutToday(&header[1]);
  PutDWord(&header[4], 0);
  PutWord(&header[8], static_cast<unsigned>(headerLength));
  PutWord(&header[10], static_cast<unsigned>(m_recordLength));
  header[29] = kLanguageDriverGbk;
  std::size_t at = kFileHeaderBytes;
  for (FIELD_REC field : m_fields) {
    // Clears the loop's copy, not m_fields: the column places go into the FoxPro form only.
    if (!foxPro) std::memset(field.reserved1, 0, sizeof field.reserved1);
    std::memcpy(&header[at], &field, kDescriptorBytes);
    at += kDescriptorBytes;
  }
  header[at] = kHeaderEnd;
  // The end mark lies past headerLength, so the first appended record overwrites it.
  header.push_back(kFileEnd);
  try {
    m_file.Write(header.data(), static_cast<UINT>(header.size()));
    m_file.Flush();
  } catch (const CFileException&) {
    return FALSE;
  }
  m_written = true;
  return TRUE;
}

void CDBFTableDef::Close() {
  if (m_file.IsOpen()) m_file.Abort();
  m_created = false;
}

// ---- record set --------------------------------------------------------------------------

CDBFRecordset::CDBFRecordset(CDBFTableDef* /*table*/) {}

// A write failure met here is lost, so a caller that needs the outcome calls Close itself.
CDBFRecordset::~CDBFRecordset() { Close(); }

const FIELD_REC* CDBFRecordset::GetField(int index) const {
  if (index < 0 || index >= GetFieldCount()) return nullptr;
  return &m_fields[static_cast<std::size_t>(index)];
}

BOOL CDBFRecordset::Open(const CString& path, int openFlags) {
  Close();
  const UINT flags = static_cast<UINT>(openFlags);
  if (!m_file.Open(path, flags)) return FALSE;
  // m_open is still false at this point and Close would return at once, so a failed open has to
  // drop the file and the columns here.
  auto fail = [this] {
    m_file.Abort();
    m_fields.clear();
    m_offsets.clear();
    return FALSE;
  };
  try {
    BYTE head[kFileHeaderBytes];
    if (m_file.Read(head, kFileHeaderBytes) != kFileHeaderBytes) return fail();
    if (head[0] != kVersionDbase3 && head[0] != kVersionFoxPro) return fail();
    std::memcpy(m_head, head, sizeof m_head);
    m_recordCount = GetDWord(&head[4]);
    m_headerLength = static_cast<int>(GetWord(&head[8]));
    m_recordLength = static_cast<int>(GetWord(&head[10]));
    if (m_headerLength < kFileHeaderBytes + 1 || m_recordLength < 1) return fail();
    std::vector<BYTE> rest(static_cast<std::size_t>(m_headerLength - kFileHeaderBytes));
    if (m_file.Read(rest.data(), static_cast<UINT>(rest.size())) != rest.size()) return fail();
    int offset = 1;
    // Stops at the terminator, so the FoxPro link bytes behind it are not taken for columns.
    for (std::size_t at = 0; at + kDescriptorBytes <= rest.size() && rest[at] != kHeaderEnd;
         at += kDescriptorBytes) {
      FIELD_REC field;
      std::memcpy(&field, &rest[at], kDescriptorBytes);
      if (!IsKnownType(field.type) || ColumnLength(field) == 0) return fail();
      m_fields.push_back(field);
      m_offsets.push_back(offset);
      offset += ColumnLength(field);
    }
    // The widths plus the deletion flag must add up to the stated record length, as 1 + 100 + 6 =
    // 107 for a text of 100 and a number of 6. AddNew sizes the record by that length, so this
    // check keeps SetFieldValue's writes inside it.
    if (offset != m_recordLength) return fail();
    const ULONGLONG end = static_cast<ULONGLONG>(m_headerLength) +
                          static_cast<ULONGLONG>(m_recordCount) * static_cast<ULONGLONG>(m_recordLength);
    // A file shorter than its count promises is refused. Extra bytes, such as the end mark, are
    // allowed, and new records start over them.
    if (m_file.GetLength() < end) return fail();
    m_file.Seek(static_cast<LONGLONG>(end), CFile::begin);
  } catch (const CFileException&) {
    return fail();
  }
  m_open = true;
  m_writable = (flags & 3) == CFile::modeReadWrite || (flags & 3) == CFile::modeWrite;
  m_failed = false;
  return TRUE;
}

BOOL CDBFRecordset::AddNew() {
  if (!m_open || !m_writable) return FALSE;
  // Replaces a record that was started but not passed to Update. The blank first byte marks it as
  // not deleted.
  m_record.assign(static_cast<std::size_t>(m_recordLength), ' ');
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    BYTE* at = &m_record[static_cast<std::size_t>(m_offsets[i])];
    if (m_fields[i].type == 'L') *at = '?';
    if (m_fields[i].type == 'T') std::memset(at, 0, 8);
  }
  return TRUE;
}

BOOL CDBFRecordset::SetFieldValue(int index, const CDBFValue& value) {
  const FIELD_REC* field = GetField(index);
  // A started record has at least its deletion flag, so an empty m_record means none was started.
  if (m_record.empty() || !field) return FALSE;
  BYTE* at = &m_record[static_cast<std::size_t>(m_offsets[static_cast<std::size_t>(index)])];
  const int width = ColumnLength(*field);
  if (value.m_kind == CDBFValue::empty) {
    if (field->type == 'T')
      std::memset(at, 0, 8);
    else
      std::memset(at, field->type == 'L' ? '?' : ' ', static_cast<std::size_t>(width));
    return TRUE;
  }
  switch (field->type) {
    case 'C': {
      if (value.m_kind != CDBFValue::text) return FALSE;
      const std::string& text = value.m_text.str();
      std::size_t n = WholeCharacterPrefix(text, static_cast<std::size_t>(width));
      // Blanking the whole column first clears what an earlier, longer value left. Three two-byte
      // characters in 5 bytes keep two, then one blank.
      std::memset(at, ' ', static_cast<std::size_t>(width));
      std::memcpy(at, text.data(), n);
      return TRUE;
    }
    case 'N':
    case 'F': {
      if (value.m_kind != CDBFValue::number) return FALSE;
      std::string text = NumberText(value.m_number, width, field->decimals);
      std::memcpy(at, text.data(), static_cast<std::size_t>(width));
      return TRUE;
    }
    case 'L':
      if (value.m_kind != CDBFValue::boolean) return FALSE;
      *at = value.m_number != 0 ? 'T' : 'F';
      return TRUE;
    case 'T':
      if (value.m_kind != CDBFValue::date) return FALSE;
      PutDateTime(at, value.m_number);
      return TRUE;
    default: return FALSE;
  }
}

BOOL CDBFRecordset::Update() {
  if (m_record.empty()) return FALSE;
  m_buffer.insert(m_buffer.end(), m_record.begin(), m_record.end());
  m_record.clear();
  // Counts records as buffered, not as written; Close puts the count in the header only when no
  // flush failed.
  ++m_recordCount;
  if (m_buffer.size() >= kFlushBytes) return FlushBuffer();
  return !m_failed;
}

BOOL CDBFRecordset::FlushBuffer() {
  // A failure sticks: later records are dropped, so none lands behind a gap in the file.
  if (m_buffer.empty() || m_failed) {
    m_buffer.clear();
    return !m_failed;
  }
  try {
    m_file.Write(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
  } catch (const CFileException&) {
    m_failed = true;
  }
  m_buffer.clear();
  return !m_failed;
}

BOOL CDBFRecordset::Close() {
  if (!m_open) return TRUE;
  m_open = false;
  m_record.clear();
  BOOL ok = TRUE;
  if (m_writable) {
    ok = FlushBuffer();
    if (ok) {
      try {
        const BYTE end = kFileEnd;
        // The header comes last, so when a record write fails the old count stays in the file.
        // Trimming after the end mark removes any longer tail the file had.
        m_file.Write(&end, 1);
        m_file.SetLength(m_file.GetPosition());
        BYTE head[8];
        // Only eight bytes are rewritten: the version as read, the date in bytes 1 to 3 and the
        // count in bytes 4 to 7.
        std::memcpy(head, m_head, sizeof head);
        PutToday(&head[1]);
        PutDWord(&head[4], m_recordCount);
        m_file.Seek(0, CFile::begin);
        m_file.Write(head, sizeof head);
        m_file.Flush();
      } catch (const CFileException&) {
        ok = FALSE;
      }
    }
  }
  m_file.Abort();
  m_fields.clear();
  m_offsets.clear();
  m_buffer.clear();
  return ok;
}
