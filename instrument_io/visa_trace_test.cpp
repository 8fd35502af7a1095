// The I/O trace against the simulated analyzer: one line per call with its arguments, what
// came back and the status, and not one byte sent or read that differs from the same calls
// made without it.
#include "instrument_io/visa_trace.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "simulated_analyzer/simulated_bus.h"
#include "simulated_analyzer/simulated_setup.h"
#include "simulated_analyzer/testing/analyzer_fixture.h"

namespace tolvane {
namespace {

// The pause before each serial poll, in the microseconds the virtual clock takes; the sleep
// advances that clock and never waits in real time.
constexpr Microseconds POLL_INTERVAL{20000};
// The program's set-up commands, sent as it sends them: with "%s\n".
const std::string SETUP(sim::fixtures::SETUP_MESSAGE.substr(0, sim::fixtures::SETUP_MESSAGE.size() -
                                                                   1));

// What the caller of the operations saw: each status and each value or byte handed back.
using Observations = std::vector<std::string>;

// Every line of the trace with its time column masked.
std::vector<std::string> maskedLines(const std::string& trace) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    // Matches only a leading time column: optional spaces, digits, a dot, exactly three decimals
    // and one space. For example, "    12.345 viClose(session 3)..." becomes "T viClose(session
    // 3)...". A line without that prefix is kept as it is, and an empty trace gives no lines.
    const std::regex time("^ *[0-9]+\\.[0-9]{3} ");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(std::regex_replace(line, time, "T "));
    }
    return lines;
}

// Expected lines naming the sessions "session RM" and "session INST", with their numbers.
std::vector<std::string> withSessions(std::vector<std::string> lines, ViSession rm,
                                      ViSession instrument) {
    for (std::string& line : lines) {
        // Session numbers are whatever the simulated bus handed out, so expected lines use
        // placeholders and take the numbers stored in the fixture's rm and instrument after the
        // calls ran.
        line = std::regex_replace(line, std::regex("session RM"), "session " + std::to_string(rm));
        line = std::regex_replace(line, std::regex("session INST"),
                                  "session " + std::to_string(instrument));
    }
    return lines;
}

class VisaTraceTest : public ::testing::Test {
  protected:
    void SetUp() override { resetSimulation(); }

    // Called from SetUp and again between runs within a test, so that each run starts from the
    // same bus state and the same received messages.
    void resetSimulation() {
        sim::SimulatedSetup setup;
        setup.clock = clock;
        // With no spread and a nominal -10 dBm, every value the analyzer sends is the same, which
        // lets a test compare the block it reads byte for byte.
        setup.signal.powerSpreadDb = 0;
        setup.signal.nominalPowerDbm = -10;
        sim::resetSimulatedBus(setup);
    }

    // A short measurement: open, set the timeout, the set-up and sweep time, a capture and
    // its completion, the compress query, serial polls until the reply is ready, the block
    // read in two pieces (the first ends at its count), a write of several arguments, close.
    Observations measure(const VisaOperations& visa) {
        Observations seen;
        // Each observation is a label and the returned status, so two runs compare equal only if
        // every call gave the same status in the same order.
        auto note = [&seen](const std::string& what, ViStatus status) {
            seen.push_back(what + " " + std::to_string(status));
        };
        note("rm", visa.viOpenDefaultRM(&rm));
        note("open", visa.viOpen(rm, "GPIB0::18", VI_NULL, 0, &instrument));
        note("timeout", visa.viSetAttribute(instrument, VI_ATTR_TMO_VALUE, 10000));
        note("clear", visa.viClear(instrument));
        note("setup", visa.viPrintf(instrument, "%s\n", SETUP.c_str()));
        // 2 * 4.6153846 is 9.2307692, which "%f" prints with six decimals as 9.230769.
        note("sweep", visa.viPrintf(instrument, ":WAV:SWE:TIME %fms\n", 2 * 4.6153846));
        note("init", visa.viPrintf(instrument, "INIT:IMM\n"));
        int done = 0;
        note("opc " + std::to_string(done), visa.viQueryf(instrument, "*OPC?\n", "%d", &done));
        long events = -1;
        note("events " + std::to_string(events),
             visa.viQueryf(instrument, "STAT:OPER:EVENT?\n", "%ld", &events));
        note("compress",
             visa.viPrintf(instrument, ":CALC:DATA0:COMP? rms,25E-6,500E-6,4.61538461538E-3\n"));
        ViUInt16 statusByte = 0;
        // Stops at the first status byte with bit 0x10 set, after at most ten polls. Against this
        // simulation the third poll is the first to show it.
        for (int poll = 0; poll < 10 && (statusByte & 0x10) == 0; ++poll) {
            clock->sleepFor(POLL_INTERVAL);
            note("stb " + std::to_string(statusByte), visa.viReadSTB(instrument, &statusByte));
        }
        // The first read asks for 2 bytes and stops at that count with VI_SUCCESS_MAX_CNT. The
        // second, with room for 100, takes the remaining 19 bytes and a plain VI_SUCCESS.
        for (const ViUInt32 count : {2U, 100U}) {
            ViByte buffer[100] = {};
            ViUInt32 stored = 0;
            const ViStatus status = visa.viRead(instrument, buffer, count, &stored);
            // Only the `stored` bytes are kept, so a read that returns nothing is noted as "read "
            // followed by its status.
            note("read " + std::string(reinterpret_cast<const char*>(buffer), stored), status);
        }
        note("enables", visa.viPrintf(instrument, "*ESE %d;*SRE %d;DISP:ENAB %ld\n", 1, 0, 1L));
        note("close", visa.viClose(instrument));
        note("close rm", visa.viClose(rm));
        return seen;
    }

