#include "platform/data/compact.h"

#include <filesystem>
#include <random>

#include "platform/data/backend.h"
#include "platform/data/connection_text.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_password.h"
#include "platform/data/sqlite_backend.h"

namespace {

const CString kSource = kLayerSource;

ConnectionTarget JetTarget(const CString& text) {
  ConnectionTarget t = ParseConnectionText(text);
  if (t.kind == ConnectionTarget::Kind::invalid) throw CDbException(kResultFail, kSource, t.error);
  if (t.kind != ConnectionTarget::Kind::sqlite)
    tvdb::ThrowDbText(kResultFail, kSource, IDS_DATA_NOT_SUPPORTED);
  return t;
}

}  // namespace

void CompactDatabase(const CString& source, const CString& destination) {
  ConnectionTarget from = JetTarget(source);
  ConnectionTarget to = JetTarget(destination);
  std::filesystem::path target(to.path.ToUtf8());
  std::error_code ec;
  if (std::filesystem::exists(target, ec))
    tvdb::ThrowDbText(kResultFail, kSource, IDS_DATA_FILE_EXISTS, to.path);

  tvdb::SqliteOpenOptions options;
  options.readOnly = true;
  std::unique_ptr<tvdb::Backend> db = tvdb::OpenSqliteBackend(from.path, options);
  tvdb::CheckDatabasePassword(*db, from.password);

  std::random_device random;
  std::filesystem::path temp =
      target.parent_path() / (".tv-compact-" + std::to_string(random()) + "-" + target.filename().string());
  try {
    tvdb::VacuumInto(*db, temp.string());
    db.reset();
    if (to.password != from.password) {
      tvdb::SqliteOpenOptions tempOptions;
      std::unique_ptr<tvdb::Backend> copy =
          tvdb::OpenSqliteBackend(CString::FromUtf8(temp.string()), tempOptions);
      tvdb::StoreDatabasePassword(*copy, to.password);
      copy->Execute("PRAGMA journal_mode = DELETE");  // one file, nothing beside it
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) tvdb::ThrowDb(kResultFail, kSource, ec.message());
  } catch (...) {
    std::filesystem::remove(temp, ec);
    throw;
  }
}
