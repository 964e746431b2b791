/*
 * Runs one page's requests and turns what its handlers do into batches of JSON operations for the
 * browser. handleRequest checks the sequence number, runs a waiting starter, passes the events to
 * runEvent one by one and ends with a flush. Handlers never write to the sink themselves: attach,
 * detach and markChanged note changes of the screen tree, the command methods queue in commands_,
 * and takeOperations joins both into one ordered batch. flush sends that batch and also adds it to
 * the text kept for a repeated request. Closed forms are destroyed between events, not during
 * them.
 */
#include "web/session.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>

#include "web/event_gate.h"
#include "web/instance_tag.h"
#include "web/random_token.h"
#include "web/wire.h"

namespace web {
namespace {

namespace json = boost::json;

// A request naming a control that is gone (e.g. a click racing the close of its form).
class ObjectNotFound : public Error {
public:
    using Error::Error;
};

// Lets runEvent bind a reference when an event has no "params". All sessions share this one
// object, so it must stay empty.
json::object emptyParams;

// Shown for a fault that carries no message of its own (not a std::exception).
constexpr const char* kUnknownFault = "Внутренняя ошибка сервера: действие не выполнено";

// Replies larger than this are not kept for a resend: a session holds little for a page
// that never comes back.
constexpr std::size_t kMaxKeptReply = 256 * 1024;
// A reply that was not kept cannot be rebuilt, because takeOperations has already cleared the
// records behind it; only a reload brings the page back in step.
constexpr const char* kReplyLost =
    "Ответ сервера на прошлое действие потерян. Обновите страницу (F5).";

}  // namespace

Session::Session(SessionOptions options) : options_(std::move(options)) {}

Session::~Session() {
    // Members die in reverse order of declaration, so components_ and known_ would go before
    // forms_. Emptying the forms here means a detach made while a form is destroyed still finds
    // live maps.
    shutdown();
}

void Session::handleRequest(std::int64_t seq, const json::array& events, const Sink& sink) {
    // After request 5, another 5 gets the stored reply, 4 is refused below, and 6 or 9 runs. While
    // lastSeq_ is 0 nothing has been answered yet, so a seq of 0 is run and not taken for a
    // repeat.
    if (seq == lastSeq_ && lastSeq_ > 0) {
        // The browser lost the previous reply and resends the same request.
        sink(lastReplyKept_ ? lastReply_
                            : json::serialize(json::object{
                                  {"ops", json::array{json::object{{wire::key::Op, wire::op::Error},
                                                                   {"message", kReplyLost}}}}}) +
                                  "\n");
        return;
    }
    // The refusal goes straight to the sink and leaves lastSeq_ and lastReply_ alone, so the
    // latest request can still be repeated afterwards.
    if (seq < lastSeq_) {
        json::array ops{json::object{{wire::key::Op, wire::op::Error},
                                     {"message", fmt::format("request {} is out of order", seq)}}};
        sink(json::serialize(json::object{{"ops", ops}}) + "\n");
        return;
    }
    lastSeq_ = seq;
    pendingReply_.clear();
    failuresUnlogged_ = 0;
    failureLogged_ = false;
    failureShown_ = false;
    // Points at the caller's sink, which is valid for this call only; it is cleared again after
    // the final flush.
    sink_ = &sink;
    if (starter_) {
        // Taken out before the call, so the starter runs once even if it throws. A moved-from
        // std::function has an unspecified value, hence the explicit null.
        auto start = std::move(starter_);
        starter_ = nullptr;
        // Without its first screen the session cannot be used: say why and end it.
        const auto endWith = [this](const std::string& message) {
            // Drops commands the broken start had queued but not yet sent, so the end message is
            // the only command left in the batch.
            commands_.clear();
            command({{wire::key::Op, wire::op::End}, {"message", message}});
            ended_ = true;
        };
        try {
            start(*this);
        } catch (const std::exception& error) {
            spdlog::error("starting a session failed: {}", error.what());
            endWith(errorText_ ? errorText_(error) : error.what());
        } catch (...) {
            spdlog::error("starting a session failed: unknown fault");
            endWith(kUnknownFault);
        }
    }
    for (const auto& event : events) {
        // Tested before each event: if the second of three events ends the session, the third is
        // not run, and after a failed start none is.
        if (ended_) {
            break;
        }
        if (!event.is_object()) {
            reportEventFailure(
                json::object{{wire::key::Op, wire::op::Error}, {"message", "malformed event"}});
            continue;
        }
        runEvent(event.get_object());
        // The handler has returned, so none of its code is still running in a form that closed
        // itself. Doing this before the final flush puts the form's removal into the same reply.
        releasePendingForms();
    }
    flush();
    sink_ = nullptr;
    // Counts the failures after the first that firstFailureOfRequest was asked about; missing
    // objects and malformed events are not among them.
    if (failuresUnlogged_ > 0) {
        spdlog::warn("{} more failed or refused events of the same request were not logged",
                     failuresUnlogged_);
    }
    // The size covers all batches of the request together and must be read before the move below.
    // A reply of 262144 bytes is kept, one of 262145 is not, and a repeat then gets kReplyLost.
    lastReplyKept_ = pendingReply_.size() <= kMaxKeptReply;
    lastReply_ = lastReplyKept_ ? std::move(pendingReply_) : std::string();
    pendingReply_.clear();
    // Asks for the memory of a large reply to be given back, so an idle session does not hold on
    // to it.
    pendingReply_.shrink_to_fit();
}

// Exceptions of the lookup and the handler end here, so one failed event does not stop those after
// it. target and name are declared outside the try for the log lines; they are still empty if
// reading them is what failed.
void Session::runEvent(const json::object& event) {
    std::string target;
    std::string name;
    try {
        target = textParam(event, "target");
        name = textParam(event, "name");
        const auto* params = event.if_contains("params");
        if (params != nullptr && !params->is_object()) {
            throw Error("event parameters must be an object");
        }
        const json::object& values = params != nullptr ? params->get_object() : emptyParams;
        if (target == "session") {
            runSessionEvent(name, values);
            return;
        }
        Component* component = find(target);
        if (component == nullptr) {
            throw ObjectNotFound(fmt::format("component {} not found", target));
        }
        // A refused event is logged at most, and no error is queued for the page.
        if (const auto refusal = eventRefusal(*this, *component, name)) {
            if (firstFailureOfRequest()) {
                spdlog::warn("event '{}' for {} '{}' refused: {}", name, target, component->name(),
                             *refusal);
            }
            return;
        }
        component->handleEvent(name, values);
    } catch (const ObjectNotFound& error) {
        // Carries a "kind" that the other errors lack, so the page can tell it apart, and stays
        // out of the log.
        reportEventFailure(json::object{{wire::key::Op, wire::op::Error},
                                        {"kind", "objectNotFound"},
                                        {"message", error.what()}});
    } catch (const std::exception& error) {
        if (firstFailureOfRequest()) {
            spdlog::error("event '{}' for {} failed: {}", name, target, error.what());
        }
        reportEventFailure(
            json::object{{wire::key::Op, wire::op::Error},
                         {"message", errorText_ ? errorText_(error) : error.what()}});
    } catch (...) {
        if (firstFailureOfRequest()) {
            spdlog::error("event '{}' for {} failed: unknown fault", name, target);
        }
        reportEventFailure(
            json::object{{wire::key::Op, wire::op::Error}, {"message", kUnknownFault}});
    }
}

// Each call counts as one failure, so ask once per failure. With five failing events the first
// call returns true and the other four leave failuresUnlogged_ at 4.
bool Session::firstFailureOfRequest() {
    // One request may carry thousands of broken events: one line and a count keep the log
    // (and the disk under it) from being flooded.
    if (failureLogged_) {
        ++failuresUnlogged_;
        return false;
    }
    failureLogged_ = true;
    return true;
}

void Session::reportEventFailure(json::object errorOp) {
    // Done before the failureShown_ test: a later failure whose message is dropped must still take
    // its mask away, or the page would stay covered.
    if (maskShown_) {
        hideMask();
    }
    // One failure per request is enough for the user; a request of a thousand broken events
    // must not make a reply a thousand times its size.
    if (failureShown_) {
        return;
    }
    failureShown_ = true;
    command(std::move(errorOp));
}

void Session::runSessionEvent(std::string_view name, const json::object& params) {
    // Nothing to run; if nothing was recorded either, flush sends no line at all.
    if (name == wire::event::Heartbeat) {
        return;
    }
    if (name == wire::event::Dialog) {
        // Ids start at 1. A negative one turns into a huge unsigned number and is reported as not
        // found, like any unknown id.
        const auto id = static_cast<std::uint64_t>(intParam(params, "id"));
        const auto found = dialogCallbacks_.find(id);
        if (found == dialogCallbacks_.end()) {
            throw ObjectNotFound(fmt::format("dialog {} not found", id));
        }
        // Taken out of the map before the callback runs: a second answer to the same box finds
        // nothing, and the callback may open new boxes or throw without leaving this entry behind.
        auto pending = std::move(found->second);
        dialogCallbacks_.erase(found);
        // The box's wait mask, shown by the browser after a button, goes once the answer has
        // been handled (an error on the way hides it too).
        if (pending.masksAnswer) {
            // Sends nothing, since the browser has put the mask up itself. The flag lets
            // reportEventFailure remove it if the callback throws.
            maskShown_ = true;
        }
        if (pending.callback) {
            pending.callback(messageResultFrom(textParam(params, "result")));
        }
        // The callback may have hidden the mask already, for instance through withMask; the flag
        // avoids a second "off".
        if (pending.masksAnswer && maskShown_) {
            hideMask();
        }
        return;
    }
    throw Error(fmt::format("session has no event '{}'", name));
}

void Session::releaseForm(Component& form) {
    // Listed once, however often the form is closed within one event. The form stays alive until
    // releasePendingForms.
    if (std::find(formsToRelease_.begin(), formsToRelease_.end(), &form) == formsToRelease_.end()) {
        formsToRelease_.push_back(&form);
    }
}

void Session::releasePendingForms() {
    // The list is read afresh each round, because destroying one form may release others.
    while (!formsToRelease_.empty()) {
        Component* doomed = formsToRelease_.back();
        formsToRelease_.pop_back();
        // The instance entry goes before the form does, so form<T>() cannot hand out a pointer to
        // a destroyed form and creates a new one instead.
        std::erase_if(formInstances_, [&](const auto& entry) { return entry.second == doomed; });
        std::erase_if(forms_, [&](const auto& owned) { return owned.get() == doomed; });
    }
}

Component* Session::find(const std::string& id) const {
    const auto found = components_.find(id);
    return found == components_.end() ? nullptr : found->second;
}

void Session::modalOpened(Component& form) {
    // Opening a form that is already listed moves it to the top: A, B becomes B, A when A opens
    // again.
    std::erase(modals_, &form);
    modals_.push_back(&form);
}

void Session::modalClosed(Component& form) {
    std::erase(modals_, &form);
}

Component* Session::topModal() const {
    // A modal form hidden without being closed no longer holds the page.
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
        if ((*it)->visible()) {
            return *it;
        }
    }
    return nullptr;
}

