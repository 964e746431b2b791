/*
 * Checks a driver's login and password and says why a sign-in fails. check goes through the limits
 * first, the wait after failed attempts and then a free slot for password checks, and only then
 * lets verify query the users. verify returns just the kind and the user id; check reports the
 * result to the guard and adds the message.
 */
#include "driver/driver_sign_in.h"

#include <fmt/format.h>

#include "db/attachment_limit.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/win1251.h"
#include "host/password_check_slots.h"
#include "host/sign_in_guard.h"

namespace driver {

using Kind = SignInResult::Kind;

SignInResult DriverSignIn::check(db::Connection& connection, const std::string& login,
                                 const std::string& password, const std::string& address) const {
    // Both guard_ and checks_ may be null, which switches off that limit.
    if (guard_ != nullptr) {
        if (const auto wait = guard_->waitFor(login, address); wait.count() > 0) {
            return {Kind::Throttled, 0,
                    fmt::format("Слишком много неудачных попыток входа. Повторите через {} с.",
                                wait.count())};
        }
    }
    // The slot is held until check returns, so it covers the whole of verify.
    auto slot = checks_ != nullptr ? checks_->take() : std::nullopt;
    if (checks_ != nullptr && !slot) {
        return {Kind::Busy, 0, db::kServerBusy};
    }
    SignInResult result = verify(connection, login, password);
    // Created after verify, so a database error thrown there is reported neither as a success nor
    // as a failed attempt.
    const host::SignInOutcome outcome(guard_, "driver sign-in", login, address);
    switch (result.kind) {
        case Kind::SignedIn:
            outcome.succeeded();
            break;
        case Kind::Wrong:
            outcome.failed();
            result.message = "Неправильний логин или пароль";
            break;
        case Kind::Inactive:
            outcome.refused("the login is not active");
            result.message = "Логин не активный";
            break;
        case Kind::NotADriver:
            outcome.refused("not a driver");
            result.message = "Этот вход только для водителей";
            break;
        default:
            break;
    }
    return result;
}

SignInResult DriverSignIn::verify(db::Connection& connection, const std::string& login,
                                  const std::string& password) const {
    if (!db::firstCharacterOutsideWin1251(login).empty()) {
        host::verifyAgainstNoUser(password);  // no stored login holds such a character
        return {Kind::Wrong, 0, {}};
    }
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    read.start();
    db::Statement select(connection,
                         "select ID, PASSWORD, STSCD, DRIVER_ID from TB_USERS "
                         "where LOGIN = :p_login");
    select.setParameter("p_login", login);
    const std::string scrambled = host::ScrambleText(password, scrambler_.startKey, scrambler_);
    bool hashChecked = false;
    std::vector<db::Value> row;
    SignInResult result{Kind::Wrong, 0, {}};
    // Several rows may share a login. The first whose password matches decides, even if it is
    // inactive; rows that do not match are passed over.
    for (db::Cursor cursor = select.openCursor(read); cursor.fetch(row);) {
        const std::string stored = row[1].toString();
        const bool hashed = host::isPasswordHash(stored);
        hashChecked = hashChecked || hashed;
        // A stored value that is not a hash is compared in scrambled form, and an empty one
        // matches nothing.
        const bool matches = hashed ? host::verifyPassword(stored, password)
                                    : !stored.empty() && stored == scrambled;
        if (!matches) {
            continue;
        }
        // Reached only with the right password, so a login's state is not told to others. A null
        // status counts as active; only 0 blocks, and it is tested before the missing driver.
        if (!row[2].isNull() && row[2].toInt64() == 0) {
            result = {Kind::Inactive, 0, {}};
        } else if (row[3].isNull()) {
            result = {Kind::NotADriver, 0, {}};
        } else {
            result = {Kind::SignedIn, row[0].toInt(), {}};
        }
        break;
    }
    if (result.kind == Kind::Wrong && !hashChecked) {
        host::verifyAgainstNoUser(password);  // a miss costs one hash check all the same
    }
    read.commit();
    return result;
}

}  // namespace driver
