#pragma once
// Cell value objects. A COCell holds one typed value object (a CDataObj). Two places use
// them: every cell of a sub-table field holds a CInTableDefObj that owns the row's
// sub-table, and archives of old field schemas stored every cell as a COCell, which the
// field turns into texts when it reads them. The value classes are created by name when
// archives are read, so their names and schema 1 must stay as they are.
//
// Clone operations answer nullptr when memory runs out.

#include <memory>
#include <type_traits>

#include "platform/base/archive.h"
#include "platform/base/cstring.h"
#include "platform/base/object.h"

class CDibmap;
class COTableDef;

// Base of the value objects: no value, "" and 0.
class CDataObj : public CObject {
  DECLARE_SERIAL(CDataObj)
 public:
  // A new object of the same class with the same value, owned by the caller (also for
  // this base class: a cell holding an object without a value stores other bytes than an
  // empty cell, and a copy stores what the cell stored).
  virtual std::unique_ptr<CDataObj> Clone() const;
  // Takes the value of `other` when it is an object of the same class; nothing otherwise.
  virtual void CopyFrom(const CDataObj* other);
  virtual CString GetText() const;
  virtual double GetNumber() const;

 protected:
  // Makes a new object of this object's class and copies this value into it.
  std::unique_ptr<CDataObj> CloneByClass() const;
};

// A value class holding one plain value of type V, stored as the archive writes V. `Self`
// is the concrete class, which CopyFrom requires of its argument.
template <class Self, class V>
class CPlainValueObj : public CDataObj {
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_value;
    } else {
      ar >> m_value;
    }
  }
  std::unique_ptr<CDataObj> Clone() const override { return CloneByClass(); }
  void CopyFrom(const CDataObj* other) override {
    if (other && other->GetRuntimeClass() == Self::GetThisClass())
      m_value = static_cast<const Self*>(other)->m_value;
  }
  // The value for numbers; 0 for a text.
  double GetNumber() const override {
    if constexpr (std::is_arithmetic_v<V>) {
      return static_cast<double>(m_value);
    } else {
      return 0;
    }
  }

  V m_value{};
};

class CIntObj : public CPlainValueObj<CIntObj, int> {
  DECLARE_SERIAL(CIntObj)
 public:
  CString GetText() const override;  // "%d"
};

class CLongObj : public CPlainValueObj<CLongObj, LONG> {
  DECLARE_SERIAL(CLongObj)
 public:
  CString GetText() const override;  // "%d"
};

class CFloatObj : public CPlainValueObj<CFloatObj, float> {
  DECLARE_SERIAL(CFloatObj)
 public:
  CString GetText() const override;  // shortest number text
};

class CDoubleObj : public CPlainValueObj<CDoubleObj, double> {
  DECLARE_SERIAL(CDoubleObj)
 public:
  CString GetText() const override;  // shortest number text
};

class CBYTEObj : public CPlainValueObj<CBYTEObj, BYTE> {
  DECLARE_SERIAL(CBYTEObj)
 public:
  CString GetText() const override;  // the byte as an unsigned number
};

class CStrObj : public CPlainValueObj<CStrObj, CString> {
  DECLARE_SERIAL(CStrObj)
 public:
  CString GetText() const override { return m_value; }
};

// A picture value; owns its CDibmap.
class CDibmapObj : public CDataObj {
  DECLARE_SERIAL(CDibmapObj)
 public:
  CDibmapObj();
  ~CDibmapObj() override;
  void Serialize(CArchive& ar) override;
  std::unique_ptr<CDataObj> Clone() const override { return CloneByClass(); }
  // Drops the own picture and copies `other`'s, when it has one.
  void CopyFrom(const CDataObj* other) override;
  CString GetText() const override;  // the fixed text for a bitmap picture
  double GetNumber() const override { return 0; }
  std::unique_ptr<CDibmap> m_dibmap;
};

// A sub-table value; owns its table. The table keeps its identity while the value holds
// one: a table given to a value that holds one becomes the contents of the held table
// (COTableDef::TakeContentsOf), so windows showing the cell's sub-table never keep a
// deleted one.
class CInTableDefObj : public CDataObj {
  DECLARE_SERIAL(CInTableDefObj)
 public:
  CInTableDefObj();
  explicit CInTableDefObj(std::unique_ptr<COTableDef> table);
  ~CInTableDefObj() override;
  void Serialize(CArchive& ar) override;
  std::unique_ptr<CDataObj> Clone() const override { return CloneByClass(); }
  // SetTable with a clone of `other`'s table (none when it has none).
  void CopyFrom(const CDataObj* other) override;
  // The held table takes `table`'s contents in place; without a held table the value
  // takes `table` itself. nullptr deletes the held table. The table the value holds.
  COTableDef* SetTable(std::unique_ptr<COTableDef> table);
  CString GetText() const override;  // the sub-table's name, "" without one
  double GetNumber() const override { return 0; }
  std::unique_ptr<COTableDef> m_table;
};

// One cell holding a value object or nothing. Archive form: the value as an object
// reference (the null object when empty), read back as a CDataObj or a derived class.
class COCell : public CObject {
  DECLARE_SERIAL(COCell)
 public:
  COCell();
  ~COCell() override;
  void Serialize(CArchive& ar) override;

  virtual CString GetText() const;   // "" without a value
  virtual double GetNumber() const;  // 0 without a value

  void Clear() { m_value.reset(); }
  // Nothing for nullptr; else the cell drops its value and takes a clone of `other`'s
  // (none when `other` is empty or memory runs out).
  void CopyFrom(const COCell* other);
  // A new cell made by CopyFrom, owned by the caller; nullptr when memory runs out.
  std::unique_ptr<COCell> Clone() const;

  CDataObj* GetValue() const { return m_value.get(); }
  // Takes `value` (may be nullptr), deleting the old one; but a sub-table value given to
  // a cell whose sub-table value holds a table goes into that table
  // (CInTableDefObj::SetTable), which stays.
  // A sub-table value holding a table, given to a cell with a pending table and no table
  // of its own, goes into the pending table, which becomes the cell's.
  void SetValue(std::unique_ptr<CDataObj> value);

  // The sub-table made for a window to show while the cell holds none (COField::
  // GetSubTable), or nullptr. It is no value of the cell: nothing reads, copies, compares
  // or stores it as the cell's, so showing an empty cell changes nothing. The first write
  // into it makes it the cell's (KeepPendingTable); until then it goes with the cell.
  COTableDef* GetPendingTable() const { return m_pending.get(); }
  void SetPendingTable(std::unique_ptr<COTableDef> table);
  // Makes the pending table the cell's own sub-table, the value of a CInTableDefObj (the
  // cell's, when it holds one without a table). The table; nullptr (nothing changed)
  // without a pending table, or when the cell holds another value.
  COTableDef* KeepPendingTable();
  // Whether `table` is the cell's sub-table, held or pending.
  bool HoldsTable(const COTableDef* table) const;

  std::unique_ptr<CDataObj> m_value;

 private:
  std::unique_ptr<COTableDef> m_pending;
};
