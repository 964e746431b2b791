/*
 * Opens, looks up and closes phone sign-ins in TB_DRIVER_SESSIONS, each call in a transaction of
 * its own. open() returns a random token and stores its hash; find() and close() hash the token
 * they are given to reach the same row. bearerToken() takes such a token out of a request header.
 * LAST_SEEN decides expiry: open() deletes rows past the idle timeout, while find() ignores them
 * and refreshes the live ones.
 */
#include "driver/phone_sessions.h"

#include <sodium.h>

#include <array>

#include "dataview/clock.h"
#include "db/error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "web/random_token.h"

namespace driver {
namespace {

// How stale LAST_SEEN may get before a request writes it again: most requests only read.
constexpr std::chrono::minutes kSeenResolution{1};

// Gives 64 lowercase hex digits, two for each of the 32 digest bytes. Changing this form would
// leave the rows already stored unmatched and end their sign-ins.
std::string tokenHash(const std::string& token) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size());
    // One place more than the digits, for the zero sodium_bin2hex() writes at the end; the
    // returned string leaves it out.
    std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    return std::string(hex.data(), digest.size() * 2);
}

}  // namespace

std::string PhoneSessions::open(db::Connection& connection, std::int32_t userId) const {
    const std::string token = web::randomToken();
    db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
    write.start();
    const auto now = dataview::now();
    // Sign-ins of the past are forgotten here, so the table holds only live ones.
    db::Statement stale(connection, "delete from TB_DRIVER_SESSIONS where LAST_SEEN < :p_before");
    // With an idle timeout of 30 minutes, at 12:00 this removes rows last seen before 11:30,
    // whoever they belong to. A row seen at exactly 11:30 stays, and find() accepts it too.
    stale.setParameter("p_before",
                       now - std::chrono::duration_cast<std::chrono::microseconds>(idleTimeout_));
    stale.execute(write);
    db::Statement insert(connection,
                         "insert into TB_DRIVER_SESSIONS (TOKEN_HASH, ID_USER, CRTIME, LAST_SEEN) "
                         "values (:p_hash, :p_user, :p_now, :p_now)");
    insert.setParameter("p_hash", tokenHash(token));
    insert.setParameter("p_user", userId);
    insert.setParameter("p_now", now);
    insert.execute(write);
    write.commit();
    return token;
}

std::optional<PhoneUser> PhoneSessions::find(db::Connection& connection,
                                             const std::string& token) const {
    if (token.empty()) {
        return std::nullopt;
    }
    const auto now = dataview::now();
    db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
    write.start();
    // The inner joins drop a user who has no driver, and a null STSCD counts as active.
    db::Statement select(connection,
                         "select u.ID, u.DRIVER_ID, u.NM, d.NM, s.LAST_SEEN\n"
                         "from TB_DRIVER_SESSIONS s\n"
                         "  join TB_USERS u on u.ID = s.ID_USER\n"
                         "  join TB_DRIVER d on d.ID = u.DRIVER_ID\n"
                         "where s.TOKEN_HASH = :p_hash and s.LAST_SEEN >= :p_before\n"
                         "  and coalesce(u.STSCD, 1) <> 0");
    const std::string hash = tokenHash(token);
    select.setParameter("p_hash", hash);
    select.setParameter("p_before",
                        now - std::chrono::duration_cast<std::chrono::microseconds>(idleTimeout_));
    std::vector<db::Value> row;
    std::optional<PhoneUser> user;
    db::Timestamp lastSeen{};
    {
        // The enclosing block ends the cursor before the update below runs in the same
        // transaction.
        db::Cursor cursor = select.openCursor(write);
        if (cursor.fetch(row)) {
            user = PhoneUser{row[0].toInt(), row[1].toInt(), row[2].toString(), row[3].toString()};
            lastSeen = row[4].toTimestamp();
        }
    }
    // A phone noted at 12:00:00 is not written again at 12:00:59 but is at 12:01:00. Idle time
    // counts from the noted moment, so it can start up to a minute before the last request.
    if (user && now - lastSeen >= kSeenResolution) {
        db::Statement seen(connection,
                           "update TB_DRIVER_SESSIONS set LAST_SEEN = :p_now "
                           "where TOKEN_HASH = :p_hash");
        seen.setParameter("p_now", now);
        seen.setParameter("p_hash", hash);
        // Noting the time is optional: when the update fails, the user already found is still
        // returned.
        try {
            seen.execute(write);
        } catch (const db::Error&) {
            // Another request of the same phone noted it just now.
        }
    }
    write.commit();
    return user;
}

void PhoneSessions::close(db::Connection& connection, const std::string& token) const {
    db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
    write.start();
    db::Statement remove(connection, "delete from TB_DRIVER_SESSIONS where TOKEN_HASH = :p_hash");
    remove.setParameter("p_hash", tokenHash(token));
    remove.execute(write);
    write.commit();
}

// The scheme is matched with its case and one space, and uppercase hex digits are refused. For the
// empty result find() returns nothing before it opens a transaction.
std::string bearerToken(std::string_view header) {
    constexpr std::string_view kScheme = "Bearer ";
    if (!header.starts_with(kScheme)) {
        return {};
    }
    const std::string_view token = header.substr(kScheme.size());
    // Tokens are 32 hex digits; anything else names no sign-in.
    const bool wellFormed =
        token.size() == 32 && token.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    return wellFormed ? std::string(token) : std::string();
}

}  // namespace driver
