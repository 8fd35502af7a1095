// The IEEE 488.2 status structure as a controller sees it through serial polls and common
// queries, the query-interrupted and unterminated rules, the bounded error queue, and the
// capture that *OPC? waits for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulated_analyzer/command_execution.h"
#include "simulated_analyzer/error_queue.h"
#include "simulated_analyzer/testing/analyzer_fixture.h"

namespace sim::fixtures {
namespace {

using namespace std::chrono_literals;

// The status byte's bit values as a serial poll or *STB? shows them, the same values as the STB_
// constants of status_registers.h.
constexpr std::uint8_t ERROR_QUEUE_BIT = 0x04;
constexpr std::uint8_t MAV = 0x10;
constexpr std::uint8_t ESB = 0x20;
constexpr std::uint8_t RQS = 0x40;

TEST(StatusByte, MessageAvailableWhileAReplyIsReadyAndNotWhollyRead) {
    AnalyzerFixture analyzer;
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now), 0);
    analyzer.send("*IDN?\n");
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now), MAV);
    unsigned char first[4];
    bool end = true;
    // Taking only 4 bytes of the identity leaves END unset, so part of the reply is still queued
    // and MAV stays set until readNow empties it.
    EXPECT_EQ(analyzer.device.takeReply(first, sizeof first, end, analyzer.now), 4U);
    EXPECT_FALSE(end);
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now), MAV);
    analyzer.readNow();
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now), 0);
    EXPECT_FALSE(analyzer.device.replyPending(analyzer.now));
    // A reply earlier in the same message is already waiting when *STB? runs.
    EXPECT_EQ(analyzer.query("*CLS;*IDN?;*STB?\n"), std::string(IDENTITY) + ";16\n");
}

TEST(StatusByte, ErrorQueueBitFollowsTheQueue) {
    AnalyzerFixture analyzer;
    analyzer.send(":NOPE\n");
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now), ERROR_QUEUE_BIT);
    // The reply reads 4, not 20: MAV is clear while *STB? runs, because its own reply does not
    // exist yet.
    EXPECT_EQ(analyzer.query("*STB?\n"), "4\n");
    analyzer.drainErrors();
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now), 0);
}

TEST(StatusByte, ServiceRequestIsReportedOnceByAPollAndAsSummaryByStb) {
    AnalyzerFixture analyzer;
    analyzer.send("*CLS;*ESE 32;*SRE 32\n");
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now), 0);
    analyzer.send(":NOPE\n");  // command error: ESR 0x20 -> ESB -> service request
    // The first poll reads 4 | 32 | 64 = 100; the poll clears RQS, so the second reads 36.
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now), ERROR_QUEUE_BIT | ESB | RQS);
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now), ERROR_QUEUE_BIT | ESB);
    // *STB? shows the master summary in bit 6 instead of RQS, so it reads 100 each time; *ESR?
    // reading 32 clears the register and with it ESB.
    EXPECT_EQ(analyzer.query("*STB?\n"), std::to_string(ERROR_QUEUE_BIT | ESB | RQS) + "\n");
    EXPECT_EQ(analyzer.query("*STB?\n"), std::to_string(ERROR_QUEUE_BIT | ESB | RQS) + "\n");
    EXPECT_EQ(analyzer.query("*ESR?\n"), "32\n");
    EXPECT_EQ(analyzer.device.serialPoll(analyzer.now), ERROR_QUEUE_BIT);
}

