#pragma once
// FieldType, the 16-bit type code of a field and of a value, and FieldValue, the typed
// value of one cell as it travels between cells, tables, triggers, formulas and grids.

#include <string>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class COTableDef;

// Type codes as stored in documents. Codes outside this list can appear in stored
// fields; every operation treats them as "no value".
using FieldType = short;
constexpr FieldType kFieldLogical = 1;
constexpr FieldType kFieldByte = 2;
constexpr FieldType kFieldInteger = 3;
constexpr FieldType kFieldLong = 4;
constexpr FieldType kFieldDouble = 7;
constexpr FieldType kFieldText = 10;
constexpr FieldType kFieldMemo = 12;
constexpr FieldType kFieldFloat = 21;
constexpr FieldType kFieldDateTime = 23;
constexpr FieldType kFieldBinary = 24;
constexpr FieldType kFieldExternalFile = 25;  // a path
constexpr FieldType kFieldPicture = 26;       // a path
constexpr FieldType kFieldSubTable = 27;      // a table in the cell
constexpr FieldType kFieldInternalFile = 28;  // a file kept in the database

// True for the types whose value is the text member (10, 12, 25, 26, 28).
bool IsTextFieldType(FieldType type);
// True for the types whose value is a number member (1, 2, 3, 4, 7, 21).
bool IsNumberFieldType(FieldType type);
// True for the types whose cells sort and compare by their number (1, 2, 3, 4, 7, 16,
// 18 to 21, and dates).
bool IsNumberKeyType(FieldType type);

// A plain record: copyable, no ownership. The sub-table is observed, never owned.
struct FieldValue {
  FieldValue() = default;

  // Every member back to its initial value except the text, which keeps its contents.
  void Reset();

  // The number held in the member of the value's type (logical, byte, integer, long,
  // double, float or date serial); 0 for every other type. The null flag is not consulted.
  double ToDouble() const;

  // The value as display text: "" when null; numbers in their shortest form; the text
  // member for text-like types; "y-m-d h:m:s" without leading zeros for dates; "" for
  // binary, sub-table and unknown types.
  CString ToText() const;

  // Equal when the types and null flags agree and the member of the type is equal
  // (texts byte for byte); pictures (24) and sub-tables (27) are always equal, values
  // of any other type never (field_value_equality.cpp).
  BOOL IsEqual(const FieldValue& other) const;

  CString m_text;
  double m_double = 0;
  float m_float = 0;
  LONG m_long = 0;
  int m_integer = 0;
  int m_logical = 0;  // 1 or 0
  BYTE m_byte = 0;
  DWORD m_binaryHandle = 0;  // no field stores binary data: always 0
  double m_dateSerial = 0;   // OLE date
  int m_dateStatus = 0;      // 0 = valid
  COTableDef* m_subTable = nullptr;
  FieldType m_type = 0;
  int m_null = 0;  // non-zero when the cell is empty
};

// A key that is the same for two values exactly when IsEqual holds between them, for
// hashing; false (key unusable) for a value equal to nothing.
bool EqualityKey(const FieldValue& value, std::string& key);

// 1 for months 1-3, 2 for 4-6, 3 for 7-9, 4 for 10-12; -1 for any other number.
int MonthToQuarter(int month);
