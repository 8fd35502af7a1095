// The I/O trace of whole programs in-process, as tolvane-sim against the simulated analyzer
// in virtual time: a healthy run's trace line for line against its expected file, and the
// statuses of a run whose block is cut short. Tracing changes nothing the run shows.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "simulated_analyzer/simulated_setup.h"
#include "tests/support/report_folder.h"
#include "tests/support/whole_run.h"

namespace {

// The times and the session handles, which depend on the clock and on the runs before, are
// masked, and a text file's CR LF on Windows read as a line feed; everything else is compared.
std::string masked(const std::string& trace) {
    static const std::regex lineEnd("\r\n");
    static const std::regex time("^ *[0-9]+\\.[0-9]{3} ", std::regex::multiline);
    static const std::regex session("session [0-9]+");
    return std::regex_replace(
        std::regex_replace(std::regex_replace(trace, lineEnd, "\n"), time, "@MS@ "), session,
        "session @");
}

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct TracedRun {
    whole_run::RunOutcome untraced;
    whole_run::RunOutcome traced;
    std::string trace;
};

TracedRun traceRun(const whole_run::ReportFolder& folder, const sim::SimulatedSetup& setup) {
    const std::string tracePath = folder.path() + "/trace.txt";
    const std::vector<std::string> options = {"--bursts", "3", "--report", folder.reportPath()};
    TracedRun run;
    run.untraced = whole_run::runWholeProgram(setup, options, "", folder.reportPath());
    std::vector<std::string> traced = options;
    traced.insert(traced.end(), {"--trace", tracePath});
    run.traced = whole_run::runWholeProgram(setup, traced, "", folder.reportPath());
    run.trace = masked(fileText(tracePath));
    return run;
}

void expectSameRun(const TracedRun& run) {
    EXPECT_EQ(run.traced.exitStatus, run.untraced.exitStatus);
    EXPECT_EQ(run.traced.console, run.untraced.console);
    EXPECT_EQ(run.traced.sent, run.untraced.sent);
    EXPECT_EQ(run.traced.report, run.untraced.report);
    EXPECT_EQ(run.traced.elapsed, run.untraced.elapsed);
}

TEST(IoTrace, OfAHealthyThreeBurstRunIsTheExpectedOneAndChangesNothing) {
    const whole_run::ReportFolder folder;
    const TracedRun run = traceRun(folder, sim::SimulatedSetup{});

    EXPECT_EQ(run.traced.exitStatus, tolvane::EXIT_MEASURED);
    expectSameRun(run);
    EXPECT_EQ(run.trace, fileText(TOLVANE_EXPECTED_DIR "/three_bursts_trace.txt"));
}

TEST(IoTrace, OfABlockCutShortShowsTheReadsAndTheirStatuses) {
    const whole_run::ReportFolder folder;
    sim::SimulatedSetup setup;
    setup.device.blockCutAfterHeader = true;
    setup.device.blockCutAfterDataBytes = 20;
    const TracedRun run = traceRun(folder, setup);

    EXPECT_EQ(run.traced.exitStatus, tolvane::EXIT_BLOCK_SHORT);
    expectSameRun(run);
    for (const char* line : {
             "@MS@ viRead(session @, count 2) -> 2 bytes \"#2\": VI_SUCCESS_MAX_CNT (0x3FFF0006)\n",
             "@MS@ viRead(session @, count 2) -> 2 bytes \"24\": VI_SUCCESS_MAX_CNT (0x3FFF0006)\n",
             // 20 of the 24 data bytes, then silence until the timeout.
             "@MS@ viRead(session @, count 24) -> 20 bytes \"'\\x81\\\\=\\x1A\\xD5\\xB4?\\xCF\\x0F"
             "\\x91\\xF9\\xED\\x8B\\xB4?\\xEE\\xFF\\x07\\xC2\": VI_ERROR_TMO (0xBFFF0015)\n",
             // The next query finds the reply interrupted.
             "@MS@ viRead(session @, count 80) -> 25 bytes \"-410,\\\"Query "
             "INTERRUPTED\\\"\\x0A\": "
             "VI_SUCCESS (0x00000000)\n",
         }) {
        EXPECT_NE(run.trace.find(line), std::string::npos)
            << "not in the trace: " << line << run.trace;
    }
}

#if !defined(_WIN32)
// A trace that cannot be written, as to a full disk: named at the end, and the run ends with
// 16 unless a fault of its own came first. The measurement itself is made as without it.
TEST(IoTrace, ThatCannotBeWrittenIsNamedAndEndsTheRunWith16UnlessAFaultCameFirst) {
    struct Case {
        const char* name;
        bool noDevice;
        std::vector<std::string> more;  // further options
        int status;
    };
    const Case cases[] = {
        {"a healthy run", false, {}, tolvane::EXIT_TRACE_NOT_WRITTEN},
        {"no analyzer at the address", true, {}, tolvane::EXIT_NO_INSTRUMENT_SESSION},
        // A verdict is given only when nothing else failed: the lost trace is the status.
        {"limits that every burst fails",
         false,
         {"--limits", "0:1"},
         tolvane::EXIT_TRACE_NOT_WRITTEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const whole_run::ReportFolder folder;
        sim::SimulatedSetup setup;
        setup.bus.noDeviceAtAddress = c.noDevice;
        std::vector<std::string> options{"--bursts", "3", "--report", folder.reportPath()};
        options.insert(options.end(), c.more.begin(), c.more.end());
        const whole_run::RunOutcome untraced =
            whole_run::runWholeProgram(setup, options, "", folder.reportPath());
        std::vector<std::string> traced = options;
        traced.insert(traced.end(), {"--trace", "/dev/full"});
        const whole_run::RunOutcome run =
            whole_run::runWholeProgram(setup, traced, "", folder.reportPath());

        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.console, untraced.console +
                                   "The I/O trace could not be written to /dev/full: No space "
                                   "left on device.\n");
        EXPECT_EQ(run.report, untraced.report);
    }
}
#endif

}  // namespace
