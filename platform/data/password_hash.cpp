/*
 * Makes and checks Argon2id hash strings through libsodium. Verification first parses the cost
 * parameters out of the stored string, so a hash above the limits is turned away before libsodium
 * is called with it. Making and verifying both ready libsodium first and add to one shared
 * counter, which can be read from another thread.
 */
#include "platform/data/password_hash.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <new>

namespace {

static_assert(kDatabaseHashPasses == crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE);
static_assert(kDatabaseHashMemory == crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE);

// The costliest hash this program writes, in the units of the hash string.
constexpr unsigned long long kMostPasses = std::max(kUserHashPasses, kDatabaseHashPasses);
// The string gives memory in KiB while the constants are in bytes: the larger, 64 MiB, becomes
// 65536.
constexpr unsigned long long kMostKibibytes = std::max(kUserHashMemory, kDatabaseHashMemory) / 1024;

std::atomic<std::uint64_t> g_computed{0};

// The static runs sodium_init once, even with several threads arriving together. Its result is
// kept, so after a failure later calls throw too.
void EnsureSodium() {
  static const int ready = sodium_init();
  if (ready < 0) throw std::bad_alloc();
}

// Reads `name` "=" and a decimal number of at most 10 digits from `text` at `pos`.
bool ReadParameter(std::string_view text, std::size_t& pos, std::string_view name,
                   unsigned long long* value) {
  if (text.substr(pos, name.size()) != name) return false;
  pos += name.size();
  const std::size_t first = pos;
  unsigned long long n = 0;
  // Ten digits reach at most 9999999999, which cannot overflow n.
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - first < 10) {
    n = n * 10 + static_cast<unsigned>(text[pos] - '0');
    ++pos;
  }
  // An eleventh digit refuses the number instead of cutting it short.
  if (pos == first || (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')) return false;
  *value = n;
  return true;
}

}  // namespace

std::string MakePasswordHashText(std::string_view password, unsigned long long passes,
                                 std::size_t memoryBytes) {
  EnsureSodium();
  char hash[crypto_pwhash_STRBYTES];
  // Counted before the call, so an attempt that fails counts too.
  g_computed.fetch_add(1, std::memory_order_relaxed);
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), passes, memoryBytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::bad_alloc();
  }
  return std::string(hash);
}

bool IsAcceptablePasswordHash(std::string_view stored) {
  // libsodium reads the parameters in this order only.
  constexpr std::string_view kPrefix = "$argon2id$v=19$";
  // The length leaves room for the terminating zero within crypto_pwhash_STRBYTES.
  if (stored.size() >= crypto_pwhash_STRBYTES || stored.substr(0, kPrefix.size()) != kPrefix) return false;
  std::size_t pos = kPrefix.size();
  unsigned long long kibibytes = 0, passes = 0, lanes = 0;
  if (!ReadParameter(stored, pos, "m=", &kibibytes) || !ReadParameter(stored, pos, ",t=", &passes) ||
      !ReadParameter(stored, pos, ",p=", &lanes) || pos >= stored.size() || stored[pos] != '$') {
    return false;
  }
  // So "m=65536,t=2,p=1" passes, while m=65537 or t=3 is refused.
  return lanes == 1 && passes >= 1 && passes <= kMostPasses && kibibytes <= kMostKibibytes;
}

bool VerifyPasswordHashText(std::string_view stored, std::string_view password) {
  if (!IsAcceptablePasswordHash(stored)) return false;
  EnsureSodium();
  // The string ends at its terminating zero for libsodium; `stored` may be a view.
  const std::string text(stored);
  g_computed.fetch_add(1, std::memory_order_relaxed);
  return crypto_pwhash_str_verify(text.c_str(), password.data(), password.size()) == 0;
}

std::uint64_t PasswordHashesComputed() { return g_computed.load(std::memory_order_relaxed); }
