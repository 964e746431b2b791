#pragma once

#include <atomic>
#include <boost/json.hpp>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "web/component.h"
#include "web/dialogs.h"

namespace web {

// Application state attached to a session (the session module); destroyed when the
// session ends, after its forms.
class SessionData {
public:
    virtual ~SessionData() = default;
};

struct SessionOptions {
    std::string token;                // names the session in the page and in API requests
    std::string browserId;            // the HttpOnly cookie that must come with the token
    std::string urlPath;              // e.g. "/dropline"
    std::filesystem::path cacheRoot;  // the session's cache folder is made below it
    std::string instance{};           // starts its download links (web/instance_tag.h)
};

// A file offered for download from the session's cache folder.
struct Download {
    std::filesystem::path file;
    std::string fileName;
};

// One browser page's state: its screen tree, recorded changes and commands, the event
// sequence and the last reply. A session is driven by one thread at a time (the server
// runs its requests on a per-session strand), so nothing here takes locks except the
// download table, which the HTTP side reads.
class Session {
public:
    // Receives one NDJSON line (a batch of operations) as soon as it is flushed.
    using Sink = std::function<void(const std::string& line)>;

    explicit Session(SessionOptions options);
    ~Session();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& token() const { return options_.token; }
    const std::string& browserId() const { return options_.browserId; }
    const std::string& urlPath() const { return options_.urlPath; }
    // The address the page was requested from; set once, before the session is shared.
    const std::string& remoteAddress() const { return remoteAddress_; }
    // True for the first failed or refused event of the running request, which the caller
    // logs; later ones are only counted, and logged as one line at the end of the request.
    bool firstFailureOfRequest();
    void setRemoteAddress(std::string address) { remoteAddress_ = std::move(address); }
    // Whether a user has signed in on this page. Sessions nobody signed in to are few and
    // the first to go when too many are opened.
    bool signedIn() const { return signedIn_; }
    void markSignedIn() { signedIn_ = true; }
    // Wrong passwords given on this page, and attempts held back for earlier ones. A page that
    // guesses is the first to go when too many pages nobody signed in to are open, before a
    // fresh page a real user is typing on.
    int failedSignIns() const { return failedSignIns_; }
    void noteFailedSignIn() { ++failedSignIns_; }
    // When this page's latest sign-in was refused because the server was busy checking other
    // passwords (steady-clock milliseconds; 0: never), and how often. The user tries again in
    // a moment, so the page is not yet one to end, and his next try goes ahead of fresh ones.
    std::int64_t busySignInAt() const { return busySignInAt_; }
    int busySignIns() const { return busySignIns_; }
    void noteBusySignIn(std::int64_t at) {
        busySignInAt_ = at;
        ++busySignIns_;
    }

    // Runs one request: events in order, then a final flush. A repeated `seq` is answered
    // from the previous reply without running anything; an older one is refused.
    void handleRequest(std::int64_t seq, const boost::json::array& events, const Sink& sink);
    // Runs `start` once, before the first request's events (builds the first screen).
    void setStarter(std::function<void(Session&)> start) { starter_ = std::move(start); }
    // What the user is told of a failure that escaped a handler; by default its what().
    // The whole what() always goes to the server log.
    using ErrorText = std::function<std::string(const std::exception&)>;
    void setErrorText(ErrorText describe) { errorText_ = std::move(describe); }

    // --- screen tree -------------------------------------------------------------------
    // Creates a top-level form owned by the session.
    template <typename T, typename... Args>
    T& addForm(Args&&... args) {
        auto form = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& result = *form;
        forms_.push_back(std::move(form));
        return result;
    }
    // Releases a form after the current event (a form may close itself from a handler).
    void releaseForm(Component& form);
    // The session's one instance of form class T, created on first use; a released form
    // is created anew on the next call.
    template <typename T>
    T& form() {
        auto& slot = formInstances_[std::type_index(typeid(T))];
        if (slot == nullptr) {
            slot = &addForm<T>();
        }
        return static_cast<T&>(*slot);
    }
    // Finds a live component by id; null when there is none.
    Component* find(const std::string& id) const;
    // Finds a live component by its name property; null when there is none.
    Component* findByName(std::string_view name) const;
    // Modal forms on the page, in the order they opened; events reach only the top one.
    void modalOpened(Component& form);
    void modalClosed(Component& form);
    // The top-most open modal form; null when none is open.
    Component* topModal() const;
    // The browser draws `shown` inside `host` instead of inside its owner (e.g. a grid's
    // filter editors, kept in a hidden holder, sit in the grid's header).
    void showInside(const Component& shown, const Component& host);
    // The component the browser draws `component` in: its host, else its owner.
    const Component* displayParent(const Component& component) const;

