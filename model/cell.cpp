/*
 * Implements the values a cell can own, their copying and archiving, and the rules by which a cell
 * takes over a sub-table. A copy starts as a blank object made through the runtime class, which
 * its own CopyFrom then fills. COCell owns its value object and a CInTableDefObj owns its table,
 * while a pending table sits beside the value until SetValue or KeepPendingTable moves it in.
 * Where a new table meets a held or pending one, the existing COTableDef object stays and takes
 * the contents, so pointers to it remain valid.
 */
#include "model/cell.h"

#include <new>

#include "model/copy_or_null.h"
#include "model/dibmap.h"
#include "model/number_text.h"
#include "model/table_def.h"

IMPLEMENT_SERIAL(COCell, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDataObj, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CIntObj, CDataObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CLongObj, CDataObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CFloatObj, CDataObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDoubleObj, CDataObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CBYTEObj, CDataObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CStrObj, CDataObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDibmapObj, CDataObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CInTableDefObj, CDataObj, VERSIONABLE_SCHEMA | 1)

// ---- CDataObj ---------------------------------------------------------------------------

std::unique_ptr<CDataObj> CDataObj::Clone() const { return CloneByClass(); }
void CDataObj::CopyFrom(const CDataObj*) {}
CString CDataObj::GetText() const { return CString(); }
double CDataObj::GetNumber() const { return 0; }

std::unique_ptr<CDataObj> CDataObj::CloneByClass() const {
  try {
    std::unique_ptr<CObject> obj = GetRuntimeClass()->CreateObject();
    auto* value = DynamicDowncast<CDataObj>(obj.get());
    if (!value) return nullptr;
    // Released only after the cast succeeded: an object of another class is still freed by obj,
    // and from here copy is the one owner, also if CopyFrom throws.
    obj.release();
    std::unique_ptr<CDataObj> copy(value);
    copy->CopyFrom(this);
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// ---- numbers and texts ------------------------------------------------------------------

CString CIntObj::GetText() const { return FormatString("%d", m_value); }
CString CLongObj::GetText() const { return FormatString("%d", m_value); }
CString CFloatObj::GetText() const { return FormatNumber(m_value, -1); }
CString CDoubleObj::GetText() const { return FormatNumber(m_value, -1); }
CString CBYTEObj::GetText() const { return FormatString("%u", static_cast<unsigned>(m_value)); }

// ---- pictures ---------------------------------------------------------------------------

CDibmapObj::CDibmapObj() = default;
CDibmapObj::~CDibmapObj() = default;

void CDibmapObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteObject(m_dibmap.get());
  } else {
    m_dibmap = ar.ReadObjectAs<CDibmap>();
  }
}

void CDibmapObj::CopyFrom(const CDataObj* other) {
  // The exact class match makes the static_cast below valid, and the self test keeps the reset
  // from destroying the picture about to be copied.
  if (!other || other == this || other->GetRuntimeClass() != GetThisClass()) return;
  auto* o = static_cast<const CDibmapObj*>(other);
  m_dibmap.reset();
  if (o->m_dibmap) m_dibmap = std::make_unique<CDibmap>(o->m_dibmap.get());
}

// "位图图像" (bitmap picture)
CString CDibmapObj::GetText() const { return CString("\xCE\xBB\xCD\xBC\xCD\xBC\xCF\xF1"); }

// ---- sub-tables -------------------------------------------------------------------------

CInTableDefObj::CInTableDefObj() = default;
CInTableDefObj::CInTableDefObj(std::unique_ptr<COTableDef> table) : m_table(std::move(table)) {}
CInTableDefObj::~CInTableDefObj() = default;

void CInTableDefObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteObject(m_table.get());
  } else {
    m_table = ReadTableDef(ar);
  }
}

void CInTableDefObj::CopyFrom(const CDataObj* other) {
  if (!other || other == this || other->GetRuntimeClass() != GetThisClass()) return;
  auto* o = static_cast<const CInTableDefObj*>(other);
  SetTable(o->m_table ? o->m_table->Clone() : nullptr);
}

