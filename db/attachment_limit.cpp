#include "db/attachment_limit.h"

#include "db/error.h"

namespace db {

AttachmentLimit::AttachmentLimit(std::size_t maximum, std::chrono::milliseconds wait)
    : maximum_(maximum), wait_(wait) {}

void AttachmentLimit::take() {
    std::unique_lock lock(mutex_);
    if (!freed_.wait_for(lock, wait_, [this] { return inUse_ < maximum_; })) {
        throw Error(0, 0, kServerBusy, "waiting for a free database attachment");
    }
    ++inUse_;
}

void AttachmentLimit::give() {
    {
        std::lock_guard lock(mutex_);
        if (inUse_ > 0) {
            --inUse_;
        }
    }
    freed_.notify_one();
}

std::size_t AttachmentLimit::inUse() const {
    std::lock_guard lock(mutex_);
    return inUse_;
}

}  // namespace db
