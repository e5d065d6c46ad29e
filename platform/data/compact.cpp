#include "platform/data/compact.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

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

// Waits until the file (or folder) at `path` is on the disk; the errno of a failure, 0
// on success.
int SyncToDisk(const std::filesystem::path& path, bool folder) {
  const int fd = ::open(path.c_str(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int result = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return result;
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

// Writes the compacted copy of `db` to a temporary file beside the destination and
// moves it into place; the source connection is closed on the way.
void WriteCopy(std::unique_ptr<tvdb::Backend> db, const ConnectionTarget& from, const ConnectionTarget& to) {
  const std::filesystem::path target = ToFsPath(to.path);
  std::error_code ec;
  std::random_device random;
  std::filesystem::path temp =
      target.parent_path() / (".tv-compact-" + std::to_string(random()) + "-" + target.filename().string());
  try {
    tvdb::VacuumInto(*db, temp.string());
    db.reset();
    if (to.password != from.password) {
      tvdb::SqliteOpenOptions tempOptions;
      std::unique_ptr<tvdb::Backend> copy =
          tvdb::OpenSqliteBackend(FromFsPath(temp), tempOptions);
      tvdb::StoreDatabasePassword(*copy, to.password);
      SettleJournal(*copy);  // one file, nothing beside it
    }
    // The copy is on the disk before its name says it is the database: a crash after
    // the rename must not leave a file of that name whose pages never arrived.
    int error = SyncToDisk(temp, false);
    if (error != 0) tvdb::ThrowDb(kResultFail, LayerSource(), SystemErrorText(error).ToUtf8());
    if (!MoveFile(FromFsPath(temp), to.path, &error)) {
      if (error == EEXIST) tvdb::ThrowDbText(kResultFail, LayerSource(), IDS_DATA_FILE_EXISTS, to.path);
      tvdb::ThrowDb(kResultFail, LayerSource(), SystemErrorText(error).ToUtf8());
    }
    // And the new name itself. A file system that cannot sync a folder has nothing
    // more to lose here: the copy is in place either way.
    SyncToDisk(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path(), true);
  } catch (...) {
    std::filesystem::remove(temp, ec);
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
