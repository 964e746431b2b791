#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// The constants of the legacy password scrambler. Stored scrambled passwords depend on all
// three, so they stay the same for the whole life of a database; the defaults are the
// system's own and may be overridden from the configuration.
struct ScramblerKeys {
    std::uint16_t startKey = 0x4B1D;    // K: the key every caller starts from
    std::uint16_t multiplier = 0x6F35;  // M
    std::uint16_t increment = 0x2A9B;   // A
};

// Turns text into its scrambled form: each UTF-8 byte XOR the high byte of a running key,
// written as two upper-case hex digits. Deterministic (no salt): the same text and keys
// always give the same result. The empty text gives the empty text.
std::string ScrambleText(std::string_view text, std::uint16_t startKey,
                         const ScramblerKeys& keys = {});

// Reverses ScrambleText. Accepts lower-case hex digits and ignores a single trailing
// character; any pair that is not hex, or bytes that are not valid UTF-8, give the empty
// text. Never throws.
std::string UnscrambleText(std::string_view hex, std::uint16_t startKey,
                           const ScramblerKeys& keys = {});

// Hashes a password with Argon2id (libsodium crypto_pwhash_str, about 19 MiB of memory and
// two passes). The result is a self-describing "$argon2id$..." text with its own salt.
// Throws std::runtime_error when the system cannot provide the memory.
std::string hashPassword(std::string_view password);

// True when `password` matches a hash made by hashPassword. A stored value that is not
// such a hash never matches.
bool verifyPassword(std::string_view storedHash, std::string_view password);

// Spends the time of one verifyPassword: a sign-in whose login matches no user takes as long
// as one whose password is wrong, so the time does not tell which logins exist.
void verifyAgainstNoUser(std::string_view password);
// Argon2 verifications run by this process so far (tests check that every sign-in spends one).
std::uint64_t passwordVerificationCount();

// True when `stored` looks like a hash made by hashPassword (not a legacy scrambled value).
bool isPasswordHash(std::string_view stored);

// A random password of `length` characters from letters and digits that cannot be mistaken
// for one another (no 0/O, 1/l/I), drawn from the system's secure random source.
std::string generatePassword(std::size_t length = 12);

}  // namespace host
