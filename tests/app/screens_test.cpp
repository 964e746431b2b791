// Every module the menu can offer opens a screen: the module rows name registered frames.
#include "app/screens.h"

#include <gtest/gtest.h>

#include "tests/support/test_database.h"

namespace {

TEST(Screens, EveryModuleOfTheDatabaseHasARegisteredFrame) {
    web::FrameRegistry frames;
    app::registerScreens(frames);
    test_support::TestDatabase database;
    const auto modules = database.select("select MENU_NAME, FRAME_NAME from TBL_MODULES");
    ASSERT_FALSE(modules.empty());
    for (const auto& module : modules) {
        const std::string frame = module.at("FRAME_NAME").toString();
        EXPECT_NE(frames.find(frame), nullptr)
            << module.at("MENU_NAME").toString() << ": no frame registered as " << frame;
    }
}

}  // namespace
