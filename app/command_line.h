// The program's command line: the options an operator or a script gives for one run, read
// GNU style ("--opt value" and "--opt=value") into the run's settings (app/run_settings.h).
// Reading it has no side effect: nothing is created, opened or written (it only looks at the
// files the options name). Without options a run is exactly the built-in one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/run_settings.h"

namespace tolvane {

// What the program is asked to do besides, or instead of, a run.
enum class ProgramAsked {
    Run,
    Help,     // -h, --help (and /? on Windows): the help, no run
    Version,  // --version: the version and the VISA library, no run
};

// The channel as the options name it: a frequency, or an ARFCN with its band and direction.
// Once every option is read, it becomes the settings' centre frequency.
struct ChannelAsked {
    std::optional<double> frequencyMhz;  // --frequency
    std::optional<std::int64_t> arfcn;   // --arfcn
    std::optional<std::string> band;     // --band, as typed and known
    bool uplink = false;                 // --uplink
};

struct CommandLine {
    bool accepted = false;
    ChannelAsked channel;
    RunSettings settings;  // when accepted: the defaults, with what the options changed
    ProgramAsked asked = ProgramAsked::Run;
    // When not accepted: one line, without its line feed, naming what is wrong and pointing
    // to --help.
    std::string problem;
};

// Reads the arguments after the program's name (argv[1] to argv[argc - 1]). Two options that
// name the same file to write (the report, the CSV file, the plot, the trace), by any
// spelling of it, make the command line not accepted, since one output would overwrite
// another; so do an option or a flag given twice, and "-" for an output other than the
// trace, since standard output carries the dialogue. The help, when it is asked for, is
// accepted whatever else is wrong.
CommandLine readCommandLine(int argc, const char* const argv[]);

// The one line of a refused command line, for what is wrong: "Bad command line: WHAT. See
// --help."
std::string badCommandLine(const std::string& what);

// The program's name and version, "tolvane 0.1.0".
std::string versionLine(const std::string& programName);

// The help: a usage line, what the program does, and one row per option with its default.
std::string helpText(const std::string& programName);

}  // namespace tolvane
