// The live line of a wait: drawn in place on a terminal and blanked before the next line,
// nothing at all on a file or a pipe.
#include "app/live_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using tolvane::LiveLine;
using tolvane::waitingText;

TEST(LiveLineTest, ATerminalGetsTheLineRedrawnInPlaceAndBlankedAtTheEnd) {
    std::ostringstream console;
    {
        LiveLine line(console, true);
        line.show("Waiting: 10.0 s");
        line.show("Waiting: 9 s");  // shorter: the rest of the longer one is blanked
        line.clear();
        console << "next\n";
    }
    EXPECT_EQ(console.str(),
              "\rWaiting: 10.0 s"
              "\rWaiting: 9 s   \rWaiting: 9 s"
              "\r            \r"
              "next\n");
}

TEST(LiveLineTest, ALineLeftShownIsBlankedWhenTheWaitEnds) {
    std::ostringstream console;
    {
        LiveLine line(console, true);
        line.show("abc");
    }
    EXPECT_EQ(console.str(), "\rabc\r   \r");
}

TEST(LiveLineTest, AFileOrAPipeGetsNothing) {
    std::ostringstream console;
    {
        LiveLine line(console, false);
        line.show("Waiting for the reply");
        line.clear();
    }
    EXPECT_EQ(console.str(), "");
}

TEST(LiveLineTest, TheWaitsAsTheyAreWorded) {
    EXPECT_EQ(waitingText("reply", std::chrono::milliseconds(1250), std::chrono::seconds(10)),
              "Waiting for the reply: 1.2 s of at most 10.0 s");
    EXPECT_EQ(waitingText("capture", std::chrono::milliseconds(600000)),
              "Waiting for the capture: at most 600.0 s");
}

}  // namespace