void Session::showInside(const Component& shown, const Component& host) {
    // Keeps ids, not pointers. Ids are not reused within a session, so a destroyed host is simply
    // not found later.
    shownInside_[shown.id()] = host.id();
}

const Component* Session::displayParent(const Component& component) const {
    if (const auto host = shownInside_.find(component.id()); host != shownInside_.end()) {
        // The entry can outlive its host, as detach erases only the entry of the shown component
        // itself. The owner then counts again.
        if (const Component* found = find(host->second)) {
            return found;
        }
    }
    return component.parent();
}

// Walks all components in the map's unspecified order, so with a duplicate name it is open which
// one is returned.
Component* Session::findByName(std::string_view name) const {
    for (const auto& [id, component] : components_) {
        const auto* value = component->properties().if_contains("name");
        if (value != nullptr && value->is_string() && value->get_string() == name) {
            return component;
        }
    }
    return nullptr;
}

void Session::command(json::object op) {
    commands_.push_back(std::move(op));
}

void Session::toast(const Toast& toast) {
    command({{wire::key::Op, wire::op::Toast},
             {"title", toast.title},
             {"message", toast.message},
             {"style", toast.style},
             {"icon", toast.icon},
             {"size", toast.size},
             {"timeout", toast.timeoutMs},
             {"position", toast.position},
             {"offset", toast.offset},
             {"spacing", toast.spacing},
             {"animation", toast.animation}});
}