COTableDef* CInTableDefObj::SetTable(std::unique_ptr<COTableDef> table) {
  // Both pointers own the same object here, so the argument lets go of it; otherwise its
  // destructor would delete the held table.
  if (table && table == m_table) {
    (void)table.release();  // already the value's own
  } else if (m_table && table) {
    m_table->TakeContentsOf(std::move(table));
  } else {
    // Reached when at least one side is null: a held table given nullptr is deleted, and an empty
    // value adopts the table as it is.
    m_table = std::move(table);
  }
  return m_table.get();
}

CString CInTableDefObj::GetText() const { return m_table ? m_table->GetTableName() : CString(); }

// ---- COCell -----------------------------------------------------------------------------

COCell::COCell() = default;
COCell::~COCell() = default;

void COCell::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteObject(m_value.get());
  } else {
    m_value = ar.ReadObjectAs<CDataObj>();
  }
}

CString COCell::GetText() const { return m_value ? m_value->GetText() : CString(); }
double COCell::GetNumber() const { return m_value ? m_value->GetNumber() : 0; }

void COCell::SetValue(std::unique_ptr<CDataObj> value) {
  // Moving a pointer onto itself through a second owner would delete the object and leave m_value
  // dangling.
  if (value && value == m_value) {
    (void)value.release();  // already the cell's own
    return;
  }
  auto* held = DynamicDowncast<CInTableDefObj>(m_value.get());
  auto* given = DynamicDowncast<CInTableDefObj>(value.get());
  // Only the table moves across: m_value stays the same object, and the emptied wrapper is deleted
  // with the argument.
  if (held && held->m_table && given && given->m_table) {
    held->SetTable(std::move(given->m_table));
    return;
  }
  // The cell has no table of its own at this point. With pending table P and a given table T, P
  // takes T's contents and replaces T in the given value, which then becomes m_value, leaving
  // m_pending empty. A number, a text or nullptr skips this and leaves P pending.
  if (m_pending && given && given->m_table) {
    // The table a window shows for the empty cell takes what the cell is given.
    std::unique_ptr<COTableDef> pending = std::move(m_pending);
    pending->TakeContentsOf(std::move(given->m_table));
    pending->m_pendingInCell = false;
    given->m_table = std::move(pending);
  }
  m_value = std::move(value);
}

void COCell::SetPendingTable(std::unique_ptr<COTableDef> table) { m_pending = std::move(table); }

COTableDef* COCell::KeepPendingTable() {
  if (!m_pending) return nullptr;
  auto* holder = DynamicDowncast<CInTableDefObj>(m_value.get());
  // A number or text is not overwritten by a pending table; an empty cell or a sub-table value
  // without a table passes.
  if (m_value && !holder) return nullptr;
  if (holder && holder->m_table) return nullptr;
  COTableDef* kept = m_pending.get();
  kept->m_pendingInCell = false;
  if (holder) {
    holder->m_table = std::move(m_pending);
  } else {
    m_value = std::make_unique<CInTableDefObj>(std::move(m_pending));
  }
  return kept;
}

bool COCell::HoldsTable(const COTableDef* table) const {
  // Without this test nullptr would match a cell that has no pending table.
  if (table == nullptr) return false;
  if (m_pending.get() == table) return true;
  const auto* holder = DynamicDowncast<CInTableDefObj>(m_value.get());
  return holder && holder->m_table.get() == table;
}

void COCell::CopyFrom(const COCell* other) {
  if (!other || other == this) return;
  // Going through SetValue keeps a held table's identity when the source has a table too; an empty
  // source clears the value but leaves this cell's pending table.
  SetValue(other->m_value ? other->m_value->Clone() : nullptr);
}

std::unique_ptr<COCell> COCell::Clone() const { return NewCopyOrNull<COCell>(this); }
