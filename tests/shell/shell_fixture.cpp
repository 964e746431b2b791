#include "tests/shell/shell_fixture.h"

#include "host/password.h"
#include "shell/session_flow.h"
#include "web/controls/basic.h"

namespace shell_test {
namespace {

// A frame standing in for the modules whose screens live elsewhere.
class StandInFrame : public web::Frame {
public:
    explicit StandInFrame(web::Component& parent) : web::Frame(parent) { setName("standin"); }
};

}  // namespace

ShellFixture::ShellFixture() {
    const host::ScramblerKeys keys;
    const auto hash = host::hashPassword("pw");
    // This password is stored as scrambled text, while the next two users get a hash, so the table
    // holds both forms.
    database.execute(
        "insert into TB_USERS (ID, NM, PASSWORD, LOGIN, ROLE_ID, STSCD) values "
        "(2, 'Оператор', :p, 'oper', 3, 1)",
        {{"p", host::ScrambleText("secret7", keys.startKey, keys)}});
    database.execute(
        "insert into TB_USERS (ID, NM, PASSWORD, LOGIN, ROLE_ID, STSCD) values "
        "(3, 'Спящий', :p, 'sleepy', 3, 0)",
        {{"p", hash}});
    database.execute(
        "insert into TB_USERS (ID, NM, PASSWORD, LOGIN, ROLE_ID, STSCD) values "
        "(4, 'Без прав', :p, 'ghost', 2, null)",
        {{"p", hash}});
    shell::registerFrames(frames);
    frames.add<StandInFrame>("Tframe_users");
    frames.add<StandInFrame>("Tframe_orders");
    pool_ = std::make_unique<db::ConnectionPool>(database.connection().settings(), 2);
}

ShellFixture::~ShellFixture() = default;

std::unique_ptr<web::TestSession> ShellFixture::openSession(const std::string& address) {
    // The starter reads signIns and passwordChecks when it runs, so set them before calling
    // openSession().
    auto test = std::make_unique<web::TestSession>([this](web::Session& session) {
        host::SessionServices services;
        services.pool = pool_.get();
        services.frames = &frames;
        services.signIns = signIns;
        services.passwordChecks = passwordChecks;
        session.setData(std::make_unique<host::TUniMainModule>(services));
        shell::showLoginThenMain(session);
    });
    test->session().setRemoteAddress(address);
    test->open();
    return test;
}

boost::json::array ShellFixture::signIn(web::TestSession& test, const std::string& login,
                                        const std::string& password) {
    // The replies to the two typed values are dropped; only the operations caused by the click are
    // returned.
    test.type(test.byName("undtLogin"), login);
    test.type(test.byName("undtpass"), password);
    return test.send(test.byName("btnLogin"), "click");
}

host::TUniMainModule& ShellFixture::module(web::TestSession& test) {
    return test.session().data<host::TUniMainModule>();
}

}  // namespace shell_test
