/*
 * Holds one document's database and folders, making the database only when it is first asked for,
 * so emptying a document just drops it.
 */
#include "document/document_data.h"

#include "platform/base/string_table.h"

namespace {
constexpr UINT kIdsAdmin = 34250;  // "Admin"
}  // namespace

// m_lastUser copies m_currentUser, so the header must keep m_currentUser declared first.
CDocumentData::CDocumentData() : m_currentUser(LoadResString(kIdsAdmin)), m_lastUser(m_currentUser) {}

CDocumentData::~CDocumentData() { DeleteContents(); }

CDocumentData::CDocumentData(CDocumentData&&) noexcept = default;
CDocumentData& CDocumentData::operator=(CDocumentData&&) noexcept = default;

CODatabase* CDocumentData::GetDatabase() {
  if (!m_database) m_database = std::make_unique<CODatabase>();
  // m_currentUser is public and may change between calls; the database keeps the old name until
  // the next call.
  m_database->m_currentUser = m_currentUser;
  return m_database.get();
}

CString CDocumentData::GetAdminName() {
  CODatabase* database = GetDatabase();
  if (database->m_users.empty()) {
    database->AddUser(m_currentUser, CString());
    return m_currentUser;
  }
  return database->m_users.front()->m_name;
}

void CDocumentData::DeleteContents() {
  m_database.reset();
  while (!m_folders.empty()) m_folders.pop_back();
}

void CDocumentData::InitNewDocument() {
  DeleteContents();
  GetDatabase()->AddUser(m_currentUser, CString());
}
