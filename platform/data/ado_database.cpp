/*
 * Wraps one shared CDbConnection and turns its exceptions into TRUE or FALSE. Open, OpenPrivate
 * and Execute record the error; CheckUserQuery hands the reason to its caller and leaves the last
 * error alone; Close and QuoteName let exceptions through. Record sets built on the same
 * connection object share its state, so closing it here closes it for them too.
 */
#include "platform/data/ado_database.h"

#include "platform/data/backend.h"
#include "platform/data/connection_text.h"
#include "platform/data/data_strings.h"
#include "platform/data/value_convert.h"

CADODataBase::CADODataBase() : m_connection(std::make_shared<CDbConnection>()) {}

CADODataBase::~CADODataBase() {
  // An exception leaving a destructor would end the program.
  try {
    Close();
  } catch (const CDbException&) {
  }
}

BOOL CADODataBase::Open(const CString& connection, const CString& user, const CString& password, LONG mode) {
  try {
    m_connection->Close();
    // Stored before the open, so a failure is reported with the new text and a later Open without
    // one tries it again.
    if (!connection.IsEmpty()) m_connectionString = connection;
    m_connection->Open(m_connectionString, user, password, mode, m_timeout);
    return TRUE;
  } catch (const CDbException& e) {
    ReportComError(e);
  } catch (const std::bad_alloc&) {
    ReportComError(CDbException(kResultOutOfMemory, LayerSource(), ErrorCodeMeaning(kResultOutOfMemory)));
  }
  return FALSE;
}

BOOL CADODataBase::IsOpen() const { return m_connection && m_connection->IsOpen(); }

void CADODataBase::Close() {
  if (IsOpen()) m_connection->Close();
}

BOOL CADODataBase::Execute(const CString& sql, LONG* recordsAffected, const std::vector<CVariant>& params) {
  try {
    tvdb::Backend& engine = m_connection->Engine();
    m_connection->BeforeChange();
    std::unique_ptr<tvdb::Statement> st = engine.Prepare(sql.ToUtf8());
    for (std::size_t i = 0; i < params.size(); ++i) {
      std::optional<tvdb::Value> v = tvdb::ValueFromVariant(params[i], adEmpty, engine.dialect().kind);
      if (!v)
        throw CDbException(kResultTypeMismatch, engine.SourceName(), ErrorCodeMeaning(kResultTypeMismatch));
      // Bind counts from 1: params[0] goes to the first mark.
      st->Bind(static_cast<int>(i) + 1, *v, nullptr);
    }
    st->Execute();
    if (recordsAffected) *recordsAffected = static_cast<LONG>(st->RowsAffected());
    st->Reset();
    return TRUE;
  } catch (const CDbException& e) {
    // A statement that failed inside a transaction fails the whole of it.
    m_connection->NoteWriteFailed();
    ReportComError(e);
  }
  return FALSE;
}

CString CADODataBase::QuoteName(const CString& name) const {
  return CString::FromUtf8(m_connection->Engine().dialect().Quote(name.ToUtf8()));
}

BOOL CADODataBase::OpenPrivate() {
  try {
    m_connection->OpenPrivate();
    // Emptied only after success, so a failed attempt is still reported with the old text.
    m_connectionString.Empty();
    return TRUE;
  } catch (const CDbException& e) {
    ReportComError(e);
  }
  return FALSE;
}

BOOL CADODataBase::IsReadOnlyQuery(const CString& sql) const {
  return m_connection->Engine().IsReadOnlyQuery(sql.ToUtf8()) ? TRUE : FALSE;
}

BOOL CADODataBase::CheckUserQuery(const CString& sql, CString* reason, CReadGuard* guard,
                                  BOOL* refused) const {
  // Both outputs are reset first, so TRUE leaves an empty reason and no refusal.
  if (reason != nullptr) reason->Empty();
  if (refused != nullptr) *refused = FALSE;
  try {
    if (guard != nullptr) {
      m_connection->Engine().PrepareGuarded(sql.ToUtf8(), *guard);
    } else {
      m_connection->Engine().CheckUserStatement(sql.ToUtf8());
    }
    return TRUE;
  } catch (const CDbException& e) {
    if (reason != nullptr) *reason = e.m_description;
    // The engine words each refusal of its authorizer so, a function's too, whatever its
    // result code.
    if (refused != nullptr)
      *refused =
          e.m_code == kResultAccessDenied || e.m_description.Left(14) == "not authorized" ? TRUE : FALSE;
  }
  return FALSE;
}

BOOL CADODataBase::CanGuardReads() const {
  // IsOpen is asked first, so a closed connection answers FALSE without its engine being reached.
  return m_connection->IsOpen() && m_connection->Engine().CanGuardReads() ? TRUE : FALSE;
}

// Records the error and shows nothing. The connection text is redacted on its way into the last
// error; GetConnectionString still returns it whole.
void CADODataBase::ReportComError(const CDbException& e) {
  m_lastErrorCode = e.m_code;
  m_lastError = "Connection String = " + RedactConnectionText(m_connectionString) + "\n" +
                BuildErrorReport("CADODataBase", e);
}
