#pragma once
// Password hashes: salted Argon2id in libsodium's string form
// ("$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>"), made and checked here for
// the users of a document and for the password of a database alike.
//
// A stored hash comes from a file, and its string names its own cost: one with a huge
// pass count or memory size would hold the program for minutes or hours in the check
// alone, before any password is typed. Every check goes through VerifyPasswordHashText,
// which refuses such a hash before hashing anything.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a user's password in a document costs: many users may log in on one machine, and
// a document may hold many of them.
constexpr unsigned long long kUserHashPasses = 2;
constexpr std::size_t kUserHashMemory = std::size_t{19} * 1024 * 1024;
// What a database's password costs (libsodium's interactive limits for Argon2id).
constexpr unsigned long long kDatabaseHashPasses = 2;
constexpr std::size_t kDatabaseHashMemory = std::size_t{64} * 1024 * 1024;

// The hash string of `password` at that cost, with a new random salt. Throws
// std::bad_alloc when it cannot be made (out of memory, the one way it fails).
std::string MakePasswordHashText(std::string_view password, unsigned long long passes,
                                 std::size_t memoryBytes);

// Whether `stored` is a hash this program could have written: Argon2id of version 19,
// one lane, and neither more passes nor more memory than the costliest hash above.
// Checking it takes no hashing.
bool IsAcceptablePasswordHash(std::string_view stored);

// Whether `password` hashes to `stored`. False, without hashing, for a hash
// IsAcceptablePasswordHash refuses (the password is then taken as wrong).
bool VerifyPasswordHashText(std::string_view stored, std::string_view password);

// How many Argon2id computations (made or checked) this process has run: the measure the
// tests use to show what costs none.
std::uint64_t PasswordHashesComputed();
