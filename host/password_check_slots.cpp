#include "host/password_check_slots.h"

namespace host {

PasswordCheckSlots::PasswordCheckSlots(std::size_t running, std::size_t waiting,
                                       std::chrono::milliseconds wait)
    : maxRunning_(running), maxWaiting_(waiting), wait_(wait) {}

PasswordCheckSlots::Slot::~Slot() {
    if (owner_ != nullptr) {
        owner_->give();
    }
}

std::optional<PasswordCheckSlots::Slot> PasswordCheckSlots::take() {
    std::unique_lock lock(mutex_);
    if (running_ >= maxRunning_) {
        if (waiting_ >= maxWaiting_) {
            return std::nullopt;
        }
        ++waiting_;
        const bool freed = freed_.wait_for(lock, wait_, [this] { return running_ < maxRunning_; });
        --waiting_;
        if (!freed) {
            return std::nullopt;
        }
    }
    ++running_;
    return Slot(*this);
}

std::size_t PasswordCheckSlots::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void PasswordCheckSlots::give() {
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    freed_.notify_one();
}

}  // namespace host
