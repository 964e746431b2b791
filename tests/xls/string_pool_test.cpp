/*
 * Interns texts and expects dense indices from 0 in order of first use, with lookup by text and by
 * index agreeing however far the pool grows.
 */
#include "xls/string_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StringPool, InternsEqualTextsOnceAndKeepsViewsValidAsItGrows) {
    xls::StringPool pool;
    std::vector<std::string> texts{"", "a", std::string(40000, 'L'), "Клиент №1"};
    for (int i = 0; i < 20000; ++i) {
        texts.push_back("text " + std::to_string(i));  // several blocks and table growths
    }
    std::vector<std::string_view> firstViews;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(pool.intern(texts[i]), i);
        firstViews.push_back(pool.at(static_cast<std::uint32_t>(i)));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(pool.intern(texts[i]), i) << texts[i];
        EXPECT_EQ(pool.find(texts[i]), i);
        EXPECT_EQ(firstViews[i], texts[i]) << "a view taken early still reads its text";
        // Equal addresses show that the stored bytes did not move while later texts came in.
        EXPECT_EQ(firstViews[i].data(), pool.at(static_cast<std::uint32_t>(i)).data());
    }
    EXPECT_EQ(pool.size(), texts.size());
    EXPECT_FALSE(pool.find("text 20000"));
    // A stored text begins with these characters, so a mere prefix must not count as found.
    EXPECT_FALSE(pool.find("Клиент №"));

    pool.clear();
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_FALSE(pool.find("a"));
    EXPECT_EQ(pool.intern("b"), 0u);
}

}  // namespace
