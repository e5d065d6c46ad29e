#include "platform/data/compact.h"

#include <cerrno>
#include <filesystem>

#include "platform/base/atomic_file.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"
#include "platform/data/backend.h"
#include "platform/data/connection_text.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_password.h"
#include "platform/data/sqlite_backend.h"

namespace {

ConnectionTarget JetTarget(const CString& text) {
  ConnectionTarget t = ParseConnectionText(text);
  if (t.kind == ConnectionTarget::Kind::invalid) throw CDbException(kResultFail, LayerSource(), t.error);
  if (t.kind != ConnectionTarget::Kind::sqlite)
    tvdb::ThrowDbText(kResultFail, LayerSource(), IDS_DATA_NOT_SUPPORTED);
  return t;
}

// Takes a log or journal left beside the file into it and goes back to the rollback
// journal, which SQLite removes when the connection closes.
void SettleJournal(tvdb::Backend& db) {
  std::unique_ptr<tvdb::Statement> st = db.Prepare("PRAGMA journal_mode = DELETE");
  st->Execute();
  std::string mode = st->Fetch() ? std::string(st->BytesAt(0)) : std::string();
  st->Reset();
  if (mode != "delete") tvdb::ThrowDb(kResultFail, LayerSource(), "journal mode stays " + mode);
}

}  // namespace

std::vector<CString> DatabaseSideFiles(const CString& path) {
  std::vector<CString> found;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::error_code ec;
    CString side = path + suffix;
    if (std::filesystem::exists(ToFsPath(side), ec)) found.push_back(side);
  }
  return found;
}

namespace {

// Checks both texts and that the destination is free; the source opened (read-only or
// not) with its password checked.
std::unique_ptr<tvdb::Backend> OpenSource(const CString& source, const CString& destination, bool readOnly,
                                          ConnectionTarget& from, ConnectionTarget& to) {
  from = JetTarget(source);
  to = JetTarget(destination);
  std::error_code ec;
  if (std::filesystem::exists(ToFsPath(to.path), ec))
    tvdb::ThrowDbText(kResultFail, LayerSource(), IDS_DATA_FILE_EXISTS, to.path);
  tvdb::SqliteOpenOptions options;
  options.readOnly = readOnly;
  std::unique_ptr<tvdb::Backend> db = tvdb::OpenSqliteBackend(from.path, options);
  tvdb::CheckDatabasePassword(*db, from.password);
  return db;
}

// The failure of the writer as the data layer reports it: a taken name as such.
[[noreturn]] void ThrowWriteFailure(const CFileException& e, const CString& path) {
  if (e.m_lOsError == EEXIST) tvdb::ThrowDbText(kResultFail, LayerSource(), IDS_DATA_FILE_EXISTS, path);
  tvdb::ThrowDb(kResultFail, LayerSource(), SystemErrorText(e.m_lOsError).ToUtf8());
}

// The copy of `db` written into the new file `to` by the program's one writer: under a
// temporary name in its folder, synced, and put at the name only whole, never over a file
// or a link there, as private as the database it copies. The source connection is closed
// on the way.
void WriteCopy(std::unique_ptr<tvdb::Backend> db, const ConnectionTarget& from, const ConnectionTarget& to) {
  std::unique_ptr<CAtomicFile> copy;
  try {
    copy = std::make_unique<CAtomicFile>(to.path, AtomicPlacing::kNewName);
  } catch (const CFileException& e) {
    ThrowWriteFailure(e, to.path);
  }
  copy->SetMode(ModeFromSource(from.path));
  const std::string temp = copy->TemporaryPath();
  try {
    // The engine fills the empty temporary file.
    tvdb::VacuumInto(*db, temp);
    db.reset();
    if (to.password != from.password) {
      tvdb::SqliteOpenOptions tempOptions;
      std::unique_ptr<tvdb::Backend> written = tvdb::OpenSqliteBackend(FromFsName(temp), tempOptions);
      tvdb::StoreDatabasePassword(*written, to.password);
      SettleJournal(*written);  // one file, nothing beside it
    }
    copy->Commit();
  } catch (const CFileException& e) {
    ThrowWriteFailure(e, to.path);
  } catch (...) {
    std::error_code ec;
    std::filesystem::remove(temp + "-journal", ec);
    throw;
  }
}

}  // namespace

void CompactDatabase(const CString& source, const CString& destination) {
  ConnectionTarget from, to;
  std::unique_ptr<tvdb::Backend> db = OpenSource(source, destination, false, from, to);
  SettleJournal(*db);
  WriteCopy(std::move(db), from, to);
}

void CopyOpenDatabase(const CString& source, const CString& destination) {
  ConnectionTarget from, to;
  WriteCopy(OpenSource(source, destination, true, from, to), from, to);
}