    // One clock for the simulated bus and the trace, so the fixture's sleeps move both together.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    // Filled in by measure or by a test's own calls, then read back by withSessions to build the
    // expected lines.
    ViSession rm = VI_NULL;
    ViSession instrument = VI_NULL;
};

TEST_F(VisaTraceTest, TracedCallsSendAndReturnExactlyWhatUntracedCallsDo) {
    // The untraced run comes first and is the reference that the traced run must reproduce.
    const Observations direct = measure(sim::simulatedOperations());
    const std::vector<std::string> sentDirectly = sim::receivedMessages();
    // The seven messages are the set-up, sweep time, INIT, both queries, the compress command and
    // the enables. Serial polls, reads and clears are not among them.
    ASSERT_EQ(sentDirectly.size(), 7U);

    // Without this reset the second run would meet the first run's leftover state and its messages
    // would be added to the first run's list.
    resetSimulation();
    std::ostringstream trace;
    const VisaOperations traced = traceVisaOperations(sim::simulatedOperations(), trace, *clock);
    EXPECT_EQ(measure(traced), direct);
    EXPECT_EQ(sim::receivedMessages(), sentDirectly);
    // The two formatted writes, checked by their text, show that the arguments were formatted the
    // same way with and without the trace.
    EXPECT_EQ(sentDirectly[1], ":WAV:SWE:TIME 9.230769ms\n");
    EXPECT_EQ(sentDirectly[6], "*ESE 1;*SRE 0;DISP:ENAB 1\n");
}

TEST_F(VisaTraceTest, EachCallIsOneLineWithItsArgumentsResultAndStatus) {
    std::ostringstream trace;
    const VisaOperations traced = traceVisaOperations(sim::simulatedOperations(), trace, *clock);
    measure(traced);
    const std::vector<std::string> expected = withSessions(
        {
            "T viOpenDefaultRM() -> session RM: VI_SUCCESS (0x00000000)",
            "T viOpen(session RM, \"GPIB0::18\", mode 0, timeout 0) -> session INST: VI_SUCCESS "
            "(0x00000000)",
            "T viSetAttribute(session INST, VI_ATTR_TMO_VALUE, 10000): VI_SUCCESS (0x00000000)",
            "T viClear(session INST): VI_SUCCESS (0x00000000)",
            "T viPrintf(session INST, \"" + SETUP + "\\x0A\"): VI_SUCCESS (0x00000000)",
            "T viPrintf(session INST, \":WAV:SWE:TIME 9.230769ms\\x0A\"): VI_SUCCESS (0x00000000)",
            "T viPrintf(session INST, \"INIT:IMM\\x0A\"): VI_SUCCESS (0x00000000)",
            "T viQueryf(session INST, \"*OPC?\\x0A\", \"%d\") -> 1: VI_SUCCESS (0x00000000)",
            "T viQueryf(session INST, \"STAT:OPER:EVENT?\\x0A\", \"%ld\") -> 16: VI_SUCCESS "
            "(0x00000000)",
            "T viPrintf(session INST, \":CALC:DATA0:COMP? "
            "rms,25E-6,500E-6,4.61538461538E-3\\x0A\"): "
            "VI_SUCCESS (0x00000000)",
            "T viReadSTB(session INST) -> 0x00: VI_SUCCESS (0x00000000)",
            "T viReadSTB(session INST) -> 0x00: VI_SUCCESS (0x00000000)",
            "T viReadSTB(session INST) -> 0x10: VI_SUCCESS (0x00000000)",
            "T viRead(session INST, count 2) -> 2 bytes \"#2\": VI_SUCCESS_MAX_CNT (0x3FFF0006)",
            // Two binary64 values just under 0.1 (-10 dBm), least significant byte first.
            "T viRead(session INST, count 100) -> 19 bytes \"16"
            "m\\x99\\x99\\x99\\x99\\x99\\xB9?m\\x99\\x99\\x99\\x99\\x99\\xB9?\\x0A\": "
            "VI_SUCCESS (0x00000000)",
            "T viPrintf(session INST, \"*ESE 1;*SRE 0;DISP:ENAB 1\\x0A\"): VI_SUCCESS (0x00000000)",
            "T viClose(session INST): VI_SUCCESS (0x00000000)",
            "T viClose(session RM): VI_SUCCESS (0x00000000)",
        },
        rm, instrument);
    // Only the time column is masked, so the order of the lines, their arguments, results and
    // status names must match exactly.
    EXPECT_EQ(maskedLines(trace.str()), expected);
}

