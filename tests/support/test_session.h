#pragma once

#include <boost/json.hpp>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "web/session.h"

namespace web {

// Drives a session through the same request path the browser uses, without HTTP: screen
// tests send events and read the resulting operations and the components' state.
class TestSession {
public:
    // `start` builds the first screen, as the server's session starter does.
    explicit TestSession(std::function<void(Session&)> start);
    ~TestSession();

    Session& session() { return session_; }

    // The page's first request: runs the starter. Returns the operations of the reply.
    boost::json::array open();
    // Sends one event to a component (as the browser would) and returns the operations.
    boost::json::array send(const Component& target, std::string_view name,
                            boost::json::object params = {});
    // Sends a raw request body's events with the next sequence number.
    boost::json::array sendEvents(boost::json::array events);
    // Sends a request with an explicit sequence number (to test repeats).
    boost::json::array sendWithSeq(std::int64_t seq, boost::json::array events);
    // Answers the message box `box` (a "message" operation) as its button would.
    boost::json::array answer(const boost::json::object& box, MessageResult result);
    // Types text into an edit the way the browser reports it.
    void type(const Component& edit, const std::string& text);

    // The component named `name` on the top-most dialog, else anywhere on the page; throws
    // when there is none.
    Component& byName(std::string_view name) const;
    template <typename T>
    T& byName(std::string_view name) const {
        return dynamic_cast<T&>(byName(name));
    }
    // The component named `name` inside `scope` (a form); throws when there is none.
    Component& byName(Component& scope, std::string_view name) const;
    template <typename T>
    T& byName(Component& scope, std::string_view name) const {
        return dynamic_cast<T&>(byName(scope, name));
    }

    // The operations of `kind` ("toast", "mask", "create", ...) in `ops`.
    static std::vector<boost::json::object> opsOf(const boost::json::array& ops,
                                                  std::string_view kind);
    // Number of NDJSON lines (flushed batches) in the last reply.
    std::size_t lastBatchCount() const { return lastBatches_; }

private:
    boost::json::array request(std::int64_t seq, const boost::json::array& events);

    std::filesystem::path cacheRoot_;
    Session session_;
    std::int64_t seq_ = 0;
    std::size_t lastBatches_ = 0;
};

}  // namespace web
