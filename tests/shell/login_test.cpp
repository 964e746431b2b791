// Sign-in cases through the session's event path against a real database.
#include <gtest/gtest.h>

#include "host/password.h"
#include "shell/Loginfrm.h"
#include "tests/shell/shell_fixture.h"

namespace {

namespace json = boost::json;
using shell_test::ShellFixture;
using web::TestSession;

class LoginTest : public ::testing::Test, protected ShellFixture {};

struct LoginCase {
    std::string login;
    std::string password;
    std::string toast;  // expected toast message; empty: none
    int userId;         // signed-in user; 0: none
};

TEST_F(LoginTest, CredentialCases) {
    const std::string admin(test_support::kAdminPassword);
    const std::vector<LoginCase> cases = {
        {"nobody", "x", "Неправильний логин или пароль", 0},
        {"admin", "wrong", "Неправильний логин или пароль", 0},
        {"ADMIN", admin, "Неправильний логин или пароль", 0},  // compared as stored
        {"   ", "x", "Неправильний логин или пароль", 0},      // blanks pass the empty check
        {"sleepy", "pw", "Логин не активный", 0},
        {"sleepy", "wrong", "Неправильний логин или пароль", 0},
        {"  admin ", " " + admin + "  ", "", 1},  // blanks around both are removed
        {"ghost", "pw", "", 4},                   // NULL status counts as active
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login + " / " + c.password);
        auto test = openSession();
        const auto ops = signIn(*test, c.login, c.password);
        const auto toasts = TestSession::opsOf(ops, "toast");
        const auto masks = TestSession::opsOf(ops, "mask");
        ASSERT_EQ(masks.size(), 2U);
        EXPECT_EQ(masks[0].at("text"), "подождите...");
        EXPECT_EQ(masks[1].at("on"), false);
        EXPECT_EQ(module(*test).UserId, c.userId);
        if (c.toast.empty()) {
            EXPECT_TRUE(toasts.empty());
            EXPECT_EQ(test->session().findByName("TfrmLogin"), nullptr);
            EXPECT_NE(test->session().findByName("TMainForm"), nullptr);
            continue;
        }
        ASSERT_EQ(toasts.size(), 1U);
        EXPECT_EQ(toasts[0].at("message"), json::value(c.toast));
        EXPECT_EQ(toasts[0].at("title"), "Ошибка авторизации");
        EXPECT_EQ(toasts[0].at("timeout"), 1000);
        EXPECT_EQ(toasts[0].at("position"), "topCenter");
        // Failure steps: login kept, password cleared, focus on the login box.
        auto& login = test->byName<web::TextEdit>("undtLogin");
        EXPECT_EQ(login.text(), c.login);
        EXPECT_EQ(test->byName<web::TextEdit>("undtpass").text(), "");
        EXPECT_EQ(TestSession::opsOf(ops, "focus").back().at("id"), json::value(login.id()));
        EXPECT_EQ(module(*test).UserName, "");
    }
}

TEST_F(LoginTest, EmptyFieldsOnlyMoveTheFocus) {
    auto test = openSession();
    auto ops = signIn(*test, "", "x");
    EXPECT_TRUE(TestSession::opsOf(ops, "mask").empty());
    EXPECT_EQ(TestSession::opsOf(ops, "focus").at(0).at("id"),
              json::value(test->byName("undtLogin").id()));
    ops = signIn(*test, "admin", "");
    EXPECT_EQ(TestSession::opsOf(ops, "focus").at(0).at("id"),
              json::value(test->byName("undtpass").id()));
}

TEST_F(LoginTest, LegacyValueIsReplacedByAHashOnSuccess) {
    auto test = openSession();
    signIn(*test, "oper", "secret7");
    EXPECT_EQ(module(*test).UserId, 2);
    EXPECT_EQ(module(*test).RoleId, 3);
    EXPECT_EQ(module(*test).UserName, "Оператор");
    const auto stored = database.select("select PASSWORD from TB_USERS where ID = 2")
                            .at(0)
                            .at("PASSWORD")
                            .toString();
    EXPECT_TRUE(host::isPasswordHash(stored)) << stored;
    EXPECT_TRUE(host::verifyPassword(stored, "secret7"));

    auto again = openSession();
    signIn(*again, "oper", "secret7");
    EXPECT_EQ(module(*again).UserId, 2);
}

TEST_F(LoginTest, NoPasswordTravelsBackToTheBrowser) {
    auto test = openSession();
    const std::string admin(test_support::kAdminPassword);
    const auto ops = signIn(*test, "admin", admin);
    EXPECT_EQ(json::serialize(ops).find(admin), std::string::npos);
    EXPECT_EQ(json::serialize(ops).find("argon2"), std::string::npos);
}

TEST_F(LoginTest, CancelEndsTheSession) {
    auto test = openSession();
    const auto ops = test->send(test->byName("btnCancel"), "click");
    EXPECT_EQ(TestSession::opsOf(ops, "end").size(), 1U);
    EXPECT_TRUE(test->session().ended());
}

TEST_F(LoginTest, ReadyEventSetsThePageBackground) {
    auto test = openSession();
    const auto ops = test->send(test->byName("TfrmLogin"), "ready");
    EXPECT_EQ(TestSession::opsOf(ops, "background").at(0).at("url"), "/dropline/files/bg.jpg");
}

}  // namespace
