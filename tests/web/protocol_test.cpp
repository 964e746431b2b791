// The event protocol through the same request path the browser uses: operations produced
// by component changes, repeated and out-of-order requests, malformed events, unknown
// components, browser values, flushes, form instances and dialogs.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/test_session.h"
#include "web/controls/basic.h"
#include "web/controls/form.h"
#include "web/controls/page_control.h"
#include "web/controls/text_inputs.h"

namespace {

namespace json = boost::json;
using web::TestSession;

// A small screen: an edit, a button whose click counts and echoes the edit's text.
class SampleForm : public web::Form {
public:
    // The initializers add the edit before the button, matching the order in which the two
    // references are declared. With the form itself that makes the three components the first
    // request has to create.
    explicit SampleForm(web::Session& session)
        : web::Form(session), edit(add<web::TextEdit>()), button(add<web::Button>("Go")) {
        setName("sample");
        edit.setName("edit");
        button.setName("button");
        // The handler captures the form through `this`, so it may run only while the form lives.
        // It changes a single property, the button's caption, built from whatever text the edit
        // holds at that moment: with "abc" typed it becomes "clicked abc".
        button.onClick = [this] {
            ++clicks;
            button.setCaption("clicked " + edit.text());
        };
    }
    web::TextEdit& edit;
    web::Button& button;
    int clicks = 0;
};

// A box for whole numbers.
class CountForm : public web::Form {
public:
    // Turning decimals off is what makes this a whole-number box, and the range cases at the end
    // of the tests depend on it.
    explicit CountForm(web::Session& session) : web::Form(session), count(add<web::NumberEdit>()) {
        count.setAllowDecimals(false);
    }
    web::NumberEdit& count;
};

class ProtocolTest : public ::testing::Test {
protected:
    TestSession test{[](web::Session& session) { session.form<SampleForm>().show(); }};
    // Looks the form up on each call instead of caching it. While the form is open this gives the
    // same instance, but after a close it creates a new one, so a test that needs the old form
    // must keep its own pointer or id.
    SampleForm& form() { return test.session().form<SampleForm>(); }
};

// Builds one event in the shape the browser sends. Params default to an empty object, so a plain
// click needs only a target and a name.
json::object event(const std::string& target, const std::string& name, json::object params = {}) {
    return {{"target", target}, {"name", name}, {"params", std::move(params)}};
}

TEST_F(ProtocolTest, FirstRequestCreatesTheScreenAndChangesBecomeUpdates) {
    const auto ops = test.open();
    const auto creates = TestSession::opsOf(ops, "create");
    // Three creates: the form first, then its edit and its button.
    ASSERT_EQ(creates.size(), 3U);
    EXPECT_EQ(creates[0].at("type"), "form");
    EXPECT_EQ(creates[0].at("props").at("visible"), true);
    EXPECT_EQ(creates[1].at("parent"), creates[0].at("id"));

    test.type(form().edit, "abc");
    const auto reply = test.send(form().button, "click");
    // Exactly one operation is expected: the typed text came from the browser and must not come
    // back beside the new caption.
    ASSERT_EQ(reply.size(), 1U) << json::serialize(reply);
    EXPECT_EQ(reply[0].at("op"), "update");
    // Compares the whole props object, so an update that also resent unchanged properties would
    // fail here.
    EXPECT_EQ(reply[0].at("props"), (json::object{{"caption", "clicked abc"}}));
}

TEST_F(ProtocolTest, RepeatedSequenceIsAnsweredFromTheLastReplyWithoutRunningAgain) {
    test.open();
    // The same batch is sent under every number below, so the sequence number alone decides
    // whether the click runs.
    const json::array click{event(form().button.id(), "click")};
    const auto first = test.sendWithSeq(2, click);
    const auto repeated = test.sendWithSeq(2, click);
    EXPECT_EQ(form().clicks, 1);
    EXPECT_EQ(first, repeated);

    // Number 1 is older than the last one handled, 2, so its reply is no longer at hand: the
    // request gets an error and the click count stays at 1.
    const auto older = test.sendWithSeq(1, click);
    EXPECT_EQ(form().clicks, 1);
    ASSERT_EQ(TestSession::opsOf(older, "error").size(), 1U);

    test.sendWithSeq(3, click);
    EXPECT_EQ(form().clicks, 2);
}

TEST_F(ProtocolTest, BadEventsGetAClearErrorAndTheSessionKeepsWorking) {
    test.open();
    const std::string button = form().button.id();
    // The one valid click stands last on purpose: it runs only if none of the broken events before
    // it stops the batch.
    const json::array events{
        json::value(42),                                                       // not an object
        json::object{{"name", "click"}},                                       // no target
        event("c999", "click"),                                                // unknown component
        event(button, "explode"),                                              // unknown event
        json::object{{"target", button}, {"name", "click"}, {"params", "x"}},  // bad params
        event(form().edit.id(), "value", {{"value", 5}}),                      // mistyped value
        event("session", "dialog", {{"id", 77}, {"result", "ok"}}),            // unknown dialog
        event(button, "click"),                                                // still runs
    };
    // One error tells the user; a request of many broken events does not grow its reply.
    for (const auto& [first, count] :
         {std::pair{events, 1}, std::pair{json::array(events.begin() + 2, events.end()), 1000}}) {
        // The first round sends all eight events once. The second drops the first two and repeats
        // the other six 1000 times, which gives 6000 events with 1000 valid clicks among them.
        json::array many;
        for (int i = 0; i < count; ++i) {
            many.insert(many.end(), first.begin(), first.end());
        }
        const int clicksBefore = form().clicks;
        const auto ops = test.sendEvents(many);
        const auto errors = TestSession::opsOf(ops, "error");
        ASSERT_EQ(errors.size(), 1U) << json::serialize(ops).substr(0, 2000);
        // The single error kept is the first one raised. In the first round that comes from the
        // bare 42 and has no "kind"; in the second the list starts with the unknown component,
        // whose error does carry one.
        EXPECT_EQ(errors[0].contains("kind"), count > 1);  // the unknown component comes first
        // Clicks add up over both rounds, from 0 to 1 and then to 1001, hence the comparison with
        // the count taken before the request.
        EXPECT_EQ(form().clicks, clicksBefore + count);
    }
}

TEST_F(ProtocolTest, AResendOfAReplyTooLargeToKeepAsksForAReload) {
    test.open();
    // The click copies the edit's text into the caption, so 307200 typed characters make a reply
    // of more than 300 KB, which is over the limit for keeping.
    test.type(form().edit, std::string(300 * 1024, 'x'));
    const json::array click{event(form().button.id(), "click")};
    const auto first = test.sendWithSeq(5, click);
    ASSERT_EQ(TestSession::opsOf(first, "update").size(), 1U);
    const auto resent = test.sendWithSeq(5, click);
    // Even without a stored reply the resend must not run the click again; the user is told to
    // reload instead.
    EXPECT_EQ(form().clicks, 1);
    const auto errors = TestSession::opsOf(resent, "error");
    ASSERT_EQ(errors.size(), 1U) << json::serialize(resent).substr(0, 2000);
    EXPECT_NE(std::string(errors[0].at("message").as_string()).find("Обновите страницу"),
              std::string::npos);
}

TEST_F(ProtocolTest, HandlerErrorsRemoveTheMaskAndAreShown) {
    test.open();
    // Replaces the form's own handler with one whose work throws while the mask is up.
    form().button.onClick = [this] {
        test.session().withMask("подождите...", [] { throw std::runtime_error("database gone"); });
    };
    const auto ops = test.send(form().button, "click");
    const auto masks = TestSession::opsOf(ops, "mask");
    // The mask goes on and then off although the work threw; without the second operation the page
    // would stay covered.
    ASSERT_EQ(masks.size(), 2U);
    EXPECT_EQ(masks[0].at("on"), true);
    EXPECT_EQ(masks[1].at("on"), false);
    EXPECT_EQ(TestSession::opsOf(ops, "error").at(0).at("message"), "database gone");
    EXPECT_EQ(test.lastBatchCount(), 2U) << "the mask is flushed before the work";
}

TEST_F(ProtocolTest, ServerChangeWinsOverTheBrowsersStaleValueInOneRoundTrip) {
    test.open();
    // The edit ends as it began, empty, while the browser shows "typed". Comparing only the text
    // before and after the request would miss the change, so the update has to be judged against
    // what the browser last sent.
    form().button.onClick = [this] { form().edit.setText(""); };
    // The value event comes first in the batch; the handler clears the edit afterwards.
    const auto ops =
        test.sendEvents(json::array{event(form().edit.id(), "value", {{"value", "typed"}}),
                                    event(form().button.id(), "click")});
    EXPECT_EQ(form().edit.text(), "");
    ASSERT_EQ(TestSession::opsOf(ops, "update").size(), 1U);
    // A value stored from the browser is not echoed back.
    const auto echo =
        test.sendEvents(json::array{event(form().edit.id(), "value", {{"value", "x"}})});
    EXPECT_TRUE(echo.empty()) << json::serialize(echo);
    EXPECT_EQ(form().edit.text(), "x");
}

TEST_F(ProtocolTest, FormInstancesAreOnePerClassAndReleasedOnClose) {
    test.open();
    SampleForm* first = &form();
    EXPECT_EQ(&form(), first);
    std::optional<web::ModalResult> result;
    // The handler closes the very form that owns the button being clicked, so the form has to
    // survive until the handler has returned.
    first->button.onClick = [first] { first->close(web::ModalResult::Ok); };
    first->showModal([&result](web::ModalResult r) { result = r; });
    // Copied before the click, because the form behind `first` is gone afterwards and must not be
    // touched.
    const std::string formId = first->id();
    const auto ops = test.send(first->button, "click");
    EXPECT_EQ(result, web::ModalResult::Ok);
    const auto removes = TestSession::opsOf(ops, "remove");
    ASSERT_FALSE(removes.empty());
    // Child controls may be removed too, so only the last remove is required to name the form.
    EXPECT_EQ(removes.back().at("id"), json::value(formId));
    EXPECT_EQ(test.session().find(formId), nullptr);
    EXPECT_NE(form().id(), formId) << "a released form is created anew";
}

TEST_F(ProtocolTest, MessageBoxAnswersReachTheirCallbackOnce) {
    test.open();
    std::vector<web::MessageResult> answers;
    form().button.onClick = [this, &answers] {
        test.session().messageBox({"Проверте", "Удалить?", "fa fa-bug", true},
                                  [&answers](web::MessageResult r) { answers.push_back(r); });
    };
    const auto ops = test.send(form().button, "click");
    const auto boxes = TestSession::opsOf(ops, "message");
    ASSERT_EQ(boxes.size(), 1U);
    // The server picks the dialog's id, so the answer has to quote the one from the message
    // operation.
    const auto id = boxes[0].at("id");
    test.sendEvents(json::array{event("session", "dialog", {{"id", id}, {"result", "yes"}})});
    // The same answer in a new request: the dialog is already settled, so the callback must not
    // add a second "yes".
    test.sendEvents(json::array{event("session", "dialog", {{"id", id}, {"result", "yes"}})});
    EXPECT_EQ(answers, std::vector<web::MessageResult>{web::MessageResult::Yes});
}

TEST_F(ProtocolTest, AFileWrittenAgainUnderItsNameWithdrawsTheOlderLink) {
    test.open();
    int exports = 0;
    form().button.onClick = [&] {
        const auto file = test.session().cacheFolder() / "E143015.xls";
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the download is offered. Each click overwrites the same path, with "export 1" and
        // then "export 2".
        std::ofstream(file) << "export " << ++exports;
        test.session().download(file, "E143015.xls");
    };
    std::vector<std::string> tokens;
    for (int i = 0; i < 2; ++i) {
        const auto downloads = TestSession::opsOf(test.send(form().button, "click"), "download");
        ASSERT_EQ(downloads.size(), 1U);
        const std::string url(downloads[0].at("url").as_string());
        // The token is whatever follows the last slash of the url.
        tokens.push_back(url.substr(url.rfind('/') + 1));
    }
    EXPECT_FALSE(test.session().findDownload(tokens[0]).has_value());
    const auto latest = test.session().findDownload(tokens[1]);
    ASSERT_TRUE(latest.has_value());
    std::ifstream in(latest->file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "export 2");
}

TEST(SessionStart, AFailingStartShowsTheReasonAndEndsTheSession) {
    TestSession test(
        [](web::Session&) { throw std::runtime_error("Unable to complete network request"); });
    const auto ops = test.open();
    // The failed start yields the end operation alone, with no create operations or separate error
    // beside it.
    ASSERT_EQ(ops.size(), 1U) << json::serialize(ops);
    EXPECT_EQ(ops[0].at("op"), "end");
    EXPECT_EQ(ops[0].at("message"), "Unable to complete network request");
    EXPECT_TRUE(test.session().ended());
}

TEST(PageControl, ClosingTheActiveTabActivatesANeighbourAndReportsIt) {
    TestSession test([](web::Session& session) { session.addForm<web::Form>().show(); });
    test.open();
    auto& form = test.session().addForm<web::Form>();
    form.show();  // events reach only controls on the page
    auto& pages = form.add<web::PageControl>();
    auto& first = pages.addTab();
    auto& second = pages.addTab();
    // Activated before onChange is assigned, so this switch is not recorded and the list holds
    // only what the close causes.
    pages.setActiveTab(&second);
    std::vector<std::string> changes;
    pages.onChange = [&] { changes.push_back(pages.activeTab() ? pages.activeTab()->id() : ""); };
    test.open();
    // Copied up front, since closing removes the tab and `second` may no longer be used.
    const std::string secondId = second.id();
    const auto ops = test.send(pages, "close", {{"tab", secondId}});
    EXPECT_EQ(pages.activeTab(), &first);
    EXPECT_EQ(changes, std::vector<std::string>{first.id()});
    EXPECT_EQ(TestSession::opsOf(ops, "remove").at(0).at("id"), json::value(secondId));
}

// A whole-number box refuses numbers it cannot hold exactly with a callout, keeping its value,
// whether the browser sent them as numbers or as typed text.
TEST(NumberBoxes, AWholeNumberBoxRefusesNumbersBeyondItsRangeWithACallout) {
    TestSession test{[](web::Session& session) { session.form<CountForm>().show(); }};
    test.open();
    auto& box = test.session().form<CountForm>().count;
    struct Case {
        json::value sent;
        double stored;  // 0: refused, the box keeps 42
    };
    // The bounds are plus and minus 9007199254740991, which is 2^53 - 1, the end of the range
    // where a double tells every whole number from its neighbours. The text ending in 992 is one
    // step past the lower bound and is refused, while the one ending in 991 is stored.
    const Case cases[] = {
        {json::value(42), 42},
        {json::value(1e308), 0},
        {json::value(18446744073709551615ULL), 0},
        {json::value("18446744073709551615"), 0},
        {json::value("-9007199254740992"), 0},
        {json::value("-9007199254740991"), -9007199254740991.0},
        {json::value(9007199254740991LL), 9007199254740991.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(json::serialize(c.sent));
        // Puts the box back to 42 before each case, so a refused value shows as an unchanged 42
        // and not as a leftover from the case before.
        test.send(box, "value", {{"value", 42}});
        const auto ops = test.send(box, "value", {{"value", c.sent}});
        const auto callouts = TestSession::opsOf(ops, "callout");
        // A callout and a stored value exclude each other: accepted numbers bring no callout, and
        // refused ones must bring one.
        EXPECT_EQ(callouts.empty(), c.stored != 0) << json::serialize(ops);
        EXPECT_EQ(box.value().to_number<double>(), c.stored != 0 ? c.stored : 42.0);
        if (!callouts.empty()) {
            EXPECT_NE(
                std::string(callouts[0].at("message").as_string()).find("вне допустимых пределов"),
                std::string::npos);
        }
    }
}

}  // namespace
