// What an operator is shown of a failure: the database's own message, never the statement.
#include "host/error_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "db/error.h"

namespace {

TEST(ErrorText, DatabaseErrorsShowTheDatabasesMessageOnly) {
    const db::Error failure(-303, 335544321, "arithmetic exception, numeric overflow",
                            "executing: update TB_ORDERS set REMARK = :REMARK where ID = :Old_ID");
    EXPECT_NE(std::string(failure.what()).find("update TB_ORDERS"), std::string::npos);
    EXPECT_EQ(host::userErrorText(failure), "arithmetic exception, numeric overflow");
    EXPECT_EQ(host::userErrorText(std::runtime_error("Нет связи")), "Нет связи");
}

}  // namespace
