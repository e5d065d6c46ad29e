/*
 * Presents the rows of one tvdb::RecordSource as a record set, adding field lookup by name,
 * conversion between variants and stored values, and error reporting. Opens run through OpenWith,
 * which closes, opens and rebuilds the name lists that lookups need. Changes stay pending in the
 * source until Update, and m_editMode tells Update whether there is anything to write. Value
 * readers see a pending value before the stored one. They report errors and answer FALSE, while
 * moves, locks, Delete and the bulk calls let CDbException through.
 */
#include "platform/data/ado_recordset.h"

#include <cstring>
#include <limits>

#include "platform/base/ui_sink.h"
#include "platform/data/data_strings.h"
#include "platform/data/record_source.h"
#include "platform/data/value_convert.h"

namespace {

CString Upper(const CString& s) {
  CString u(s);
  u.MakeUpper();
  return u;
}

// Counts are 64-bit in the source: 3000000000 becomes 2147483647 here instead of wrapping to a
// negative number. Only the upper end is checked, so -1 passes unchanged.
LONG ClampLong(LONGLONG v) {
  if (v > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  return static_cast<LONG>(v);
}

// Bytes by the column's type, not its value: 7 in an adInteger column counts 4. Types not listed,
// such as adDouble, take 8.
int FixedSize(int adoType) {
  switch (adoType) {
    case adBoolean:
    case adSmallInt:
    case adUnsignedSmallInt: return 2;
    case adTinyInt:
    case adUnsignedTinyInt: return 1;
    case adInteger:
    case adUnsignedInt:
    case adSingle: return 4;
    case adDecimal:
    case adNumeric: return 19;
    default: return 8;
  }
}

}  // namespace

CADORecordset::CADORecordset() = default;

CADORecordset::CADORecordset(CADODataBase* db) { SetConnection(db); }

CADORecordset::~CADORecordset() {
  try {
    Close();
  } catch (const CDbException&) {
  }
}

void CADORecordset::SetConnection(CADODataBase* db) {
  SetConnection(db ? db->GetActiveConnection() : nullptr);
}

// The old source is closed before it is dropped, and its error is ignored because it goes anyway.
// The name lists go with it, so no field of the old connection can be found. A null connection
// leaves no source, and Source() then throws kResultObjectClosed.
void CADORecordset::SetConnection(std::shared_ptr<CDbConnection> connection) {
  try {
    Close();
  } catch (const CDbException&) {
  }
  m_source.reset();
  m_names.clear();
  m_upperNames.clear();
  if (connection) m_source = std::make_unique<tvdb::RecordSource>(std::move(connection));
}

tvdb::RecordSource& CADORecordset::Source() const {
  if (!m_source) tvdb::ThrowDbText(kResultObjectClosed, LayerSource(), IDS_DATA_CLOSED);
  return *m_source;
}

// The last error is set in every case; m_showErrors decides only about the box. With a box, the
// caller waits here until the sink answers.
void CADORecordset::ReportComError(const CDbException& e) {
  m_lastErrorCode = e.m_code;
  m_lastErrorDescription = e.m_description;
  CString report = BuildErrorReport("CADORecordset", e);
  m_lastError = "Query = " + m_query + "\n" + report;
  // A read guard's refusal is its caller's to tell, in the caller's words; a statement the
  // user stopped ended as he asked.
  if (m_showErrors && e.m_code != kResultAccessDenied && e.m_code != kResultCancelled) {
    CString connection = m_source ? m_source->ConnectionText() : CString();
    AfxMessageBox(BuildUserErrorText(IDS_DATA_FAILED_ON, connection, e.m_description, report),
                  MB_OK | MB_ICONSTOP);
  }
}

// Both lists run parallel to the source's field numbers, so an index into either is a field
// number. The upper-case copy saves converting each name again at every lookup that ignores case.
// Close leaves both lists filled; a new open or SetConnection replaces them.
void CADORecordset::IndexFields() {
  m_names.clear();
  m_upperNames.clear();
  for (int i = 0; i < m_source->FieldCount(); ++i) {
    m_names.push_back(CString::FromUtf8(m_source->Field(i).name));
    m_upperNames.push_back(Upper(m_names.back()));
  }
}

// An empty source opens the stored query again. The text is stored before the kind is checked, so
// it stays stored even after a bad kind.
BOOL CADORecordset::Open(const CString& source, int kind) {
  if (!source.IsEmpty()) m_query = source;
  if (kind < openUnknown || kind > openStoredProc) {
    try {
      Close();  // as any open does, but no error for the kind
    } catch (const CDbException& e) {
      ReportComError(e);
    }
    m_query.TrimLeft();
    return FALSE;
  }
  return OpenWith(m_query, [kind](tvdb::RecordSource& s, const std::string& text) {
    if (kind == openStoredProc) {
      s.OpenProcedure(text);
    } else {
      s.Open(text, kind == openTable);
    }
  });
}

BOOL CADORecordset::OpenQuery(const CString& sql, const std::vector<CVariant>& params) {
  return OpenWith(sql, [&params](tvdb::RecordSource& s, const std::string& text) {
    std::vector<tvdb::Value> values;
    values.reserve(params.size());
    for (const CVariant& param : params) {
      // A parameter belongs to no column, so adEmpty is passed where PutFieldValue passes the
      // field's type.
      std::optional<tvdb::Value> v = tvdb::ValueFromVariant(param, adEmpty, s.dialect().kind);
      if (!v) throw CDbException(kResultTypeMismatch, LayerSource(), ErrorCodeMeaning(kResultTypeMismatch));
      values.push_back(std::move(*v));
    }
    s.Open(text, false, values);
  });
}

BOOL CADORecordset::OpenGuarded(const CString& sql, CReadGuard& guard) {
  return OpenWith(sql,
                  [&guard](tvdb::RecordSource& s, const std::string& text) { s.OpenGuarded(text, guard); });
}

BOOL CADORecordset::OpenWritten(const CString& sql) {
  return OpenWith(sql, [](tvdb::RecordSource& s, const std::string& text) { s.OpenWritten(text); });
}

// The open callback gets the trimmed text in UTF-8 and tells failure by throwing. If closing
// fails, nothing is opened. Source() is called inside the second try, so a record set without a
// connection reports kResultObjectClosed and answers FALSE instead of throwing.
BOOL CADORecordset::OpenWith(const CString& query,
                             const std::function<void(tvdb::RecordSource&, const std::string&)>& open) {
  try {
    Close();
  } catch (const CDbException& e) {
    ReportComError(e);
    return FALSE;
  }
  m_query = query;
  m_query.TrimLeft();
  try {
    open(Source(), m_query.ToUtf8());
    IndexFields();
    m_editMode = dbEditNone;
    return TRUE;
  } catch (const CDbException& e) {
    ReportComError(e);
  } catch (const std::bad_alloc&) {
    ReportComError(CDbException(kResultOutOfMemory, LayerSource(), ErrorCodeMeaning(kResultOutOfMemory)));
  }
  return FALSE;
}

// Unsaved changes are dropped, not written, so call Update first to keep them. They are cancelled
// while the source is still open.
void CADORecordset::Close() {
  if (IsOpen()) CancelUpdate();
  if (m_source) m_source->Close();
  m_editMode = dbEditNone;
}

BOOL CADORecordset::IsOpen() const { return m_source && m_source->IsOpen(); }

LONG CADORecordset::GetRecordCount() { return ClampLong(Source().RecordCount()); }

BOOL CADORecordset::MoveTo(LONG index) { return Source().MoveTo(index) ? TRUE : FALSE; }
BOOL CADORecordset::IsBOF() { return Source().IsBOF() ? TRUE : FALSE; }
BOOL CADORecordset::IsEOF() { return Source().IsEOF() ? TRUE : FALSE; }
void CADORecordset::MoveFirst() { Source().MoveFirst(); }
void CADORecordset::MoveLast() { Source().MoveLast(); }
void CADORecordset::MoveNext() { Source().MoveNext(); }
void CADORecordset::MovePrevious() { Source().MovePrevious(); }
// Answers -1 without a source, where the moves above throw.
LONG CADORecordset::GetAbsolutePosition() const { return m_source ? ClampLong(m_source->Position()) : -1; }

std::string CADORecordset::GetRecordKey(LONG index) {
  return m_source && m_source->IsOpen() ? m_source->KeyText(index) : std::string();
}

BOOL CADORecordset::RecordExists(LONG index) { return Source().RecordExists(index) ? TRUE : FALSE; }

void CADORecordset::LockRecord(LONG index) { Source().LockRecord(index); }

void CADORecordset::LockTable() { Source().LockTable(); }

// The mode is set only after BeginAdd: if that throws, the mode stays dbEditNone and a following
// Update does nothing.
BOOL CADORecordset::AddNew() {
  m_editMode = dbEditNone;
  Source().BeginAdd();
  m_editMode = dbEditNew;
  return TRUE;
}

// With no edit begun this answers TRUE and writes nothing. A failure drops the pending changes and
// ends the edit, so the caller must begin again and set the fields anew before another try.
BOOL CADORecordset::Update() {
  if (m_editMode == dbEditNone) return TRUE;
  BOOL ok = FALSE;
  try {
    Source().Update();
    ok = TRUE;
  } catch (const CDbException& e) {
    ReportComError(e);
  } catch (const std::bad_alloc&) {
    ReportComError(CDbException(kResultOutOfMemory, LayerSource(), ErrorCodeMeaning(kResultOutOfMemory)));
  }
  if (!ok && m_source) m_source->CancelChanges();
  m_editMode = dbEditNone;
  return ok;
}

void CADORecordset::CancelUpdate() {
  if (m_source) m_source->CancelChanges();
  m_editMode = dbEditNone;
}

BOOL CADORecordset::Delete() {
  Source().Delete();
  m_editMode = dbEditNone;
  return TRUE;
}

BOOL CADORecordset::DeleteRecords(const std::vector<LONG>& indexes, const std::function<bool()>& goesOn) {
  m_editMode = dbEditNone;
  return Source().DeleteMany(std::vector<LONGLONG>(indexes.begin(), indexes.end()), goesOn) ? TRUE : FALSE;
}

// All values are converted to the field's type before UpdateMany is called, so one that doesn't
// fit throws with no record changed. Unlike Update, this lets errors through to the caller.
BOOL CADORecordset::UpdateRecords(const CString& field, const std::vector<LONG>& indexes,
                                  const std::vector<CVariant>& values, const std::function<bool()>& goesOn) {
  m_editMode = dbEditNone;
  tvdb::RecordSource& s = Source();
  const int index = FindField(field);
  std::vector<tvdb::Value> converted;
  converted.reserve(values.size());
  for (const CVariant& value : values) {
    std::optional<tvdb::Value> v = tvdb::ValueFromVariant(value, s.Field(index).adoType, s.dialect().kind);
    if (!v) tvdb::ThrowDbText(kResultTypeMismatch, LayerSource(), IDS_DATA_TYPE_MISMATCH, field);
    converted.push_back(std::move(*v));
  }
  return s.UpdateMany(index, std::vector<LONGLONG>(indexes.begin(), indexes.end()), converted, goesOn)
             ? TRUE
             : FALSE;
}

// Tries the exact name first, then ignores case, and throws kResultItemNotFound when neither
// matches. With 5 fields and m_lastField at 2 the exact search goes 3, 2, 4, 0, 1: each field is
// tried once, and reading in order takes one comparison a call.
int CADORecordset::FindField(const CString& field) const {
  // Callers read the fields of a record in order, so the one after the last found comes
  // first, then the last found itself (asked again for its value after its null test).
  std::size_t n = m_names.size();
  for (std::size_t k = 0; k < n; ++k) {
    // The remainder also brings an m_lastField left from a result with more fields back into
    // range. With no fields the loop doesn't run, so there is no division by zero.
    std::size_t i = (m_lastField + (k == 0 ? 1 : k == 1 ? 0 : k)) % n;
    if (m_names[i] == field) {
      m_lastField = i;
      return static_cast<int>(i);
    }
  }
  // Here the first match wins, and m_lastField stays as it was.
  CString upper = Upper(field);
  for (std::size_t i = 0; i < m_upperNames.size(); ++i) {
    if (m_upperNames[i] == upper) return static_cast<int>(i);
  }
  tvdb::ThrowDbText(kResultItemNotFound, LayerSource(), IDS_DATA_NO_FIELD, field);
}

// Checked against m_names, filled from the source at the open, so a number past the end throws
// before it reaches the source.
int CADORecordset::CheckField(int field) const {
  if (field < 0 || field >= static_cast<int>(m_names.size())) {
    tvdb::ThrowDbText(kResultItemNotFound, LayerSource(), IDS_DATA_NO_FIELD, FormatString("%d", field));
  }
  return field;
}

// Turns an unknown name into a reported error and -1. The readers by name test for that and stop,
// so the numbered reader doesn't report a second error.
int CADORecordset::FindFieldCaught(const CString& field) {
  try {
    return FindField(field);
  } catch (const CDbException& e) {
    ReportComError(e);
  }
  return -1;
}

// The general read that the direct readers fall back on. A pending value wins. A record being
// added has no stored row, so a field not yet set reads as null; the untouched fields of an edited
// record still come from the stored row.
CVariant CADORecordset::ValueOf(int field) {
  tvdb::RecordSource& s = Source();
  int type = s.Field(field).adoType;
  if (s.IsChanging()) {
    if (const tvdb::Value* p = s.Pending(field))
      return tvdb::VariantFromValue(type, p->kind, p->i, p->r, p->s);
    if (s.IsAdding()) return CVariant::Null();
  }
  tvdb::Statement& row = s.CurrentRow();
  int col = s.ResultColumn(field);
  tvdb::Value::Kind kind = row.KindAt(col);
  switch (kind) {
    case tvdb::Value::integer: return tvdb::VariantFromValue(type, kind, row.IntAt(col), 0, {});
    case tvdb::Value::real: return tvdb::VariantFromValue(type, kind, 0, row.RealAt(col), {});
    case tvdb::Value::null: return CVariant::Null();
    default: return tvdb::VariantFromValue(type, kind, 0, 0, row.BytesAt(col));
  }
}

// Calls use once with the field's bytes and kind, choosing between pending and stored in the same
// order as ValueOf. Numbers and nulls from the stored row come with no bytes, so use must look at
// the kind before it takes an empty view for an empty text.
template <class F>
void CADORecordset::WithBytes(int field, F&& use) {
  tvdb::RecordSource& s = Source();
  std::string_view bytes;
  tvdb::Value::Kind kind;
  const tvdb::Value* pending = s.IsChanging() ? s.Pending(field) : nullptr;
  if (pending) {
    kind = pending->kind;
    bytes = pending->s;
  } else if (s.IsAdding()) {
    kind = tvdb::Value::null;
  } else {
    tvdb::Statement& row = s.CurrentRow();
    int col = s.ResultColumn(field);
    kind = row.KindAt(col);
    if (kind == tvdb::Value::text || kind == tvdb::Value::blob) bytes = row.BytesAt(col);
  }
  if (kind == tvdb::Value::text) {
    // Text goes out in CString's own bytes, not the stored UTF-8, and sizes are counted in those.
    // The view points into this local, so use must not keep it after it returns.
    std::string cp936 = CString::FromUtf8(bytes).str();
    use(std::string_view(cp936), kind);
  } else {
    use(bytes, kind);
  }
}

BOOL CADORecordset::GetFieldValue(const CString& field, CVariant& value) {
  try {
    value = ValueOf(FindField(field));
    return TRUE;
  } catch (const CDbException& e) {
    ReportComError(e);
  }
  return FALSE;
}

// Makes a whole function body: it needs a parameter named field, and call works on the variant v
// read from it.
#define TV_READ_AS(call)                    \
  try {                                     \
    CVariant v = ValueOf(FindField(field)); \
    return call;                            \
  } catch (const CDbException& e) {         \
    ReportComError(e);                      \
  }                                         \
  return FALSE;

// Null means a change is under way, so the caller must go through ValueOf, which knows pending
// values. The column is set only when a row is returned.
tvdb::Statement* CADORecordset::StoredRow(int field, int& column) {
  tvdb::RecordSource& s = Source();
  if (s.IsChanging()) return nullptr;
  tvdb::Statement& row = s.CurrentRow();
  column = s.ResultColumn(field);
  return &row;
}

// Loading a table reads every cell, so the readers take the stored value straight from
// the engine where the general rule through a variant gives the same result.
BOOL CADORecordset::GetFieldValueDouble(const CString& field, double& value) {
  const int index = FindFieldCaught(field);
  return index >= 0 && GetFieldValueDouble(index, value);
}

// Numbers come straight from the row when the column is untyped, a double or an integer type. A
// stored null gives 0 and TRUE, so ask IsFieldNull to tell it from a real 0. Text in such a
// column, other column types and records being changed go through the variant.
BOOL CADORecordset::GetFieldValueDouble(int field, double& value) {
  try {
    const int index = CheckField(field);
    int type = Source().Field(index).adoType;
    bool plainNumber = type == adEmpty || type == adDouble || IsAdoIntegerType(type);
    int col = 0;
    if (tvdb::Statement* row = plainNumber ? StoredRow(index, col) : nullptr) {
      switch (row->KindAt(col)) {
        case tvdb::Value::real: value = row->RealAt(col); return TRUE;
        case tvdb::Value::integer: value = static_cast<double>(row->IntAt(col)); return TRUE;
        case tvdb::Value::null: value = 0; return TRUE;
        default: break;
      }
    }
    return ValueOf(index).ToDouble(value);
  } catch (const CDbException& e) {
    ReportComError(e);
  }
  return FALSE;
}

BOOL CADORecordset::GetFieldValueLong(const CString& field, LONG& value){TV_READ_AS(v.ToLong(value))}

BOOL CADORecordset::GetFieldValueText(const CString& field, CString& value, const CString& dateFormat) {
  const int index = FindFieldCaught(field);
  return index >= 0 && GetFieldValueText(index, value, dateFormat);
}

// A stored null gives an empty string and TRUE. The date format counts only on the general path at
// the end; the direct cases don't look at it.
BOOL CADORecordset::GetFieldValueText(int field, CString& value, const CString& dateFormat) {
  try {
    const int index = CheckField(field);
    int type = Source().Field(index).adoType;
    int col = 0;
    if (tvdb::Statement* row = type == adEmpty || IsAdoTextType(type) ? StoredRow(index, col) : nullptr) {
      switch (row->KindAt(col)) {
        case tvdb::Value::text: value = CString::FromUtf8(row->BytesAt(col)); return TRUE;
        case tvdb::Value::null: value.Empty(); return TRUE;
        default: break;
      }
    }
    return ValueOf(index).ToText(value, dateFormat);
  } catch (const CDbException& e) {
    ReportComError(e);
  }
  return FALSE;
}

BOOL CADORecordset::GetFieldValueDate(const CString& field, COleDateTime& value) {
  const int index = FindFieldCaught(field);
  return index >= 0 && GetFieldValueDate(index, value);
}

// Text that IsoTextToSerial can't read is not an error yet: the general path tries the cell again
// by the variant's rules.
BOOL CADORecordset::GetFieldValueDate(int field, COleDateTime& value) {
  try {
    const int index = CheckField(field);
    int col = 0;
    if (tvdb::Statement* row =
            IsAdoDateType(Source().Field(index).adoType) ? StoredRow(index, col) : nullptr) {
      if (row->KindAt(col) == tvdb::Value::text) {
        if (std::optional<double> serial = tvdb::IsoTextToSerial(row->BytesAt(col))) {
          value = COleDateTime(*serial);
          return TRUE;
        }
      }
    }
    return ValueOf(index).ToDate(value);
  } catch (const CDbException& e) {
    ReportComError(e);
  }
  return FALSE;
}

BOOL CADORecordset::GetFieldValueBool(const CString& field, bool& value) {
  const int index = FindFieldCaught(field);
  return index >= 0 && GetFieldValueBool(index, value);
}

// The result tells whether the read worked, value what was read: a stored null gives false and
// TRUE, and both 1 and -1 give true.
BOOL CADORecordset::GetFieldValueBool(int field, bool& value) {
  try {
    const int index = CheckField(field);
    int col = 0;
    if (tvdb::Statement* row = Source().Field(index).adoType == adBoolean ? StoredRow(index, col) : nullptr) {
      tvdb::Value::Kind kind = row->KindAt(col);
      if (kind == tvdb::Value::integer || kind == tvdb::Value::null) {
        value = kind == tvdb::Value::integer && row->IntAt(col) != 0;
        return TRUE;
      }
    }
    return ValueOf(index).ToBool(value);
  } catch (const CDbException& e) {
    ReportComError(e);
  }
  return FALSE;
}

BOOL CADORecordset::IsFieldNull(const CString& field) {
  const int index = FindFieldCaught(field);
  return index >= 0 && IsFieldNull(index);
}

// A failed read is reported and also answers FALSE, so FALSE alone doesn't prove that the field
// holds a value.
BOOL CADORecordset::IsFieldNull(int field) {
  try {
    const int index = CheckField(field);
    int col = 0;
    // Of the stored values only a null reads as an empty or null variant.
    if (tvdb::Statement* row = StoredRow(index, col))
      return row->KindAt(col) == tvdb::Value::null ? TRUE : FALSE;
    return ValueOf(index).IsEmptyOrNull() ? TRUE : FALSE;
  } catch (const CDbException& e) {
    ReportComError(e);
  }
  return FALSE;
}
#undef TV_READ_AS

// Without an edit mode this answers FALSE and reports nothing. The value is converted before
// BeginEdit, so one that doesn't fit the field's type leaves no edit begun. A value set here is
// only pending until Update writes it.
BOOL CADORecordset::PutFieldValue(const CString& field, const CVariant& value) {
  if (m_editMode == dbEditNone) return FALSE;
  try {
    tvdb::RecordSource& s = Source();
    int index = FindField(field);
    std::optional<tvdb::Value> v = tvdb::ValueFromVariant(value, s.Field(index).adoType, s.dialect().kind);
    if (!v) tvdb::ThrowDbText(kResultTypeMismatch, LayerSource(), IDS_DATA_TYPE_MISMATCH, field);
    if (!s.IsChanging()) s.BeginEdit();
    s.SetPending(index, std::move(*v));
    return TRUE;
  } catch (const CDbException& e) {
    ReportComError(e);
  }
  return FALSE;
}

BOOL CADORecordset::SetFieldEmpty(const CString& field) { return PutFieldValue(field, CVariant()); }
// An empty text goes in as null, which GetFieldValueText gives back as an empty string.
BOOL CADORecordset::SetFieldValueText(const CString& field, const CString& value) {
  return PutFieldValue(field, value.IsEmpty() ? CVariant::Null() : CVariant::FromText(value));
}
BOOL CADORecordset::SetFieldValueShort(const CString& field, short value) {
  return PutFieldValue(field, CVariant::FromShort(value));
}
BOOL CADORecordset::SetFieldValueLong(const CString& field, LONG value) {
  return PutFieldValue(field, CVariant::FromLong(value));
}
BOOL CADORecordset::SetFieldValueDouble(const CString& field, double value) {
  return PutFieldValue(field, CVariant::FromDouble(value));
}
BOOL CADORecordset::SetFieldValueDate(const CString& field, const COleDateTime& value) {
  return PutFieldValue(field, CVariant::FromDate(value.m_dt));
}
BOOL CADORecordset::SetFieldValueBool(const CString& field, bool value) {
  return PutFieldValue(field, CVariant::FromBool(value));
}

// Source() is called only for its throw, so a record set without a connection fails instead of
// giving an empty list.
void CADORecordset::GetFieldNames(CStringArray& names) const {
  Source();
  names = m_names;
}

int CADORecordset::GetFieldCount() const { return static_cast<int>(m_names.size()); }

// Ignores case, while GetFieldIndex wants the exact name: for a field Name, asking for NAME gives
// TRUE here and -1 there.
BOOL CADORecordset::HasField(const CString& field) const {
  CString upper = Upper(field);
  for (const CString& name : m_upperNames) {
    if (name == upper) return TRUE;
  }
  return FALSE;
}

int CADORecordset::GetFieldIndex(const CString& field) const {
  for (std::size_t i = 0; i < m_names.size(); ++i) {
    if (m_names[i] == field) return static_cast<int>(i);
  }
  return -1;
}

CString CADORecordset::GetFieldName(int index) const {
  if (index < 0 || index >= GetFieldCount()) {
    tvdb::ThrowDbText(kResultItemNotFound, LayerSource(), IDS_DATA_NO_FIELD, FormatString("%d", index));
  }
  return m_names[index];
}

int CADORecordset::GetFieldType(int index) {
  // Called only for its range check, which throws on a bad index.
  GetFieldName(index);
  return Source().FieldType(index);
}

int CADORecordset::GetFieldType(const CString& field) {
  int index = GetFieldIndex(field);
  if (index < 0) tvdb::ThrowDbText(kResultItemNotFound, LayerSource(), IDS_DATA_NO_FIELD, field);
  return Source().FieldType(index);
}

// Text is measured as GetChunk copies it, since both go through WithBytes. Numbers take the fixed
// size of the column type, and a null counts 0. An unknown field throws.
LONG CADORecordset::GetFieldActualSize(const CString& field) {
  int index = FindField(field);
  LONG size = 0;
  WithBytes(index, [&](std::string_view bytes, tvdb::Value::Kind kind) {
    if (kind == tvdb::Value::null) {
      size = 0;
    } else if (kind == tvdb::Value::text || kind == tvdb::Value::blob) {
      size = ClampLong(static_cast<LONGLONG>(bytes.size()));
    } else {
      size = FixedSize(Source().FieldType(index));
    }
  });
  return size;
}

BOOL CADORecordset::GetChunk(const CString& field, void* buffer, LONG size) {
  int index = FindField(field);
  try {
    WithBytes(index, [&](std::string_view bytes, tvdb::Value::Kind) {
      std::size_t n = bytes.size();
      if (size > 0 && static_cast<std::size_t>(size) < n) n = static_cast<std::size_t>(size);
      if (n > 0) std::memcpy(buffer, bytes.data(), n);
    });
    return TRUE;
  } catch (const CDbException& e) {
    ReportComError(e);
  }
  return FALSE;
}

// Adds to the pending value, so a long one can be built over several calls. An unknown field
// answers FALSE with nothing reported, because HasField is asked first. Unlike PutFieldValue, this
// needs no edit begun beforehand.
BOOL CADORecordset::AppendChunk(const CString& field, const void* data, LONG size) {
  if (!HasField(field)) return FALSE;
  try {
    int index = FindField(field);
    // Null data is accepted only with size 0, which appends an empty view.
    if (size < 0 || (size > 0 && !data)) {
      tvdb::ThrowDbText(kResultInvalidArgument, LayerSource(), IDS_DATA_TYPE_MISMATCH, field);
    }
    Source().AppendPending(index, std::string_view(static_cast<const char*>(data), size > 0 ? size : 0));
    // Set only once the append has succeeded; without it Update would answer TRUE and write
    // nothing.
    if (m_editMode == dbEditNone) m_editMode = dbEditInProgress;
    return TRUE;
  } catch (const CDbException& e) {
    ReportComError(e);
  } catch (const std::bad_alloc&) {
    ReportComError(CDbException(kResultOutOfMemory, LayerSource(), ErrorCodeMeaning(kResultOutOfMemory)));
  }
  return FALSE;
}