TEST(StatusByte, RejectedUnitsSetTheirEventStatusBit) {
    struct Case {
        std::string_view message;
        int errorNumber;
        std::string_view eventStatus;
    };
    // Each case gets a fresh analyzer and a *CLS, so *ESR? holds only the rejected unit's bit: 32
    // for a command error, 16 for an execution error such as the second INIT:IMM of one message.
    const Case cases[] = {
        {":NOPE", -113, "32"},             // command error
        {":WAV:SWE:TIME 99", -222, "16"},  // execution error
        {":INIT:IMM;:INIT:IMM", -213, "16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        AnalyzerFixture analyzer;
        analyzer.send("*CLS\n");
        analyzer.send(std::string(c.message) + "\n");
        EXPECT_EQ(analyzer.query("*ESR?\n"), std::string(c.eventStatus) + "\n");
        // std::stoi keeps only the leading error number of the reply.
        EXPECT_EQ(std::stoi(analyzer.query("SYST:ERR?\n")), c.errorNumber);
    }
}

TEST(StatusByte, ANewMessageDiscardsAnUnreadReply) {
    AnalyzerFixture analyzer;
    analyzer.send("*CLS\n");
    analyzer.send("*IDN?\n");
    // Sending *OPC? while the *IDN? reply is unread discards that reply and queues -410; ESR then
    // reads 4, the query error bit.
    EXPECT_EQ(analyzer.query("*OPC?\n"), "1\n");
    EXPECT_EQ(analyzer.query("SYST:ERR?\n"), "-410,\"Query INTERRUPTED\"\n");
    EXPECT_EQ(analyzer.query("*ESR?\n"), "4\n");

    // A reply not ready yet is discarded too: *OPC? during a capture.
    analyzer.send(":WAV:SWE:TIME 1\n");
    analyzer.send("INIT:IMM\n");
    analyzer.send("*OPC?\n");
    // The *OPC? reply is pending but not ready while the capture runs; *CLS, being a new message,
    // discards it.
    EXPECT_TRUE(analyzer.device.replyPending(analyzer.now));
    analyzer.send("*CLS\n");
    EXPECT_FALSE(analyzer.device.replyPending(analyzer.now));
    EXPECT_EQ(analyzer.query("SYST:ERR?\n"), "+0,\"No error\"\n");  // *CLS came after the -410
}

TEST(StatusByte, AReadWithNothingPendingQueuesQueryUnterminated) {
    AnalyzerFixture analyzer;
    analyzer.send("*CLS\n");
    // A read with no reply pending queues -420, which also sets query error bit 4.
    analyzer.device.readWithNothingPending(analyzer.now);
    EXPECT_EQ(analyzer.query("*ESR?\n"), "4\n");
    EXPECT_EQ(analyzer.query("SYST:ERR?\n"), "-420,\"Query UNTERMINATED\"\n");
}

TEST(StatusByte, AFullQueueKeepsItsOldestAndEndsWithQueueOverflow) {
    AnalyzerFixture analyzer;
    // The first message is an out-of-range sweep time (-222) and the other 39 are undefined
    // headers; the overflow entry shows they exceed the queue, which keeps the oldest entries and
    // puts -350 in its last slot.
    for (int i = 0; i < 40; ++i) {
        analyzer.send(i == 0 ? ":WAV:SWE:TIME 99\n" : ":NOPE\n");
    }
    const std::vector<std::string> entries = analyzer.drainErrors();
    ASSERT_EQ(entries.size(), ERROR_QUEUE_CAPACITY);
    EXPECT_EQ(entries.front(), "-222,\"Data out of range\"\n");
    EXPECT_EQ(entries[ERROR_QUEUE_CAPACITY - 2], "-113,\"Undefined header\"\n");
    EXPECT_EQ(entries.back(), "-350,\"Queue overflow\"\n");
}

TEST(StatusByte, ClearStatusEmptiesTheQueueAndTheEventRegisters) {
    AnalyzerFixture analyzer;
    analyzer.send(":CONF:WAV;:WAV:SWE:TIME 1ms;:INIT:IMM;:NOPE\n");
    // Moving 1000 us lets the 1 ms capture end and set its operation event, so *CLS has an ESR, an
    // operation event and a queued -113 to clear.
    analyzer.now += 1000us;
    analyzer.send("*CLS\n");
    EXPECT_EQ(analyzer.query("*ESR?;:STAT:OPER:EVEN?;:SYST:ERR?\n"), "0;0;+0,\"No error\"\n");
}

TEST(Capture, OpcQueryAnswersWhenTheCaptureEndsAndTheEndIsAnOperationEvent) {
    AnalyzerFixture analyzer;
    analyzer.send(SETUP_MESSAGE);
    // 5 bursts of 4.6153846 ms make a 23076.923 us sweep; started at 500 us, its reply byte is
    // ready 23077 us later and not a microsecond sooner.
    analyzer.send(sweepMessage(5));  // 23.076920 ms
    analyzer.now = momentAt(500us);
    analyzer.send("INIT:IMM\n");
    EXPECT_EQ(analyzer.query("STAT:OPER:EVENT?\n"), "0\n");
    analyzer.send("*OPC?\n");
    EXPECT_EQ(analyzer.device.nextReplyByteAt(analyzer.now), momentAt(500us + 23077us));
    EXPECT_EQ(analyzer.device.serialPoll(momentAt(500us + 23076us)) & MAV, 0);
    EXPECT_EQ(analyzer.awaitReply(), "1\n");
    EXPECT_EQ(analyzer.now, momentAt(500us + 23077us));
    // 16 is the measurement-done bit; reading the event register clears it, so the second read is
    // 0.
    EXPECT_EQ(analyzer.query("STAT:OPER:EVENT?\n"), "16\n");
    EXPECT_EQ(analyzer.query("STAT:OPER:EVENT?\n"), "0\n");
}

TEST(Capture, OpcCommandAndWaitFollowTheCapture) {
    AnalyzerFixture analyzer;
    analyzer.send("*CLS;:WAV:SWE:TIME 2ms;:INIT:IMM;*OPC\n");
    // *OPC sets ESR bit 0 only when the 2 ms capture ends, so it reads 0 here; *WAI holds the
    // *IDN? reply until 2000 us.
    EXPECT_EQ(analyzer.query("*ESR?\n"), "0\n");
    analyzer.send("*WAI;*IDN?\n");
    EXPECT_EQ(analyzer.device.nextReplyByteAt(analyzer.now), momentAt(2000us));
    analyzer.awaitReply();
    EXPECT_EQ(analyzer.query("*ESR?\n"), "1\n");
}

TEST(DeviceClear, EmptiesInputAndOutputAndKeepsSettingsAndQueue) {
    AnalyzerFixture analyzer;
    analyzer.send(":DISP:ENAB 0;:NOPE\n");
    // Without END this partial message is never executed; the clear discards it, so DISP:ENAB
    // stays 0.
    analyzer.device.receive(":DISP:ENAB 1;", false, analyzer.now);
    analyzer.device.deviceClear(analyzer.now);
    analyzer.send("*IDN?\n");
    // A second clear drops the ready *IDN? reply but leaves the earlier -113 in the queue.
    analyzer.device.deviceClear(analyzer.now);
    EXPECT_FALSE(analyzer.device.replyPending(analyzer.now));
    EXPECT_EQ(analyzer.device.nextReplyByteAt(analyzer.now), std::nullopt);
    EXPECT_EQ(analyzer.query("DISP:ENAB?\n"), "0\n");
    EXPECT_EQ(analyzer.drainErrors(), std::vector<std::string>{"-113,\"Undefined header\"\n"});
}

}  // namespace
}  // namespace sim::fixtures
