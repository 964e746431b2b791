/*
 * Gives the db layer its access to the Firebird API and turns API failures into exceptions. Calls
 * record their outcome in a Status, and check() throws it as a db::Error, marked when the code
 * says the connection is gone. The master interface comes first, since the other interfaces and
 * each IStatus are obtained from it.
 */
#include "db/firebird.h"

#include <array>

namespace db::fb {

Firebird::IMaster* master() {
    static Firebird::IMaster* const instance = Firebird::fb_get_master_interface();
    return instance;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* const instance = master()->getUtilInterface();
    return instance;
}

Firebird::IProvider* provider() {
    // Kept for the life of the process; Firebird releases it at its own shutdown.
    static Firebird::IProvider* const instance = master()->getDispatcher();
    return instance;
}

// wrapper_ refers to status_, so status_ must stay declared before it in the class.
Status::Status() : status_(master()->getStatus()), wrapper_(status_) {}

Status::~Status() {
    status_->dispose();
}

// Only the error bit counts; a status holding nothing but warnings is not a failure.
bool Status::failed() const {
    return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

Error Status::error(std::string context) const {
    // A copy is needed because the wrapper's accessors are not const.
    auto& wrapper = const_cast<Firebird::CheckStatusWrapper&>(wrapper_);
    std::array<char, 4096> text{};
    util()->formatStatus(text.data(), static_cast<unsigned>(text.size()), &wrapper);
    std::string message = text.data();
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    const ISC_STATUS* errors = wrapper.getErrors();
    const int sqlCode = static_cast<int>(isc_sqlcode(errors));
    // The second element is an error code only when the first one is the isc_arg_gds tag.
    const std::intptr_t gdsCode = errors[0] == isc_arg_gds ? errors[1] : 0;
    // The probe lets isConnectionLost judge the codes. The context is copied into it because the
    // second Error below may still need it.
    Error probe(sqlCode, gdsCode, message, context);
    if (!isConnectionLost(probe)) {
        return probe;
    }
    // The notice telling the user to repeat the action goes in front of Firebird's own text, and
    // the codes stay unchanged.
    return Error(sqlCode, gdsCode,
                 "Соединение с базой данных потеряно; повторите действие.\n" + message,
                 std::move(context), true);
}

void Status::check(std::string context) const {
    if (failed()) {
        throw error(std::move(context));
    }
}

bool isConnectionLost(const Error& error) {
    switch (error.gdsCode()) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_conn_lost:
        case isc_att_shutdown:
        case isc_shutdown:
        case isc_bad_db_handle:
            return true;
        default:
            // Other codes keep the flag the error was built with, which is false for the probe in
            // Status::error.
            return error.connectionLost();
    }
}

// Starts with an empty block, as no existing buffer is passed in.
ParameterBlock::ParameterBlock(unsigned kind) {
    Status status;
    builder_.reset(util()->getXpbBuilder(&status, kind, nullptr, 0));
    status.check("creating a parameter block");
}

// Like the other setters it returns the block itself, so calls can be chained; a failure throws
// and ends the chain.
ParameterBlock& ParameterBlock::tag(unsigned char t) {
    Status status;
    builder_->insertTag(&status, t);
    status.check("filling a parameter block");
    return *this;
}

ParameterBlock& ParameterBlock::integer(unsigned char t, int value) {
    Status status;
    builder_->insertInt(&status, t, value);
    status.check("filling a parameter block");
    return *this;
}

ParameterBlock& ParameterBlock::string(unsigned char t, const std::string& value) {
    Status status;
    builder_->insertString(&status, t, value.c_str());
    status.check("filling a parameter block");
    return *this;
}

// The bytes belong to the builder, so this object must outlive their use.
const unsigned char* ParameterBlock::data() {
    Status status;
    const unsigned char* result = builder_->getBuffer(&status);
    status.check("reading a parameter block");
    return result;
}

unsigned ParameterBlock::length() {
    Status status;
    const unsigned result = builder_->getBufferLength(&status);
    status.check("reading a parameter block");
    return result;
}

}  // namespace db::fb