void Session::showMask(const std::string& text) {
    maskShown_ = true;
    command({{wire::key::Op, wire::op::Mask}, {"on", true}, {"text", text}});
}

void Session::hideMask() {
    maskShown_ = false;
    command({{wire::key::Op, wire::op::Mask}, {"on", false}});
}

void Session::withMask(const std::string& text, const std::function<void()>& work) {
    showMask(text);
    // Without this the mask would leave together with its removal, after the work. Everything
    // recorded earlier goes out in the same batch.
    flush();
    try {
        work();
    } catch (...) {
        // Also resets maskShown_, so reportEventFailure does not send a second "off" for the
        // rethrown exception.
        hideMask();
        throw;
    }
    // Only queued: it leaves with the next flush, behind the screen changes the work made.
    hideMask();
}

namespace {

// Results travel as text; runSessionEvent turns the text of the answer back with
// messageResultFrom.
boost::json::array buttonsJson(const std::vector<MessageButton>& buttons) {
    boost::json::array result;
    for (const auto& button : buttons) {
        result.push_back(boost::json::object{{"caption", button.caption},
                                             {"icon", button.icon},
                                             {"result", toString(button.result)}});
    }
    return result;
}

}  // namespace

void Session::messageBox(const MessageBox& box, std::function<void(MessageResult)> callback) {
    messageBox(box, ChoiceOptions{}, std::move(callback));
}

