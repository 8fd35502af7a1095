// The operator's text around the steps that talk with the analyzer, on scripted replies: the
// poll count or the wait given up, the transfer notice and what was wrong with the block, the
// error-queue entries and why the drain stopped.
#include "app/shown_steps.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scripted_session.h"

namespace tolvane {
namespace {

// The notice printed before every block read; each case's expected text is what follows it.
const char* const TRANSFER_NOTICE =
    "Getting the burst data in binary format...\nPlease wait...\n\n";
const char* const DRAIN_NOTICE = "Querying instrument to see if any errors in Queue.\n";

// `count` values of 0.5 in a block whose header announces `announced` values: "#", the digit
// count, the length, the data, least significant byte first, and a line feed.
std::string blockOf(std::size_t count, std::size_t announced) {
    const std::string half("\0\0\0\0\0\0\xE0\x3F", 8);
    std::string data;
    for (std::size_t i = 0; i < count; ++i) {
        data += half;
    }
    // The header announces `announced` values rather than the ones appended, so a block can claim
    // more data than it carries; for example, 3 announced values give length "24" and the header
    // "#224".
    const std::string length = std::to_string(announced * 8);
    // The digit that follows '#' is the length's own digit count: 520 values give 4160 bytes and
    // the header "#44160".
    return "#" + std::to_string(length.size()) + length + data + "\n";
}

class ShownStepsTest : public ::testing::Test {
  protected:
    // The link served by the fixture's session, with the scripted instrument and timeout.
    InstrumentLink link() const {
        return {session.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT};
    }

