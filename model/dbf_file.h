#pragma once
// A small dBASE table writer: the table definition (CDBFTableDef) describes the columns
// and writes the file header, the record set (CDBFRecordset) appends records to a table
// file written that way.
//
// File layout. A table with a "T" (date-time) column is written in the Visual FoxPro
// form (version byte 0x30, the 263-byte container link after the descriptors, the
// date-time stored as two 32-bit numbers: Julian day and milliseconds since midnight),
// since plain dBASE III has no date-time type. Every other table is plain dBASE III
// (version byte 0x03), the form the widest range of readers opens. Both carry the
// language driver byte 0x7A (code page 936), so readers decode the texts as GBK, which
// is what the program holds.
//
// Column types written: "C" text, "N" and "F" numbers (right-aligned decimal text),
// "L" logical ("T", "F", "?" for an empty cell) and "T" date-time. Empty numbers and
// date-times are written blank (all zero bytes for "T"), which readers take as empty.

#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "platform/base/types.h"

// The 32-byte column descriptor as the caller fills it. Only the name, type letter,
// length and decimal count shape the file; the other members are the writer's.
struct FIELD_REC {
  char name[11];      // zero-padded, not necessarily zero-terminated
  char type;          // "C", "N", "F", "L" or "T"
  BYTE reserved1[4];  // the writer puts the column's place in the record here
  BYTE length;        // bytes in a record ("T" and "L" have fixed lengths 8 and 1)
  BYTE decimals;      // for "N" and "F"
  BYTE flags;         // the caller's; the file gets 0 (see dbf_file.cpp)
  BYTE reserved2[13];
};
static_assert(sizeof(FIELD_REC) == 32, "a dBASE column descriptor takes 32 bytes");

// One value for a column. The kinds a column accepts: "C" texts; "N" and "F" numbers;
// "L" booleans; "T" dates (OLE date serials). Empty fits every column.
struct CDBFValue {
  enum Kind { empty, text, number, boolean, date };

  static CDBFValue Empty() { return CDBFValue(); }
  static CDBFValue Text(const CString& text);
  static CDBFValue Number(double number);
  static CDBFValue Boolean(bool value);
  static CDBFValue Date(double serial);

  CDBFValue() = default;
  CDBFValue(Kind kind, const CString& text, double number) : m_kind(kind), m_text(text), m_number(number) {}

  Kind m_kind = empty;
  CString m_text;
  double m_number = 0;  // the number, the date serial, or 1/0 for a boolean
};

class CDBFTableDef {
 public:
  static constexpr int kMaxFields = 255;
  static constexpr int kMaxRecordLength = 65535;
  static constexpr BYTE kLanguageDriverGbk = 0x7A;

  CDBFTableDef() = default;
  ~CDBFTableDef();
  CDBFTableDef(const CDBFTableDef&) = delete;
  CDBFTableDef& operator=(const CDBFTableDef&) = delete;

  // Creates (or empties) the file at `path` (code page 936) and starts a definition
  // without columns. 0 when the file cannot be created, else 1.
  int CreateTable(const CString& path);
  // Adds a column at the end. FALSE (and nothing added) without a created table, after
  // UpdateTable, for nullptr, an unknown type letter, a length of 0 (or above 254 for
  // "N" and "F"), decimals that do not fit, or a 256th column or a record that would
  // pass 65535 bytes. "L" is always 1 byte and "T" 8 bytes, whatever the descriptor says.
  BOOL AddField(const FIELD_REC* field);
  // Writes the header with the columns and no records. FALSE when nothing was created or
  // a write failed. Columns cannot be added afterwards.
  BOOL UpdateTable();
  // Closes the file (a table without UpdateTable is left as created: empty).
  void Close();

  int GetFieldCount() const { return static_cast<int>(m_fields.size()); }

 private:
  CFile m_file;
  std::vector<FIELD_REC> m_fields;
  int m_recordLength = 1;  // the deletion flag
  bool m_created = false;
  bool m_written = false;
};

class CDBFRecordset {
 public:
  // Open flag of CFile: 0x02 opens for appending records; without it the set is
  // read-only and AddNew refuses.
  static constexpr int kOpenReadWrite = 0x02;

  // The table definition is not needed (nor kept); Open reads the columns from the file.
  explicit CDBFRecordset(CDBFTableDef* table = nullptr);
  ~CDBFRecordset();
  CDBFRecordset(const CDBFRecordset&) = delete;
  CDBFRecordset& operator=(const CDBFRecordset&) = delete;

  // Opens a table file written by CDBFTableDef (or any dBASE III or Visual FoxPro table
  // of the column types above) with CFile open flags (66: read-write, shared). FALSE
  // when the file cannot be opened or its header is not a table header; then nothing is
  // open. New records follow the ones already in the file.
  BOOL Open(const CString& path, int openFlags);
  // Starts a new record with every column empty. FALSE when nothing is open for writing.
  BOOL AddNew();
  // Puts `value` into column `index` of the new record. FALSE (the column unchanged)
  // without a record started, for an index out of range, or a kind the column cannot
  // hold. Texts longer than a "C" column are cut at the last whole character that fits;
  // numbers too wide for their column are written in exponent form where that fits,
  // else the column is filled with "*" as dBASE does.
  BOOL SetFieldValue(int index, const CDBFValue& value);
  // Appends the new record. FALSE without a record started or when writing failed.
  BOOL Update();
  // Writes what is buffered, the end-of-file mark and the record count. FALSE when a
  // write failed (the file may then be incomplete); TRUE when nothing was open.
  BOOL Close();

  int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
  // The descriptor of column `index` as the file holds it, or nullptr.
  const FIELD_REC* GetField(int index) const;
  DWORD GetRecordCount() const { return m_recordCount; }

 private:
  BOOL FlushBuffer();

  CFile m_file;
  bool m_open = false;
  bool m_writable = false;
  bool m_failed = false;
  std::vector<FIELD_REC> m_fields;
  std::vector<int> m_offsets;  // each column's place in the record
  int m_headerLength = 0;
  int m_recordLength = 0;
  DWORD m_recordCount = 0;
  std::vector<BYTE> m_record;  // the record being built; empty when none is started
  std::vector<BYTE> m_buffer;  // records not yet written
  BYTE m_head[8] = {};         // version, date and record count as read
};
