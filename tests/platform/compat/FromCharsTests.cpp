#include "platform/compat/FromChars.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// The browser's stand-in must read every text as the desktop's std::from_chars does: same value, same
// stop, same error, and the value untouched on failure.
TEST(FromChars, StrtodStandInReadsAsTheStandardDoes) {
    const char* texts[] = {"0", "1.5", "-2.25", "1e-40", "3.4028235e38", "1e400", "-1e400", "0.1x", ".5", "5.",
                           "inf", "-infinity", "nan", " 1", "+1", "0x10", "-0x1p3", "", "-", "e5", "abc",
                           "1e", "1e+", "12abc", "-.5e-3"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("'") + text + "'");
        const char* last = text + std::strlen(text);
        double expected = 7.0, actual = 7.0;
        const auto want = std::from_chars(text, last, expected);
        const auto got = Platform::FromCharsByStrtod(text, last, actual);
        EXPECT_EQ(got.ec, want.ec);
        EXPECT_EQ(got.ptr - text, want.ptr - text);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(actual));
        else
            EXPECT_EQ(actual, expected);
    }
}

}  // namespace
