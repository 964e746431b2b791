// Menu building and tab rules of the main form, driven through the session's event path.
#include <gtest/gtest.h>

#include <regex>

#include "shell/Main.h"
#include "tests/shell/shell_fixture.h"

namespace {

namespace json = boost::json;
using shell_test::ShellFixture;
using web::TestSession;

// Each test signs in through a real session and acts by sending events, then reads the result from
// the form's own components on the server side. The helpers turn menu and tab state into plain
// captions, so that expectations can be written as lists.
class MainFormTest : public ::testing::Test, protected ShellFixture {
protected:
    std::unique_ptr<TestSession> test;
    // Borrowed from the session held in `test` and null until signInAs has run. It must not be
    // used once that session is replaced or the form has been closed.
    shell::TMainForm* form = nullptr;

    // Opens a new session every time, so a second call in one test drops the previous session and
    // points `form` at the new one. The lookup by name needs a sign-in that succeeds, because the
    // main form does not exist before that.
    void signInAs(const std::string& login, const std::string& password) {
        test = openSession();
        signIn(*test, login, password);
        form = &test->byName<shell::TMainForm>("TMainForm");
    }
    void signInAsAdmin() { signInAs("admin", std::string(test_support::kAdminPassword)); }

    std::vector<std::string> menuCaptions() const {
        std::vector<std::string> captions;
        for (const auto& item : form->UniTreeMenu_left.items()) {
            captions.push_back(item.caption);
        }
        return captions;
    }
    // Looks the position up afresh because it depends on the role: "Заказы" is 3 for the
    // administrator but 0 for the operator. A caption that is not in the menu gives the item
    // count, one past the last valid index, so a misspelt name is not reported here.
    int indexOf(const std::string& caption) const {
        const auto captions = menuCaptions();
        return static_cast<int>(std::find(captions.begin(), captions.end(), caption) -
                                captions.begin());
    }
    // The select event names an item by its position, so the caption is translated first. The
    // returned operations are what the browser would be told to do.
    json::array choose(const std::string& caption) {
        return test->send(form->UniTreeMenu_left, "select", {{"item", indexOf(caption)}});
    }
    std::vector<std::string> tabCaptions() const {
        std::vector<std::string> captions;
        for (const auto& child : form->pgMain.children()) {
            // The cast is unchecked and relies on pgMain having only tabs as children.
            captions.push_back(static_cast<web::Tab&>(*child).caption());
        }
        return captions;
    }
    std::string activeCaption() const {
        return form->pgMain.activeTab() ? form->pgMain.activeTab()->caption() : "";
    }
};

TEST_F(MainFormTest, MenuListsTheRolesModulesInIdOrderThenExit) {
    signInAsAdmin();
    EXPECT_EQ(menuCaptions(),
              (std::vector<std::string>{"Главная", "Пользователи", "Тип пользователя", "Заказы",
                                        "Клиенты", "Водители", "Районы", "Товар и Услуги", "Отчеты",
                                        "План доставок", "Выход"}));
    EXPECT_EQ(form->menu_btn.caption(), "Администратор");
    // regex_match must cover the whole text, so "09:05" passes while "9:05" or a time with seconds
    // does not.
    EXPECT_TRUE(std::regex_match(form->UniStatusBar1.panelText(0), std::regex("\\d\\d:\\d\\d")));

    // The first module is open at once, active and cannot be closed.
    EXPECT_EQ(tabCaptions(), std::vector<std::string>{"Главная"});
    EXPECT_EQ(activeCaption(), "Главная");
    EXPECT_FALSE(form->pgMain.activeTab()->closable());
    EXPECT_EQ(form->UniTreeMenu_left.selected(), 0);
}

TEST_F(MainFormTest, RoleRightsDecideTheMenu) {
    signInAs("oper", "secret7");  // active role: orders and clients, reports refused
    EXPECT_EQ(menuCaptions(), (std::vector<std::string>{"Заказы", "Клиенты", "Выход"}));
    // With no "Главная" in this role's menu, the first module it does have is the one opened at
    // sign-in.
    EXPECT_EQ(tabCaptions(), std::vector<std::string>{"Заказы"});

    signInAs("ghost", "pw");  // inactive role
    EXPECT_EQ(menuCaptions(), std::vector<std::string>{"Выход"});
    EXPECT_TRUE(tabCaptions().empty());
}

TEST_F(MainFormTest, ModulesOpenOnceReactivateAndReopenFresh) {
    signInAsAdmin();
    const auto ops = choose("Пользователи");
    EXPECT_EQ(TestSession::opsOf(ops, "mask").at(0).at("text"), "Загружаю данных...");
    EXPECT_EQ(tabCaptions(), (std::vector<std::string>{"Главная", "Пользователи"}));
    EXPECT_EQ(activeCaption(), "Пользователи");
    web::Tab* users = form->pgMain.activeTab();
    EXPECT_TRUE(users->closable());
    // The id is copied while the tab is still open, so the last check can compare frames without
    // touching the closed tab through `users`.
    const std::string firstFrame = users->children().at(0)->id();

    // Back to the first module by its tab: the menu follows.
    test->send(form->pgMain, "change", {{"tab", form->pgMain.children()[0]->id()}});
    EXPECT_EQ(form->UniTreeMenu_left.selected(), indexOf("Главная"));

    // Choosing the open module again re-activates its tab.
    choose("Пользователи");
    EXPECT_EQ(form->pgMain.tabCount(), 2);
    EXPECT_EQ(form->pgMain.activeTab(), users);

    // Closing the tab: the first module becomes active and the menu follows.
    test->send(form->pgMain, "close", {{"tab", users->id()}});
    EXPECT_EQ(tabCaptions(), std::vector<std::string>{"Главная"});
    EXPECT_EQ(form->UniTreeMenu_left.selected(), indexOf("Главная"));

    // Choosing it again opens a fresh frame.
    choose("Пользователи");
    ASSERT_EQ(form->pgMain.tabCount(), 2);
    EXPECT_NE(form->pgMain.activeTab()->children().at(0)->id(), firstFrame);
}

TEST_F(MainFormTest, AnUnregisteredFrameShowsAnErrorAndLeavesNoTab) {
    signInAsAdmin();
    const auto ops = choose("Отчеты");
    EXPECT_EQ(TestSession::opsOf(ops, "error").at(0).at("message"),
              "Class Tframe_report not found");
    const auto masks = TestSession::opsOf(ops, "mask");
    // One mask goes up and one comes down: the second must switch it off even though opening
    // failed, or the page would stay covered.
    ASSERT_EQ(masks.size(), 2U);
    EXPECT_EQ(masks[1].at("on"), false);
    EXPECT_EQ(tabCaptions(), std::vector<std::string>{"Главная"});
    EXPECT_EQ(form->UniTreeMenu_left.selected(), indexOf("Главная"));
    // The entry stays without a tab: a later try fails the same way, and the session lives.
    EXPECT_EQ(TestSession::opsOf(choose("Отчеты"), "error").size(), 1U);
    choose("Заказы");
    EXPECT_EQ(activeCaption(), "Заказы");
}

TEST_F(MainFormTest, ExitFromEitherMenuEndsTheSession) {
    signInAsAdmin();
    auto ops = choose("Выход");
    EXPECT_EQ(TestSession::opsOf(ops, "end").size(), 1U);
    EXPECT_TRUE(test->session().ended());

    // The first exit ended the session, so the popup menu needs a new sign-in.
    signInAsAdmin();
    EXPECT_EQ(form->UniPopupMenu1.items().at(0).caption, "Выход" + std::string(30, ' '));
    ops = test->send(form->UniPopupMenu1, "click", {{"item", 0}});
    EXPECT_EQ(TestSession::opsOf(ops, "end").size(), 1U);
    // Searched by name in the session, since `form` may no longer be dereferenced after closing.
    EXPECT_EQ(test->session().findByName("TMainForm"), nullptr) << "closing releases the form";
}

TEST_F(MainFormTest, HeaderButtonTogglesTheMenuWidth) {
    signInAsAdmin();
    // The menu starts narrow, and two clicks must bring it back to that state.
    EXPECT_TRUE(form->UniTreeMenu_left.micro());
    test->send(form->UniSpeedButton1, "click");
    EXPECT_FALSE(form->UniTreeMenu_left.micro());
    test->send(form->UniSpeedButton1, "click");
    EXPECT_TRUE(form->UniTreeMenu_left.micro());
}

}  // namespace
