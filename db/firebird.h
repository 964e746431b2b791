#pragma once

// Internal to db/: access to the Firebird OO API and RAII owners for its interfaces.
// Nothing outside db/ includes this header.

#include <firebird/Interface.h>
#include <ibase.h>

#include <string>
#include <type_traits>
#include <utility>

#include "db/error.h"

namespace db::fb {

// The process-wide master interface and its helpers.
Firebird::IMaster* master();
Firebird::IUtil* util();
// The dispatcher that routes attachments to the embedded engine or a remote server.
Firebird::IProvider* provider();

// Connection charset and dialect this layer always uses.
inline constexpr const char* kConnectionCharset = "UTF8";
inline constexpr unsigned kDialect = 3;
inline constexpr unsigned kUtf8CharsetId = 4;
inline constexpr unsigned kOctetsCharsetId = 1;

// A status vector for one or more calls; owns the IStatus.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    // Pass to every API call.
    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    bool failed() const;
    void clear() { wrapper_.init(); }
    // The failure as a db::Error (only valid when failed()).
    Error error(std::string context) const;
    // Throws error(context) when the last call failed.
    void check(std::string context) const;

private:
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// True when the error codes say the attachment is gone and must be replaced.
bool isConnectionLost(const Error& error);

// Owns one reference to a Firebird interface (released, or disposed when not counted).
template <typename T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    ~Ref() { reset(); }
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Gives up ownership without releasing (after a call that released it on success, such
    // as commit, rollback, detach, free or close).
    T* detach() { return std::exchange(p_, nullptr); }
    void reset(T* p = nullptr) {
        if (p_) {
            if constexpr (std::is_base_of_v<Firebird::IReferenceCounted, T>) {
                p_->release();
            } else {
                p_->dispose();
            }
        }
        p_ = p;
    }

private:
    T* p_ = nullptr;
};

// Builds a parameter block (DPB, TPB) with IXpbBuilder.
class ParameterBlock {
public:
    explicit ParameterBlock(unsigned kind);
    ParameterBlock& tag(unsigned char t);
    ParameterBlock& integer(unsigned char t, int value);
    ParameterBlock& string(unsigned char t, const std::string& value);
    const unsigned char* data();
    unsigned length();

private:
    Ref<Firebird::IXpbBuilder> builder_;
};

}  // namespace db::fb
