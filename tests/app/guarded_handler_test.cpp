// SPDX-License-Identifier: MIT
#include "app/guarded_handler.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/support/allocation_limit.h"

namespace app {
namespace {

std::string Shown(void (*raise)()) {
    std::string shown;
    RunGuarded(raise, [&](std::string_view message) { shown = message; });
    return shown;
}

TEST(GuardedHandlerTest, EachErrorIsShownWithTheWordsOfItsBox) {
    EXPECT_EQ(Shown([] { throw std::runtime_error("Row table overflow"); }), "Row table overflow");
    EXPECT_EQ(Shown([] { throw 42; }), kUnknownErrorText);
    EXPECT_EQ(Shown([] { throw std::bad_alloc(); }), kOutOfMemoryText);
}

// With the memory used up, saying so must not need any of it.
TEST(GuardedHandlerTest, RunningOutOfMemoryIsSaidWithoutTakingMemory) {
    std::string_view shown;
    {
        const AllocationLimit none(0);
        RunGuarded([] { throw std::bad_alloc(); },
                   [&](std::string_view message) { shown = message; });
    }
    EXPECT_EQ(shown, kOutOfMemoryText);
}

}  // namespace
}  // namespace app
