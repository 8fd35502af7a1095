// The command line: each option in both spellings against the options it gives, and each
// bad command line against its one line.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "report/report_path.h"

namespace tolvane {
namespace {

CommandLine read(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tolvane");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

void expectSameOptions(const RunOptions& got, const RunOptions& expected) {
    EXPECT_EQ(got.resource, expected.resource);
    EXPECT_EQ(got.bursts, expected.bursts);
    EXPECT_EQ(got.reportPath, expected.reportPath);
    EXPECT_EQ(got.timeoutMs, expected.timeoutMs);
    EXPECT_EQ(got.traceFile, expected.traceFile);
    EXPECT_EQ(got.helpAsked, expected.helpAsked);
    EXPECT_EQ(got.versionAsked, expected.versionAsked);
}

struct AcceptedCase {
    std::vector<std::string> arguments;
    std::function<void(RunOptions&)> change;  // from the options of a run given none
};

TEST(CommandLineTest, EachOptionInBothSpellingsGivesItsValue) {
    const AcceptedCase cases[] = {
        {{}, [](RunOptions&) {}},
        {{"--resource", "TCPIP0::10.0.0.5::inst0::INSTR"},
         [](RunOptions& o) { o.resource = "TCPIP0::10.0.0.5::inst0::INSTR"; }},
        {{"--resource=GPIB1::7"}, [](RunOptions& o) { o.resource = "GPIB1::7"; }},
        {{"--bursts", "50"}, [](RunOptions& o) { o.bursts = 50; }},
        {{"--bursts=0"}, [](RunOptions& o) { o.bursts = 0; }},
        {{"--bursts", "450"}, [](RunOptions& o) { o.bursts = 450; }},
        {{"--report", "bench 3/report.txt"},
         [](RunOptions& o) { o.reportPath = "bench 3/report.txt"; }},
        {{"--report=r.txt"}, [](RunOptions& o) { o.reportPath = "r.txt"; }},
        {{"--timeout", "2500"}, [](RunOptions& o) { o.timeoutMs = 2500; }},
        {{"--timeout=1"}, [](RunOptions& o) { o.timeoutMs = 1; }},
        {{"--timeout", "600000"}, [](RunOptions& o) { o.timeoutMs = 600000; }},
        {{"--trace", "-"}, [](RunOptions& o) { o.traceFile = "-"; }},
        {{"--trace=-"}, [](RunOptions& o) { o.traceFile = "-"; }},
        {{"--version"}, [](RunOptions& o) { o.versionAsked = true; }},
        {{"-h"}, [](RunOptions& o) { o.helpAsked = true; }},
        {{"--help"}, [](RunOptions& o) { o.helpAsked = true; }},
#if defined(_WIN32)
        {{"/?"}, [](RunOptions& o) { o.helpAsked = true; }},
#endif
        {{"--bursts", "3", "--resource", "GPIB0::5", "--timeout=500", "--report", "x.txt"},
         [](RunOptions& o) {
             o.bursts = 3;
             o.resource = "GPIB0::5";
             o.timeoutMs = 500;
             o.reportPath = "x.txt";
         }},
    };
    for (const AcceptedCase& c : cases) {
        const CommandLine line = read(c.arguments);
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
        ASSERT_TRUE(line.accepted) << line.problem;
        RunOptions expected = defaultRunOptions();
        c.change(expected);
        expectSameOptions(line.options, expected);
        EXPECT_EQ(line.trace == &std::cerr, expected.traceFile.has_value());
    }
}

TEST(CommandLineTest, WithoutOptionsTheRunIsTheBuiltInOne) {
    const RunOptions defaults = defaultRunOptions();
    EXPECT_EQ(defaults.resource, "GPIB0::18");
    EXPECT_EQ(defaults.bursts, std::nullopt);
    EXPECT_EQ(defaults.reportPath, REPORT_PATH);
    EXPECT_EQ(defaults.timeoutMs, 10000U);
    EXPECT_EQ(defaults.traceFile, std::nullopt);
}

struct RefusedCase {
    std::vector<std::string> arguments;
    const char* problem;
};

TEST(CommandLineTest, ABadCommandLineGetsOneLineNamingWhatIsWrong) {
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
    };
    for (const RefusedCase& c : cases) {
        const CommandLine line = read(c.arguments);
        SCOPED_TRACE(c.arguments.front());
        EXPECT_FALSE(line.accepted);
        EXPECT_EQ(line.problem, std::string("Bad command line: ") + c.problem + ". See --help.");
        EXPECT_EQ(line.trace, nullptr);
    }
}

class TraceFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) / "tolvane_command_line_test";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(TraceFileTest, TheTraceFileIsCreatedAndWrittenThrough) {
    const std::string path = (folder / "trace.txt").string();
    {
        std::ofstream earlier(path);
        earlier << "an earlier trace\n";
    }
    CommandLine line = read({"--trace", path});
    ASSERT_TRUE(line.accepted) << line.problem;
    ASSERT_NE(line.trace, nullptr);
    *line.trace << "one line\n" << std::flush;
    std::ifstream written(path);
    const std::string text((std::istreambuf_iterator<char>(written)), {});
    EXPECT_EQ(text, "one line\n");
}

TEST_F(TraceFileTest, ATraceFileThatCannotBeCreatedIsABadCommandLine) {
    const std::string path = (folder / "no such folder" / "trace.txt").string();
    const CommandLine line = read({"--bursts", "3", "--trace=" + path});
    EXPECT_FALSE(line.accepted);
    EXPECT_EQ(line.trace, nullptr);
    EXPECT_EQ(line.problem, "Bad command line: the trace file \"" + path +
                                "\" cannot be created: No such file or directory. See --help.");
}

TEST_F(TraceFileTest, HelpAndVersionOpenNoTraceFile) {
    const std::filesystem::path path = folder / "trace.txt";
    for (const char* asked : {"--help", "--version"}) {
        const CommandLine line = read({asked, "--trace", path.string()});
        EXPECT_TRUE(line.accepted) << line.problem;
        EXPECT_EQ(line.trace, nullptr);
        EXPECT_FALSE(std::filesystem::exists(path)) << asked;
    }
}

TEST(CommandLineTest, TheHelpListsEveryOptionWithItsDefault) {
    const std::string help = helpText("tolvane");
    const std::string expectedRows[] = {
        "--resource NAME", "(default: GPIB0::18)",
        "--bursts N",      "(default: ask at the prompt)",
        "--report PATH",   std::string("(default: ") + REPORT_PATH + ")",
        "--timeout MS",    "(default: 10000)",
        "--trace FILE",    "(default: none)",
        "--version",       "-h,--help",
    };
    for (const std::string& row : expectedRows) {
        EXPECT_NE(help.find(row), std::string::npos) << row << " in\n" << help;
    }
    EXPECT_EQ(help.rfind("Measures", 0), 0U) << help;
}

TEST(CommandLineTest, TheVersionIsTheProjectVersion) {
    EXPECT_TRUE(
        std::regex_match(versionLine("tolvane"), std::regex("tolvane [0-9]+\\.[0-9]+\\.[0-9]+")))
        << versionLine("tolvane");
}

}  // namespace
}  // namespace tolvane
