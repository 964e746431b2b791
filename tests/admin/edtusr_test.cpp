// The users editor: required fields, hashed passwords that never reach the browser, the
// protected (ROOT) user, duplicate logins and a save retried after a refused one.
#include <gtest/gtest.h>

#include "admin/u_edtusr.h"
#include "host/main_module.h"
#include "host/password.h"
#include "tests/admin/editor_fixture.h"

namespace {

namespace json = boost::json;

class EdtUsrTest : public ::testing::Test, protected admin_test::EditorFixture {
protected:
    // User 50, "ivan" of role 3, with `password` as stored and no edit stamp.
    void addIvan(const std::string& password) {
        // The login is stored with a capital letter, so the login tests can show that case does
        // not matter. Since no edit stamp is set, one found later must come from a save.
        database.execute(
            "insert into TB_USERS (ID, NM, PASSWORD, STSCD, ROOT, LOGIN, ROLE_ID, CRUSRID, CRTIME) "
            "values (50, 'Иван Петров', :p, 1, 0, 'Ivan', 3, 1, current_timestamp)",
            {{"p", password}});
    }
    // Expects the user to exist, since it takes the first row without checking that there is one.
    test_support::Row user(int id) {
        return database.select("select * from TB_USERS where ID = :id", {{"id", id}}).at(0);
    }
    // A new user with every required field filled.
    TfrmEdtUsr& openNewUser(const std::string& login, const std::string& password) {
        // The fields are filled but not saved, so a test can change or add to them before it
        // saves.
        auto& editor = open<TfrmEdtUsr>();
        inputText(editor.undbdtLOGIN, login);
        inputText(editor.edtpassword, password);
        inputText(editor.undbdtNM, "Сидоров Пётр");
        input(editor.cbbROLE_ID, 3);
        return editor;
    }
    // Searches the serialized response as plain text, so a match counts wherever it stands, and a
    // missing match means that the text was not sent at all. A text with a quote or a backslash
    // would not be found, because serializing escapes it.
    static bool mentions(const json::array& ops, const std::string& text) {
        return json::serialize(ops).find(text) != std::string::npos;
    }
};

TEST_F(EdtUsrTest, RequiredFieldsAreReportedInOrder) {
    auto& editor = open<TfrmEdtUsr>();
    EXPECT_EQ(editor.edtpassword.properties().at("emptyText"),
              json::value(TfrmEdtUsr::kNewPasswordText));
    expectCalloutOrder(editor, {{editor.undbdtLOGIN, "petrov", "Не заполнена логин"},
                                {editor.edtpassword, "Секрет-1", "Не заполнена пароль"},
                                {editor.undbdtNM, "Петров Пётр", "Не заполнена Ф.И.О"},
                                {editor.cbbROLE_ID, 3, "Не заполнена тип пользователья"}});
    // The walk through the required fields ended in a save, so savedKey holds the ID of the new
    // user.
    const auto stored = user(savedKey.value());
    EXPECT_EQ(stored.at("LOGIN").toString(), "petrov");
    EXPECT_EQ(stored.at("STSCD").toInt64(), 1);
    EXPECT_EQ(stored.at("CRUSRID").toInt64(), 1);
    EXPECT_FALSE(stored.at("CRTIME").isNull());
    // Creating a user is not an edit: the creation time is set, and the edit time stays null until
    // a later save.
    EXPECT_TRUE(stored.at("EDTIME").isNull());
    EXPECT_TRUE(stored.at("STATE").isNull());
    EXPECT_TRUE(host::verifyPassword(stored.at("PASSWORD").toString(), "Секрет-1"));
}

TEST_F(EdtUsrTest, AnEMailIsCheckedForItsForm) {
    // The flag tells whether the save goes through. An empty address is allowed, and blanks around
    // an address do no harm. Refused are a missing or second @, nothing before the @, a blank
    // inside, and a domain without a dot.
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"ivan@example.ru", true},
        {" i.petrov@mail.example.com ", true},
        {"ivan", false},
        {"ivan@example", false},
        {"ivan@@example.ru", false},
        {"ivan petrov@example.ru", false},
        {"@example.ru", false},
    };
    int login = 0;
    for (const auto& [mail, taken] : cases) {
        savedKey.reset();
        // The counter gives each round its own login, mail1, mail2 and so on. With a repeated
        // login, a save could be refused for a reason that has nothing to do with the address.
        auto& editor = openNewUser("mail" + std::to_string(++login), "Секрет-1");
        inputText(editor.undbdtMAIL, mail);
        const auto ops = save(editor);
        EXPECT_EQ(mentions(ops, "Неверный адрес электронной почты"), !taken) << mail;
        EXPECT_EQ(savedKey.has_value(), taken) << mail;
        // A refused save leaves the window open, so it is cancelled before the next round prepares
        // the editor again.
        if (!taken) {
            test.send(editor, "cancel");
        }
    }
}

