// What an operator is shown of a failure: a Russian sentence, never the statement.
#include "dataview/error_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "db/attachment_limit.h"
#include "db/error.h"
#include "xls/error.h"

namespace {

// Pins down two paths: a database failure is replaced by a ready sentence, while an exception of a
// general type keeps its own text.
TEST(ErrorText, DatabaseErrorsAreToldInRussianWithoutTheStatement) {
    const db::Error failure(-303, 335544321, "arithmetic exception, numeric overflow",
                            "executing: update TB_ORDERS set REMARK = :REMARK where ID = :Old_ID");
    // Proves the statement really is in what(); without this, the comparison below would say
    // nothing about hiding it.
    EXPECT_NE(std::string(failure.what()).find("update TB_ORDERS"), std::string::npos);
    EXPECT_EQ(dataview::userErrorText(failure),
              "Число вне допустимого диапазона: введите меньшее значение.");
    EXPECT_EQ(dataview::userErrorText(std::runtime_error("Нет связи")), "Нет связи");
}

// People who have not signed in see these too: no database file, folder or session token.
TEST(ErrorText, FailuresNamingServerPathsTellOnlyWhatTheUserNeeds) {
    // The path goes into both the message and the context of the first error, so a leak through
    // either is caught.
    const std::string secret = "/srv/dropline/data/dropline.fdb";
    const db::Error unreachable(-902, 335544344,
                                "I/O error during \"open\" operation for file \"" + secret + "\"",
                                "connecting to " + secret);
    const db::Error lost(-902, 335544726, "Error reading data from the connection.", "", true);
    const std::filesystem::filesystem_error cache(
        "cannot create directory", "/srv/dropline/cache/0123456789abcdef0123456789abcdef",
        std::make_error_code(std::errc::permission_denied));
    const xls::Error workbook("Cannot create the file /srv/dropline/cache/0123abcd/Отчет.xls");
    // Addresses are listed so that each exception keeps its own type behind the common base, which
    // userErrorText has to tell apart.
    for (const std::exception* failure :
         std::initializer_list<const std::exception*>{&unreachable, &lost, &cache, &workbook}) {
        const std::string shown = dataview::userErrorText(*failure);
        EXPECT_EQ(shown.find("/srv"), std::string::npos) << shown;
        // An empty text would pass the path check too, so it is ruled out separately.
        EXPECT_FALSE(shown.empty());
    }
    EXPECT_EQ(dataview::userErrorText(unreachable), dataview::userErrorText(lost));
    // Here the message is already worded for users: it comes through whole, and the context about
    // waiting is dropped.
    const db::Error busy(0, 0, db::kServerBusy, "waiting for a free database attachment");
    EXPECT_EQ(dataview::userErrorText(busy), db::kServerBusy);
}

}  // namespace
