#include "document/document_file.h"

#include <cerrno>

#include "document/legacy_users.h"
#include "document/login_prompt.h"
#include "model/app_settings.h"
#include "platform/base/file.h"
#include "platform/base/ui_sink.h"

namespace {

constexpr UINT kIdsVersionTooNew = 34251;  // "不能打开高版本文件。..."
constexpr UINT kIdsAdministratorOnly = 34221;
constexpr int kErrorInvalidData = 13;  // the operating system's "invalid data"

// Versions of the layout.
constexpr WORD kFirstWithCharset = 2006;
constexpr WORD kFirstWithRoles = 2009;
constexpr WORD kFirstWithoutLegacyUsers = 2011;
constexpr WORD kLastPlausibleVersion = 2999;

[[noreturn]] void Abandon(const CArchive& ar) {
  throw CFileException(CFileException::genericException, kErrorInvalidData, ar.m_strFileName);
}

// Puts the program-wide character set back unless the load got through.
class CCharsetGuard {
 public:
  CCharsetGuard() : m_saved(DefaultCharset()) {}
  ~CCharsetGuard() {
    if (!m_committed) SetDefaultCharset(m_saved);
  }
  void Commit() { m_committed = true; }

 private:
  BYTE m_saved;
  bool m_committed = false;
};

// Decides the current user of a loaded database. Throws the abandon exception when the
// login is needed and cancelled.
void LogIn(CArchive& ar, CDocumentData& doc, const DocumentLoadOptions& options) {
  CODatabase& database = *doc.m_database;
  if (database.m_users.empty()) return;
  const CString wanted = options.user.IsEmpty() ? doc.m_currentUser : options.user;
  doc.m_currentUser.Empty();
  const bool needed = database.m_users.front()->HasPassword() || database.m_users.size() >= 2;
  if (!needed) {
    doc.m_currentUser = database.m_users.front()->m_name;
  } else {
    if (options.trySilentLogin && !wanted.IsEmpty()) {
      for (const auto& user : database.m_users) {
        if (user->m_name == wanted && user->VerifyPassword(options.password)) {
          doc.m_currentUser = user->m_name;
          break;
        }
      }
    }
    if (doc.m_currentUser.IsEmpty()) {
      const int chosen = LoginPrompt().AskLogin(database.m_users, doc.m_loginHint);
      if (chosen < 0 || chosen >= static_cast<int>(database.m_users.size())) Abandon(ar);
      doc.m_currentUser = database.m_users[static_cast<std::size_t>(chosen)]->m_name;
    }
  }
  doc.m_lastUser = doc.m_currentUser;
}

// The navigation window of the current user, else of the user's department.
CString NavigationWindowFor(const CODatabase& database, const CString& userName) {
  const CUser* user = database.FindUser(userName);
  if (user && !user->m_navigationWindow.IsEmpty()) return user->m_navigationWindow;
  const CDepartmen* department = database.GetUserDepartment(userName);
  return department ? department->m_navigationWindow : CString();
}

}  // namespace