TEST_F(VisaTraceTest, TimeIsMillisecondsSinceTheTraceStartedWithThreeDecimals) {
    // The clock already stands at five seconds, so a first line at 0.000 shows that times count
    // from the start of the trace, not from the clock's zero.
    clock->sleepFor(std::chrono::seconds(5));
    std::ostringstream trace;
    const VisaOperations traced = traceVisaOperations(sim::simulatedOperations(), trace, *clock);
    traced.viOpenDefaultRM(&rm);
    clock->sleepFor(std::chrono::microseconds(12345));
    traced.viClose(rm);
    const std::string text = trace.str();
    EXPECT_EQ(text.substr(0, 11), "     0.000 ") << text;
    // 12345 microseconds is 12.345 ms, right-aligned in ten characters and followed by a space.
    EXPECT_EQ(text.substr(text.find('\n') + 1, 11), "    12.345 ") << text;
}

TEST_F(VisaTraceTest, FailuresShowTheirStatusAndNoValueThatDidNotComeBack) {
    std::ostringstream trace;
    const VisaOperations traced = traceVisaOperations(sim::simulatedOperations(), trace, *clock);
    traced.viOpenDefaultRM(&rm);
    // A failed open has no "-> session" part in its line, since no session came back.
    traced.viOpen(rm, "GPIB0::7", VI_NULL, 0, &instrument);
    traced.viOpen(rm, "GPIB0::18", VI_NULL, 0, &instrument);
    traced.viSetAttribute(instrument, 0x3FFF0199U, 1);
    ViByte buffer[8];
    ViUInt32 stored = 0;
    traced.viRead(instrument, buffer, sizeof buffer, &stored);
    long value = 0;
    // A query with an argument to write, or one without a value to read, is refused by the trace
    // itself with VI_ERROR_NSUP_FMT and never reaches the bus.
    traced.viQueryf(instrument, "*ESR? %d\n", "%ld", &value);
    traced.viQueryf(instrument, "*ESR?\n", "%", &value);
    traced.viPrintf(instrument, "%b\n", 1);
    // Quote and backslash are shown escaped, and tab, control bytes and the newline as \xNN.
    traced.viPrintf(instrument, "TEXT \"a\\b\"\t\x01\n");
    EXPECT_EQ(
        maskedLines(trace.str()),
        withSessions(
            {
                "T viOpenDefaultRM() -> session RM: VI_SUCCESS (0x00000000)",
                "T viOpen(session RM, \"GPIB0::7\", mode 0, timeout 0): VI_ERROR_RSRC_NFOUND "
                "(0xBFFF0011)",
                "T viOpen(session RM, \"GPIB0::18\", mode 0, timeout 0) -> session INST: "
                "VI_SUCCESS "
                "(0x00000000)",
                "T viSetAttribute(session INST, attribute 0x3FFF0199, 1): VI_ERROR_NSUP_ATTR "
                "(0xBFFF001D)",
                "T viRead(session INST, count 8) -> 0 bytes \"\": VI_ERROR_TMO (0xBFFF0015)",
                "T viQueryf(session INST, \"*ESR? %d\\x0A\", \"%ld\") not passed on: the trace "
                "hands "
                "on queries without arguments to write and with one value to read: "
                "VI_ERROR_NSUP_FMT (0xBFFF0041)",
                "T viQueryf(session INST, \"*ESR?\\x0A\", \"%\") not passed on: the trace hands "
                "on queries without arguments to write and with one value to read: "
                "VI_ERROR_NSUP_FMT (0xBFFF0041)",
                "T viPrintf(session INST, format \"%b\\x0A\") not passed on: the trace hands on C "
                "printf formats only: VI_ERROR_NSUP_FMT (0xBFFF0041)",
                "T viPrintf(session INST, \"TEXT \\\"a\\\\b\\\"\\x09\\x01\\x0A\"): VI_SUCCESS "
                "(0x00000000)",
            },
            rm, instrument));
    // Of all these calls only this one text reaches the bus. The refused calls send nothing, and
    // the failed open and the attribute and read errors send no message.
    EXPECT_EQ(sim::receivedMessages(), std::vector<std::string>{"TEXT \"a\\b\"\t\x01\n"})
        << "a call the trace does not pass on sends nothing";
}

