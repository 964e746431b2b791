// Sign-in cases through the session's event path against a real database.
#include <gtest/gtest.h>

#include "db/attachment_limit.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "host/password.h"
#include "host/sign_in_guard.h"
#include "shell/Loginfrm.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/log_capture.h"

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

// An unknown login costs the same Argon2 verification as a known login with a wrong password,
// so the answer's time does not tell which logins exist.
TEST_F(LoginTest, EveryFailedSignInSpendsExactlyOneHashVerification) {
    for (const auto& [login, password] : std::vector<std::pair<std::string, std::string>>{
             {"nobody", "x"}, {"   ", "x"}, {"admin", "wrong"}, {"sleepy", "wrong"}}) {
        SCOPED_TRACE(login);
        auto test = openSession();
        const auto before = host::passwordVerificationCount();
        signIn(*test, login, password);
        EXPECT_EQ(module(*test).UserId, 0);
        EXPECT_EQ(host::passwordVerificationCount() - before, 1U);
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

// What a signed-in session writes is recorded in the database's change history under its
// user's name.
TEST_F(LoginTest, ASignedInSessionsChangesNameItsUserInTheHistory) {
    auto test = openSession();
    signIn(*test, "oper", "secret7");
    db::Connection& connection = module(*test).con();
    db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
    db::Statement change(connection, "update TB_ORDERS set DQTY = DQTY + 1 where ID = 1");
    change.execute(write);
    write.commit();
    const auto recorded = database.select(
        "select USER_ID, USER_NM from TB_HISTORY where TABLE_NM = 'TB_ORDERS' and ROW_ID = 1 "
        "and FIELD_NM = 'DQTY'");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].at("USER_ID").toInt64(), 2);
    EXPECT_EQ(recorded[0].at("USER_NM").toString(), "Оператор");
}

TEST_F(LoginTest, NoPasswordTravelsBackToTheBrowser) {
    auto test = openSession();
    const std::string admin(test_support::kAdminPassword);
    const auto ops = signIn(*test, "admin", admin);
    EXPECT_EQ(json::serialize(ops).find(admin), std::string::npos);
    EXPECT_EQ(json::serialize(ops).find("argon2"), std::string::npos);
}

// Guessing is held back per login and address, and per address; the real user signs in from
// an address that has not failed, and a page nobody signed in to holds no attachment after
// its failed attempt.
TEST_F(LoginTest, RepeatedFailuresHoldTheGuesserBackButNotTheRealUser) {
    host::SignInGuard guard(host::SignInGuard::Rules{.freeFailuresPerLogin = 1,
                                                     .freeFailuresPerAddress = 3,
                                                     .firstDelay = std::chrono::seconds(60)});
    signIns = &guard;
    const std::string admin(test_support::kAdminPassword);
    const auto toastOf = [](const json::array& ops) {
        const auto toasts = TestSession::opsOf(ops, "toast");
        return toasts.empty() ? std::string() : std::string(toasts[0].at("message").as_string());
    };

    auto attacker = openSession("10.0.0.66");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(toastOf(signIn(*attacker, "admin", "guess")), "Неправильний логин или пароль");
        EXPECT_FALSE(module(*attacker).con().attached());
        EXPECT_FALSE(attacker->session().signedIn());
    }
    // Where the guesses came from even the right password waits, and nothing is checked.
    auto there = openSession("10.0.0.66");
    const auto refused = signIn(*there, "admin", admin);
    EXPECT_EQ(toastOf(refused).rfind("Слишком много неудачных попыток входа. Повторите через ", 0),
              0U)
        << toastOf(refused);
    EXPECT_TRUE(TestSession::opsOf(refused, "mask").empty());
    EXPECT_EQ(module(*there).UserId, 0);
    EXPECT_EQ(there->session().failedSignIns(), 1) << "held back, it ends before a fresh page";
    // The administrator at another address is not held back.
    auto real = openSession("10.0.0.7");
    EXPECT_EQ(toastOf(signIn(*real, "admin", admin)), "");
    EXPECT_TRUE(real->session().signedIn());
    // Other logins from the guessing address are slowed once the address has failed often.
    for (const char* login : {"oper", "sleepy"}) {
        EXPECT_EQ(toastOf(signIn(*attacker, login, "guess")), "Неправильний логин или пароль");
    }
    EXPECT_NE(toastOf(signIn(*attacker, "ghost", "pw")).find("Повторите через"), std::string::npos);
    auto colleague = openSession("10.0.0.8");
    EXPECT_EQ(toastOf(signIn(*colleague, "ghost", "pw")), "");
}

