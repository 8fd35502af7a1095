#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <iostream>
#include <system_error>
#include <vector>

#include "analyzer/io_timeout.h"
#include "app/measurement_run.h"
#include "app/version.h"
#include "report/report_path.h"

namespace tolvane {

namespace {

// What an option does with its value: nothing when it took it, otherwise what is wrong.
using StoreValue = std::optional<std::string> (*)(RunOptions& options, const std::string& value);
// The default shown in the help; null for an option without one.
using DefaultText = std::string (*)(const RunOptions& defaults);

struct OptionRow {
    const char* names;      // as CLI11 spells them: "-h,--help"
    const char* valueName;  // null for a flag, which takes no value
    std::string description;
    DefaultText defaultText;
    StoreValue store;  // a flag's is called with an empty value
};

// A whole number of decimal digits, nothing else, from 0 to `most`.
std::optional<std::uint32_t> wholeNumber(const std::string& text, std::uint32_t most) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10U + static_cast<std::uint32_t>(c - '0');
        if (value > most) {
            return std::nullopt;
        }
    }
    return value;
}

std::string quotedValue(const std::string& value) {
    return "\"" + value + "\"";
}

std::optional<std::string> storeText(std::string& field, const char* option, const char* what,
                                     const std::string& value) {
    if (value.empty()) {
        return std::string(option) + " takes " + what + ", not an empty text";
    }
    field = value;
    return std::nullopt;
}

// The width of the help's option column, so that each row fits 80 columns.
constexpr std::size_t HELP_OPTION_COLUMN = 20;

const std::string BURSTS_RANGE = "0 to " + std::to_string(MOST_BURSTS);
const std::string TIMEOUT_RANGE = "1 to " + std::to_string(LONGEST_TIMEOUT_MS);

const OptionRow OPTION_TABLE[] = {
    {"--resource", "NAME", "the analyzer's VISA resource",
     [](const RunOptions& defaults) { return defaults.resource; },
     [](RunOptions& options, const std::string& value) {
         return storeText(options.resource, "--resource", "a VISA resource name", value);
     }},
    {"--bursts", "N", "measure N bursts, " + BURSTS_RANGE,
     [](const RunOptions&) { return std::string("ask at the prompt"); },
     [](RunOptions& options, const std::string& value) -> std::optional<std::string> {
         const auto bursts = wholeNumber(value, static_cast<std::uint32_t>(MOST_BURSTS));
         if (!bursts) {
             return "--bursts takes a whole number from " + BURSTS_RANGE + ", not " +
                    quotedValue(value);
         }
         options.bursts = static_cast<std::int32_t>(*bursts);
         return std::nullopt;
     }},
    {"--report", "PATH", "the report file",
     [](const RunOptions& defaults) { return defaults.reportPath; },
     [](RunOptions& options, const std::string& value) {
         return storeText(options.reportPath, "--report", "a file path", value);
     }},
    {"--timeout", "MS", "the I/O timeout in ms, " + TIMEOUT_RANGE,
     [](const RunOptions& defaults) { return std::to_string(defaults.timeoutMs); },
     [](RunOptions& options, const std::string& value) -> std::optional<std::string> {
         const auto timeout = wholeNumber(value, LONGEST_TIMEOUT_MS);
         if (!timeout || *timeout == 0) {
             return "--timeout takes a whole number of milliseconds from " + TIMEOUT_RANGE +
                    ", not " + quotedValue(value);
         }
         options.timeoutMs = *timeout;
         return std::nullopt;
     }},
    {"--trace", "FILE", "VISA I/O trace file, - for standard error",
     [](const RunOptions&) { return std::string("none"); },
     [](RunOptions& options, const std::string& value) {
         std::string file;
         const auto problem = storeText(file, "--trace", "a file path or -", value);
         if (!problem) {
             options.traceFile = file;
         }
         return problem;
     }},
    {"--version", nullptr, "show the version and the VISA library in use", nullptr,
     [](RunOptions& options, const std::string&) {
         options.versionAsked = true;
         return std::optional<std::string>();
     }},
    {"-h,--help", nullptr, "show this help", nullptr,
     [](RunOptions& options, const std::string&) {
         options.helpAsked = true;
         return std::optional<std::string>();
     }},
};

std::string describedWithDefault(const OptionRow& row, const RunOptions& defaults) {
    std::string description = row.description;
    if (row.defaultText != nullptr) {
        description += " (default: " + row.defaultText(defaults) + ")";
    }
    return description;
}

// The parser of the table's options. What the options take goes to `options`; the first
// value refused goes to `problem`.
struct Parser {
    CLI::App app;
    std::vector<CLI::Option*> valueOptions;
};

