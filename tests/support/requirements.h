#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// Whether the suite runs in CI, where something a test needs and cannot have is a failure rather than a reason to
// skip.
inline bool runningInCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// Fails the test under CI and skips it elsewhere when what it needs is not there (an X server, a GL context); why is
// streamed into the message. Use at the top of a test or SetUp.
// why is a chain of << operands, which parentheses would break. NOLINTBEGIN(bugprone-macro-parentheses)
#define REQUIRE_OR_SKIP(available, why) \
    do {                                \
        if (!(available)) {             \
            if (runningInCi()) {        \
                FAIL() << why;          \
            }                           \
            GTEST_SKIP() << why;        \
        }                               \
    } while (false)
// NOLINTEND(bugprone-macro-parentheses)
