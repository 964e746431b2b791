// What the database's WIN1251 text can hold, and searches for text it cannot.
#include "db/win1251.h"

#include <gtest/gtest.h>

namespace {

TEST(Win1251, FindsTheFirstCharacterItLacks) {
    const struct {
        const char* text;
        const char* outside;
    } cases[] = {
        {"", ""},
        {"ООО Ромашка, ул. Ленина 1-5; №7 «Ёлка» — 100 €", ""},
        {"Ђђ Ўў Јј Ґґ Її Єє Іі Ѕѕ … ™ ° ± µ ¶ § © ®", ""},  // the upper half's rarer letters
        {"Звонить 🙂 утром", "🙂"},
        {"Łódź", "Ł"},
        {"日本", "日"},
        {"\x98", "\x98"},    // a lone continuation byte
        {"ab\xD0", "\xD0"},  // cut in the middle of a letter
    };
    for (const auto& c : cases) {
        EXPECT_EQ(db::firstCharacterOutsideWin1251(c.text), c.outside) << c.text;
    }
}

TEST(Win1251, SearchTextKeepsWhatFitsAndMarksTheRest) {
    EXPECT_EQ(db::searchableInWin1251("Сидоров"), "Сидоров");
    EXPECT_EQ(db::searchableInWin1251("Сид🙂ров"), "Сид\x01ров");
    EXPECT_EQ(db::searchableInWin1251("🙂🙂"), "\x01\x01");
}

}  // namespace
