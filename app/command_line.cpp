#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "app/gsm_channel_plan.h"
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

// A decimal number as an operator types it, "-3", "1805.2", "+0.25": a sign, digits, and at
// most `mostDecimals` after the point, from `lowest` to `highest`. No exponent, no spaces.
std::optional<double> decimalNumber(const std::string& text, int mostDecimals, double lowest,
                                    double highest) {
    std::size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    const std::size_t digitsFrom = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        ++at;
    }
    if (at == digitsFrom) {
        return std::nullopt;
    }
    if (at < text.size() && text[at] == '.') {
        const std::size_t decimalsFrom = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        const std::size_t decimals = at - decimalsFrom;
        if (decimals == 0 || decimals > static_cast<std::size_t>(mostDecimals)) {
            return std::nullopt;
        }
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    // from_chars takes no plus sign; it reads the rest as the C locale does, whatever the
    // process's locale.
    const std::size_t from = text[0] == '+' ? 1 : 0;
    double value = 0.0;
    const auto read = std::from_chars(text.data() + from, text.data() + text.size(), value);
    if (read.ec != std::errc{} || !std::isfinite(value) || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value == 0.0 ? 0.0 : value;  // no negative zero
}

// A setting of the analyzer's input: its option, what it is, its unit and range.
struct LevelOption {
    const char* option;
    const char* what;
    const char* unit;
    double lowest;
    double highest;
    int decimals;
    double RunSettings::*field;
};

std::string decimalsText(int decimals) {
    return std::to_string(decimals) + (decimals == 1 ? " decimal" : " decimals");
}

// A limit of a range as its option's refusal names it: "-170", "26500", "0.000001".
std::string limitText(double value) {
    std::string text = std::to_string(value);
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

std::string rangeRefusal(const char* option, const char* what, const char* unit, double lowest,
                         double highest, int decimals, const std::string& value) {
    return std::string(option) + " takes " + what + " in " + unit + " from " + limitText(lowest) +
           " to " + limitText(highest) + " with at most " + decimalsText(decimals) + ", not " +
           quotedValue(value);
}

std::optional<std::string> storeLevel(CommandLine& line, const LevelOption& level,
                                      const std::string& value) {
    const auto number = decimalNumber(value, level.decimals, level.lowest, level.highest);
    if (!number) {
        return rangeRefusal(level.option, level.what, level.unit, level.lowest, level.highest,
                            level.decimals, value);
    }
    line.settings.*level.field = *number;
    return std::nullopt;
}

const LevelOption ATTENUATION = {
    "--attenuation", "an input attenuation",     "dB", LEAST_ATTENUATION_DB, MOST_ATTENUATION_DB,
    LEVEL_DECIMALS,  &RunSettings::attenuationDb};
const LevelOption REFERENCE_LEVEL = {"--ref-level",
                                     "a reference level",
                                     "dBm",
                                     LOWEST_REFERENCE_LEVEL_DBM,
                                     HIGHEST_REFERENCE_LEVEL_DBM,
                                     LEVEL_DECIMALS,
                                     &RunSettings::referenceLevelDbm};
const LevelOption TRIGGER_LEVEL = {"--trigger-level",
                                   "an IF trigger level",
                                   "dBm",
                                   LOWEST_IF_TRIGGER_LEVEL_DBM,
                                   HIGHEST_IF_TRIGGER_LEVEL_DBM,
                                   LEVEL_DECIMALS,
                                   &RunSettings::ifTriggerLevelDbm};

// "LOW:HIGH", each a power in dBm, the low one not above the high one.
std::optional<std::string> storeLimits(CommandLine& line, const std::string& value) {
    const std::size_t colon = value.find(':');
    const auto refused = [&value] {
        return "--limits takes LOW:HIGH, two powers in dBm from " + limitText(-MOST_LIMIT_DBM) +
               " to " + limitText(MOST_LIMIT_DBM) + " with at most " +
               decimalsText(LEVEL_DECIMALS) + ", the low one first, not " + quotedValue(value);
    };
    if (colon == std::string::npos) {
        return refused();
    }
    const auto low =
        decimalNumber(value.substr(0, colon), LEVEL_DECIMALS, -MOST_LIMIT_DBM, MOST_LIMIT_DBM);
    const auto high =
        decimalNumber(value.substr(colon + 1), LEVEL_DECIMALS, -MOST_LIMIT_DBM, MOST_LIMIT_DBM);
    if (!low || !high || *low > *high) {
        return refused();
    }
    line.settings.limits = PowerLimits{*low, *high};
    return std::nullopt;
}

// The band when none is named.
constexpr GsmBand DEFAULT_BAND = GsmBand::Gsm900;

// The bands by name, the default marked: "gsm850, gsm900 (default), dcs1800 or pcs1900".
std::string bandList() {
    std::string text;
    const GsmBand bands[] = {GsmBand::Gsm850, GsmBand::Gsm900, GsmBand::Dcs1800, GsmBand::Pcs1900};
    for (std::size_t i = 0; i < std::size(bands); ++i) {
        text += i == 0 ? "" : (i + 1 == std::size(bands) ? " or " : ", ");
        text += bandName(bands[i]);
        text += bands[i] == DEFAULT_BAND ? " (default)" : "";
    }
    return text;
}
// A bound on the digits of an ARFCN, above every band's channels.
constexpr std::int64_t MOST_ARFCN_TYPED = 99999;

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

// The name that a trace takes for standard error is no file for the other outputs: standard
// output carries the dialogue, and a file of that name would be no better.
std::optional<std::string> refuseStandardOutput(const char* option, const std::string& value) {
    if (value == TRACE_TO_STANDARD_ERROR) {
        return std::string(option) + " takes a file path, not " + quotedValue(value) +
               ": standard output carries the dialogue";
    }
    return std::nullopt;
}

std::optional<std::string> storeFilePath(std::string& field, const char* option,
                                         const std::string& value) {
    if (auto refused = refuseStandardOutput(option, value)) {
        return refused;
    }
    return storeText(field, option, "a file path", value);
}

std::optional<std::string> storeOptionalFilePath(std::optional<std::string>& field,
                                                 const char* option, const std::string& value) {
    std::string path;
    const auto problem = storeFilePath(path, option, value);
    if (!problem) {
        field = path;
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

// The help's names, as CLI11 spells them.
constexpr const char* HELP_NAMES = "-h,--help";

// True when `given` is one of `names`, as CLI11 spells them: "-h,--help".
bool isNamed(const std::string& given, const std::string& names) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = names.find(',', start);
        if (names.compare(start, comma == std::string::npos ? std::string::npos : comma - start,
                          given) == 0) {
            return true;
        }
        if (comma == std::string::npos) {
            return false;
        }
        start = comma + 1;
    }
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
         return storeFilePath(line.settings.reportPath, "--report", value);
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
         return storeOptionalFilePath(line.settings.csvPath, "--csv", value);
     }},
    {"--plot", "PATH", "also draw the burst powers in an SVG file",
     [](const RunSettings&) { return std::string("none"); },
     [](CommandLine& line, const std::string& value) {
         return storeOptionalFilePath(line.settings.plotPath, "--plot", value);
     }},
    {"--frequency", "MHZ", "the centre frequency in MHz",
     [](const RunSettings& defaults) { return limitText(defaults.centreFrequencyMhz); },
     [](CommandLine& line, const std::string& value) -> std::optional<std::string> {
         const auto mhz = decimalNumber(value, FREQUENCY_DECIMALS, LOWEST_CENTRE_FREQUENCY_MHZ,
                                        HIGHEST_CENTRE_FREQUENCY_MHZ);
         if (!mhz) {
             return rangeRefusal("--frequency", "a centre frequency", "MHz",
                                 LOWEST_CENTRE_FREQUENCY_MHZ, HIGHEST_CENTRE_FREQUENCY_MHZ,
                                 FREQUENCY_DECIMALS, value);
         }
         line.channel.frequencyMhz = *mhz;
         return std::nullopt;
     }},
    {"--arfcn", "N", "the centre frequency of GSM channel N of --band", nullptr,
     [](CommandLine& line, const std::string& value) -> std::optional<std::string> {
         const auto arfcn = wholeNumber(value, MOST_ARFCN_TYPED);
         if (!arfcn) {
             return "--arfcn takes a channel number, not " + quotedValue(value);
         }
         line.channel.arfcn = *arfcn;
         return std::nullopt;
     }},
    {"--band", "NAME", "the band of --arfcn: " + bandList(), nullptr,
     [](CommandLine& line, const std::string& value) -> std::optional<std::string> {
         if (!bandNamed(value)) {
             return "--band takes a band: " + bandList() + ", not " + quotedValue(value);
         }
         line.channel.band = value;
         return std::nullopt;
     }},
    {"--uplink", nullptr, "--arfcn names the mobile's side, not the base station's", nullptr,
     [](CommandLine& line, const std::string&) {
         line.channel.uplink = true;
         return std::optional<std::string>();
     }},
    {"--attenuation", "DB", "the input attenuation in dB",
     [](const RunSettings& defaults) { return limitText(defaults.attenuationDb); },
     [](CommandLine& line, const std::string& value) {
         return storeLevel(line, ATTENUATION, value);
     }},
    {"--ref-level", "DBM", "the reference level in dBm",
     [](const RunSettings& defaults) { return limitText(defaults.referenceLevelDbm); },
     [](CommandLine& line, const std::string& value) {
         return storeLevel(line, REFERENCE_LEVEL, value);
     }},
    {"--trigger-level", "DBM", "the IF trigger level in dBm",
     [](const RunSettings& defaults) { return limitText(defaults.ifTriggerLevelDbm); },
     [](CommandLine& line, const std::string& value) {
         return storeLevel(line, TRIGGER_LEVEL, value);
     }},
    {"--loss", "DB", "the pads' and cables' loss in dB, added to the powers", nullptr,
     [](CommandLine& line, const std::string& value) -> std::optional<std::string> {
         const auto loss = decimalNumber(value, LEVEL_DECIMALS, -MOST_LOSS_DB, MOST_LOSS_DB);
         if (!loss) {
             return rangeRefusal("--loss", "a loss (negative for a gain)", "dB", -MOST_LOSS_DB,
                                 MOST_LOSS_DB, LEVEL_DECIMALS, value);
         }
         line.settings.lossDb = *loss;
         return std::nullopt;
     }},
    {"--limits", "LOW:HIGH", "the dBm every burst must lie within, for a verdict", nullptr,
     storeLimits},
    {"--version", nullptr, "show the version and the VISA library in use", nullptr,
     [](CommandLine& line, const std::string&) { return storeAsked(line, ProgramAsked::Version); }},
    {HELP_NAMES, nullptr, "show this help", nullptr,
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
    std::vector<CLI::Option*> options;  // every option of the table, flags included
};

void addOptions(Parser& parser, CommandLine& line, std::string& problem) {
    const RunSettings defaults;
    parser.app.set_help_flag();
    for (const OptionRow& row : OPTION_TABLE) {
        const std::string description = describedWithDefault(row, defaults);
        if (row.valueName == nullptr) {
            parser.options.push_back(
                parser.app
                    .add_flag_callback(
                        row.names, [&line, &row] { row.store(line, std::string()); }, description)
                    ->disable_flag_override());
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
        parser.options.push_back(option);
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

// Works the channel's options out into the centre frequency: a frequency as given, or the
// ARFCN's in its band and direction. An ARFCN's band and direction mean nothing without it.
std::string channelProblem(const ChannelAsked& channel, RunSettings& settings) {
    if (channel.frequencyMhz && channel.arfcn) {
        return "--frequency and --arfcn both set the centre frequency; give one of them";
    }
    if (!channel.arfcn && channel.band) {
        return "--band names the band of --arfcn, which is not given";
    }
    if (!channel.arfcn && channel.uplink) {
        return "--uplink names the side of --arfcn, which is not given";
    }
    if (channel.frequencyMhz) {
        settings.centreFrequencyMhz = *channel.frequencyMhz;
    }
    if (!channel.arfcn) {
        return std::string();
    }
    const GsmBand band = channel.band ? *bandNamed(*channel.band) : DEFAULT_BAND;
    const auto khz = channelFrequencyKhz(
        band, *channel.arfcn, channel.uplink ? LinkDirection::Uplink : LinkDirection::Downlink);
    if (!khz) {
        return "--arfcn " + std::to_string(*channel.arfcn) + " is not a channel of " +
               bandName(band) + ", which has " + bandChannels(band);
    }
    constexpr double KHZ_PER_MHZ = 1000.0;
    settings.centreFrequencyMhz = static_cast<double>(*khz) / KHZ_PER_MHZ;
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

// True when the help is asked for: an argument that is the help option itself, not the value
// of the option before it. The help is then what the program does, whatever else is wrong
// with the command line.
bool helpAsked(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& given = arguments[i];
        if (given == "--") {
            return false;
        }
        if (isNamed(given, HELP_NAMES)) {
            return true;
        }
        for (const OptionRow& row : OPTION_TABLE) {
            if (row.valueName != nullptr && isNamed(given, row.names)) {
                ++i;  // its value, whatever it looks like
                break;
            }
        }
    }
    return false;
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

    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        given.push_back(argument(argv[i]));
    }
    if (helpAsked(given)) {
        CommandLine help;
        help.accepted = true;
        help.asked = ProgramAsked::Help;
        return help;
    }
    // CLI11 takes the arguments last first.
    std::vector<std::string> arguments(given.rbegin(), given.rend());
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
    for (const CLI::Option* option : parser.options) {
        if (problem.empty() && option->count() > 1) {
            problem = option->get_name() + " is given more than once";
        }
    }
    if (problem.empty()) {
        problem = sharedFileProblem(line.settings);
    }
    if (problem.empty()) {
        problem = channelProblem(line.channel, line.settings);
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