// Password checks run a few at a time: past them a sign-in is told at once that the server is
// busy, without a check or an attachment, and goes through once a check is free.
TEST_F(LoginTest, SignInsPastThePasswordCheckSlotsAreToldTheServerIsBusy) {
    host::PasswordCheckSlots slots(1, 0, std::chrono::milliseconds(0));
    passwordChecks = &slots;
    const std::string admin(test_support::kAdminPassword);
    auto test = openSession();
    std::optional<host::PasswordCheckSlots::Slot> held = slots.take();
    ASSERT_TRUE(held.has_value());
    EXPECT_FALSE(slots.take().has_value());
    const auto before = host::passwordVerificationCount();
    const auto ops = signIn(*test, "admin", admin);
    EXPECT_EQ(TestSession::opsOf(ops, "toast").at(0).at("message"), db::kServerBusy);
    EXPECT_EQ(host::passwordVerificationCount(), before);
    EXPECT_FALSE(test->session().signedIn());
    EXPECT_FALSE(module(*test).con().attached());
    held.reset();
    signIn(*test, "admin", admin);
    EXPECT_TRUE(test->session().signedIn());
    EXPECT_EQ(slots.running(), 0U);
}

// Logins the database could not take are failed sign-ins like any other, decided without
// asking it: a text longer than the column never reaches the form, one with a character the
// database cannot store costs the usual hash check and leaves the page without attachment.
TEST_F(LoginTest, LoginsTheDatabaseCannotTakeFailWithoutAskingIt) {
    auto test = openSession();
    const auto refused =
        test->send(test->byName("undtLogin"), "value", {{"value", std::string(31, 'a')}});
    EXPECT_FALSE(TestSession::opsOf(refused, "error").empty());
    EXPECT_EQ(test->byName<web::TextEdit>("undtLogin").text(), "");
    for (const std::string login : {"admin\U0001F600", "\u4E2D\u6587"}) {
        SCOPED_TRACE(login);
        const auto before = host::passwordVerificationCount();
        const auto ops = signIn(*test, login, "x");
        EXPECT_EQ(TestSession::opsOf(ops, "toast").at(0).at("message"),
                  "Неправильний логин или пароль");
        EXPECT_EQ(host::passwordVerificationCount() - before, 1U);
        EXPECT_FALSE(module(*test).con().attached());
    }
}

// A sign-in whose reading of the users fails still gives the page's attachment back.
TEST_F(LoginTest, AFailedReadOfTheUsersGivesTheAttachmentBack) {
    database.execute("alter table TB_USERS add BROKEN computed by (cast('x' as integer))");
    auto test = openSession();
    const auto ops = signIn(*test, "admin", "x");
    EXPECT_FALSE(TestSession::opsOf(ops, "error").empty()) << boost::json::serialize(ops);
    EXPECT_FALSE(module(*test).con().attached());
    EXPECT_FALSE(test->session().signedIn());
}

