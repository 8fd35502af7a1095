// The IEEE 488.2 status structure as a controller sees it through serial polls and common
// queries, the query-interrupted and unterminated rules, the bounded error queue, and the
// capture that *OPC? waits for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulated_analyzer/analyzer_test_bench.h"
#include "simulated_analyzer/command_execution.h"
#include "simulated_analyzer/error_queue.h"

namespace sim::testing {
namespace {

constexpr std::uint8_t ERROR_QUEUE_BIT = 0x04;
constexpr std::uint8_t MAV = 0x10;
constexpr std::uint8_t ESB = 0x20;
constexpr std::uint8_t RQS = 0x40;

TEST(StatusByte, MessageAvailableWhileAReplyIsReadyAndNotWhollyRead) {
    AnalyzerBench bench;
    EXPECT_EQ(bench.device.serialPoll(bench.now), 0);
    bench.send("*IDN?\n");
    EXPECT_EQ(bench.device.serialPoll(bench.now), MAV);
    unsigned char first[4];
    bool end = true;
    EXPECT_EQ(bench.device.takeReply(first, sizeof first, end, bench.now), 4U);
    EXPECT_FALSE(end);
    EXPECT_EQ(bench.device.serialPoll(bench.now), MAV);
    bench.readNow();
    EXPECT_EQ(bench.device.serialPoll(bench.now), 0);
    EXPECT_FALSE(bench.device.replyPending(bench.now));
    // A reply earlier in the same message is already waiting when *STB? runs.
    EXPECT_EQ(bench.query("*CLS;*IDN?;*STB?\n"), std::string(IDENTITY) + ";16\n");
}

TEST(StatusByte, ErrorQueueBitFollowsTheQueue) {
    AnalyzerBench bench;
    bench.send(":NOPE\n");
    EXPECT_EQ(bench.device.serialPoll(bench.now), ERROR_QUEUE_BIT);
    EXPECT_EQ(bench.query("*STB?\n"), "4\n");
    bench.drainErrors();
    EXPECT_EQ(bench.device.serialPoll(bench.now), 0);
}

TEST(StatusByte, ServiceRequestIsReportedOnceByAPollAndAsSummaryByStb) {
    AnalyzerBench bench;
    bench.send("*CLS;*ESE 32;*SRE 32\n");
    EXPECT_EQ(bench.device.serialPoll(bench.now), 0);
    bench.send(":NOPE\n");  // command error: ESR 0x20 -> ESB -> service request
    EXPECT_EQ(bench.device.serialPoll(bench.now), ERROR_QUEUE_BIT | ESB | RQS);
    EXPECT_EQ(bench.device.serialPoll(bench.now), ERROR_QUEUE_BIT | ESB);
    EXPECT_EQ(bench.query("*STB?\n"), std::to_string(ERROR_QUEUE_BIT | ESB | RQS) + "\n");
    EXPECT_EQ(bench.query("*STB?\n"), std::to_string(ERROR_QUEUE_BIT | ESB | RQS) + "\n");
    EXPECT_EQ(bench.query("*ESR?\n"), "32\n");
    EXPECT_EQ(bench.device.serialPoll(bench.now), ERROR_QUEUE_BIT);
}

TEST(StatusByte, RejectedUnitsSetTheirEventStatusBit) {
    struct Case {
        std::string_view message;
        int errorNumber;
        std::string_view eventStatus;
    };
    const Case cases[] = {
        {":NOPE", -113, "32"},             // command error
        {":WAV:SWE:TIME 99", -222, "16"},  // execution error
        {":INIT:IMM;:INIT:IMM", -213, "16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        AnalyzerBench bench;
        bench.send("*CLS\n");
        bench.send(std::string(c.message) + "\n");
        EXPECT_EQ(bench.query("*ESR?\n"), std::string(c.eventStatus) + "\n");
        EXPECT_EQ(std::stoi(bench.query("SYST:ERR?\n")), c.errorNumber);
    }
}

TEST(StatusByte, ANewMessageDiscardsAnUnreadReply) {
    AnalyzerBench bench;
    bench.send("*CLS\n");
    bench.send("*IDN?\n");
    EXPECT_EQ(bench.query("*OPC?\n"), "1\n");
    EXPECT_EQ(bench.query("SYST:ERR?\n"), "-410,\"Query INTERRUPTED\"\n");
    EXPECT_EQ(bench.query("*ESR?\n"), "4\n");

    // A reply not ready yet is discarded too: *OPC? during a capture.
    bench.send(":WAV:SWE:TIME 1\n");
    bench.send("INIT:IMM\n");
    bench.send("*OPC?\n");
    EXPECT_TRUE(bench.device.replyPending(bench.now));
    bench.send("*CLS\n");
    EXPECT_FALSE(bench.device.replyPending(bench.now));
    EXPECT_EQ(bench.query("SYST:ERR?\n"), "+0,\"No error\"\n");  // *CLS came after the -410
}

TEST(StatusByte, AReadWithNothingPendingQueuesQueryUnterminated) {
    AnalyzerBench bench;
    bench.send("*CLS\n");
    bench.device.readWithNothingPending(bench.now);
    EXPECT_EQ(bench.query("*ESR?\n"), "4\n");
    EXPECT_EQ(bench.query("SYST:ERR?\n"), "-420,\"Query UNTERMINATED\"\n");
}

TEST(StatusByte, AFullQueueKeepsItsOldestAndEndsWithQueueOverflow) {
    AnalyzerBench bench;
    for (int i = 0; i < 40; ++i) {
        bench.send(i == 0 ? ":WAV:SWE:TIME 99\n" : ":NOPE\n");
    }
    const std::vector<std::string> entries = bench.drainErrors();
    ASSERT_EQ(entries.size(), ERROR_QUEUE_CAPACITY);
    EXPECT_EQ(entries.front(), "-222,\"Data out of range\"\n");
    EXPECT_EQ(entries[ERROR_QUEUE_CAPACITY - 2], "-113,\"Undefined header\"\n");
    EXPECT_EQ(entries.back(), "-350,\"Queue overflow\"\n");
}

TEST(StatusByte, ClearStatusEmptiesTheQueueAndTheEventRegisters) {
    AnalyzerBench bench;
    bench.send(":CONF:WAV;:WAV:SWE:TIME 1ms;:INIT:IMM;:NOPE\n");
    bench.now += 1000;
    bench.send("*CLS\n");
    EXPECT_EQ(bench.query("*ESR?;:STAT:OPER:EVEN?;:SYST:ERR?\n"), "0;0;+0,\"No error\"\n");
}

TEST(Capture, OpcQueryAnswersWhenTheCaptureEndsAndTheEndIsAnOperationEvent) {
    AnalyzerBench bench;
    bench.send(SETUP_MESSAGE);
    bench.send(sweepMessage(5));  // 23.076920 ms
    bench.now = 500;
    bench.send("INIT:IMM\n");
    EXPECT_EQ(bench.query("STAT:OPER:EVENT?\n"), "0\n");
    bench.send("*OPC?\n");
    EXPECT_EQ(bench.device.nextReplyByteAt(bench.now), 500 + 23077);
    EXPECT_EQ(bench.device.serialPoll(500 + 23076) & MAV, 0);
    EXPECT_EQ(bench.readReply(), "1\n");
    EXPECT_EQ(bench.now, 500 + 23077);
    EXPECT_EQ(bench.query("STAT:OPER:EVENT?\n"), "16\n");
    EXPECT_EQ(bench.query("STAT:OPER:EVENT?\n"), "0\n");
}

TEST(Capture, OpcCommandAndWaitFollowTheCapture) {
    AnalyzerBench bench;
    bench.send("*CLS;:WAV:SWE:TIME 2ms;:INIT:IMM;*OPC\n");
    EXPECT_EQ(bench.query("*ESR?\n"), "0\n");
    bench.send("*WAI;*IDN?\n");
    EXPECT_EQ(bench.device.nextReplyByteAt(bench.now), 2000);
    bench.readReply();
    EXPECT_EQ(bench.query("*ESR?\n"), "1\n");
}

TEST(DeviceClear, EmptiesInputAndOutputAndKeepsSettingsAndQueue) {
    AnalyzerBench bench;
    bench.send(":DISP:ENAB 0;:NOPE\n");
    bench.device.receive(":DISP:ENAB 1;", false, bench.now);
    bench.device.deviceClear(bench.now);
    bench.send("*IDN?\n");
    bench.device.deviceClear(bench.now);
    EXPECT_FALSE(bench.device.replyPending(bench.now));
    EXPECT_EQ(bench.device.nextReplyByteAt(bench.now), std::nullopt);
    EXPECT_EQ(bench.query("DISP:ENAB?\n"), "0\n");
    EXPECT_EQ(bench.drainErrors(), std::vector<std::string>{"-113,\"Undefined header\"\n"});
}

}  // namespace
}  // namespace sim::testing