    VirtualClock clock;
    scripted::ScriptedSession session{&clock};
    std::ostringstream console;
    BurstValues values;
};

TEST_F(ShownStepsTest, ThePollCountOrTheWaitGivenUp) {
    struct Case {
        std::vector<ViUInt16> statusBytes;
        ViStatus pollStatus;
        std::string shown;
    };
    // 0x10 is the IEEE 488.2 Message Available bit. In the second case 0x00, 0x40 and 0xEF lack it
    // and 0x50 has it, so the wait ends at the 4th poll. A lone 0x00 never sets it, so the wait
    // gives up at the link's timeout.
    const Case cases[] = {
        // "statuts" and "poles" as the program has always shown them.
        {{0x10}, VI_SUCCESS, "\nMessage Available statuts bit set after 1 serial poles.\n\n"},
        {{0x00, 0x40, 0xEF, 0x50},
         VI_SUCCESS,
         "\nMessage Available statuts bit set after 4 serial poles.\n\n"},
        {{0x00},
         VI_SUCCESS,
         "\nThe analyzer has no reply ready: the Message Available status bit was not set after "
         "500 serial polls in 10000 ms.\n\n"},
        // Each poll waits out the library's 2000 ms timeout before it fails.
        {{},
         VI_ERROR_TMO,
         "\nThe analyzer has no reply ready: all 5 serial polls in 10100 ms failed, the last "
         "with VI_ERROR_TMO (0xBFFF0015).\n\n"},
    };
    // Each case gets its own clock and session, so the poll counts and the elapsed times start
    // from zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        caseSession.statusBytes(c.statusBytes);
        caseSession.pollStatus(c.pollStatus);
        std::ostringstream shown;

        // No terminal and no goOn: no live line is drawn and the wait is never stopped, so only
        // the closing line is shown.
        waitForMessageAvailableShown(
            {caseSession.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT}, shown,
            caseClock);

        EXPECT_EQ(shown.str(), c.shown);
    }
}

TEST_F(ShownStepsTest, TheTransferNoticeThenWhatWasWrongWithTheBlock) {
    struct Case {
        const char* name;
        std::string reply;  // none: nothing arrives before the timeout
        bool endAfterReply;
        std::string shownAfterNotice;
    };
    // "+0,\"No error\"\n" is 14 bytes: the 2 quoted ones plus the 12 dropped. "1\n" shows its line
    // feed as an escape and leaves nothing to drop. The cut-short case is the "#224" header plus
    // 16 bytes, which is 2 whole values of the 3 announced.
    const Case cases[] = {
        {"a whole block", blockOf(3, 3), true, ""},
        {"nothing", "", true,
         "The read of the block's '#' failed: VI_ERROR_TMO (0xBFFF0015).\n"
         "No burst data block arrived: no burst values were read.\n\n"},
        {"not a block", "+0,\"No error\"\n", true,
         "The reply is not a definite-length block (it begins \"+0\"): no burst values were read; "
         "12 more bytes of it were dropped.\n\n"},
        {"not a block, a line feed quoted", "1\n", true,
         "The reply is not a definite-length block (it begins \"1\\n\"): no burst values were "
         "read; 0 more bytes of it were dropped.\n\n"},
        {"cut short", blockOf(2, 3).substr(0, 4 + 16), true,
         "The block announced 24 data bytes but only 16 arrived: 2 whole burst values were "
         "kept.\n\n"},
        {"more than the store", blockOf(520, 520), true,
         "The block held 520 values, more than the 500 that fit: the first 500 were kept and 20 "
         "were dropped.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        // An empty reply scripts nothing, so the read of the '#' times out, as the "nothing" case
        // expects.
        if (!c.reply.empty()) {
            caseSession.reply(c.reply, c.endAfterReply);
        }
        BurstValues caseValues;
        std::ostringstream shown;

        readBurstBlockShown(
            {caseSession.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT}, caseValues,
            shown, caseClock);

        EXPECT_EQ(shown.str(), TRANSFER_NOTICE + c.shownAfterNotice);
    }
}

TEST_F(ShownStepsTest, AFailedReadOfTheBlockIsNamedBeforeWhatItLeft) {
    struct Case {
        const char* name;
        std::string sentBefore;  // the bytes that arrive before the read fails with VI_ERROR_IO
        std::string shownAfterNotice;
    };
    // The block is "#224", then 24 data bytes, then a line feed. The three cases cut it after 3
    // header bytes, after 9 data bytes (one whole value) and just before the final line feed.
    const std::string block = blockOf(3, 3);
    const Case cases[] = {
        {"inside the header", block.substr(0, 3),
         "The read of the block's length digits failed: VI_ERROR_IO (0xBFFF003E).\nOnly 3 bytes "
         "of the block's header arrived: no burst values were read.\n\n"},
        {"inside the data", block.substr(0, 4 + 9),
         "The read of the block's data failed: VI_ERROR_IO (0xBFFF003E).\nThe block announced 24 "
         "data bytes but only 9 arrived: 1 whole burst values were kept.\n\n"},
        {"at the final line feed", block.substr(0, block.size() - 1),
         "The read of the line feed that ends the block failed: VI_ERROR_IO (0xBFFF003E).\nEvery "
         "value of the block arrived, but not the line feed that ends it: the values were "
         "kept.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        // These bytes arrive without the reply ending, and the read that follows them fails with
        // VI_ERROR_IO.
        caseSession.reply(c.sentBefore, false);
        caseSession.readFault(VI_ERROR_IO);
        BurstValues caseValues;
        std::ostringstream shown;

        readBurstBlockShown(
            {caseSession.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT}, caseValues,
            shown, caseClock);

        EXPECT_EQ(shown.str(), TRANSFER_NOTICE + c.shownAfterNotice);
    }
}

TEST_F(ShownStepsTest, TheDrainsNoticeEveryEntryAndWhyTheDrainStopped) {
    // The fixture's session answers the queries in turn. The +0 entry ends the drain, and only the
    // -113 entry counts as an error.
    session.reply("-113,\"Undefined header\"\n");
    session.reply("+0,\"No error\"\n");
    drainErrorQueueShown(link(), console, clock);
    EXPECT_EQ(console.str(),
              std::string(DRAIN_NOTICE) +
                  "-113,\"Undefined header\"\n\n+0,\"No error\"\n\n"
                  "The analyzer reported 1 error: it refused or changed part of what "
                  "it was asked, so the powers may not be what was asked for.\n\n");

    VirtualClock silentClock;
    scripted::ScriptedSession silent{&silentClock};
    // Only one reply is scripted, so the second query goes unanswered and the drain ends without a
    // reply, still counting the one error it read.
    silent.reply("-113,\"Undefined header\"\n");
    std::ostringstream noReply;
    drainErrorQueueShown({silent.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT},
                         noReply, silentClock);
    EXPECT_EQ(noReply.str(), std::string(DRAIN_NOTICE) +
                                 "-113,\"Undefined header\"\n\n"
                                 "No reply to SYST:ERR? before the timeout: the error queue may "
                                 "hold entries that were not shown.\n\n"
                                 "The analyzer reported 1 error: it refused or changed part of "
                                 "what it was asked, so the powers may not be what was asked "
                                 "for.\n\n");

    VirtualClock fullClock;
    scripted::ScriptedSession full{&fullClock};
    // 150 error replies are more than the drain reads: it stops at its reply limit, 100 here, and
    // counts each reply as an error.
    for (int i = 0; i < 150; ++i) {
        full.reply("-350,\"Queue overflow\"\n");
    }
    std::ostringstream limitHit;
    drainErrorQueueShown({full.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT},
                         limitHit, fullClock);
    const std::string end =
        "-350,\"Queue overflow\"\n\nThe error queue did not come to its end after 100 replies: "
        "the drain stopped there.\n\nThe analyzer reported 100 errors: it refused or changed part "
        "of what it was asked, so the powers may not be what was asked for.\n\n";
    // Only the tail is compared, since the 100 entries before it are all alike; the assertion
    // keeps substr from starting past the end of the text.
    ASSERT_GE(limitHit.str().size(), end.size());
    EXPECT_EQ(limitHit.str().substr(limitHit.str().size() - end.size()), end);
}

}  // namespace
}  // namespace tolvane