TEST(SignInGuard, DelaysDoubleUpToTheCapAndAreForgottenLater) {
    using Clock = host::SignInGuard::Clock;
    host::SignInGuard guard(host::SignInGuard::Rules{.freeFailuresPerLogin = 3,
                                                     .freeFailuresPerAddress = 100,
                                                     .freeFailuresAcrossAddresses = 100,
                                                     .firstDelay = std::chrono::seconds(1),
                                                     .longestDelay = std::chrono::seconds(8),
                                                     .forgetAfter = std::chrono::seconds(3600)});
    const auto start = Clock::now();
    // Failure number → wait afterwards.
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {2, 0}, {3, 0}, {4, 1},
                                                       {5, 2}, {6, 4}, {7, 8}, {8, 8}};
    for (const auto& [failure, wait] : expected) {
        guard.failed("admin", "10.0.0.1", start);
        EXPECT_EQ(guard.waitFor("admin", "10.0.0.1", start).count(), wait) << failure;
    }
    EXPECT_EQ(guard.waitFor("admin", "10.0.0.2", start).count(), 0);
    EXPECT_EQ(guard.waitFor("admin", "10.0.0.1", start + std::chrono::seconds(8)).count(), 0);
    // An hour without failures starts the count afresh; a success clears it at once.
    guard.failed("admin", "10.0.0.1", start + std::chrono::hours(2));
    EXPECT_EQ(guard.waitFor("admin", "10.0.0.1", start + std::chrono::hours(2)).count(), 0);
    for (int i = 0; i < 5; ++i) {
        guard.failed("oper", "10.0.0.1", start);
    }
    guard.succeeded("oper", "10.0.0.1");
    EXPECT_EQ(guard.waitFor("oper", "10.0.0.1", start).count(), 0);
    EXPECT_EQ(host::loggableLogin("ad\nmin\x01"), "ad?min?");
}

// A login guessed from many addresses is slowed (and logged) only where guesses came from;
// an administrator lifts every hold of the login.
TEST(SignInGuard, ALoginFailingEverywhereOnlySlowsAndAnAdministratorLiftsTheHold) {
    using Clock = host::SignInGuard::Clock;
    const test_support::LogCapture log;
    host::SignInGuard guard(host::SignInGuard::Rules{.freeFailuresPerLogin = 2,
                                                     .freeFailuresPerAddress = 100,
                                                     .freeFailuresAcrossAddresses = 3,
                                                     .firstDelay = std::chrono::seconds(10),
                                                     .longestDelay = std::chrono::seconds(300),
                                                     .longestSlowdown = std::chrono::seconds(20)});
    const auto now = Clock::now();
    for (const char* address : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.4"}) {
        guard.failed("admin", address, now);
    }
    EXPECT_EQ(guard.waitFor("admin", "10.0.0.1", now).count(), 20);  // slowed, not locked
    EXPECT_EQ(guard.waitFor("admin", "10.0.0.9", now).count(), 0);   // has not failed
    EXPECT_EQ(guard.waitFor("oper", "10.0.0.1", now).count(), 0);
    EXPECT_EQ(log.count("failed 4 times lately, from several addresses: slowed down"), 1U);
    guard.failed("admin", "10.0.0.4", now);  // a third failure there: held for a while
    EXPECT_EQ(guard.waitFor("admin", "10.0.0.4", now).count(), 20);
    EXPECT_EQ(guard.waitFor("admin", "10.0.0.4", now + std::chrono::seconds(20)).count(), 0);
    guard.failed("admin", "10.0.0.4", now);
    EXPECT_EQ(guard.waitFor("admin", "10.0.0.4", now).count(), 20);
    guard.lift("admin");
    for (const char* address : {"10.0.0.1", "10.0.0.4"}) {
        EXPECT_EQ(guard.waitFor("admin", address, now).count(), 0) << address;
    }
}

// A driver's account never opens the office: the page goes to the driver's own, and the
// session is not signed in.
TEST_F(LoginTest, ADriverIsSentToTheDriversPage) {
    database.execute("update TB_USERS set DRIVER_ID = 1 where LOGIN = 'ghost'");
    auto test = openSession();
    const auto ops = signIn(*test, "ghost", "pw");
    const auto ends = TestSession::opsOf(ops, "end");
    ASSERT_EQ(ends.size(), 1U);
    EXPECT_EQ(ends[0].at("location"), "/dropline/driver/");
    EXPECT_TRUE(TestSession::opsOf(ops, "toast").empty());
    EXPECT_EQ(test->session().findByName("TMainForm"), nullptr);
    EXPECT_FALSE(test->session().signedIn());
    EXPECT_EQ(module(*test).UserId, 0);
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
