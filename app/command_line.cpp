#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "app/version.h"
#include "report/output_file.h"

namespace tolvane {

namespace {

// What an option does with its value: nothing when it took it, otherwise what is wrong.
using StoreValue = std::optional<std::string> (*)(CommandLine& line, const std::string& value);
// The default shown in the help; null for an option without one.
using DefaultText = std::string (*)(const RunSettings& defaults);

struct OptionRow {
    const char* names;      // as CLI11 spells them: "-h,--help"
    const char* valueName;  // null for a flag, which takes no value
    std::string description;
    DefaultText defaultText;
    StoreValue store;  // a flag's is called with an empty value
};

// A whole number of decimal digits, nothing else, from 0 to `most`.
std::optional<std::int64_t> wholeNumber(const std::string& text, std::int64_t most) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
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

std::optional<std::string> storeOptionalText(std::optional<std::string>& field, const char* option,
                                             const char* what, const std::string& value) {
    std::string text;
    const auto problem = storeText(text, option, what, value);
    if (!problem) {
        field = text;
    }
    return problem;
}

// What a flag asks of the program; the help, once asked for, is what it does.
std::optional<std::string> storeAsked(CommandLine& line, ProgramAsked asked) {
    if (line.asked != ProgramAsked::Help) {
        line.asked = asked;
    }
    return std::nullopt;
}

// The width of the help's option column, so that each row fits 80 columns.
constexpr std::size_t HELP_OPTION_COLUMN = 20;

const std::string BURSTS_RANGE = "0 to " + std::to_string(MOST_BURSTS);
const std::string TIMEOUT_RANGE = "1 to " + std::to_string(LONGEST_TIMEOUT_MS);

// One row per option, in the order the help lists them. A new option gets its row here and
// its field in RunSettings (app/run_settings.h).
const OptionRow OPTION_TABLE[] = {
    {"--resource", "NAME", "the analyzer's VISA resource",
     [](const RunSettings& defaults) { return defaults.resource; },
     [](CommandLine& line, const std::string& value) {
         return storeText(line.settings.resource, "--resource", "a VISA resource name", value);
     }},
    {"--bursts", "N", "measure N bursts, " + BURSTS_RANGE,
     [](const RunSettings&) { return std::string("ask at the prompt"); },
     [](CommandLine& line, const std::string& value) -> std::optional<std::string> {
         const auto bursts = wholeNumber(value, MOST_BURSTS);
         if (!bursts) {
             return "--bursts takes a whole number from " + BURSTS_RANGE + ", not " +
                    quotedValue(value);
         }
         line.settings.bursts = static_cast<std::int32_t>(*bursts);
         return std::nullopt;
     }},
    {"--report", "PATH", "the report file",
     [](const RunSettings& defaults) { return defaults.reportPath; },
     [](CommandLine& line, const std::string& value) {
         return storeText(line.settings.reportPath, "--report", "a file path", value);
     }},
    {"--timeout", "MS", "the I/O timeout in ms, " + TIMEOUT_RANGE,
     [](const RunSettings& defaults) { return std::to_string(defaults.timeout.count()); },
     [](CommandLine& line, const std::string& value) -> std::optional<std::string> {
         const auto timeout = wholeNumber(value, LONGEST_TIMEOUT_MS);
         if (!timeout || *timeout == 0) {
             return "--timeout takes a whole number of milliseconds from " + TIMEOUT_RANGE +
                    ", not " + quotedValue(value);
         }
         line.settings.timeout = std::chrono::milliseconds(*timeout);
         return std::nullopt;
     }},
    {"--trace", "FILE", "VISA I/O trace file, - for standard error",
     [](const RunSettings&) { return std::string("none"); },
     [](CommandLine& line, const std::string& value) {
         return storeOptionalText(line.settings.traceFile, "--trace", "a file path or -", value);
     }},
    {"--summary", nullptr, "show the figures of the bursts after the report", nullptr,
     [](CommandLine& line, const std::string&) {
         line.settings.summary = true;
         return std::optional<std::string>();
     }},
    {"--csv", "PATH", "also write the burst values to a CSV file",
     [](const RunSettings&) { return std::string("none"); },
     [](CommandLine& line, const std::string& value) {
         return storeOptionalText(line.settings.csvPath, "--csv", "a file path", value);
     }},
    {"--plot", "PATH", "also draw the burst powers in an SVG file",
     [](const RunSettings&) { return std::string("none"); },
     [](CommandLine& line, const std::string& value) {
         return storeOptionalText(line.settings.plotPath, "--plot", "a file path", value);
     }},
    {"--version", nullptr, "show the version and the VISA library in use", nullptr,
     [](CommandLine& line, const std::string&) { return storeAsked(line, ProgramAsked::Version); }},
    {"-h,--help", nullptr, "show this help", nullptr,
     [](CommandLine& line, const std::string&) { return storeAsked(line, ProgramAsked::Help); }},
};

std::string describedWithDefault(const OptionRow& row, const RunSettings& defaults) {
    std::string description = row.description;
    if (row.defaultText != nullptr) {
        description += " (default: " + row.defaultText(defaults) + ")";
    }
    return description;
}

// The parser of the table's options. What the options take goes to `line`; the first value
// refused goes to `problem`.
struct Parser {
    CLI::App app;
    std::vector<CLI::Option*> valueOptions;
};

void addOptions(Parser& parser, CommandLine& line, std::string& problem) {
    const RunSettings defaults;
    parser.app.set_help_flag();
    for (const OptionRow& row : OPTION_TABLE) {
        const std::string description = describedWithDefault(row, defaults);
        if (row.valueName == nullptr) {
            parser.app
                .add_flag_callback(
                    row.names, [&line, &row] { row.store(line, std::string()); }, description)
                ->disable_flag_override();
            continue;
        }
        CLI::Option* option = parser.app.add_option_function<std::string>(
            row.names,
            [&line, &problem, &row](const std::string& value) {
                if (const auto refused = row.store(line, value)) {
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

// Says what CLI11 refused: a value option given without its value, or a flag given one
// ("--summary=yes"), which CLI11 names without its dashes.
std::string parserProblem(const CLI::ParseError& error) {
    const std::string what = error.what();
    for (const OptionRow& row : OPTION_TABLE) {
        const std::string names = row.names;
        if (row.valueName != nullptr && what.rfind(names + ":", 0) == 0) {
            return names + " needs a value, " + row.valueName;
        }
        const std::string longName = names.substr(names.rfind("--"));
        if (row.valueName == nullptr &&
            what.rfind(longName.substr(2) + " was given a disallowed flag override", 0) == 0) {
            return longName + " takes no value";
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

// The files a run writes, each with the option that names it; the trace only when it is a
// file.
std::vector<std::pair<const char*, std::string>> filesWritten(const RunSettings& options) {
    std::vector<std::pair<const char*, std::string>> files = {{"--report", options.reportPath}};
    if (options.traceFile && *options.traceFile != TRACE_TO_STANDARD_ERROR) {
        files.emplace_back("--trace", *options.traceFile);
    }
    if (options.csvPath) {
        files.emplace_back("--csv", *options.csvPath);
    }
    if (options.plotPath) {
        files.emplace_back("--plot", *options.plotPath);
    }
    return files;
}

// Two outputs given the same path would overwrite each other: the later one would leave no
// trace of the earlier. Paths are compared as the files they name, by any spelling
// (report/output_file.h): the check looks at the files and folders, and creates nothing.
std::string sharedFileProblem(const RunSettings& options) {
    const auto files = filesWritten(options);
    for (std::size_t later = 1; later < files.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (namesOneOutputFile(files[earlier].second, files[later].second)) {
                return std::string(files[later].first) + " and " + files[earlier].first +
                       " name the same file, " + quotedValue(files[later].second);
            }
        }
    }
    return std::string();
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

}  // namespace

std::string badCommandLine(const std::string& what) {
    return "Bad command line: " + what + ". See --help.";
}

CommandLine readCommandLine(int argc, const char* const argv[]) {
    CommandLine line;
    std::string problem;
    Parser parser;
    addOptions(parser, line, problem);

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
    if (problem.empty()) {
        problem = sharedFileProblem(line.settings);
    }
    if (!problem.empty()) {
        CommandLine refused;
        refused.problem = badCommandLine(problem);
        return refused;
    }
    line.accepted = true;
    return line;
}

std::string versionLine(const std::string& programName) {
    return programName + " " + PROGRAM_VERSION;
}

std::string helpText(const std::string& programName) {
    CommandLine line;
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
    addOptions(parser, line, problem);
    return parser.app.help();
}

}  // namespace tolvane
