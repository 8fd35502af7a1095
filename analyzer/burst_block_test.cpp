// The burst data block reader on scripted reply bytes.
#include "analyzer/burst_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "analyzer/reply_reader.h"
#include "clock/testing/moment_at.h"
#include "tests/support/scripted_session.h"

namespace tolvane {
namespace {

// Byte i holds bits 8i to 8i+7, the same order the reader undoes, whatever the host.
std::string littleEndianBytes(std::uint64_t bits) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) {
        bytes += static_cast<char>((bits >> (8 * i)) & 0xFFU);
    }
    return bytes;
}

// Values are compared by their bit patterns, so bytes such as the terminator lookalikes are
// checked exactly.
std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double valueOf(std::uint64_t bits) {
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string dataBytes(const std::vector<double>& values) {
    std::string data;
    for (const double value : values) {
        data += littleEndianBytes(bitsOf(value));
    }
    return data;
}

// "#", the digit count, the length and the data, as the analyzer frames a block.
std::string blockHeader(std::size_t dataLength) {
    // A data length of 24 gives "#224", and 3600 gives "#43600".
    const std::string length = std::to_string(dataLength);
    return "#" + std::to_string(length.size()) + length;
}

// The "\n" is the line feed the reader consumes after the data; with it, a whole block leaves
// nothing unread.
std::string block(const std::string& data) {
    return blockHeader(data.size()) + data + "\n";
}

std::vector<double> rampValues(int count) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        // Distinct values, so a value stored in the wrong slot or out of order fails the
        // comparison.
        values.push_back(0.05 + 0.001 * i);
    }
    return values;
}