// A poll that looks at the trace while it is under way, as a reader of the trace file would
// while the call hangs.
std::ostringstream* sinkUnderWay = nullptr;
// Set by the replacement poll and checked after it returns. It and the sink pointer live at
// namespace scope because a plain function pointer cannot capture them.
std::string seenDuringPoll;

// Takes the place of viReadSTB in the table the trace wraps, so it runs at the moment the trace
// has begun its line but not yet finished it.
ViStatus TOLVANE_VISA_API pollLookingAtTrace(ViSession instrument, ViUInt16* statusByte) {
    seenDuringPoll = sinkUnderWay->str();
    return sim::simulatedOperations().viReadSTB(instrument, statusByte);
}

TEST_F(VisaTraceTest, ACallUnderWayIsInTheTraceWithItsArgumentsAndIsCompletedWhenItReturns) {
    std::ostringstream trace;
    sinkUnderWay = &trace;
    VisaOperations bound = sim::simulatedOperations();
    bound.viReadSTB = pollLookingAtTrace;
    const VisaOperations traced = traceVisaOperations(bound, trace, *clock);
    traced.viOpenDefaultRM(&rm);
    traced.viOpen(rm, "GPIB0::18", VI_NULL, 0, &instrument);
    ViUInt16 statusByte = 0;
    traced.viReadSTB(instrument, &statusByte);

    const std::string begun = "viReadSTB(session " + std::to_string(instrument) + ")";
    ASSERT_GE(seenDuringPoll.size(), begun.size());
    // The text seen ends with the call and its arguments and has no newline yet. The result and
    // status are added when the call returns.
    EXPECT_EQ(seenDuringPoll.substr(seenDuringPoll.size() - begun.size()), begun)
        << "the line begun, flushed, before the call was made";
    EXPECT_EQ(maskedLines(trace.str()).back(), "T " + begun + " -> 0x00: VI_SUCCESS (0x00000000)");
    EXPECT_FALSE(traceSinkHealth().failed);
}

// A sink that takes nothing, as a full disk.
class RefusingSink : public std::streambuf {
  protected:
    // No buffer is set, so every character reaches overflow and every write fails, putting the
    // stream into a failed state.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(VisaTraceTest, ASinkThatFailsIsKnownAndTheCallsGoOnUnchanged) {
    RefusingSink refusing;
    std::ostream sink(&refusing);
    const VisaOperations traced = traceVisaOperations(sim::simulatedOperations(), sink, *clock);
    EXPECT_EQ(traced.viOpenDefaultRM(&rm), VI_SUCCESS);
    EXPECT_EQ(traced.viOpen(rm, "GPIB0::18", VI_NULL, 0, &instrument), VI_SUCCESS);
    // A failing sink is reported through traceSinkHealth and not through the calls, whose statuses
    // stay as they were.
    EXPECT_TRUE(traceSinkHealth().failed);

    // A trace started anew starts healthy.
    std::ostringstream healthy;
    // Starting a new trace with a working sink clears the failure left by the earlier one.
    traceVisaOperations(sim::simulatedOperations(), healthy, *clock);
    EXPECT_FALSE(traceSinkHealth().failed);
}

}  // namespace
}  // namespace tolvane
