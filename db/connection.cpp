/*
 * Manages the life of one Firebird attachment: made at construction or first use, dropped on
 * request or when found broken, and made again by the next call of attachment(). When a limit is
 * set, a place is taken before attaching and given back after detaching or a failed attempt. Each
 * new attachment raises the generation, which marks older handles as stale, and states the served
 * user again. Errors travel through fail, which drops a lost attachment before throwing.
 */
#include "db/connection.h"

#include <fmt/format.h>

#include "db/firebird.h"

namespace db {

namespace {

fb::ParameterBlock connectionBlock(const ConnectionSettings& settings) {
    fb::ParameterBlock dpb(Firebird::IXpbBuilder::DPB);
    dpb.string(isc_dpb_user_name, settings.user);
    // An empty password is left out of the block altogether, not sent as an empty string.
    if (!settings.password.empty()) {
        dpb.string(isc_dpb_password, settings.password);
    }
    dpb.string(isc_dpb_lc_ctype, fb::kConnectionCharset);
    return dpb;
}

}  // namespace

Connection::Connection(ConnectionSettings settings) : settings_(std::move(settings)) {
    attach();
}

Connection::Connection(ConnectionSettings settings, Deferred,
                       std::shared_ptr<AttachmentLimit> limit)
    : settings_(std::move(settings)), limit_(std::move(limit)) {}

// No limit is set on this path, so a created database's connection takes no place.
Connection::Connection(ConnectionSettings settings, CreateTag, unsigned pageSize)
    : settings_(std::move(settings)) {
    auto dpb = connectionBlock(settings_);
    dpb.integer(isc_dpb_page_size, static_cast<int>(pageSize));
    dpb.string(isc_dpb_set_db_charset, "WIN1251");
    dpb.integer(isc_dpb_sql_dialect, static_cast<int>(fb::kDialect));
    fb::Status status;
    attachment_ = fb::provider()->createDatabase(&status, settings_.database.c_str(), dpb.length(),
                                                 dpb.data());
    status.check(fmt::format("creating database {}", settings_.database));
    ++generation_;
}

Connection::~Connection() {
    dropAttachment();
}

std::unique_ptr<Connection> Connection::createDatabase(const ConnectionSettings& settings,
                                                       unsigned pageSize) {
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Connection>(new Connection(settings, CreateTag{}, pageSize));
}

void Connection::attach() {
    if (limit_) {
        // Throws when no place is free, before anything is held, so there is nothing to undo.
        limit_->take(guest_);
        // guest_ may change while the attachment lives; this remembers which kind of place was
        // really taken, so that the same kind is given back.
        placeIsGuest_ = guest_;
    }
    auto dpb = connectionBlock(settings_);
    fb::Status status;
    attachment_ = fb::provider()->attachDatabase(&status, settings_.database.c_str(), dpb.length(),
                                                 dpb.data());
    if (status.failed()) {
        attachment_ = nullptr;
        // Must come before the check, which throws: otherwise each failed attempt would use up a
        // place for good.
        giveBackPlace();
        status.check(fmt::format("connecting to {}", settings_.database));
    }
    ++generation_;
    // The context belongs to one attachment and is gone with it, so a new one must be told the
    // user before its first statement; otherwise its changes would count as the system's.
    if (servedUser_) {
        stateServedUser();
    }
}

void Connection::giveBackPlace() {
    if (limit_) {
        limit_->give(placeIsGuest_);
        placeIsGuest_ = false;
    }
}

void Connection::setGuest(bool guest) {
    guest_ = guest;
    // Only a guest place actually held is converted. Turning guest on leaves the present place
    // alone and takes effect at the next attach, and without a limit placeIsGuest_ stays false, so
    // limit_ is not null here.
    if (!guest && placeIsGuest_ && attachment_ != nullptr) {
        limit_->admit();
        placeIsGuest_ = false;
    }
}

void Connection::dropAttachment() {
    if (!attachment_) {
        return;
    }
    // The status is examined but not thrown, since the destructor and fail both come through here.
    fb::Status status;
    attachment_->detach(&status);
    if (status.failed()) {
        // A broken attachment cannot detach; releasing it frees the client's side.
        attachment_->release();
    }
    attachment_ = nullptr;
    giveBackPlace();
}

Firebird::IAttachment* Connection::attachment() {
    if (!attachment_) {
        attach();
    }
    return attachment_;
}

bool Connection::ping() {
    // Does not attach: a connection without an attachment simply answers false.
    if (!attachment_) {
        return false;
    }
    fb::Status status;
    attachment_->ping(&status);
    if (status.failed()) {
        dropAttachment();
        return false;
    }
    return true;
}

void Connection::reconnect() {
    dropAttachment();
    attach();
}

void Connection::dropDatabase() {
    fb::Status status;
    // Attaches first if needed. When the drop fails, the check throws before the pointer is
    // cleared, so the attachment and its place are kept.
    attachment()->dropDatabase(&status);
    status.check(fmt::format("dropping database {}", settings_.database));
    attachment_ = nullptr;  // released by a successful drop
    giveBackPlace();
}

void Connection::fail(const fb::Status& status, std::string context) {
    // The error is built before the attachment is dropped, so it carries the original failure and
    // not the outcome of detaching.
    Error error = status.error(std::move(context));
    if (error.connectionLost()) {
        dropAttachment();
    }
    throw error;
}

void Connection::check(const fb::Status& status, const std::string& context) {
    if (status.failed()) {
        fail(status, context);
    }
}

void shutdownFirebird() {
    fb::Status status;
    fb::provider()->shutdown(&status, 0, fb_shutrsn_app_stopped);
}

void leaveStopSignalsToTheApplication() {
    // Asked before Firebird shuts down: an answer other than 0 keeps it running. Only a
    // shutdown for a signal is refused; the application's own shutdownFirebird() goes ahead.
    const FB_SHUTDOWN_CALLBACK refuseForSignals = [](const int reason, const int, void*) {
        return reason == fb_shutrsn_signal ? 1 : 0;
    };
    ISC_STATUS_ARRAY status{};
    if (fb_shutdown_callback(status, refuseForSignals, fb_shut_confirmation, nullptr) != 0) {
        // In a Firebird status vector, element 0 tells the kind of entry and element 1 holds the
        // error code.
        throw Error(0, status[1], "cannot register the Firebird shutdown callback");
    }
}

}  // namespace db
