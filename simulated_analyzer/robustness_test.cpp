// Any bytes at all reach the analyzer without crashing it, hanging it or growing it without
// bound, and a SYST:ERR? afterwards still answers.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "simulated_analyzer/testing/analyzer_fixture.h"

namespace sim::fixtures {
namespace {

// Checks only the shape of the reply: a sign first, ',"' somewhere, and '"' plus line feed at the
// end. The number and text are not checked, so "+0,\"No error\"\n" passes.
bool isErrorEntry(const std::string& reply) {
    return reply.size() > 4 && (reply[0] == '+' || reply[0] == '-') &&
           reply.find(",\"") != std::string::npos && reply.substr(reply.size() - 2) == "\"\n";
}

TEST(Robustness, ArbitraryBytesLeaveTheErrorQueueAnswering) {
    // The seed is fixed, so a failing round repeats with the same bytes on every run.
    std::mt19937 random(2024);
    const std::string alphabet = ":;*?,#\"' \t\r\n0123456789.+-EeWAVSWETIMCALDTpqrs";
    for (int round = 0; round < 300; ++round) {
        AnalyzerFixture analyzer;
        std::uniform_int_distribution<int> lengths(0, 200);
        std::string message;
        const int length = lengths(random);
        for (int i = 0; i < length; ++i) {
            // Even rounds send raw bytes of any value. Odd rounds draw only from the alphabet of
            // header, number, quote and separator characters.
            message += round % 2 == 0 ? static_cast<char>(random() & 0xFF)
                                      : alphabet[random() % alphabet.size()];
        }
        // The end flag is false on rounds 0, 3, 6 and so on, which leaves those messages
        // unterminated.
        analyzer.device.receive(message, round % 3 != 0, analyzer.now);
        analyzer.awaitReply();
        // The device clear comes before SYST:ERR?, so the check covers the queue answering after a
        // clear that follows the random bytes.
        analyzer.device.deviceClear(analyzer.now);
        const std::string entry = analyzer.query("SYST:ERR?\n");
        EXPECT_TRUE(isErrorEntry(entry)) << "after message of round " << round << ": " << entry;
    }
}

TEST(Robustness, AMessageBeyondTheInputBufferIsDroppedWhole) {
    AnalyzerFixture analyzer;
    std::string huge;
    // Each unit is 13 characters. The string grows to at least 71680 bytes and is sent in
    // 1000-byte pieces without the end flag; the lone line feed then ends it.
    while (huge.size() < 70 * 1024) {
        huge += ":DISP:ENAB 0;";
    }
    for (std::size_t at = 0; at < huge.size(); at += 1000) {
        analyzer.device.receive(std::string_view(huge).substr(at, 1000), false, analyzer.now);
    }
    analyzer.device.receive("\n", true, analyzer.now);
    // DISP:ENAB still reads 1, so none of the units in the overrun message ran, not even those
    // before the overflow point.
    EXPECT_EQ(analyzer.query("DISP:ENAB?\n"), "1\n");
    EXPECT_EQ(analyzer.query("*ESR?\n"), "136\n");  // power on and device-dependent error
    EXPECT_EQ(analyzer.drainErrors(), std::vector<std::string>{"-363,\"Input buffer overrun\"\n"});
}

TEST(Robustness, ALineFeedInsideTheBytesEndsAProgramMessage) {
    AnalyzerFixture analyzer;
    analyzer.send("*IDN?\n:DISP:ENAB 0\n");
    EXPECT_EQ(analyzer.query("DISP:ENAB?\n"), "0\n");
    // The line feed ends the *IDN? message, so its reply is still unread when :DISP:ENAB 0
    // arrives. That gives -410, yet the second message still runs.
    EXPECT_EQ(analyzer.drainErrors(), std::vector<std::string>{"-410,\"Query INTERRUPTED\"\n"});
}

TEST(Robustness, ComputeBoundsRefuseQueriesThatWouldNotEnd) {
    struct Case {
        std::string_view query;
        std::string_view error;
    };
    const Case cases[] = {
        {":CALC:DATA0:COMP? RMS,0,1us,1ns", "-223,\"Too much data\""},
        {":CALC:DATA0:COMP? RMS,0,5,1", "-223,\"Too much data\""},
        {":CALC:DATA0:COMP? RMS,0,0,1ms", "-222,\"Data out of range\""},
        {":CALC:DATA0:COMP? RMS,-1,1ms,1ms", "-222,\"Data out of range\""},
        {":CALC:DATA0:COMP? RMS,0,1ms,0", "-222,\"Data out of range\""},
        {":CALC:DATA0:COMP? PEAK,0,1ms,1ms", "-141,\"Invalid character data\""},
        {":CALC:DATA0:COMP? RMS,0,1ms", "-109,\"Missing parameter\""},
        {":CALC:DATA1:COMP? RMS,0,1ms,1ms", "-114,\"Header suffix out of range\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        AnalyzerFixture analyzer;
        // A 10 s capture is started and *OPC? waited on, so the compute queries have data to
        // refuse. Each case then expects no reply and exactly one error.
        analyzer.send(":CONF:WAV;:WAV:SWE:TIME 10;:INIT:IMM\n");
        analyzer.query("*OPC?\n");
        analyzer.send(std::string(c.query) + "\n");
        EXPECT_FALSE(analyzer.device.replyPending(analyzer.now));
        EXPECT_EQ(analyzer.drainErrors(), std::vector<std::string>{std::string(c.error) + "\n"});
    }
}

TEST(Robustness, ComputeBoundsHoldForAllTheQueriesOfOneTransfer) {
    AnalyzerFixture analyzer;
    analyzer.send(":CONF:WAV;:WAV:SWE:TIME 10;:INIT:IMM\n");
    analyzer.query("*OPC?\n");
    // Each query sums 2166 windows of 500 samples: the tenth would pass the budget.
    std::string queries;
    for (int i = 0; i < 5; ++i) {
        queries += ":CALC:DATA0:COMP? RMS,25E-6,500E-6,4.61538461538E-3;";
    }
    // Ten queries arrive in two messages. The first message's reply is still unread when the
    // second arrives, hence -410; the budget spans both messages, so the last query gets -223.
    analyzer.send(queries + "\n" + queries + "\n");
    EXPECT_FALSE(analyzer.awaitReply().empty());
    EXPECT_EQ(analyzer.drainErrors(), (std::vector<std::string>{"-410,\"Query INTERRUPTED\"\n",
                                                                "-223,\"Too much data\"\n"}));
}

}  // namespace
}  // namespace sim::fixtures