void Session::messageBox(const MessageBox& box, const ChoiceOptions& choice,
                         std::function<void(MessageResult)> callback) {
    const auto id = ++nextDialogId_;
    // Stored even when the callback is empty, so that the answer is recognised and not reported as
    // a missing dialog. The entry stays until the answer comes or the session shuts down.
    dialogCallbacks_[id] = PendingDialog{std::move(callback), !choice.waitMask.empty()};
    command({{wire::key::Op, wire::op::Message},
             {"id", id},
             {"title", box.title},
             {"message", box.message},
             {"icon", box.icon},
             {"confirm", box.confirm},
             {"style", box.style},
             {"okCaption", box.okCaption},
             {"buttons", buttonsJson(choice.buttons)},
             {"width", box.width},
             {"closable", choice.closable},
             {"escapeCloses", choice.escapeCloses},
             {"draggable", choice.draggable},
             {"enterAnswers", choice.enterAnswers},
             {"waitMask", choice.waitMask}});
}

void Session::callout(const Component& target, const std::string& text, const CalloutLook& look) {
    command({{wire::key::Op, wire::op::Callout},
             {"id", target.id()},
             {"message", text},
             {"arrow", look.arrow},
             {"style", look.style},
             {"offset", json::array{look.offsetX, look.offsetY}}});
}

void Session::focus(const Component& target) {
    command({{wire::key::Op, wire::op::Focus}, {"id", target.id()}});
}

void Session::showError(const std::string& message) {
    command({{wire::key::Op, wire::op::Error}, {"message", message}});
}

void Session::setPageBackground(const std::string& url) {
    command({{wire::key::Op, wire::op::Background}, {"url", url}});
}

void Session::setCookie(const std::string& name, const std::string& value, int maxAgeSeconds) {
    command({{wire::key::Op, wire::op::Cookie},
             {"name", name},
             {"value", value},
             {"maxAge", maxAgeSeconds}});
}

void Session::download(const std::filesystem::path& file, const std::string& fileName) {
    namespace fs = std::filesystem;
    // canonical resolves links and ".." and throws if the path does not exist, so the comparison
    // below is between real locations.
    const fs::path folder = fs::canonical(cacheFolder());
    const fs::path real = fs::canonical(file);
    const auto relative = real.lexically_relative(folder);
    // For the folder /c/session-a, the file /c/session-a/r.csv gives "r.csv" and passes, while
    // /c/b/r.csv gives "../b/r.csv" and is refused. The result is empty when no relative path
    // exists, as between two drives.
    if (relative.empty() || *relative.begin() == "..") {
        throw Error("a download must come from the session's cache folder");
    }
    const std::string token = tagged(options_.instance, randomToken());
    {
        // Held for the table alone: findDownload may read it from another thread at the same
        // moment.
        std::lock_guard lock(downloadsMutex_);
        // A file written again under the same name (two exports in one second) is no longer
        // the file an older link offered: that link goes rather than serve the newer one.
        std::erase_if(downloads_, [&](const auto& entry) { return entry.second.file == real; });
        downloads_[token] = Download{real, fileName};
    }
    command({{wire::key::Op, wire::op::Download},
             {"url", options_.urlPath + "/download/" + token},
             {"fileName", fileName}});
}

std::optional<Download> Session::findDownload(const std::string& token) const {
    std::lock_guard lock(downloadsMutex_);
    const auto found = downloads_.find(token);
    if (found == downloads_.end()) {
        return std::nullopt;
    }
    // A copy made under the lock, so the caller keeps no reference to an entry that download may
    // erase.
    return found->second;
}