TEST_F(EdtUsrTest, PasswordIsStoredAsAHashOfTheTextSignInCompares) {
    auto& editor = openNewUser("  petrov ", "  пароль с пробелом 1 ");
    input(editor.cbbGENDER, "ЖЕНЩИНА");
    input(editor.undbdtmpckrBIRTH_DATE, "1990-04-30");
    // The value travels as year, month and day, while the box shows it in the Russian order.
    EXPECT_EQ(editor.undbdtmpckrBIRTH_DATE.displayText(), "30.04.1990");
    save(editor);
    ASSERT_TRUE(savedKey);
    const auto stored = user(savedKey.value());
    const std::string hash = stored.at("PASSWORD").toString();
    EXPECT_TRUE(host::isPasswordHash(hash)) << hash;
    // Sign-in drops the blanks around the typed password and the login, so they are not
    // stored either; the blanks inside stay.
    EXPECT_TRUE(host::verifyPassword(hash, "пароль с пробелом 1"));
    EXPECT_FALSE(host::verifyPassword(hash, "парольспробелом1"));
    EXPECT_EQ(stored.at("LOGIN").toString(), "petrov");
    EXPECT_EQ(stored.at("GENDER").toString(), "ЖЕНЩИНА");
}

// "ВОДИТЕЛЬ" links the user to a driver, whose day the user then works on the phone; an
// existing user keeps the link through a save that does not touch it.
TEST_F(EdtUsrTest, TheDriverChosenIsTheUsersDriver) {
    auto& editor = openNewUser("driver", "Пароль-1");
    EXPECT_EQ(editor.cbbDRIVER_ID.displayText(), "");
    input(editor.cbbDRIVER_ID, 2);
    // The box takes the driver's ID and shows his name, so the display proves that ID 2 was found
    // among the choices.
    EXPECT_EQ(editor.cbbDRIVER_ID.displayText(), "Сидоров Олег Павлович");
    save(editor);
    ASSERT_TRUE(savedKey);
    const int id = savedKey.value();
    EXPECT_EQ(user(id).at("DRIVER_ID").toInt(), 2);

    auto& again = open<TfrmEdtUsr>(id);
    // The editor now reads the link from the table, so the name shows that the ID was stored and
    // is found again.
    EXPECT_EQ(again.cbbDRIVER_ID.displayText(), "Сидоров Олег Павлович");
    inputText(again.undbdtNM, "Сидоров П.");
    save(again);
    EXPECT_EQ(user(id).at("DRIVER_ID").toInt(), 2);
    EXPECT_TRUE(user(1).at("DRIVER_ID").isNull()) << "the first user is an office user";
}

TEST_F(EdtUsrTest, PasswordOfBlanksIsRefused) {
    // The box is not empty, but nothing remains once the blanks around the text are dropped, so
    // the required check must treat it as missing.
    auto& editor = openNewUser("petrov", "     ");
    const auto callout = only(save(editor), "callout");
    EXPECT_EQ(callout.at("message"), json::value("Не заполнена пароль"));
    EXPECT_FALSE(savedKey);
}

TEST_F(EdtUsrTest, EmptyBoxKeepsTheStoredPasswordAndANewOneReplacesIt) {
    const std::string hash = host::hashPassword("старый-1");
    addIvan(hash);
    auto& editor = open<TfrmEdtUsr>(50);
    // The box starts empty although a password is stored. A different hint from the one for a new
    // user tells the operator that leaving it empty keeps the old password.
    EXPECT_EQ(editor.edtpassword.text(), "");
    EXPECT_EQ(editor.edtpassword.properties().at("emptyText"),
              json::value(TfrmEdtUsr::kKeptPasswordText));
    // The first 20 characters are enough to recognise the hash, even if only a part of it had been
    // sent.
    EXPECT_FALSE(mentions(opened, hash.substr(0, 20))) << "the hash never reaches the browser";
    save(editor);
    ASSERT_TRUE(savedKey);
    EXPECT_EQ(savedKey.value(), 50);
    auto stored = user(50);
    // The stored text itself is compared, so hashing the same password anew would not pass: a save
    // with an empty box must not touch the column.
    EXPECT_EQ(stored.at("PASSWORD").toString(), hash);
    EXPECT_EQ(stored.at("EDUSRID").toInt64(), 1);
    EXPECT_FALSE(stored.at("EDTIME").isNull());

    auto& again = open<TfrmEdtUsr>(50);
    inputText(again.edtpassword, "новый-2");
    save(again);
    stored = user(50);
    EXPECT_TRUE(host::verifyPassword(stored.at("PASSWORD").toString(), "новый-2"));
    EXPECT_FALSE(host::verifyPassword(stored.at("PASSWORD").toString(), "старый-1"));
}

