/*
 * Turns the process's environment text into a SimulatedSetup. A table of variables is walked in
 * order, and each row's parser writes one field of a default-constructed setup. The first refused
 * value stops the walk with a one-line problem that names the variable and what it must be, and no
 * setup is returned. Unset or empty variables keep their defaults. Fault scenarios are applied
 * last, by applyFaultScenarios, onto the setup the table has already filled, and their text is
 * kept as the announced scenario only once it is accepted.
 */
#include "simulated_analyzer/setup_from_environment.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "simulated_analyzer/burst_signal.h"
#include "simulated_analyzer/fault_scenarios.h"

namespace sim {
namespace {

// Read apart from the table, because its refusal text comes from applyFaultScenarios rather than
// from a fixed phrase of what the value must be.
constexpr const char* FAULTS_VARIABLE = "TOLVANE_SIM_FAULTS";

// A decimal number in [lowest, highest], the whole text.
std::optional<double> numberIn(std::string_view text, double lowest, double highest) {
    // strtod needs a null-terminated string and a string_view need not end in one, so the text is
    // copied first.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The end pointer must reach the last character, so "12dB" or "3 " is refused. An "inf" or
    // "nan", which strtod accepts, fails isfinite. With the range [-150, 50], "-151" is refused
    // and "-150" passes.
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value) ||
        value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// Burst numbers from 1, separated by commas ("2" or "2,7"), as indices from 0; nothing when
// an entry is no such number.
std::optional<std::vector<int>> burstIndicesIn(std::string_view text) {
    std::vector<int> indices;
    while (true) {
        // With no comma left, find gives npos and substr(0, npos) takes the rest, so the last
        // entry goes through the same checks. For "2,7": "2" gives index 1, the text becomes "7",
        // "7" gives index 6, and {1, 6} is returned.
        const std::size_t comma = text.find(',');
        const std::string_view entry = text.substr(0, comma);
        std::int64_t number = 0;
        const auto result = std::from_chars(entry.data(), entry.data() + entry.size(), number);
        // An empty entry, as in "2,,7" or a trailing comma, is refused. A "+" sign fails
        // from_chars, and "-1" parses but is below 1. Parsing into 64 bits lets a very long number
        // fail the MAX_COMPRESS_WINDOWS bound rather than overflow int. Repeated numbers are kept
        // as given.
        if (entry.empty() || result.ec != std::errc{} ||
            result.ptr != entry.data() + entry.size() || number < 1 ||
            number > sim::MAX_COMPRESS_WINDOWS) {
            return std::nullopt;
        }
        indices.push_back(static_cast<int>(number - 1));
        if (comma == std::string_view::npos) {
            return indices;
        }
        text.remove_prefix(comma + 1);
    }
}

// One row per variable: the name to look up, the phrase used in the refusal, and the parser that
// writes the setup.
struct Variable {
    const char* name;
    const char* expected;  // what the value must be, for the refusal
    // Sets the value on the setup; false when the text is not one.
    bool (*apply)(std::string_view text, sim::SimulatedSetup& setup);
};

// Rows are read in this order, so when two variables are bad, the one earlier here is the one
// reported.
const Variable VARIABLES[] = {
    {"TOLVANE_SIM_POWER_DBM", "a power in dBm from -150 to 50",
     [](std::string_view t, sim::SimulatedSetup& s) {
         const auto v = numberIn(t, -150.0, 50.0);
         // value_or leaves the field as it was on a refusal, and the refusal then stops the whole
         // read.
         s.signal.nominalPowerDbm = v.value_or(s.signal.nominalPowerDbm);
         return v.has_value();
     }},
    {"TOLVANE_SIM_SPREAD_DB", "a spread in dB from 0 to 20",
     [](std::string_view t, sim::SimulatedSetup& s) {
         const auto v = numberIn(t, 0.0, 20.0);
         s.signal.powerSpreadDb = v.value_or(s.signal.powerSpreadDb);
         return v.has_value();
     }},
    {"TOLVANE_SIM_SEED", "a whole number from 0 to 4294967295",
     [](std::string_view t, sim::SimulatedSetup& s) {
         std::uint32_t seed = 0;
         // from_chars into a 32-bit unsigned refuses values above 4294967295 as out of range, and
         // refuses any sign. Empty text never reaches here, because empty variables are skipped.
         const auto result = std::from_chars(t.data(), t.data() + t.size(), seed);
         if (result.ec != std::errc{} || result.ptr != t.data() + t.size()) {
             return false;
         }
         s.signal.seed = seed;
         return true;
     }},
    {"TOLVANE_SIM_NOISE_FLOOR_DBM", "a power in dBm from -200 to 0",
     [](std::string_view t, sim::SimulatedSetup& s) {
         const auto v = numberIn(t, -200.0, 0.0);
         s.signal.noiseFloorDbm = v.value_or(s.signal.noiseFloorDbm);
         return v.has_value();
     }},
    {"TOLVANE_SIM_PROCESSING_MS", "a time in ms from 0 to 60000",
     [](std::string_view t, sim::SimulatedSetup& s) {
         const auto v = numberIn(t, 0.0, 60000.0);
         if (v) {
             // Fractional milliseconds are rounded to the nearest microsecond, for example 2.5006
             // ms to 2501 µs.
             s.timing.compressProcessing = std::chrono::round<tolvane::Microseconds>(
                 std::chrono::duration<double, std::milli>(*v));
         }
         return v.has_value();
     }},
    // The carrier's frequency, which the analyzer must be tuned to within half a channel.
    {"TOLVANE_SIM_FREQUENCY_MHZ", "a frequency in MHz from 0 to 26500",
     [](std::string_view t, sim::SimulatedSetup& s) {
         const auto v = numberIn(t, 0.0, 26500.0);
         s.signal.carrierFrequencyMhz = v.value_or(s.signal.carrierFrequencyMhz);
         return v.has_value();
     }},
    // Bursts whose carrier stays off, so that their power is -inf dBm.
    {"TOLVANE_SIM_SILENT_BURSTS", "burst numbers from 1, separated by commas, such as 2,7",
     [](std::string_view t, sim::SimulatedSetup& s) {
         const auto v = burstIndicesIn(t);
         s.signal.silentBursts = v.value_or(s.signal.silentBursts);
         return v.has_value();
     }},
};

}  // namespace

// lookup answers null or empty for an unset variable; the library passes std::getenv, and another
// function can be passed in its place.
EnvironmentSetup setupFromEnvironment(const char* (*lookup)(const char* name)) {
    EnvironmentSetup chosen;
    sim::SimulatedSetup setup;
    for (const Variable& variable : VARIABLES) {
        const char* text = lookup(variable.name);
        if (text == nullptr || *text == '\0') {
            continue;
        }
        // Fields applied before the refused one stay in the local setup only; chosen.setup stays
        // empty, so no partial setup is returned.
        if (!variable.apply(text, setup)) {
            chosen.problem = std::string("Simulated analyzer: ") + variable.name + "=\"" + text +
                             "\" is refused: it must be " + variable.expected +
                             ". The resource manager is not opened.";
            return chosen;
        }
    }
    const char* faults = lookup(FAULTS_VARIABLE);
    if (faults != nullptr && *faults != '\0') {
        if (const std::optional<std::string> problem = applyFaultScenarios(faults, setup)) {
            chosen.problem = std::string("Simulated analyzer: ") + FAULTS_VARIABLE + ": " +
                             *problem + ". The resource manager is not opened.";
            return chosen;
        }
        // Only accepted fault text becomes the scenario named when a resource manager opens.
        setup.announcedScenario = faults;
    }
    chosen.setup = setup;
    return chosen;
}

}  // namespace sim
