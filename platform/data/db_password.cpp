#include "platform/data/db_password.h"

#include <sodium.h>

#include <array>
#include <mutex>
#include <set>

#include "platform/data/data_strings.h"
#include "platform/data/password_hash.h"

namespace tvdb {
namespace {

void InitSodium() {
  static const int ok = sodium_init();
  if (ok < 0) ThrowDb(kResultFail, "libsodium", "libsodium cannot start");
}

// Passwords already verified against a hash in this process: the connection is opened
// again after every change of structure, and the hash is slow on purpose. Keyed by a
// digest of hash and password, so the password itself is not kept.
using Digest = std::array<unsigned char, crypto_generichash_BYTES>;
std::mutex g_mutex;
std::set<Digest> g_verified;

Digest DigestOf(const std::string& hash, const std::string& password) {
  Digest d;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, d.size());
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(hash.data()), hash.size() + 1);
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()), password.size());
  crypto_generichash_final(&state, d.data(), d.size());
  return d;
}

std::string StoredHash(Backend& db) {
  std::unique_ptr<Statement> exists =
      db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'osysPassword'");
  exists->Execute();
  bool found = exists->Fetch();
  exists->Reset();
  if (!found) return std::string();
  std::unique_ptr<Statement> st = db.Prepare("SELECT \"hash\" FROM \"osysPassword\" LIMIT 1");
  st->Execute();
  std::string hash;
  if (st->Fetch() && st->KindAt(0) == Value::text) hash = std::string(st->BytesAt(0));
  st->Reset();
  return hash;
}

}  // namespace

void StoreDatabasePassword(Backend& db, const CString& password) {
  InitSodium();
  db.Execute("CREATE TABLE IF NOT EXISTS \"osysPassword\" (\"hash\" TEXT NOT NULL)");
  db.Execute("DELETE FROM \"osysPassword\"");
  if (password.IsEmpty()) return;
  std::string hash;
  try {
    hash = MakePasswordHashText(password.ToUtf8(), kDatabaseHashPasses, kDatabaseHashMemory);
  } catch (const std::bad_alloc&) {
    ThrowDb(kResultOutOfMemory, "libsodium", "out of memory while hashing the password");
  }
  std::unique_ptr<Statement> st = db.Prepare("INSERT INTO \"osysPassword\" (\"hash\") VALUES (?)");
  st->Bind(1, Value::Text(hash), nullptr);
  st->Execute();
  st->Reset();
}

void CheckDatabasePassword(Backend& db, const CString& password) {
  std::string hash = StoredHash(db);
  if (hash.empty()) return;
  InitSodium();
  std::string utf8 = password.ToUtf8();
  Digest digest = DigestOf(hash, utf8);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_verified.count(digest)) return;
  }
  // A hash whose cost is above what this program writes is refused as a wrong password.
  if (!VerifyPasswordHashText(hash, utf8)) {
    ThrowDbText(kResultAuthFailed, db.SourceName(), IDS_DATA_WRONG_PASSWORD);
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  g_verified.insert(digest);
}

}  // namespace tvdb