// Values whose bytes hold line feeds and carriage returns, which a reader that stopped at a
// terminator would take for the end of the reply.
const std::vector<double> TERMINATOR_LOOKALIKES = {
    valueOf(0x3FB0'0A0D'0A0D'0A0DULL),
    valueOf(0x3F0A'0A0A'0A0A'0A0AULL),
    valueOf(0x3F0D'0D0D'0D0D'0D0DULL),
    valueOf(0x3FC0'000A'0000'000DULL),
};

class BurstBlockTest : public ::testing::Test {
  protected:
    BlockRead read() { return readBurstBlock(link, values, clock); }

    std::vector<double> storedValues() const {
        return std::vector<double>(values.values.begin(), values.values.begin() + values.count);
    }

    // The session runs its waits on this virtual clock, so tests of timeouts take no real time and
    // can check the time spent.
    VirtualClock clock;
    scripted::ScriptedSession session{&clock};
    InstrumentLink link{session.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT};
    BurstValues values;
};

TEST_F(BurstBlockTest, ReadsEveryValueWhateverTheSizeOfTheLibrarysReads) {
    const std::string reply = block(dataBytes(TERMINATOR_LOOKALIKES));
    // Every read size from one byte to the whole reply: the values' 0x0A and 0x0D bytes must never
    // be taken for the end, and each value must be reassembled wherever a read splits it.
    for (std::uint32_t piece = 1; piece <= reply.size(); ++piece) {
        VirtualClock pieceClock;
        scripted::ScriptedSession pieceSession{&pieceClock};
        pieceSession.reply(reply);
        pieceSession.limitBytesPerRead(piece);
        BurstValues pieceValues;
        const BlockRead result = readBurstBlock(
            {pieceSession.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT}, pieceValues,
            pieceClock);

        SCOPED_TRACE("bytes per read: " + std::to_string(piece));
        EXPECT_EQ(result.status, BlockStatus::Complete);
        ASSERT_EQ(pieceValues.count, 4);
        for (std::size_t i = 0; i < TERMINATOR_LOOKALIKES.size(); ++i) {
            // Compared by bits, since one of these patterns need not compare equal as a double.
            EXPECT_EQ(bitsOf(pieceValues.values[i]), bitsOf(TERMINATOR_LOOKALIKES[i]));
        }
        // Nothing is left, so the final line feed was consumed as well.
        EXPECT_EQ(pieceSession.unreadBytes(), 0U);
    }
}

TEST_F(BurstBlockTest, DecodesLeastSignificantByteFirstOnAnyHost) {
    // 0x3FF0000000000000 is 1.0 and 0xC000000000000000 is -2.0; the high byte comes last.
    const unsigned char one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    const unsigned char minusTwo[8] = {0, 0, 0, 0, 0, 0, 0x00, 0xC0};
    EXPECT_EQ(littleEndianBinary64(one), 1.0);
    EXPECT_EQ(littleEndianBinary64(minusTwo), -2.0);
}

TEST_F(BurstBlockTest, FourHundredFiftyValuesFitAndAreReadInBoundedPieces) {
    const std::vector<double> expected = rampValues(450);
    session.reply(block(dataBytes(expected)));

    const BlockRead result = read();

    EXPECT_EQ(result.status, BlockStatus::Complete);
    // 450 values of eight bytes announce 3600 bytes.
    EXPECT_EQ(result.announcedBytes, 3600U);
    EXPECT_EQ(storedValues(), expected);
    // No request may exceed READ_CHUNK_SIZE, however large the announced length.
    for (const ViUInt32 asked : session.readRequests()) {
        EXPECT_LE(asked, READ_CHUNK_SIZE);
    }
    EXPECT_EQ(session.unreadBytes(), 0U);
}

TEST_F(BurstBlockTest, LengthNotAMultipleOfEightKeepsTheWholeValuesAndReadsTheRest) {
    // Eleven announced bytes: one whole value and three bytes that are read and ignored;
    // droppedValues counts only whole values, so the status stays Complete.
    session.reply(block(dataBytes({0.25}) + "xyz"));

    const BlockRead result = read();

    EXPECT_EQ(result.status, BlockStatus::Complete);
    EXPECT_EQ(storedValues(), std::vector<double>({0.25}));
    EXPECT_EQ(session.unreadBytes(), 0U);
}

TEST_F(BurstBlockTest, AnEmptyBlockIsAResultWithNoValues) {
    // The value left over must be replaced, not kept, when the new block holds nothing.
    values.count = 7;  // left over from an earlier read
    // D is 1 and the length is "0": no data is read, and the line feed is still consumed.
    session.reply("#10\n");

    const BlockRead result = read();

    EXPECT_EQ(result.status, BlockStatus::Complete);
    EXPECT_EQ(values.count, 0);
    EXPECT_EQ(session.unreadBytes(), 0U);
}

TEST_F(BurstBlockTest, MoreValuesThanTheStoreKeepsTheFirstAndDropsTheRest) {
    // The guard, filled with -1, sits after the store in one struct; if it is still -1 afterwards,
    // nothing was written beyond the store.
    struct GuardedStore {
        BurstValues burstValues;
        std::array<double, 64> guard;
    } guarded;
    guarded.guard.fill(-1.0);
    const std::vector<double> sent = rampValues(520);
    session.reply(block(dataBytes(sent)));

    const BlockRead result = readBurstBlock(link, guarded.burstValues, clock);

    EXPECT_EQ(result.status, BlockStatus::ValuesDropped);
    EXPECT_EQ(result.droppedValues, 20U);
    ASSERT_EQ(guarded.burstValues.count, MAX_BURST_VALUES);
    // Element 499 is the last one kept; 520 sent less 20 dropped is the store's size.
    EXPECT_EQ(guarded.burstValues.values[499], sent[499]);
    for (const double untouched : guarded.guard) {
        EXPECT_EQ(untouched, -1.0);
    }
    EXPECT_EQ(session.unreadBytes(), 0U);
}

TEST_F(BurstBlockTest, FewerBytesThanAnnouncedKeepOnlyTheWholeValuesReceived) {
    struct Case {
        const char* name;
        bool endAfterData;
    };
    for (const Case& c : {Case{"cut off, then silence", false}, Case{"ended early", true}}) {
        SCOPED_TRACE(c.name);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        const std::string data = dataBytes({0.5, 0.75, 1.0});
        // 24 bytes are announced and 20 are sent: two whole values and four stray bytes. The two
        // cases differ only in whether the message ends or the reader must wait out the timeout.
        caseSession.reply(blockHeader(data.size()) + data.substr(0, 20), c.endAfterData);
        BurstValues caseValues;

        const BlockRead result =
            readBurstBlock({caseSession.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT},
                           caseValues, caseClock);

        EXPECT_EQ(result.status, BlockStatus::Short);
        EXPECT_EQ(result.receivedBytes, 20U);
        ASSERT_EQ(caseValues.count, 2);
        EXPECT_EQ(result.announcedBytes, 24U);
        EXPECT_EQ(caseValues.values[1], 0.75);
        // Bounded: at most one wait of the session's timeout.
        EXPECT_LE(caseClock.now(), momentAt(std::chrono::milliseconds(2000)));
    }
}

TEST_F(BurstBlockTest, RepliesThatAreNotDefiniteLengthBlocksAreRefusedAndDropped) {
    struct Case {
        std::string reply;
        std::string start;  // what the reader kept of its start
    };
    const Case cases[] = {
        {"+0,\"No error\"\n", "+0"}, {"#0indefinite length data\n", "#0"},
        {"#A12345678\n", "#A"},      {"#", "#"},
        {"#3 16abc\n", "#3 16"},     {"1\n", "1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        caseSession.reply(c.reply);
        BurstValues caseValues;
        caseValues.count = 3;

        const BlockRead result =
            readBurstBlock({caseSession.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT},
                           caseValues, caseClock);

        EXPECT_EQ(result.status, BlockStatus::Refused);
        EXPECT_EQ(caseValues.count, 0);
        EXPECT_EQ(caseSession.unreadBytes(), 0U);
        EXPECT_EQ(result.refusedStart, c.start);
        // What was kept and what was drained add up to the whole reply, so every byte is accounted
        // for.
        EXPECT_EQ(result.refusedStart.size() + result.refusedBytesDropped, c.reply.size());
    }
}

TEST_F(BurstBlockTest, AMessageEndingInsideTheHeaderTakesNothingFromTheNextReply) {
    const std::string nextReply = "+0,\"No error\"\n";
    struct Case {
        const char* header;
        BlockStatus status;
    };
    // "#2" ends after the lead and is refused without draining; "#216" ends after its length and
    // is Short with no data read; either way the next reply stays whole.
    for (const Case& c : {Case{"#2", BlockStatus::Refused}, Case{"#216", BlockStatus::Short}}) {
        SCOPED_TRACE(c.header);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        caseSession.reply(c.header);
        caseSession.reply(nextReply);
        BurstValues caseValues;

        const BlockRead result =
            readBurstBlock({caseSession.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT},
                           caseValues, caseClock);

        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(caseValues.count, 0);
        EXPECT_EQ(caseSession.unreadBytes(), nextReply.size());
    }
}

TEST_F(BurstBlockTest, NothingBeforeTheTimeoutIsABlockNeverReceived) {
    const BlockRead result = read();

    EXPECT_EQ(result.status, BlockStatus::NotReceived);
    EXPECT_EQ(values.count, 0);
}

TEST_F(BurstBlockTest, AFailedReadEndsTheBlock) {
    // 16 bytes are announced and 8 arrive without the message ending; the fault then ends the
    // block, and the bytes scripted after it are never taken as its data.
    session.reply(blockHeader(16) + dataBytes({0.125}), false);
    session.readFault(VI_ERROR_IO);
    session.reply(dataBytes({0.5}) + "\n");

    const BlockRead result = read();

    EXPECT_EQ(result.status, BlockStatus::Short);
    EXPECT_EQ(storedValues(), std::vector<double>({0.125}));
}

TEST_F(BurstBlockTest, AReadFailingInsideTheBlockIsNamedByItsPlaceAndStatus) {
    const std::string data = dataBytes({0.5, 0.75});
    struct Case {
        const char* name;
        std::string sentBefore;  // the bytes that arrive before the read fails
        ViStatus failure;        // how it fails; VI_ERROR_TMO: nothing more comes
        BlockStatus status;
        BlockPart failedRead;
        std::uint32_t headerBytes;
        std::int32_t valuesKept;
    };
    // headerBytes counts the header bytes that arrived: "#21" gives 3. Eleven of 16 data bytes
    // keep one value. All 16 keep both and stay Complete, even though the line feed's read failed.
    const Case cases[] = {
        {"at the mark", "", VI_ERROR_IO, BlockStatus::NotReceived, BlockPart::Mark, 0, 0},
        {"at the digit count", "#", VI_ERROR_IO, BlockStatus::NotReceived, BlockPart::DigitCount, 1,
         0},
        {"at the length digits", "#2", VI_ERROR_TMO, BlockStatus::NotReceived,
         BlockPart::LengthDigits, 2, 0},
        {"inside the length digits", "#21", VI_ERROR_IO, BlockStatus::NotReceived,
         BlockPart::LengthDigits, 3, 0},
        {"inside the data", "#216" + data.substr(0, 11), VI_ERROR_TMO, BlockStatus::Short,
         BlockPart::Data, 4, 1},
        {"at the final line feed", "#216" + data, VI_ERROR_IO, BlockStatus::Complete,
         BlockPart::FinalLineFeed, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        if (!c.sentBefore.empty()) {
            caseSession.reply(c.sentBefore, false);
        }
        // No fault is scripted for the timeout cases: they expect the session's own timeout status
        // when no more bytes come.
        if (c.failure != VI_ERROR_TMO) {
            caseSession.readFault(c.failure);
        }
        BurstValues caseValues;

        const BlockRead result =
            readBurstBlock({caseSession.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT},
                           caseValues, caseClock);

        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.failedRead, c.failedRead);
        EXPECT_EQ(result.failedReadStatus, c.failure);
        EXPECT_EQ(result.headerBytes, c.headerBytes);
        EXPECT_EQ(caseValues.count, c.valuesKept);
        // No read after the one that failed: a failed read waits out no second timeout.
        EXPECT_LE(caseClock.now(), momentAt(scripted::LINK_TIMEOUT));
    }
}

TEST_F(BurstBlockTest, WrongBytesBeforeAFailedReadAreStillNoBlock) {
    // Each start is already wrong before the fault ("x" is no digit count, "a" is no length digit,
    // "+" is no mark), so the fault does not turn the reply into a header cut short.
    for (const std::string sent : {"#x", "#2a", "+0"}) {
        SCOPED_TRACE(sent);
        VirtualClock caseClock;
        scripted::ScriptedSession caseSession{&caseClock};
        caseSession.reply(sent, false);
        caseSession.readFault(VI_ERROR_IO);
        BurstValues caseValues;

        const BlockRead result =
            readBurstBlock({caseSession.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT},
                           caseValues, caseClock);

        EXPECT_EQ(result.status, BlockStatus::Refused);
        EXPECT_EQ(result.refusedStart, sent);
    }
}

TEST_F(BurstBlockTest, AWholeBlockNamesNoFailedRead) {
    session.reply(block(dataBytes({0.5})));

    const BlockRead result = read();

    EXPECT_EQ(result.status, BlockStatus::Complete);
    EXPECT_EQ(result.failedRead, BlockPart::None);
    // "#18" is three header bytes for eight data bytes.
    EXPECT_EQ(result.headerBytes, 3U);
}

// A talker that never ends its message: every read brings a full piece and 1 ms passes.
VirtualClock* endlessClock = nullptr;
// A free function cannot capture, so it reaches the test's clock through the global above. It
// fills every request and returns VI_SUCCESS_MAX_CNT, which marks a full buffer rather than a
// message end.
ViStatus TOLVANE_VISA_API endlessRead(ViSession, ViByte* buffer, ViUInt32 count,
                                      ViUInt32* returnCount) {
    std::memset(buffer, 'x', count);
    *returnCount = count;
    endlessClock->sleepFor(std::chrono::milliseconds(1));
    return VI_SUCCESS_MAX_CNT;
}

TEST(RefusedReplyDropping, GivesUpAfterTheIoTimeoutWhenTheReplyNeverEnds) {
    VirtualClock clock;
    endlessClock = &clock;
    VisaOperations endless;
    endless.viRead = endlessRead;
    BurstValues values;

    // "xx" is not a block, so the reader refuses it and drains a reply that never ends; this must
    // stop within the link's timeout, plus the two 1 ms steps allowed here.
    const BlockRead result =
        readBurstBlock({endless, scripted::INSTRUMENT, scripted::LINK_TIMEOUT}, values, clock);

    EXPECT_EQ(result.status, BlockStatus::Refused);
    EXPECT_LE(clock.now(), momentAt(scripted::LINK_TIMEOUT + std::chrono::milliseconds(2)));
    endlessClock = nullptr;
}

// A library whose reads hand out these pieces in turn, each with its own completion code.
struct ReadPiece {
    std::string bytes;
    ViStatus status;
};
std::vector<ReadPiece> readPieces;
std::size_t nextPiece = 0;
// Once the pieces run out, every read times out with nothing. A piece is cut to the requested
// count, and its remaining bytes are not kept.
ViStatus TOLVANE_VISA_API piecewiseRead(ViSession, ViByte* buffer, ViUInt32 count,
                                        ViUInt32* returnCount) {
    if (nextPiece >= readPieces.size()) {
        *returnCount = 0;
        return VI_ERROR_TMO;
    }
    const ReadPiece& piece = readPieces[nextPiece++];
    const std::size_t length = std::min<std::size_t>(count, piece.bytes.size());
    std::memcpy(buffer, piece.bytes.data(), length);
    *returnCount = static_cast<ViUInt32>(length);
    return piece.status;
}

// The read that brings the last data bytes fails as it brings them: every value arrived, but
// the block's end was never read, as when only the final line feed's read fails.
TEST(BlockEnd, AReadThatFailsAsItBringsTheLastDataBytesLeavesTheValuesWholeAndTheEndUnread) {
    const std::string data = dataBytes({0.5, 0.75});
    struct Case {
        const char* name;
        std::vector<ReadPiece> pieces;
        BlockPart failedRead;
        bool endUnread;
    };
    // The first case fails with every data byte in, the third with only 8 of 16; only the first
    // two leave the values whole and the end unread.
    const Case cases[] = {
        {"the last data bytes with an error",
         {{"#2", VI_SUCCESS_MAX_CNT}, {"16", VI_SUCCESS_MAX_CNT}, {data, VI_ERROR_IO}},
         BlockPart::Data,
         true},
        {"the final line feed's read failing",
         {{"#2", VI_SUCCESS_MAX_CNT},
          {"16", VI_SUCCESS_MAX_CNT},
          {data, VI_SUCCESS_MAX_CNT},
          {"", VI_ERROR_IO}},
         BlockPart::FinalLineFeed,
         true},
        {"a data read failing before the last bytes",
         {{"#2", VI_SUCCESS_MAX_CNT}, {"16", VI_SUCCESS_MAX_CNT}, {data.substr(0, 8), VI_ERROR_IO}},
         BlockPart::Data,
         false},
        {"a whole block", {{"#216" + data + "\n", VI_SUCCESS}}, BlockPart::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readPieces = c.pieces;
        nextPiece = 0;
        VirtualClock clock;
        VisaOperations piecewise;
        piecewise.viRead = piecewiseRead;
        BurstValues values;

        const BlockRead result = readBurstBlock(
            {piecewise, scripted::INSTRUMENT, scripted::LINK_TIMEOUT}, values, clock);

        EXPECT_EQ(result.failedRead, c.failedRead);
        EXPECT_EQ(result.valuesWholeEndUnread(), c.endUnread);
    }
    // Cleared, so that no later test finds pieces left in this global.
    readPieces.clear();
}

}  // namespace
}  // namespace tolvane
