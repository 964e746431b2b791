#include "host/password_check_slots.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Slots = host::PasswordCheckSlots;

// Waits until `slots` has `count` sign-ins waiting (they wait on other threads).
void waitForWaiting(const Slots& slots, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (slots.waiting() != count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(slots.waiting(), count);
}

// A flood that retries the moment it is refused keeps the one waiting place; a user whose
// page was refused more often takes it, and of those waiting the most refused goes first.
TEST(PasswordCheckSlots, ASignInRefusedMoreOftenGoesAheadOfFreshOnes) {
    Slots slots(1, 2, 5s);
    auto running = slots.take();
    ASSERT_TRUE(running.has_value());
    const auto waitFor = [&](int refusals) {
        return std::async(std::launch::async, [&slots, refusals] { return slots.take(refusals); });
    };
    auto fresh = waitFor(0);
    waitForWaiting(slots, 1);
    auto onceRefused = waitFor(1);
    waitForWaiting(slots, 2);
    EXPECT_FALSE(slots.take(0).has_value());  // the room is full of equals or better

    auto persistent = waitFor(3);  // takes the place of the fresh one, which is told at once
    ASSERT_EQ(fresh.wait_for(2s), std::future_status::ready);
    EXPECT_FALSE(fresh.get().has_value());
    waitForWaiting(slots, 2);

    running.reset();  // the most refused goes first
    ASSERT_EQ(persistent.wait_for(2s), std::future_status::ready);
    auto second = persistent.get();
    EXPECT_TRUE(second.has_value());
    EXPECT_EQ(slots.waiting(), 1U);
    second.reset();
    ASSERT_EQ(onceRefused.wait_for(2s), std::future_status::ready);
    EXPECT_TRUE(onceRefused.get().has_value());
    EXPECT_EQ(slots.running(), 0U);
    EXPECT_EQ(slots.waiting(), 0U);
}

}  // namespace