void addOptions(Parser& parser, RunOptions& options, std::string& problem) {
    const RunOptions defaults = defaultRunOptions();
    parser.app.set_help_flag();
    for (const OptionRow& row : OPTION_TABLE) {
        const std::string description = describedWithDefault(row, defaults);
        if (row.valueName == nullptr) {
            parser.app.add_flag_callback(
                row.names, [&options, &row] { row.store(options, std::string()); }, description);
            continue;
        }
        CLI::Option* option = parser.app.add_option_function<std::string>(
            row.names,
            [&options, &problem, &row](const std::string& value) {
                if (const auto refused = row.store(options, value)) {
                    problem = *refused;
                    throw CLI::ValidationError(row.names, *refused);
                }
            },
            description);
        option->type_name(row.valueName)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        parser.valueOptions.push_back(option);
    }
    parser.app.allow_extras();
}

// Says what CLI11 refused: a value option given without its value.
std::string parserProblem(const CLI::ParseError& error) {
    const std::string what = error.what();
    for (const OptionRow& row : OPTION_TABLE) {
        if (row.valueName != nullptr && what.rfind(std::string(row.names) + ":", 0) == 0) {
            return std::string(row.names) + " needs a value, " + row.valueName;
        }
    }
    return what;
}

// Says what was left over: an option the table does not have, or a plain argument.
std::string extraProblem(const std::string& extra) {
    if (!extra.empty() && extra[0] == '-') {
        return "unknown option " + quotedValue(extra);
    }
    return "unexpected argument " + quotedValue(extra) + "; every value follows its option";
}

std::string commandLineProblem(const std::string& what) {
    return "Bad command line: " + what + ". See --help.";
}

// The argument as the parser reads it: on Windows "/?" is the help.
std::string argument(const char* text) {
#if defined(_WIN32)
    if (std::string(text) == "/?") {
        return "--help";
    }
#endif
    return text;
}

// Creates the trace file, or names standard error. Empty when it succeeded.
std::string openTrace(CommandLine& line) {
    const std::string& path = *line.options.traceFile;
    if (path == TRACE_TO_STANDARD_ERROR) {
        line.trace = &std::cerr;
        return std::string();
    }
    errno = 0;
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!file->is_open()) {
        const int error = errno;
        std::string what = "the trace file " + quotedValue(path) + " cannot be created";
        if (error != 0) {
            what += ": " + std::generic_category().message(error);
        }
        return what;
    }
    line.traceFile = std::move(file);
    line.trace = line.traceFile.get();
    return std::string();
}

}  // namespace

RunOptions defaultRunOptions() {
    RunOptions options;
    options.resource = INSTRUMENT_RESOURCE;
    options.reportPath = REPORT_PATH;
    options.timeoutMs = static_cast<std::uint32_t>(IO_TIMEOUT_MS.count());
    return options;
}

CommandLine readCommandLine(int argc, const char* const argv[]) {
    CommandLine line;
    RunOptions options = defaultRunOptions();
    std::string problem;
    Parser parser;
    addOptions(parser, options, problem);

    // CLI11 takes the arguments last first.
    std::vector<std::string> arguments;
    for (int i = argc - 1; i >= 1; --i) {
        arguments.push_back(argument(argv[i]));
    }
    try {
        parser.app.parse(arguments);
    } catch (const CLI::ParseError& error) {
        if (problem.empty()) {
            problem = parserProblem(error);
        }
    }
    if (problem.empty() && !parser.app.remaining().empty()) {
        problem = extraProblem(parser.app.remaining().front());
    }
    for (const CLI::Option* option : parser.valueOptions) {
        if (problem.empty() && option->count() > 1) {
            problem = option->get_name() + " is given more than once";
        }
    }
    if (problem.empty() && options.traceFile && !options.helpAsked && !options.versionAsked) {
        line.options = options;
        problem = openTrace(line);
    }
    if (!problem.empty()) {
        line.problem = commandLineProblem(problem);
        line.trace = nullptr;
        line.traceFile.reset();
        return line;
    }
    line.accepted = true;
    line.options = options;
    return line;
}

std::string versionLine(const std::string& programName) {
    return programName + " " + PROGRAM_VERSION;
}

std::string helpText(const std::string& programName) {
    RunOptions options;
    std::string problem;
    Parser parser;
    parser.app.name(programName);
    parser.app.description(
        "Measures the power of each burst of a GSM/EDGE burst train with the signal\n"
        "analyzer and saves one power per burst, in dBm, to a text report.");
    parser.app.get_formatter()->column_width(HELP_OPTION_COLUMN);
#if defined(_WIN32)
    parser.app.footer("/? shows this help too.");
#endif
    addOptions(parser, options, problem);
    return parser.app.help();
}

}  // namespace tolvane
