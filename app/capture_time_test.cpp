// The warning of a capture that cannot fit in the I/O timeout: given with its numbers when the
// sweep and the processing allowance pass the timeout, and nothing otherwise.
#include "app/capture_time.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;
using tolvane::captureTimeWarning;

TEST(CaptureTimeTest, AWarningOnlyWhenTheCaptureCannotFit) {
    struct Case {
        int bursts;
        long timeoutMs;
        bool warned;
    };
    const Case cases[] = {
        {450, 10000, false},                   // the built-in run at its most: 2177 ms
        {450, 2177, false},                    // 2076.92 + 100 fits in 2177
        {450, 2176, true},   {3, 114, false},  // 13.85 + 100
        {3, 100, true},      {0, 100, false},
        {-2, 100, false},  // a negative count, as typed, has no sweep to wait for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bursts);
        SCOPED_TRACE(c.timeoutMs);
        EXPECT_EQ(!captureTimeWarning(c.bursts, milliseconds(c.timeoutMs)).empty(), c.warned);
    }
}

TEST(CaptureTimeTest, TheWarningGivesTheNumbers) {
    EXPECT_EQ(captureTimeWarning(450, milliseconds(1000)),
              "Warning: a capture of 450 bursts takes about 2177 ms (450 x 4.6153846 ms and 100 "
              "ms for the analyzer to process it), more than the I/O timeout of 1000 ms: the "
              "wait for it will likely time out. A --timeout of 2177 or more leaves it room.\n\n");
}

}  // namespace
