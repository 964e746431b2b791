/*
 * Draws four 32-bit words from a per-thread device, so callers need no lock, and spells each as
 * eight hex digits.
 */
#include "web/random_token.h"

#include <array>
#include <random>

namespace web {

std::string randomToken() {
    // std::random_device reads the kernel's random source on Linux.
    static thread_local std::random_device device;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    token.reserve(32);
    for (int word = 0; word < 4; ++word) {
        auto bits = device();
        for (int nibble = 0; nibble < 8; ++nibble) {
            // Lowest nibble first: a word ending in 0x3a adds 'a', then '3'.
            token.push_back(kDigits[bits & 0xFU]);
            bits >>= 4;
        }
    }
    return token;
}

}  // namespace web
