/*
 * Keeps a source's listeners in a registry that the source owns and its subscriptions point to
 * weakly. Subscribing hands out an id, releasing erases the entry under it, and a notification
 * calls the listeners still registered.
 */
#include "web/data_source.h"

#include <vector>

namespace web {

struct DataSource::Subscription::Registry {
    std::map<int, Listener> listeners;
    int nextId = 0;
};

DataSource::Subscription::Subscription(std::weak_ptr<Registry> registry, int id)
    : registry_(std::move(registry)), id_(id) {}

DataSource::Subscription& DataSource::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Without this the listener held so far would stay registered with nothing left to remove
        // it.
        release();
        registry_ = std::move(other.registry_);
        id_ = other.id_;
        other.registry_.reset();
    }
    return *this;
}

DataSource::Subscription::~Subscription() {
    release();
}

void DataSource::Subscription::release() {
    // The lock fails when the source is gone or this subscription is empty or moved from; then
    // there is nothing to erase.
    if (auto registry = registry_.lock()) {
        registry->listeners.erase(id_);
    }
    registry_.reset();
}

DataSource::DataSource() : registry_(std::make_shared<Subscription::Registry>()) {}

DataSource::~DataSource() = default;

DataSource::Subscription DataSource::subscribe(Listener listener) {
    const int id = ++registry_->nextId;
    registry_->listeners.emplace(id, std::move(listener));
    return Subscription(registry_, id);
}

void DataSource::notifyChanged() {
    // A listener may drop its own subscription (a control destroyed by a change): iterate
    // over a snapshot of the ids and skip the ones gone meanwhile.
    std::vector<int> ids;
    for (const auto& [id, listener] : registry_->listeners) {
        ids.push_back(id);
    }
    for (int id : ids) {
        const auto found = registry_->listeners.find(id);
        if (found != registry_->listeners.end()) {
            // Call a copy: the listener may erase its own entry while it runs.
            auto listener = found->second;
            listener();
        }
    }
}

}  // namespace web