void Session::end(const std::string& location) {
    // The running handler still finishes and the forms stay alive; only the request's remaining
    // events are skipped.
    ended_ = true;
    json::object op{{wire::key::Op, wire::op::End}};
    if (!location.empty()) {
        op[wire::key::Location] = location;
    }
    command(std::move(op));
}

void Session::flush() {
    json::array ops = takeOperations();
    if (ops.empty()) {
        return;
    }
    std::string line = json::serialize(json::object{{"ops", std::move(ops)}});
    line.push_back('\n');
    // Gathers the lines of all flushes of this request, so that a repeat gets them in one piece.
    pendingReply_ += line;
    if (sink_ != nullptr) {
        (*sink_)(line);
    }
}

// The order matters: components are created before updates, and commands come last so that a focus
// or callout can name a component made in the same batch. Each list is cleared as it is used, so
// nothing is sent twice.
json::array Session::takeOperations() {
    json::array ops;
    for (const auto& id : removed_) {
        ops.push_back(json::object{{wire::key::Op, wire::op::Remove}, {"id", id}});
    }
    removed_.clear();
    for (const auto& id : created_) {
        // Not null here: detach takes a component the browser has not seen yet out of created_.
        Component* component = find(id);
        json::value parent = nullptr;
        if (component->parent() != nullptr) {
            parent = component->parent()->id();
        }
        ops.push_back(json::object{{wire::key::Op, wire::op::Create},
                                   {"id", id},
                                   {"type", component->type()},
                                   {"parent", parent},
                                   {"props", component->properties()}});
        // The full properties have just been sent, so changes recorded before this point would
        // only repeat them.
        component->clearChanges();
        known_[id] = true;
    }
    created_.clear();
    for (const auto& id : changed_) {
        Component* component = find(id);
        // A component may be gone by now, since detach leaves its id in changed_.
        if (component != nullptr && !component->changes().empty()) {
            ops.push_back(json::object{{wire::key::Op, wire::op::Update},
                                       {"id", id},
                                       {"props", component->takeChanges()}});
        }
    }
    changed_.clear();
    for (auto& op : commands_) {
        ops.push_back(std::move(op));
    }
    commands_.clear();
    return ops;
}

std::string Session::attach(Component& component) {
    // Gives c1, c2 and so on. The counter never goes back, so a late event for a destroyed
    // component cannot reach a newer one.
    std::string id = fmt::format("c{}", ++nextId_);
    components_[id] = &component;
    created_.push_back(id);
    return id;
}

void Session::detach(Component& component) {
    std::erase(modals_, &component);
    const std::string& id = component.id();
    shownInside_.erase(id);
    components_.erase(id);
    // Only a component the browser knows needs a remove operation. One made and destroyed between
    // two flushes is struck from created_, and the page never hears of it.
    if (known_.erase(id) > 0) {
        removed_.push_back(id);
    } else {
        std::erase(created_, id);
    }
}

void Session::markChanged(Component& component) {
    // Changes to a component not yet sent need no note, as its create operation carries the
    // properties it has at that time.
    if (known_.contains(component.id()) &&
        std::find(changed_.begin(), changed_.end(), component.id()) == changed_.end()) {
        changed_.push_back(component.id());
    }
}

const std::filesystem::path& Session::cacheFolder() {
    // An empty path also tells shutdown that no folder was made and there is nothing to remove.
    if (cacheFolder_.empty()) {
        cacheFolder_ = options_.cacheRoot / ("session-" + options_.token);
        std::filesystem::create_directories(cacheFolder_);
    }
    return cacheFolder_;
}

// Runs twice for a retired session, from SessionManager::retire and again from the destructor; the
// second call finds everything empty. The lists of plain pointers go first, as they would dangle
// once the forms are gone.
void Session::shutdown() {
    formsToRelease_.clear();
    formInstances_.clear();
    modals_.clear();
    shownInside_.clear();
    while (!forms_.empty()) {
        // One at a time from the back, so the newest form goes first; clear() promises no such
        // order.
        forms_.pop_back();
    }
    // Only after the forms, whose destructors may still use the session data.
    data_.reset();
    // Unanswered boxes are dropped without calling their callbacks.
    dialogCallbacks_.clear();
    if (!cacheFolder_.empty()) {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, which matters because
        // the destructor comes through here too.
        std::filesystem::remove_all(cacheFolder_, ignored);
        cacheFolder_.clear();
    }
}

}  // namespace web
