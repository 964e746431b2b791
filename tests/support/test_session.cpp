/*
 * Drives a web session without a browser: tests name a component and an event, and get back the
 * operations the session replies with. The sending methods all end in request(), which passes a
 * sequence number and events to the session and flattens the reply lines into one array. byName()
 * finds the controls to act on, and opsOf() filters the reply. Call open() first to make the
 * initial request.
 */
#include "tests/support/test_session.h"

#include <fmt/format.h>

#include "web/random_token.h"

namespace web {
namespace {

namespace json = boost::json;

std::filesystem::path temporaryCacheRoot() {
    return std::filesystem::temp_directory_path() / ("dropline-test-" + randomToken());
}

}  // namespace

TestSession::TestSession(std::function<void(Session&)> start)
    : cacheRoot_(temporaryCacheRoot()),
      session_(SessionOptions{randomToken(), "test-browser", "/dropline", cacheRoot_}) {
    session_.setStarter(std::move(start));
}

TestSession::~TestSession() {
    // The session is shut down before its cache folder is deleted from under it.
    session_.shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(cacheRoot_, ignored);
}

json::array TestSession::open() {
    // An empty event list still makes a full request with a sequence number of its own.
    return sendEvents({});
}

json::array TestSession::send(const Component& target, std::string_view name, json::object params) {
    return sendEvents(json::array{
        json::object{{"target", target.id()}, {"name", name}, {"params", std::move(params)}}});
}

json::array TestSession::sendEvents(json::array events) {
    return request(++seq_, events);
}

json::array TestSession::answer(const json::object& box, MessageResult result) {
    // The answer is addressed to the session, not a component; the id copied from box tells which
    // dialog it closes.
    return sendEvents(json::array{
        json::object{{"target", "session"},
                     {"name", "dialog"},
                     {"params", {{"id", box.at("id")}, {"result", toString(result)}}}}});
}

json::array TestSession::sendWithSeq(std::int64_t seq, json::array events) {
    // The counter never moves back. With seq_ at 5, resending 3 leaves it at 5 and the next event
    // gets 6, while sending 9 makes the next one 10.
    seq_ = std::max(seq_, seq);
    return request(seq, events);
}

void TestSession::type(const Component& edit, const std::string& text) {
    send(edit, "value", json::object{{"value", text}});
}

json::array TestSession::request(std::int64_t seq, const json::array& events) {
    json::array ops;
    lastBatches_ = 0;
    session_.handleRequest(seq, events, [&](const std::string& line) {
        // A repeated reply may hold several lines at once.
        std::size_t start = 0;
        while (start < line.size()) {
            const auto end = line.find('\n', start);
            // For "A\nB" the first pass parses "A" and moves start to 2. The second finds no
            // newline, so end is npos; the length is then larger than what remains, and substr
            // stops at the end of the line.
            const auto batch = json::parse(line.substr(start, end - start));
            ++lastBatches_;
            for (const auto& op : batch.at("ops").as_array()) {
                ops.push_back(op);
            }
            start = end == std::string::npos ? line.size() : end + 1;
        }
    });
    return ops;
}

Component& TestSession::byName(std::string_view name) const {
    // Editors name their controls alike; the one the user acts on is on the top-most dialog.
    Component* top = session_.topModal();
    Component* found = top != nullptr ? top->findByName(name) : nullptr;
    if (found == nullptr) {
        // A name the top dialog lacks is looked up in the whole session, so controls behind a
        // dialog can still be reached.
        found = session_.findByName(name);
    }
    if (found == nullptr) {
        throw Error(fmt::format("no component named '{}'", name));
    }
    return *found;
}

Component& TestSession::byName(Component& scope, std::string_view name) const {
    // The search stays inside scope, with no fallback to the session; use this overload when a
    // name occurs in several places.
    Component* found = scope.findByName(name);
    if (found == nullptr) {
        throw Error(fmt::format("no component named '{}'", name));
    }
    return *found;
}

std::vector<json::object> TestSession::opsOf(const json::array& ops, std::string_view kind) {
    std::vector<json::object> result;
    for (const auto& op : ops) {
        // Matches are copied in reply order, so tests may rely on their sequence.
        if (op.at("op").as_string() == kind) {
            result.push_back(op.as_object());
        }
    }
    return result;
}

}  // namespace web
