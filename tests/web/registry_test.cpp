/*
 * Adds one frame class to a registry under a string and checks both ways to ask for it: find
 * answers an unadded name with null, create throws for it and leaves the form childless.
 */
#include <gtest/gtest.h>

#include "web/frame_registry.h"
#include "tests/support/test_session.h"

namespace {

class SampleFrame : public web::Frame {
public:
    // The name set here shows the test that this constructor ran, since create returns a plain
    // web::Frame reference.
    explicit SampleFrame(web::Component& parent) : web::Frame(parent) { setName("sample"); }
};

TEST(FrameRegistry, CreatesRegisteredFramesAndRefusesUnknownNames) {
    web::FrameRegistry registry;
    registry.add<SampleFrame>("Tframe_sample");
    web::TestSession test([](web::Session&) {});
    auto& form = test.session().addForm<web::Form>();

    EXPECT_EQ(registry.find("Tframe_missing"), nullptr);
    EXPECT_EQ(registry.find("tframe_sample"), nullptr) << "names are exact";
    try {
        registry.create("Tframe_missing", form);
        FAIL() << "an unknown class name must not create anything";
    } catch (const web::Error& error) {
        EXPECT_STREQ(error.what(), "Class Tframe_missing not found");
    }
    EXPECT_TRUE(form.children().empty());

    web::Frame& frame = registry.create("Tframe_sample", form);
    EXPECT_EQ(frame.name(), "sample");
    EXPECT_EQ(frame.parent(), &form);
}

}  // namespace