    // --- session data ------------------------------------------------------------------
    void setData(std::unique_ptr<SessionData> data) { data_ = std::move(data); }
    template <typename T>
    T& data() const {
        auto* typed = dynamic_cast<T*>(data_.get());
        if (typed == nullptr) {
            throw Error("session data of the requested type is missing");
        }
        return *typed;
    }

    // --- commands to the browser (sent in order after the screen changes) -------------
    void toast(const Toast& toast);
    void showMask(const std::string& text);
    void hideMask();
    // Shows the mask, sends it at once, runs `work`, and removes the mask also on failure.
    void withMask(const std::string& text, const std::function<void()>& work);
    void messageBox(const MessageBox& box, std::function<void(MessageResult)> callback = {});
    void messageBox(const MessageBox& box, const ChoiceOptions& choice,
                    std::function<void(MessageResult)> callback);
    void callout(const Component& target, const std::string& text, const CalloutLook& look = {});
    void focus(const Component& target);
    void showError(const std::string& message);
    // Sets the page background picture, fixed, centred and covering the page.
    void setPageBackground(const std::string& url);
    void setCookie(const std::string& name, const std::string& value, int maxAgeSeconds);
    // Sends a file of this session's cache folder to the browser as a download.
    void download(const std::filesystem::path& file, const std::string& fileName);
    // Ends the session: the page shows that it ended and offers to sign in again, or, given
    // a `location` below the application's path, goes there.
    void end(const std::string& location = {});
    bool ended() const { return ended_; }

    // Sends everything recorded so far as one batch (e.g. a mask before long work).
    void flush();

    // --- housekeeping ------------------------------------------------------------------
    // The session's own cache folder, made on first use and removed with the session.
    const std::filesystem::path& cacheFolder();
    std::optional<Download> findDownload(const std::string& token) const;
    // Destroys forms and data (ending database work) and removes the cache folder.
    void shutdown();

    // Used by Component only.
    std::string attach(Component& component);
    void detach(Component& component);
    void markChanged(Component& component);

private:
    void runEvent(const boost::json::object& event);
    // Shows the first failed event of a request; later ones of the same request are not.
    void reportEventFailure(boost::json::object errorOp);

    void runSessionEvent(std::string_view name, const boost::json::object& params);
    void releasePendingForms();
    void command(boost::json::object op);
    boost::json::array takeOperations();

    SessionOptions options_;
    std::string remoteAddress_;
    std::function<void(Session&)> starter_;
    ErrorText errorText_;
    std::unique_ptr<SessionData> data_;
    std::vector<std::unique_ptr<Component>> forms_;
    std::vector<Component*> formsToRelease_;
    std::unordered_map<std::type_index, Component*> formInstances_;
    std::vector<Component*> modals_;
    std::unordered_map<std::string, std::string> shownInside_;  // id → host id

    std::uint64_t nextId_ = 0;
    std::unordered_map<std::string, Component*> components_;
    std::vector<std::string> created_;  // not yet known to the browser, in creation order
    std::vector<std::string> changed_;  // known to the browser, with recorded changes
    std::vector<std::string> removed_;  // known to the browser, gone since
    std::unordered_map<std::string, bool> known_;  // id → the browser has it
    boost::json::array commands_;
    bool maskShown_ = false;
    bool ended_ = false;
    std::atomic<bool> signedIn_{false};
    std::atomic<int> failedSignIns_{0};
    std::atomic<std::int64_t> busySignInAt_{0};
    std::atomic<int> busySignIns_{0};

    std::uint64_t nextDialogId_ = 0;
    // A message box waiting for its answer.
    struct PendingDialog {
        std::function<void(MessageResult)> callback;
        bool masksAnswer = false;  // the browser shows a wait mask while the answer is handled
    };
    std::map<std::uint64_t, PendingDialog> dialogCallbacks_;

    const Sink* sink_ = nullptr;
    std::string pendingReply_;
    std::int64_t lastSeq_ = 0;
    std::string lastReply_;
    bool lastReplyKept_ = true;
    bool failureShown_ = false;
    bool failureLogged_ = false;
    int failuresUnlogged_ = 0;

    std::filesystem::path cacheFolder_;
    mutable std::mutex downloadsMutex_;
    std::map<std::string, Download> downloads_;
};

}  // namespace web
