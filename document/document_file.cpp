#include "document/document_file.h"

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "document/legacy_users.h"
#include "document/login_prompt.h"
#include "model/app_settings.h"
#include "model/table_def.h"
#include "platform/base/atomic_file.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"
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
  if (!options.keepSession) LogIn(ar, loaded, options);
  database->m_currentUser = loaded.m_currentUser;
  database->m_currentUserNavigationWindow = NavigationWindowFor(*database, loaded.m_currentUser);
  if (!options.keepSession && database->m_clientOnly && !database->IsCurrentUserAdministrator()) {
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

namespace {

std::mutex g_writeHookMutex;
std::function<void(std::uint64_t)> g_writeHook;

// The archive's file during a save: the temporary file of the target, counting what it is
// given for the progress and the test hook.
class CSaveFile : public CFile {
 public:
  CSaveFile(CAtomicFile& file, DocumentSaveProgress progress, std::function<void(std::uint64_t)> hook)
      : m_file(file), m_progress(std::move(progress)), m_hook(std::move(hook)) {}
  void Write(const void* buffer, UINT count) override {
    m_file.Write(buffer, count);
    m_written += count;
    if (m_progress) m_progress(m_written);
    if (m_hook) m_hook(m_written);
  }
  ULONGLONG GetPosition() const override { return m_written; }
  ULONGLONG GetLength() const override { return m_written; }
  void Flush() override {}
  void Close() override {}
  void Abort() override {}

 private:
  CAtomicFile& m_file;
  DocumentSaveProgress m_progress;
  std::function<void(std::uint64_t)> m_hook;
  std::uint64_t m_written = 0;
};

}  // namespace

void SetDocumentWriteHook(std::function<void(std::uint64_t written)> hook) {
  std::lock_guard lock(g_writeHookMutex);
  g_writeHook = std::move(hook);
}

void SaveDocumentFile(const CString& path, CDocumentData& doc, int mode, const DocumentSaveProgress& progress,
                      AtomicPlacing placing, AtomicFolder folder) {
  std::function<void(std::uint64_t)> hook;
  {
    std::lock_guard lock(g_writeHookMutex);
    hook = g_writeHook;
  }
  CAtomicFile file(path, placing, folder);
  if (mode >= 0) file.SetMode(mode);
  try {
    CSaveFile counted(file, progress, std::move(hook));
    // Large blocks: a million-row document is written in some thousand calls.
    CArchive ar(&counted, CArchive::store, 1 << 16);
    ar.m_strFileName = path;
    StoreDocument(ar, doc);
    ar.Close();
  } catch (const std::bad_alloc&) {
    throw CFileException(CFileException::diskFull, ENOMEM, path);
  }
  file.Commit();
}

std::unique_ptr<CDocumentData> CopyDocumentForSave(const CDocumentData& doc, const CString& path) {
  auto outOfMemory = [&path] { return CFileException(CFileException::diskFull, ENOMEM, path); };
  try {
    auto copy = std::make_unique<CDocumentData>();
    copy->m_version = doc.m_version;
    copy->m_charset = doc.m_charset;
    copy->m_loginHint = doc.m_loginHint;
    copy->m_currentUser = doc.m_currentUser;
    copy->m_lastUser = doc.m_lastUser;
    if (const CODatabase* source = doc.m_database.get()) {
      copy->m_database = std::make_unique<CODatabase>();
      CODatabase& database = *copy->m_database;
      // Tables the save's own way: Clone leaves out members the archive holds.
      database.CopyFrom(source, TRUE);
      // A row a window is still adding for its user, whose values his row-rights formula
      // bars, is not the table's yet: the file does not get it.
      std::vector<std::size_t> leftOut;
      for (const auto& table : source->m_tables) {
        const std::vector<char> adding = table ? table->BarredAddedRows() : std::vector<char>();
        leftOut.push_back(static_cast<std::size_t>(std::count(adding.begin(), adding.end(), 1)));
        std::unique_ptr<COTableDef> tableCopy = !table           ? nullptr
                                                : adding.empty() ? table->CloneForSave()
                                                                 : table->CloneRowsForSave(adding);
        if (table && !tableCopy) throw outOfMemory();
        if (tableCopy) tableCopy->SetDatabase(&database);
        database.m_tables.push_back(std::move(tableCopy));
      }
      database.m_currentUser = source->m_currentUser;
      database.m_currentUserNavigationWindow = source->m_currentUserNavigationWindow;
      // A copy that stops short (a clone answered null) would be saved with parts missing.
      if (database.m_tables.size() != source->m_tables.size() ||
          database.m_navigationWindows.size() != source->m_navigationWindows.size())
        throw outOfMemory();
      for (std::size_t i = 0; i < source->m_tables.size(); ++i) {
        const COTableDef& from = *source->m_tables[i];
        const COTableDef& to = *database.m_tables[i];
        if (to.m_fields.size() != from.m_fields.size() ||
            to.m_rowInfos.size() + leftOut[i] != from.m_rowInfos.size() ||
            to.m_inputWindows.size() != from.m_inputWindows.size() ||
            to.m_reports.size() != from.m_reports.size())
          throw outOfMemory();
      }
    }
    for (const auto& folder : doc.m_folders) {
      std::unique_ptr<CFolder> folderCopy = folder ? folder->Clone() : nullptr;
      if (folder && !folderCopy) throw outOfMemory();
      copy->m_folders.push_back(std::move(folderCopy));
    }
    return copy;
  } catch (const std::bad_alloc&) {
    throw outOfMemory();
  }
}

namespace {

// A column's cells as the archive writes them (length byte or bytes, then the text),
// measured on up to 256 cells spread over the column.
std::uint64_t EstimateCellBytes(const CCellTexts& cells) {
  const std::size_t count = cells.size();
  if (count == 0) return 4;
  const std::size_t samples = std::min<std::size_t>(count, 256);
  std::uint64_t sampled = 0;
  for (std::size_t k = 0; k < samples; ++k) {
    const std::size_t length = cells.Length(k * count / samples);
    sampled += length + (length < 255 ? 1 : length < 0xFFFE ? 3 : 7);
  }
  return 4 + sampled * count / samples;
}

}  // namespace

std::uint64_t EstimateStoredBytes(const CDocumentData& doc) {
  // Each plain row's information: its class word, three numbers, an empty formula map
  // and the right text.
  constexpr std::uint64_t kRowInfoBytes = 23;
  std::uint64_t bytes = 4096;
  if (const CODatabase* database = doc.m_database.get()) {
    for (const auto& table : database->m_tables) {
      if (!table) continue;
      bytes += kRowInfoBytes * table->m_rowInfos.size();
      for (const auto& field : table->m_fields) {
        if (field) bytes += 256 + EstimateCellBytes(field->m_cellTexts);
      }
    }
  }
  return bytes;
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
    LoadDocumentFileForTools(FromFsName(path), doc);
    database.CopyFrom(doc.GetDatabase(), FALSE);
    database.m_currentUser = doc.m_currentUser;
    return true;
  } catch (const CException& e) {
    error = e.what();
    return false;
  }
}
