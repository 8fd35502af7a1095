// The program's command line: the options an operator or a script gives for one run, read
// GNU style ("--opt value" and "--opt=value"), and the trace file they name, opened before
// anything is opened on the bus. Without options a run is exactly the built-in one.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace tolvane {

// The prompt's range of burst counts, which --bursts keeps to.
constexpr std::int32_t MOST_BURSTS = 450;
// The longest I/O timeout --timeout takes: ten minutes. Every wait of the run is bounded by
// it, so a longer one would leave an operator before a silent analyzer for too long.
constexpr std::uint32_t LONGEST_TIMEOUT_MS = 600000;
// The trace file name that stands for standard error.
constexpr const char* TRACE_TO_STANDARD_ERROR = "-";

struct RunOptions {
    std::string resource;                // passed to viOpen as given
    std::optional<std::int32_t> bursts;  // none: the operator is asked
    std::string reportPath;
    std::uint32_t timeoutMs = 0;
    std::optional<std::string> traceFile;  // none: no trace; "-": standard error
    bool helpAsked = false;
    bool versionAsked = false;
};

// The options of a run given none.
RunOptions defaultRunOptions();

struct CommandLine {
    bool accepted = false;
    RunOptions options;  // when accepted
    // When not accepted: one line, without its line feed, naming what is wrong and pointing
    // to --help.
    std::string problem;
    // The trace, when one was asked for and neither help nor the version was: the open file,
    // or standard error. Null otherwise.
    std::ostream* trace = nullptr;
    std::unique_ptr<std::ofstream> traceFile;  // the file `trace` writes to, if it is one
};

// Reads the arguments after the program's name (argv[1] to argv[argc - 1]) and, when they
// are good and a trace is asked for, creates the trace file. A trace file that cannot be
// created makes the command line not accepted. On Windows "/?" asks for help too.
CommandLine readCommandLine(int argc, const char* const argv[]);

// The program's name and version, "tolvane 0.1.0".
std::string versionLine(const std::string& programName);

// The help: a usage line, what the program does, and one row per option with its default.
std::string helpText(const std::string& programName);

}  // namespace tolvane
