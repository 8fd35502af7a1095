// The command line: each option in both spellings against the options it gives, and each
// bad command line against its one line.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/testing/read_command_line.h"

namespace tolvane {
namespace {

using fixtures::read;

// Compares the eight run settings listed here field by field, each with its own EXPECT, so one
// failing case reports every field that differs instead of stopping at the first.
void expectSameSettings(const RunSettings& got, const RunSettings& expected) {
    EXPECT_EQ(got.resource, expected.resource);
    EXPECT_EQ(got.bursts, expected.bursts);
    EXPECT_EQ(got.reportPath, expected.reportPath);
    EXPECT_EQ(got.timeout, expected.timeout);
    EXPECT_EQ(got.traceFile, expected.traceFile);
    EXPECT_EQ(got.summary, expected.summary);
    EXPECT_EQ(got.csvPath, expected.csvPath);
    EXPECT_EQ(got.plotPath, expected.plotPath);
}

// One accepted command line: its arguments, how its settings differ from the defaults, and what
// the program is asked to do.
struct AcceptedCase {
    std::vector<std::string> arguments;
    std::function<void(RunSettings&)> change;  // from the settings of a run given no option
    // Defaults to a run, so only the help and version cases need to name it.
    ProgramAsked asked = ProgramAsked::Run;
};

TEST(CommandLineTest, EachOptionInBothSpellingsGivesItsValue) {
    // The table covers each option in its separate and "=" spelling, the ends of each range (0 and
    // 450 bursts, 1 and 600000 ms), the help winning over everything else, and a mix of several
    // options.
    const AcceptedCase cases[] = {
        {{}, [](RunSettings&) {}},
        {{"--resource", "TCPIP0::10.0.0.5::inst0::INSTR"},
         [](RunSettings& o) { o.resource = "TCPIP0::10.0.0.5::inst0::INSTR"; }},
        {{"--resource=GPIB1::7"}, [](RunSettings& o) { o.resource = "GPIB1::7"; }},
        {{"--bursts", "50"}, [](RunSettings& o) { o.bursts = 50; }},
        {{"--bursts=0"}, [](RunSettings& o) { o.bursts = 0; }},
        {{"--bursts", "450"}, [](RunSettings& o) { o.bursts = 450; }},
        {{"--report", "bench 3/report.txt"},
         [](RunSettings& o) { o.reportPath = "bench 3/report.txt"; }},
        {{"--report=r.txt"}, [](RunSettings& o) { o.reportPath = "r.txt"; }},
        {{"--timeout", "2500"},
         [](RunSettings& o) { o.timeout = std::chrono::milliseconds(2500); }},
        {{"--timeout=1"}, [](RunSettings& o) { o.timeout = std::chrono::milliseconds(1); }},
        {{"--timeout", "600000"},
         [](RunSettings& o) { o.timeout = std::chrono::milliseconds(600000); }},
        {{"--trace", "-"}, [](RunSettings& o) { o.traceFile = "-"; }},
        {{"--trace=-"}, [](RunSettings& o) { o.traceFile = "-"; }},
        {{"--summary"}, [](RunSettings& o) { o.summary = true; }},
        {{"--csv", "bench 3/bursts.csv"}, [](RunSettings& o) { o.csvPath = "bench 3/bursts.csv"; }},
        {{"--csv=b.csv"}, [](RunSettings& o) { o.csvPath = "b.csv"; }},
        {{"--plot", "bursts.svg"}, [](RunSettings& o) { o.plotPath = "bursts.svg"; }},
        {{"--plot=p.svg"}, [](RunSettings& o) { o.plotPath = "p.svg"; }},
        {{"--summary", "--csv", "b.csv", "--plot", "p.svg"},
         [](RunSettings& o) {
             // Three options changed in one case, so giving one option must leave the others'
             // values alone.
             o.summary = true;
             o.csvPath = "b.csv";
             o.plotPath = "p.svg";
         }},
        {{"--version"}, [](RunSettings&) {}, ProgramAsked::Version},
        {{"-h"}, [](RunSettings&) {}, ProgramAsked::Help},
        {{"--help"}, [](RunSettings&) {}, ProgramAsked::Help},
        // The help, once asked for, wins over the version wherever each is given.
        {{"--help", "--version"}, [](RunSettings&) {}, ProgramAsked::Help},
        {{"--version", "-h"}, [](RunSettings&) {}, ProgramAsked::Help},
        // ... and over whatever else is wrong on the same command line.
        {{"--bursts", "999", "--help"}, [](RunSettings&) {}, ProgramAsked::Help},
        {{"-h", "--bursts", "999"}, [](RunSettings&) {}, ProgramAsked::Help},
        {{"--summary=yes", "--help"}, [](RunSettings&) {}, ProgramAsked::Help},
        {{"--frobnicate", "--csv", "-", "-h"}, [](RunSettings&) {}, ProgramAsked::Help},
        {{"--summary", "--summary", "--bursts", "x", "--help"},
         [](RunSettings&) {},
         ProgramAsked::Help},
        // GNU style: the value of an option is never the help.
        {{"--report", "--help"}, [](RunSettings& o) { o.reportPath = "--help"; }},
        // A trace file is only named here: it is created when the run starts.
        {{"--trace", "no such folder/trace.txt"},
         [](RunSettings& o) { o.traceFile = "no such folder/trace.txt"; }},
#if defined(_WIN32)
        {{"/?"}, [](RunSettings&) {}, ProgramAsked::Help},
#endif
        {{"--bursts", "3", "--resource", "GPIB0::5", "--timeout=500", "--report", "x.txt"},
         [](RunSettings& o) {
             // Four options, separate and "=" spellings mixed, each giving its own field.
             o.bursts = 3;
             o.resource = "GPIB0::5";
             o.timeout = std::chrono::milliseconds(500);
             o.reportPath = "x.txt";
         }},
    };
    // Each case is read on its own, with nothing carried over from the case before.
    for (const AcceptedCase& c : cases) {
        const CommandLine line = read(c.arguments);
        // The empty case has no first argument to label it, so it is traced as "(none)"; front()
        // on an empty vector would be undefined.
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
        // A refused line's settings mean nothing, so the comparison is skipped; ASSERT returns
        // from the whole test, so no case after the first refused one is checked.
        ASSERT_TRUE(line.accepted) << line.problem;
        RunSettings expected;
        // The expected settings are the defaults plus this case's change, so the table states only
        // the difference: {"--bursts=0"} expects the defaults with bursts set to 0.
        c.change(expected);
        expectSameSettings(line.settings, expected);
        // Compared for every case, so a plain run must still come back as ProgramAsked::Run.
        EXPECT_EQ(line.asked, c.asked);
    }
}

// Pins the defaults themselves, since the first accepted case (no arguments, no change) only shows
// that the settings equal a default-constructed RunSettings.
TEST(CommandLineTest, WithoutOptionsTheRunIsTheBuiltInOne) {
    const RunSettings defaults;
    EXPECT_EQ(defaults.resource, "GPIB0::18");
    // No burst count by default: the help shows this as "ask at the prompt".
    EXPECT_EQ(defaults.bursts, std::nullopt);
#if defined(_WIN32)
    // The report's default path differs by platform; the other tests use REPORT_PATH rather than
    // repeating either spelling.
    EXPECT_EQ(defaults.reportPath, "C:\\tolvane.txt");
#else
    EXPECT_EQ(defaults.reportPath, "tolvane.txt");
#endif
    // Ten seconds, the "(default: 10000)" the help shows for --timeout.
    EXPECT_EQ(defaults.timeout, std::chrono::milliseconds(10000));
    EXPECT_EQ(defaults.traceFile, std::nullopt);
    EXPECT_FALSE(defaults.summary);
    EXPECT_EQ(defaults.csvPath, std::nullopt);
    EXPECT_EQ(defaults.plotPath, std::nullopt);
}

// Holds only the middle of the refused line; the "Bad command line: " prefix and the ". See
// --help." ending are added when it is compared.
struct RefusedCase {
    std::vector<std::string> arguments;
    std::string problem;
};

TEST(CommandLineTest, ABadCommandLineGetsOneLineNamingWhatIsWrong) {
    // Every malformed --bursts value, whether a leading space, a plus sign, an exponent, a
    // fraction or a 20-digit number, gets the same message, quoting the value exactly as it was
    // typed.
    const RefusedCase cases[] = {
        {{"--bursts", "3x"}, "--bursts takes a whole number from 0 to 450, not \"3x\""},
        {{"--bursts", ""}, "--bursts takes a whole number from 0 to 450, not \"\""},
        {{"--bursts", "-1"}, "--bursts takes a whole number from 0 to 450, not \"-1\""},
        {{"--bursts=-1"}, "--bursts takes a whole number from 0 to 450, not \"-1\""},
        {{"--bursts", "451"}, "--bursts takes a whole number from 0 to 450, not \"451\""},
        {{"--bursts", "1e2"}, "--bursts takes a whole number from 0 to 450, not \"1e2\""},
        {{"--bursts", " 3"}, "--bursts takes a whole number from 0 to 450, not \" 3\""},
        {{"--bursts", "+3"}, "--bursts takes a whole number from 0 to 450, not \"+3\""},
        {{"--bursts", "3.0"}, "--bursts takes a whole number from 0 to 450, not \"3.0\""},
        {{"--bursts", "18446744073709551619"},
         "--bursts takes a whole number from 0 to 450, not \"18446744073709551619\""},
        {{"--timeout", "0"},
         "--timeout takes a whole number of milliseconds from 1 to 600000, not \"0\""},
        {{"--timeout=600001"},
         "--timeout takes a whole number of milliseconds from 1 to 600000, not \"600001\""},
        {{"--timeout", "10s"},
         "--timeout takes a whole number of milliseconds from 1 to 600000, not \"10s\""},
        {{"--timeout", "4294967296"},
         "--timeout takes a whole number of milliseconds from 1 to 600000, not \"4294967296\""},
        {{"--resource", ""}, "--resource takes a VISA resource name, not an empty text"},
        {{"--report="}, "--report needs a value, PATH"},
        {{"--bursts"}, "--bursts needs a value, N"},
        {{"--trace"}, "--trace needs a value, FILE"},
        // GNU style: an option's value is the next argument, whatever it looks like.
        {{"--resource", "--bursts", "3"},
         "unexpected argument \"3\"; every value follows its option"},
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--burst", "3"}, "unknown option \"--burst\""},
        {{"-b", "3"}, "unknown option \"-b\""},
        {{"GPIB0::18"}, "unexpected argument \"GPIB0::18\"; every value follows its option"},
#if !defined(_WIN32)
        {{"/?"}, "unexpected argument \"/?\"; every value follows its option"},
#endif
        {{"--bursts", "3", "--bursts", "4"}, "--bursts is given more than once"},
        {{"--csv", ""}, "--csv takes a file path, not an empty text"},
        {{"--plot"}, "--plot needs a value, PATH"},
        {{"--plot", "a.svg", "--plot=b.svg"}, "--plot is given more than once"},
        {{"--bursts", "--help"}, "--bursts takes a whole number from 0 to 450, not \"--help\""},
        {{"--summary", "--summary"}, "--summary is given more than once"},
        {{"--version", "--version"}, "--version is given more than once"},
        // Standard output carries the dialogue: "-" names no output but the trace's.
        {{"--csv", "-"},
         "--csv takes a file path, not \"-\": standard output carries the dialogue"},
        {{"--plot=-"}, "--plot takes a file path, not \"-\": standard output carries the dialogue"},
        {{"--report", "-"},
         "--report takes a file path, not \"-\": standard output carries the dialogue"},
        {{"--summary=yes"}, "--summary takes no value"},
        {{"--help=no"}, "--help takes no value"},
        // One output written over another would be lost.
        {{"--csv", REPORT_PATH},
         std::string("--csv and --report name the same file, \"") + REPORT_PATH + "\""},
        {{"--report", "r.txt", "--plot", "r.txt"},
         "--plot and --report name the same file, \"r.txt\""},
        {{"--csv", "out", "--plot", "out"}, "--plot and --csv name the same file, \"out\""},
        {{"--trace", "t.txt", "--csv", "t.txt"}, "--csv and --trace name the same file, \"t.txt\""},
    };
    for (const RefusedCase& c : cases) {
        const CommandLine line = read(c.arguments);
        // Labelled by the first argument with no check for an empty list, so every refused case
        // must give at least one argument.
        SCOPED_TRACE(c.arguments.front());
        // EXPECT rather than ASSERT: a case wrongly accepted is still compared on its problem
        // text, and the loop goes on to the remaining cases.
        EXPECT_FALSE(line.accepted);
        // The whole line as badCommandLine shapes it, e.g. "Bad command line: --bursts needs a
        // value, N. See --help."
        EXPECT_EQ(line.problem, std::string("Bad command line: ") + c.problem + ". See --help.");
    }
}

// The help is checked for pieces of text, not its layout, so column widths and row order can
// change without failing this test.
TEST(CommandLineTest, TheHelpListsEveryOptionWithItsDefault) {
    const std::string help = helpText("tolvane");
    // Each entry, whether an option or a default, is searched for on its own anywhere in the help.
    const std::string expectedRows[] = {
        "--resource NAME", "(default: GPIB0::18)",
        "--bursts N",      "(default: ask at the prompt)",
        "--report PATH",   std::string("(default: ") + REPORT_PATH + ")",
        "--timeout MS",    "(default: 10000)",
        "--trace FILE",    "(default: none)",
        "--summary",       "--csv PATH",
        "--plot PATH",     "--version",
        "-h,--help",
    };
    for (const std::string& row : expectedRows) {
        // On a failure, prints the missing entry followed by the whole help text.
        EXPECT_NE(help.find(row), std::string::npos) << row << " in\n" << help;
    }
    // rfind with a start position of 0 can match only at the very beginning, so this requires the
    // help to begin with "Measures".
    EXPECT_EQ(help.rfind("Measures", 0), 0U) << help;
}

TEST(CommandLineTest, TheVersionIsTheProjectVersion) {
    // regex_match must cover the whole string: the program name, a space and three dot-separated
    // numbers, so a trailing line feed or any suffix fails.
    EXPECT_TRUE(
        std::regex_match(versionLine("tolvane"), std::regex("tolvane [0-9]+\\.[0-9]+\\.[0-9]+")))
        << versionLine("tolvane");
}

}  // namespace
}  // namespace tolvane
