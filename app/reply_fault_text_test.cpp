// The sentences for replies that were not what the measurement asked for, from what the
// analyzer steps returned: counts in the singular and the plural, and polls that failed among
// those that did not.
#include "app/reply_fault_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace tolvane {
namespace {

// The cases cover plural values with plural bursts, a single value, and zero values, which take
// the plural against a single burst.
TEST(ReplyFaultText, TheValuesSentForTheBurstsAsked) {
    struct Case {
        std::uint32_t values;
        std::int32_t bursts;
        const char* shown;
    };
    const Case cases[] = {
        {4, 3, "The analyzer sent 4 values for 3 bursts.\n\n"},
        {1, 2, "The analyzer sent 1 value for 2 bursts.\n\n"},
        {0, 1, "The analyzer sent 0 values for 1 burst.\n\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueCountText(c.values, c.bursts), c.shown);
    }
}

// The singular and the plural forms end with the same explanation.
TEST(ReplyFaultText, TheAnalyzersErrorsCounted) {
    const std::string meaning =
        ": it refused or changed part of what it was asked, so the powers may not be what was "
        "asked for.\n\n";
    EXPECT_EQ(analyzerErrorsText(1), "The analyzer reported 1 error" + meaning);
    EXPECT_EQ(analyzerErrorsText(3), "The analyzer reported 3 errors" + meaning);
}

TEST(ReplyFaultText, PollsThatFailedAmongThoseThatDidNotFindTheBit) {
    struct Case {
        std::int32_t polls;
        std::int32_t failedPolls;
        const char* shown;
    };
    // Each case reaches a different branch of noReplyReadyText: no failures, some failures, all
    // failed, and a single failed poll.
    const Case cases[] = {
        {500, 0,
         "\nThe analyzer has no reply ready: the Message Available status bit was not set after "
         "500 serial polls in 10000 ms.\n\n"},
        {500, 3,
         "\nThe analyzer has no reply ready: the Message Available status bit was not set after "
         "500 serial polls in 10000 ms; 3 of them failed, the last with VI_ERROR_IO "
         "(0xBFFF003E).\n\n"},
        {500, 500,
         "\nThe analyzer has no reply ready: all 500 serial polls in 10000 ms failed, the last "
         "with VI_ERROR_IO (0xBFFF003E).\n\n"},
        {1, 1,
         "\nThe analyzer has no reply ready: the one serial poll, in 10000 ms, failed with "
         "VI_ERROR_IO (0xBFFF003E).\n\n"},
    };
    for (const Case& c : cases) {
        MessageWait wait;
        wait.polls = c.polls;
        wait.failedPolls = c.failedPolls;
        // The last failure is set only when some poll failed; with none failed, the text never
        // quotes it.
        wait.lastPollFailure = c.failedPolls > 0 ? VI_ERROR_IO : VI_SUCCESS;
        // Every case uses the same 10000 ms wait, so only the poll counts change the wording.
        wait.waited = std::chrono::milliseconds(10000);
        EXPECT_EQ(noReplyReadyText(wait), c.shown);
    }
}

}  // namespace
}  // namespace tolvane
