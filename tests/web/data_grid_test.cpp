// The grid through the event path: action columns (buttons described to the browser, a
// press moves the cursor to its row and reports the button), and the rows it refuses.
#include "web/controls/data_grid.h"

#include <gtest/gtest.h>

#include <vector>

#include "web/controls/form.h"
#include "tests/support/test_session.h"

namespace {

namespace json = boost::json;
using web::TestSession;

// Rows of one field "NAME" in memory.
class NamesSource : public web::GridSource {
public:
    explicit NamesSource(std::vector<std::string> names) : names_(std::move(names)) {}
    std::size_t rowCount() const override { return names_.size(); }
    // The field name is ignored because there is one field. An index past the end makes at() throw
    // std::out_of_range instead of reading beyond the names.
    std::string cellText(std::size_t row, const std::string&) const override {
        return names_.at(row);
    }
    std::size_t cursorRow() const override { return cursor_; }
    // The row is stored before the listener runs, so a listener that reads cursorRow() gets the
    // new one. Without a listener the cursor just moves.
    void moveCursor(std::size_t row) override {
        cursor_ = row;
        if (listener_) {
            listener_(Change::Cursor);
        }
    }
    // Sorting changes nothing, so a row number stays the position in the list given to the
    // constructor, and the tests can count on it.
    void sortBy(const std::string&, bool) override {}
    void setListener(Listener listener) override { listener_ = std::move(listener); }

private:
    std::vector<std::string> names_;
    std::size_t cursor_ = 0;
    Listener listener_;
};

class ListForm : public web::Form {
public:
    explicit ListForm(web::Session& session) : web::Form(session), grid(add<web::DataGrid>()) {
        grid.setName("grid");
        web::DataGridColumn name;
        name.field = "NAME";
        name.title = "ИМЯ";
        web::DataGridColumn actions;
        actions.sortable = false;
        actions.actions = {{7, "fa fa-edit", "Изменить"}, {8, "fa fa-trash", "Удалить"}};
        grid.setColumns({name, actions});
        grid.setSource(&source);
        // The handler only records the press. A cursor that has moved afterwards was therefore
        // moved by the grid, not by this form.
        grid.onAction = [this](int button, std::size_t row) { pressed.emplace_back(button, row); };
    }
    // The source is a member of this form and dies right after this body, while the grid is only
    // referred to here and can outlive it. Detaching first leaves the grid no pointer to a
    // destroyed source.
    ~ListForm() override { grid.setSource(nullptr); }

    // Three names make rows 0 to 2 valid, which is why the tests press on row 2 and expect
    // refusals for -1 and 3.
    NamesSource source{{"Анна", "Борис", "Вера"}};
    web::DataGrid& grid;
    std::vector<std::pair<int, std::size_t>> pressed;
};

class DataGridTest : public ::testing::Test {
protected:
    TestSession test{[](web::Session& session) { session.form<ListForm>().show(); }};
    ListForm& form() { return test.session().form<ListForm>(); }
};

TEST_F(DataGridTest, ActionColumnsDescribeTheirButtonsAndAPressActsOnItsRow) {
    const auto ops = test.open();
    json::object grid;
    // Without a "datagrid" operation the object stays empty, and the at("columns") below throws
    // and fails the test.
    for (const auto& create : TestSession::opsOf(ops, "create")) {
        if (create.at("type") == "datagrid") {
            grid = create.at("props").as_object();
        }
    }
    const auto& buttons = grid.at("columns").as_array().at(1).at("actions");
    EXPECT_EQ(buttons, (json::array{{{"id", 7}, {"icon", "fa fa-edit"}, {"hint", "Изменить"}},
                                    {{"id", 8}, {"icon", "fa fa-trash"}, {"hint", "Удалить"}}}));

    const auto reply = test.send(form().grid, "action", {{"button", 8}, {"row", 2}});
    EXPECT_EQ(form().pressed, (std::vector<std::pair<int, std::size_t>>{{8, 2}}));
    EXPECT_EQ(form().source.cursorRow(), 2U) << "the handler acts on the cursor's row";
    // One press gives one update: the cursor move is reported once, with the new row.
    ASSERT_EQ(TestSession::opsOf(reply, "update").size(), 1U);
    EXPECT_EQ(TestSession::opsOf(reply, "update")[0].at("props").at("cursor"), 2);
}

TEST_F(DataGridTest, APressOnARowThatIsNotThereIsRefused) {
    test.open();
    // The two values lie just outside both ends of the range 0 to 2.
    for (const std::int64_t row : {-1, 3}) {
        const auto reply = test.send(form().grid, "action", {{"button", 7}, {"row", row}});
        EXPECT_EQ(TestSession::opsOf(reply, "error").size(), 1U) << row;
    }
    // Both the handler's record and the cursor are untouched, so the refusal comes before either
    // could change.
    EXPECT_TRUE(form().pressed.empty());
    EXPECT_EQ(form().source.cursorRow(), 0U);
}

}  // namespace
