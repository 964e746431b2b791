/*
 * Fills in the login form through a page client that the caller must keep alive: the constructor
 * keeps the ops that describe the form, and each submit finds its component ids in them.
 */
#include "tools/bench/hostile/sign_in.h"

#include <fmt/format.h>

#include "db/attachment_limit.h"

namespace bench {

LoginForm::LoginForm(BrowserClient& page) : page_(page) {
    page_.openPage();
    form_ = page_.send("", "");
}

LoginForm::Outcome LoginForm::submit(const std::string& login, const std::string& password) {
    page_.send(BrowserClient::idOf(form_, "undtLogin"), "value", {{"value", login}});
    page_.send(BrowserClient::idOf(form_, "undtpass"), "value", {{"value", password}});
    Outcome outcome;
    outcome.ops = page_.send(BrowserClient::idOf(form_, "btnLogin"), "click");
    // Only the main form's menu in the click's answer counts as signed in; the busy text is looked
    // for when it is absent.
    outcome.signedIn = !BrowserClient::idOf(outcome.ops, "UniTreeMenu_left").empty();
    outcome.busy = !outcome.signedIn &&
                   boost::json::serialize(outcome.ops).find(db::kServerBusy) != std::string::npos;
    return outcome;
}

std::string loopbackAddress(int b, int c, int d) {
    return fmt::format("127.{}.{}.{}", b, c, d);
}

}  // namespace bench