DocumentLoadResult LoadDocument(CArchive& ar, CDocumentData& doc, const DocumentLoadOptions& options) {
  CCharsetGuard charsetGuard;
  CDocumentData loaded;
  loaded.m_currentUser = doc.m_currentUser;
  loaded.m_lastUser = doc.m_lastUser;
  loaded.m_loginHint = doc.m_loginHint;

  WORD version = 0;
  ar >> version;
  // Versions count years from 2005: a word far beyond them is no document at all (a text
  // file, random bytes), which is damage, not a newer version.
  if (version > kLastPlausibleVersion)
    throw CArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  if (version > CDocumentData::kVersion) {
    AfxMessageBox(kIdsVersionTooNew);
    doc.DeleteContents();
    doc.m_version = version;
    charsetGuard.Commit();
    return DocumentLoadResult::tooNew;
  }
  loaded.m_version = version;
  loaded.m_charset = CDocumentData::kDefaultCharset;
  if (version >= kFirstWithCharset) ar >> loaded.m_charset;
  SetDefaultCharset(loaded.m_charset);

  loaded.m_database = ar.ReadObjectAs<CODatabase>();
  ar >> loaded.m_loginHint >> loaded.m_lastUser;
  ReadObArray(ar, loaded.m_folders);
  if (version < kFirstWithoutLegacyUsers) {
    COwnedArray<COUser> users;
    COwnedArray<COUser> roles;
    ReadObArray(ar, users, NullElements::keep);
    if (version >= kFirstWithRoles) ReadObArray(ar, roles, NullElements::keep);
    ConvertLegacyUsers(*loaded.GetDatabase(), users, roles);
  }

  // A document stored without a database object has an empty one.
  CODatabase* database = loaded.GetDatabase();
  LogIn(ar, loaded, options);
  database->m_currentUser = loaded.m_currentUser;
  database->m_currentUserNavigationWindow = NavigationWindowFor(*database, loaded.m_currentUser);
  if (database->m_clientOnly && !database->IsCurrentUserAdministrator()) {
    AfxMessageBox(kIdsAdministratorOnly);
    Abandon(ar);
  }

  doc = std::move(loaded);
  charsetGuard.Commit();
  return DocumentLoadResult::loaded;
}

namespace {

DocumentLoadResult LoadFromMemory(CMemFile& file, const CString& fileName, CDocumentData& doc,
                                  const DocumentLoadOptions& options) {
  if (file.GetLength() == 0) {
    doc.DeleteContents();
    return DocumentLoadResult::loaded;
  }
  CArchive ar(&file, CArchive::load);
  ar.m_strFileName = fileName;
  return LoadDocument(ar, doc, options);
}

}  // namespace

DocumentLoadResult LoadDocumentBytes(const std::vector<BYTE>& bytes, const CString& fileName,
                                     CDocumentData& doc, const DocumentLoadOptions& options) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  return LoadFromMemory(file, fileName, doc, options);
}

DocumentLoadResult LoadDocumentFile(const CString& path, CDocumentData& doc,
                                    const DocumentLoadOptions& options) {
  CMemFile file(ReadWholeFile(path));
  return LoadFromMemory(file, path, doc, options);
}

void StoreDocument(CArchive& ar, CDocumentData& doc, BOOL withTables) {
  ar << CDocumentData::kVersion << doc.m_charset;
  WriteDatabaseObject(ar, doc.m_database.get(), withTables);
  ar << doc.m_loginHint << doc.m_lastUser;
  WriteObArray(ar, doc.m_folders);
}

std::vector<BYTE> StoreDocumentBytes(CDocumentData& doc, BOOL withTables) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  StoreDocument(ar, doc, withTables);
  ar.Close();
  return file.Detach();
}

void SaveDocumentFile(const CString& path, CDocumentData& doc, int mode) {
  std::vector<BYTE> bytes;
  try {
    bytes = StoreDocumentBytes(doc);
  } catch (const std::bad_alloc&) {
    throw CFileException(CFileException::diskFull, ENOMEM, path);
  }
  WriteFileAtomically(path, bytes, mode);
}

namespace {

// Logs in as the first user without a password check: the tools read files the
// developer holds, whose bytes are readable anyway.
class CAdministratorPrompt : public ILoginPrompt {
 public:
  int AskLogin(const COwnedArray<CUser>&, const CString&) override { return 0; }
};

}  // namespace

void LoadDocumentFileForTools(const CString& path, CDocumentData& doc) {
  CAdministratorPrompt prompt;
  CScopedLoginPrompt scope(&prompt);
  if (LoadDocumentFile(path, doc) == DocumentLoadResult::tooNew) {
    throw CArchiveException(CArchiveException::badSchema, path,
                            FormatString("document version %u above 2012", doc.m_version).GetString());
  }
}

bool ReadDocumentDatabase(const std::string& path, CODatabase& database, std::string& error) {
  try {
    CDocumentData doc;
    LoadDocumentFileForTools(CString::FromUtf8(path), doc);
    database.CopyFrom(doc.GetDatabase(), FALSE);
    database.m_currentUser = doc.m_currentUser;
    return true;
  } catch (const CException& e) {
    error = e.what();
    return false;
  }
}