TEST_F(EdtUsrTest, StoredValuesThatAreNoPasswordAskForOne) {
    struct Case {
        std::string stored;
        bool kept;  // usable: an empty box keeps it
    };
    // The first three stored values are of no use as a password, so an empty box is not enough for
    // them. The last is made with the default start key in the older scrambled form, which still
    // counts as a password.
    for (const auto& [stored, kept] : std::vector<Case>{
             {"", false},
             {"не пароль", false},
             {"ZZ01", false},
             {host::ScrambleText("legacy-1", host::ScramblerKeys{}.startKey), true}}) {
        SCOPED_TRACE(stored);
        // Each round stores its value under user 50, so the user of the round before has to go
        // first.
        database.execute("delete from TB_USERS where ID = 50");
        addIvan(stored);
        auto& editor = open<TfrmEdtUsr>(50);
        EXPECT_FALSE(mentions(opened, "legacy-1")) << "a legacy password is never shown";
        const auto ops = save(editor);
        if (kept) {
            EXPECT_TRUE(savedKey);
            // An older password stays exactly as it was stored; the save does not turn it into a
            // hash.
            EXPECT_EQ(user(50).at("PASSWORD").toString(), stored);
            continue;
        }
        EXPECT_EQ(only(ops, "callout").at("message"), json::value("Не заполнена пароль"));
        // The callout left the editor open, so the missing password can be typed into it and the
        // same save repeated.
        inputText(editor.edtpassword, "новый-2");
        save(editor);
        EXPECT_TRUE(savedKey);
        EXPECT_TRUE(host::verifyPassword(user(50).at("PASSWORD").toString(), "новый-2"));
    }
}

TEST_F(EdtUsrTest, EyeButtonShowsAndHidesWhatWasTyped) {
    auto& editor = open<TfrmEdtUsr>();
    EXPECT_TRUE(editor.edtpassword.password());
    // Asks the browser to treat the box as one for a new password, so that it does not fill in one
    // it has saved.
    EXPECT_EQ(editor.edtpassword.properties().at("autocomplete"), json::value("new-password"));
    EXPECT_EQ(editor.edtpassword.properties().at("maxLength"), json::value(24));
    // The button is a toggle: the first click shows the text and changes the icon, and the second
    // puts both back.
    click(editor.UniSFButton1);
    EXPECT_FALSE(editor.edtpassword.password());
    EXPECT_EQ(editor.UniSFButton1.properties().at("icon"), json::value("fa fa-eye-slash"));
    click(editor.UniSFButton1);
    EXPECT_TRUE(editor.edtpassword.password());
    EXPECT_EQ(editor.UniSFButton1.properties().at("icon"), json::value("fa fa-eye"));
}

