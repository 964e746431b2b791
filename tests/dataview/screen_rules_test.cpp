// The rules every screen shares: blank fields, date texts, export file names and the clock.
#include <gtest/gtest.h>

#include "dataview/blank_text.h"
#include "dataview/clock.h"
#include "dataview/date_text.h"
#include "dataview/export_file.h"
#include "dataview/safe_file_name.h"

namespace {

using namespace std::chrono;

TEST(BlankRule, AFieldIsEmptyWhenItsTextIsBlanksOnly) {
    struct Case {
        const char* text;
        bool blank;
        const char* trimmed;
    };
    // Control characters count as blanks at the ends, so \x01x\x1f gives "x", while the two spaces
    // inside "А  Б" stay. "0" is text, not an empty value.
    const Case cases[] = {
        {"", true, ""},
        {" \t\r\n ", true, ""},
        {"  Иванов ", false, "Иванов"},
        {"\tА  Б\n", false, "А  Б"},
        {"\x01x\x1f", false, "x"},
        {"0", false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(dataview::isBlank(c.text), c.blank);
        EXPECT_EQ(dataview::trimmed(c.text), c.trimmed);
    }
}

TEST(DateTexts, DaysAndMomentsInTheScreensPatterns) {
    EXPECT_EQ(dataview::dateText(year{2026} / March / 7), "07.03.2026");
    // The year is padded to four digits, so 999 is written 0999 and the text keeps its fixed
    // width.
    EXPECT_EQ(dataview::dateText(year{999} / December / 31), "31.12.0999");
    const db::Timestamp moment = db::makeTimestamp(2026, 12, 31, 23, 59, 5);
    // Minutes are nn, because mm already means the month: 59 comes from nn and 12 from mm.
    EXPECT_EQ(dataview::momentText(moment, "dd.mm.yyyy hh:nn:ss"), "31.12.2026 23:59:05");
    EXPECT_EQ(dataview::momentText(moment, "hhnnss"), "235905");
    // As the browser's inputs and JSON carry them.
    EXPECT_EQ(dataview::isoDate(year{999} / December / 31), "0999-12-31");
    EXPECT_EQ(dataview::isoMoment(moment), "2026-12-31T23:59:05");
}

TEST(ExportFile, PrefixTimeOfDayAndXlsInTheGivenFolder) {
    const db::Timestamp moment = db::makeTimestamp(2026, 3, 1, 7, 4, 9);
    // Each part of the time takes two digits, so 7:04:09 becomes 070409.
    EXPECT_EQ(dataview::exportFile("/cache/s1", "E", moment), "/cache/s1/E070409.xls");
    EXPECT_EQ(dataview::exportFile("/cache/s1", "FOrdersReport", moment),
              "/cache/s1/FOrdersReport070409.xls");
}

TEST(ExportFile, NamesFromDataNeverLeaveTheFolder) {
    struct Case {
        const char* text;
        const char* name;
    };
    // A separator turns into an underscore, and so does a dot at the start or right after a slash:
    // "../" becomes "_._". Later dots stay. Empty text gives "_", so there is still a name to put
    // before the extension.
    const Case cases[] = {
        {"Акт сверки", "Акт сверки"},
        {"../../etc/passwd", "_.__._etc_passwd"},
        {"..", "_."},
        {".hidden", "_hidden"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"line\nbreak\x7f", "line_break_"},
        {"", "_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dataview::safeFileName(c.text), c.name);
    }
    // Checks the same rule through exportFile: had "../x" been joined as it stands, parent_path
    // would no longer be the given folder.
    const auto file = dataview::exportFile("/cache/s1", "../x", db::makeTimestamp(2026, 1, 1));
    EXPECT_EQ(file.parent_path(), "/cache/s1");
}

TEST(Clock, AFixedMomentHoldsUntilTheFixingEnds) {
    const db::Date before = dataview::today();
    {
        // The fixing lasts as long as this object, hence the inner block. A bare date is held at
        // noon, which is why now() gives 12:00.
        const dataview::FixedClock clock(db::Date{year{2024} / February / 29});
        EXPECT_EQ(dataview::today(), year{2024} / February / 29);
        EXPECT_EQ(dataview::now(), db::makeTimestamp(2024, 2, 29, 12));
    }
    {
        const dataview::FixedClock clock(db::makeTimestamp(2025, 12, 31, 23, 59, 59));
        EXPECT_EQ(dataview::today(), year{2025} / December / 31);
    }
    // Back on the real clock (which may have passed midnight meanwhile).
    const auto after = sys_days{dataview::today()} - sys_days{before};
    // One day of difference is allowed for a run that crosses midnight; a clock still fixed in
    // 2024 or 2025 would be far outside it.
    EXPECT_TRUE(after == days{0} || after == days{1});
}

}  // namespace
