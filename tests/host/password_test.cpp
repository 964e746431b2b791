/*
 * Checks two ways of handling passwords: a reversible scrambler that turns text into hex digits,
 * and a salted one-way hash. The scrambler tests go from round trips to a result worked out by
 * hand, then to damaged input, which yields an empty text or loses a stray last digit instead of
 * raising an error. The hash tests cover verification, rejection of strings that are not valid
 * hashes, and generated passwords.
 */
#include "host/password.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint16_t kKey = 0x1234;

TEST(Scrambler, RoundTripsAnyText) {
    const host::ScramblerKeys custom{.startKey = 7, .multiplier = 31, .increment = 17};
    for (const std::string text : {"", "a", "secret123", "Пароль Ёж", "日本語 ✓"}) {
        const std::string scrambled = host::ScrambleText(text, kKey);
        // Sizes count bytes, not letters: "Пароль Ёж" is 17 bytes in UTF-8 and so gives 34 hex
        // digits.
        EXPECT_EQ(scrambled.size(), text.size() * 2);
        EXPECT_EQ(scrambled.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(host::UnscrambleText(scrambled, kKey), text) << text;
        // The start key is passed separately (99) from the one in the key set (7); both directions
        // must be given the same values.
        EXPECT_EQ(host::UnscrambleText(host::ScrambleText(text, 99, custom), 99, custom), text);
    }
}

TEST(Scrambler, DependsOnTheKeysAndOnWhatCameBefore) {
    // The key runs on: a repeated character is not scrambled to a repeated pair.
    const std::string repeated = host::ScrambleText("aaaa", kKey);
    EXPECT_NE(repeated.substr(0, 2), repeated.substr(2, 2)) << repeated;
    EXPECT_NE(repeated.substr(2, 2), repeated.substr(4, 2)) << repeated;
    // 0x1234 and 0x1235 share the high byte 0x12, which scrambles the first byte, so the two
    // results can differ only from the second pair on.
    EXPECT_NE(host::ScrambleText("Вода", kKey), host::ScrambleText("Вода", kKey + 1));
    EXPECT_NE(host::ScrambleText("Вода", kKey),
              host::ScrambleText("Вода", kKey, {.startKey = 0, .multiplier = 3, .increment = 5}));
}

TEST(Scrambler, FollowsTheRunningKey) {
    // 'A' 0x41 ^ 0x12 = 0x53; key = ((0x1234 + 0x53) * 3 + 5) mod 65536 = 0x379A;
    // 'B' 0x42 ^ 0x37 = 0x75.
    const host::ScramblerKeys keys{.startKey = kKey, .multiplier = 3, .increment = 5};
    EXPECT_EQ(host::ScrambleText("AB", kKey, keys), "5375");
    // Going back, 0x53 ^ 0x12 = 0x41, and the key advances by the scrambled byte 0x53 in both
    // directions, which keeps the two in step.
    EXPECT_EQ(host::UnscrambleText("5375", kKey, keys), "AB");
}

TEST(Scrambler, UnscrambleToleratesCaseAndOddLengthAndRefusesNonHex) {
    const std::string scrambled = host::ScrambleText("пароль", kKey);
    std::string lower = scrambled;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(host::UnscrambleText(lower, kKey), "пароль");
    // A single digit left at the end is ignored, whereas a full pair that is not hex empties the
    // whole result, even after valid text.
    EXPECT_EQ(host::UnscrambleText(scrambled + "F", kKey), "пароль");
    EXPECT_EQ(host::UnscrambleText("ZZ", kKey), "");
    EXPECT_EQ(host::UnscrambleText(scrambled + "ZZ", kKey), "");
    EXPECT_EQ(host::UnscrambleText("", kKey), "");
    EXPECT_EQ(host::UnscrambleText("4", kKey), "");
}

TEST(Scrambler, UnscrambleGivesEmptyTextForBytesThatAreNotUtf8) {
    // Scrambling a lone continuation byte and unscrambling it yields invalid UTF-8.
    EXPECT_EQ(host::UnscrambleText(host::ScrambleText("\x80", kKey), kKey), "");
    // 0xD0 opens a two-byte UTF-8 character, so alone it is as invalid as a lone continuation
    // byte.
    EXPECT_EQ(host::UnscrambleText(host::ScrambleText("\xD0", kKey), kKey), "");
}

TEST(PasswordHash, VerifiesOnlyTheRightPassword) {
    const std::string hash = host::hashPassword("Пароль-1");
    EXPECT_TRUE(host::isPasswordHash(hash));
    EXPECT_TRUE(host::verifyPassword(hash, "Пароль-1"));
    EXPECT_FALSE(host::verifyPassword(hash, "Пароль-2"));
    EXPECT_FALSE(host::verifyPassword(hash, ""));
    EXPECT_NE(host::hashPassword("Пароль-1"), hash);  // salted
    // A scrambled password is not taken for a hash, and a malformed hash with a familiar prefix
    // gives false rather than an exception.
    EXPECT_FALSE(host::verifyPassword(host::ScrambleText("Пароль-1", kKey), "Пароль-1"));
    EXPECT_FALSE(host::verifyPassword("$argon2id$garbage", "x"));
}

TEST(PasswordHash, GeneratedPasswordsAreRandomAndUnambiguous) {
    const std::string first = host::generatePassword();
    EXPECT_EQ(first.size(), 12u);
    // Characters easily mistaken for one another are left out: zero and capital O, and one, small
    // l and capital I.
    EXPECT_EQ(first.find_first_of("0O1lI"), std::string::npos);
    EXPECT_NE(host::generatePassword(), first);
    EXPECT_EQ(host::generatePassword(20).size(), 20u);
}

}  // namespace
