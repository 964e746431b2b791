/*
 * Handles passwords in two forms: a reversible scrambling with a running 16-bit key, and salted
 * Argon2id hashes from libsodium. ScrambleText and UnscrambleText share nextKey and highByte, and
 * reading back also checks the hex digits and the UTF-8. Hashing, verifying and generating first
 * pass through initialiseSodium, and isPasswordHash tells a hash from a scrambled value before
 * verifyPassword spends an Argon2 run on it. An atomic counter keeps the number of those runs for
 * the whole process.
 */
#include "host/password.h"

#include <sodium.h>

#include <array>
#include <atomic>
#include <stdexcept>

namespace host {

namespace {

// One step of the scrambler's running key; the scrambled byte (not the plain one) feeds
// the key, so scrambling and unscrambling advance it alike.
std::uint16_t nextKey(std::uint16_t key, std::uint8_t scrambled, const ScramblerKeys& keys) {
    const std::uint32_t sum = static_cast<std::uint32_t>(key) + scrambled;
    // The arithmetic is unsigned 32-bit, so a product that wraps is well defined and its low 16
    // bits, the only ones kept, are unaffected.
    return static_cast<std::uint16_t>((sum * keys.multiplier + keys.increment) & 0xFFFFu);
}

std::uint8_t highByte(std::uint16_t key) {
    return static_cast<std::uint8_t>(key >> 8);
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            codePoint = lead & 0x07u;
        } else {
            // Catches stray continuation bytes (0x80 to 0xBF), 0xC0 and 0xC1, which could only
            // begin overlong forms, and leads above 0xF4.
            return false;
        }
        // Since i is below the size, the subtraction cannot wrap. A three-byte lead at index 4 of
        // 6 bytes needs 2 more but has 1: 2 >= 2, so it is rejected.
        if (extra >= text.size() - i) {
            return false;  // the sequence is cut short
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        const bool overlong =
            (extra == 2 && codePoint < 0x800) || (extra == 3 && codePoint < 0x10000);
        if (overlong || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

void initialiseSodium() {
    // Runs once per process even with several threads; a failure is remembered, so every later
    // call throws too.
    static const int result = sodium_init();
    if (result < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

constexpr unsigned long long kHashPasses = 2;                  // OWASP: t = 2
constexpr std::size_t kHashMemoryBytes = 19u * 1024u * 1024u;  // OWASP: m = 19 MiB

}  // namespace

std::string ScrambleText(std::string_view text, std::uint16_t startKey, const ScramblerKeys& keys) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size() * 2);
    std::uint16_t key = startKey;
    for (const char c : text) {
        // With key 0x1234 the letter A (0x41) becomes 0x41 ^ 0x12 = 0x53, written "53"; the same
        // XOR turns it back.
        const auto scrambled =
            static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) ^ highByte(key));
        result.push_back(kDigits[scrambled >> 4]);
        result.push_back(kDigits[scrambled & 0x0F]);
        key = nextKey(key, scrambled, keys);
    }
    return result;
}

std::string UnscrambleText(std::string_view hex, std::uint16_t startKey,
                           const ScramblerKeys& keys) {
    std::string result;
    result.reserve(hex.size() / 2);
    std::uint16_t key = startKey;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexDigitValue(hex[i]);
        const int low = hexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return {};
        }
        const auto scrambled = static_cast<std::uint8_t>(high * 16 + low);
        result.push_back(static_cast<char>(scrambled ^ highByte(key)));
        key = nextKey(key, scrambled, keys);
    }
    if (!isValidUtf8(result)) {
        return {};
    }
    return result;
}

namespace {
std::atomic<std::uint64_t> verifications{0};
}  // namespace

std::uint64_t passwordVerificationCount() {
    return verifications.load();
}

std::string hashPassword(std::string_view password) {
    initialiseSodium();
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str_alg(hash.data(), password.data(), password.size(), kHashPasses,
                              kHashMemoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("not enough memory to hash the password");
    }
    return std::string(hash.data());
}

bool verifyPassword(std::string_view storedHash, std::string_view password) {
    // crypto_pwhash_STRBYTES includes the closing NUL, so a genuine hash is shorter. Values
    // refused here cost no Argon2 run and are not counted.
    if (!isPasswordHash(storedHash) || storedHash.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    initialiseSodium();
    const std::string terminated(storedHash);  // libsodium reads a NUL-terminated text
    ++verifications;
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

void verifyAgainstNoUser(std::string_view password) {
    // Made once per process, like a stored hash of the same cost.
    static const std::string dummy = hashPassword("no user has this password");
    // The result is dropped; only the work matters. The dummy is a real hash, so it passes the
    // shape test and is counted.
    verifyPassword(dummy, password);
}

bool isPasswordHash(std::string_view stored) {
    return stored.starts_with("$argon2id$");
}

std::string generatePassword(std::size_t length) {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    initialiseSodium();
    std::string password;
    password.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        // Uniform over the 57 characters (24 capitals, 25 small letters, 8 digits), without the
        // bias a plain remainder would bring.
        const auto index = randombytes_uniform(static_cast<std::uint32_t>(kAlphabet.size()));
        password.push_back(kAlphabet[index]);
    }
    return password;
}

}  // namespace host