TEST_F(EdtUsrTest, ProtectedUserKeepsStatusAndRoleWhateverTheBrowserSends) {
    auto& editor = open<TfrmEdtUsr>(1);
    EXPECT_FALSE(editor.undbchckbxSTSCD.visible());
    EXPECT_TRUE(editor.cbbROLE_ID.readOnly());
    // The protection covers the status and the role, not the whole user, so the name can still be
    // edited.
    EXPECT_FALSE(editor.undbdtNM.readOnly());

    // Events no control offers, as a forged request would send them.
    input(editor.undbchckbxSTSCD, false);
    input(editor.cbbROLE_ID, 3);
    // The framework refuses both: the box is hidden, the choice read-only.
    EXPECT_EQ(editor.qryEdtUsr.field("STSCD").asInteger(), 1);
    EXPECT_EQ(editor.qryEdtUsr.field("ROLE_ID").asInteger(), 1);
    inputText(editor.undbdtNM, "Главный администратор");
    // Even a value that reached the row is put back by the save.
    editor.qryEdtUsr.field("ROLE_ID").setValue(3);
    editor.qryEdtUsr.field("STSCD").setValue(0);
    save(editor);

    ASSERT_TRUE(savedKey);
    // When save() was called the row held role 3 and status 0, yet the table has 1 for both. The
    // new name was stored in the same save, so the save restored those two values and did not skip
    // the row.
    const auto stored = user(1);
    EXPECT_EQ(stored.at("STSCD").toInt64(), 1);
    EXPECT_EQ(stored.at("ROLE_ID").toInt64(), 1);
    EXPECT_EQ(stored.at("NM").toString(), "Главный администратор");

    // Any other user's status and role are the editor's to change.
    addIvan(host::hashPassword("пароль-5"));
    auto& ivan = open<TfrmEdtUsr>(50);
    EXPECT_TRUE(ivan.undbchckbxSTSCD.visible());
    EXPECT_FALSE(ivan.cbbROLE_ID.readOnly());
    // The same two events that had no effect for user 1 are accepted here, which ties the
    // protection to the user and not to the controls.
    input(ivan.undbchckbxSTSCD, false);
    input(ivan.cbbROLE_ID, 2);
    save(ivan);
    EXPECT_EQ(user(50).at("STSCD").toInt64(), 0);
    EXPECT_EQ(user(50).at("ROLE_ID").toInt64(), 2);
}

TEST_F(EdtUsrTest, LoginAnotherUserHasIsRefused) {
    addIvan(host::hashPassword("пароль-5"));
    database.execute(
        "insert into TB_USERS (ID, NM, STSCD, LOGIN, ROLE_ID) values (60, 'Оля', 1, 'Оператор', "
        "3)");
    // The first two clash with "Ivan" of user 50 and the third with "Оператор" of user 60, so case
    // is ignored in Latin and Cyrillic alike, and blanks around a login do not make it different.
    // The last is the login of user 1.
    for (const char* login : {"ivan", "  IVAN ", "оПЕРАТОР", "admin"}) {
        SCOPED_TRACE(login);
        auto& editor = openNewUser(login, "пароль-7");
        const auto alert = only(save(editor), "message");
        EXPECT_EQ(alert.at("title"), json::value("Проверте"));
        EXPECT_EQ(alert.at("message"), json::value(TfrmEdtUsr::kDuplicateLogin));
        EXPECT_EQ(alert.at("icon"), json::value("fa fa-bug"));
        EXPECT_FALSE(savedKey);
        // The box still shows the login as it was typed, blanks and case included, so the operator
        // corrects his own text.
        EXPECT_EQ(editor.undbdtLOGIN.text(), login);
        // These are users 1, 50 and 60: no refused login has left a row behind.
        EXPECT_EQ(database.select("select count(*) as N from TB_USERS").at(0).at("N").toInt64(), 3);
        test.send(editor, "close");  // the window's close control
    }
    // A user keeps his own login, and a login differing by more than case is free.
    auto& ivan = open<TfrmEdtUsr>(50);
    // The search for a clash has to leave out the user being saved, or no existing user could be
    // saved without changing his login.
    save(ivan);
    EXPECT_TRUE(savedKey);
    auto& other = openNewUser("ivan2", "пароль-7");
    save(other);
    EXPECT_TRUE(savedKey);
}

TEST_F(EdtUsrTest, SaveRefusedByTheDatabaseCanBeRetried) {
    // Opening and filling a new user writes nothing to TB_USERS, so the refusal first shows at the
    // save.
    refuseWrites("TB_USERS");
    auto& editor = openNewUser("petrov", "пароль-7");
    // Read before the first save, because the second must store the user under the same ID.
    const auto id = editor.qryEdtUsr.field("ID").asInteger();
    const auto error = only(save(editor), "error");
    EXPECT_NE(std::string(error.at("message").as_string()).find(kRefusal), std::string::npos);
    EXPECT_FALSE(savedKey);
    EXPECT_TRUE(database.select("select ID from TB_USERS where ID = :id", {{"id", id}}).empty());

    allowWrites();
    // The password is not typed again, so the refused save must have left enough in the editor to
    // store it.
    save(editor);
    ASSERT_TRUE(savedKey);
    const auto stored = user(id);
    EXPECT_EQ(stored.at("LOGIN").toString(), "petrov");
    // Checks the password as it was typed, so a second save that hashed an existing hash would
    // fail here.
    EXPECT_TRUE(host::verifyPassword(stored.at("PASSWORD").toString(), "пароль-7"));
}

}  // namespace
