// The one gate every browser event passes before any handler runs: forged or stale events
// for controls the user cannot reach are refused and logged, and the session goes on; a
// handler's fault of any kind is shown to the user and leaves the session alive.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/log_capture.h"
#include "tests/support/test_session.h"
#include "web/controls/basic.h"
#include "web/controls/form.h"
#include "web/controls/status_bar.h"
#include "web/controls/text_inputs.h"

namespace {

namespace json = boost::json;
using web::TestSession;

// Counts the clicks of a button.
web::Button& counting(web::Component& parent, const char* name, int& clicks) {
    auto& button = parent.add<web::Button>(name);
    button.setName(name);
    // The counter is captured by reference, so it has to live as long as the button can be
    // clicked; in the forms below both belong to the same form.
    button.onClick = [&clicks] { ++clicks; };
    return button;
}

// A page with one control for each way of being out of reach, next to one that can be reached. The
// members are initialised in the order they are declared, so hiddenPanel has to stay ahead of
// inHiddenPanel, which is built inside it.
class Page : public web::Form {
public:
    explicit Page(web::Session& session)
        : web::Form(session),
          open(counting(*this, "open", clicks)),
          disabled(counting(*this, "disabled", clicks)),
          hiddenPanel(add<web::Panel>("fit")),
          inHiddenPanel(counting(hiddenPanel, "inHiddenPanel", clicks)),
          fixedText(add<web::TextEdit>()),
          clock(add<web::Timer>(1000)) {
        disabled.setEnabled(false);
        // Only the panel is hidden. The button in it is itself visible and enabled, so refusing
        // its click takes a look at the parents as well.
        hiddenPanel.setVisible(false);
        fixedText.setName("fixedText");
        fixedText.setValue("kept");
        fixedText.setReadOnly(true);
        // The handler is attached after the value is set, so filling the box cannot count. It
        // shares the buttons' counter, so a single check for zero covers each case.
        fixedText.onChange = [this] { ++clicks; };
        clock.onTimer = [this] { ++ticks; };
    }
    int clicks = 0;
    int ticks = 0;
    web::Button& open;
    web::Button& disabled;
    web::Panel& hiddenPanel;
    web::Button& inHiddenPanel;
    web::TextEdit& fixedText;
    web::Timer& clock;
};

class Dialog : public web::Form {
public:
    explicit Dialog(web::Session& session)
        : web::Form(session), ok(counting(*this, "ok", clicks)) {}
    int clicks = 0;
    web::Button& ok;
};

// A type of its own is needed because the session looks forms up by type: form<Dialog>() would
// give back the dialog that is already open, not a second one.
class InnerDialog : public Dialog {
    using Dialog::Dialog;
};

using test_support::LogCapture;

class EventGate : public ::testing::Test {
protected:
    TestSession test{[](web::Session& session) { session.form<Page>().show(); }};
    Page& page() { return test.session().form<Page>(); }
    // The starter runs on the first request, so the page has to be opened before a test can send
    // events to its controls.
    void SetUp() override { test.open(); }
};

TEST_F(EventGate, EventsForControlsTheUserCannotReachAreRefusedAndLogged) {
    struct Case {
        const char* label;
        web::Component& target;
        const char* event;
        json::object params;
        const char* reason;
    };
    const Case cases[] = {
        {"a disabled button", page().disabled, "click", {}, "disabled"},
        {"a button in a hidden panel", page().inHiddenPanel, "click", {}, "hidden"},
        {"typing into a read-only box",
         page().fixedText,
         "value",
         {{"value", "forged"}},
         "read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture for each case keeps an earlier refusal in the log from satisfying a later
        // check.
        const LogCapture log;
        const auto ops = test.send(c.target, c.event, c.params);
        // A refusal is silent towards the browser: the reply holds no error operation, and only
        // the log tells of it.
        EXPECT_TRUE(TestSession::opsOf(ops, "error").empty()) << json::serialize(ops);
        EXPECT_EQ(page().clicks, 0);
        EXPECT_TRUE(log.contains(std::string("refused: ") + c.reason));
    }
    EXPECT_EQ(page().fixedText.value(), json::value("kept"));

    // Once the user can reach the controls again, their events run.
    page().disabled.setEnabled(true);
    // The button inside was not touched, so showing its parent is enough to make it clickable.
    page().hiddenPanel.setVisible(true);
    test.send(page().disabled, "click");
    test.send(page().inHiddenPanel, "click");
    EXPECT_EQ(page().clicks, 2);
    test.send(page().open, "click");
    EXPECT_EQ(page().clicks, 3);
}

TEST_F(EventGate, OnlyTheTopModalFormTakesEventsWhileTimersBelowKeepTicking) {
    auto& dialog = test.session().form<Dialog>();
    dialog.showModal({});
    // The page lies under the dialog, so its click is dropped while its timer still runs: the
    // counts become 0 clicks, 1 dialog click and 1 tick.
    test.send(page().open, "click");
    test.send(dialog.ok, "click");
    test.send(page().clock, "timer");
    EXPECT_EQ(page().clicks, 0);
    EXPECT_EQ(dialog.clicks, 1);
    EXPECT_EQ(page().ticks, 1);

    auto& inner = test.session().form<InnerDialog>();
    inner.showModal({});
    // With two dialogs stacked the lower one is blocked like the page, so its count stays at 1
    // while the inner one reaches 1.
    test.send(dialog.ok, "click");
    test.send(inner.ok, "click");
    EXPECT_EQ(dialog.clicks, 1);
    EXPECT_EQ(inner.clicks, 1);

    // Each close hands the input to the form directly below: first the dialog counts to 2, then
    // the page to 1.
    inner.close(web::ModalResult::Ok);
    test.send(dialog.ok, "click");
    EXPECT_EQ(dialog.clicks, 2);
    dialog.close(web::ModalResult::Ok);
    test.send(page().open, "click");
    EXPECT_EQ(page().clicks, 1);
}

// Not derived from std::exception, so a catch of that type alone would let it through.
struct NotAnException {};

TEST_F(EventGate, AHandlersFaultOfAnyKindIsShownAndTheSessionGoesOn) {
    // The text function takes a std::exception, so only the first case below can pass through it
    // and get the "shown: " prefix; the other two get the fixed text.
    test.session().setErrorText(
        [](const std::exception& error) { return std::string("shown: ") + error.what(); });
    struct Case {
        const char* label;
        std::function<void()> fault;
        const char* shown;
    };
    const Case cases[] = {
        {"a standard exception", [] { throw std::runtime_error("disk full"); }, "shown: disk full"},
        {"something else", [] { throw NotAnException{}; },
         "Внутренняя ошибка сервера: действие не выполнено"},
        {"a bare value", [] { throw 42; }, "Внутренняя ошибка сервера: действие не выполнено"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The lambda refers to the loop's current case, so it is replaced in each round and once
        // more after the loop, before the button is used again.
        page().open.onClick = [&] {
            // The mask goes up before the fault, and the handler has no chance to take it down.
            // The last mask operation of the reply must still switch it off.
            test.session().showMask("подождите...");
            c.fault();
        };
        const auto ops = test.send(page().open, "click");
        const auto errors = TestSession::opsOf(ops, "error");
        ASSERT_EQ(errors.size(), 1U) << json::serialize(ops);
        EXPECT_EQ(errors[0].at("message"), c.shown);
        const auto masks = TestSession::opsOf(ops, "mask");
        ASSERT_FALSE(masks.empty());
        EXPECT_EQ(masks.back().at("on"), false) << "the mask goes with the fault";
        EXPECT_FALSE(test.session().ended());
    }
    page().open.onClick = [this] { ++page().clicks; };
    test.send(page().open, "click");
    EXPECT_EQ(page().clicks, 1);
}

// A request of many broken events writes two lines to the log, not one per event.
TEST_F(EventGate, ARequestOfManyBrokenEventsLogsTheFirstAndACount) {
    page().open.onClick = [] { throw std::runtime_error("broken"); };
    json::array events;
    for (int i = 0; i < 50; ++i) {
        // Two events in each of 50 rounds make 100. The disabled button comes first, so the one
        // line logged in full is its refusal, and the remaining 99 are counted together.
        for (const auto* target : {static_cast<web::Component*>(&page().disabled),
                                   static_cast<web::Component*>(&page().open)}) {
            events.push_back(json::object{
                {"target", target->id()}, {"name", "click"}, {"params", json::object{}}});
        }
    }
    const LogCapture log;
    const auto ops = test.sendEvents(events);
    EXPECT_EQ(log.count("refused: disabled"), 1U);
    EXPECT_EQ(log.count("failed: broken"), 0U);
    EXPECT_EQ(log.count("99 more failed or refused events of the same request were not logged"),
              1U);
    // Fifty clicks throw, yet the user gets one error, and the fifty refusals add none.
    EXPECT_EQ(TestSession::opsOf(ops, "error").size(), 1U);
}

}  // namespace
