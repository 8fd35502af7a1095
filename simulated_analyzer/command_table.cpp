/*
 * Maps a parsed header to the command row that handles it. commandTable holds one row per header
 * pattern, with its accepted forms, its handler and, for a '#' node, a suffix range. resolveHeader
 * walks the rows in order. Common headers compare their single mnemonic with the pattern after
 * '*'. Other headers split the pattern into nodes and match them recursively, skipping bracketed
 * nodes where needed. The first row that fits the form and the suffix range wins.
 */
#include "simulated_analyzer/command_table.h"

#include <string>

#include "simulated_analyzer/analyzer_settings.h"
#include "simulated_analyzer/command_execution.h"
#include "simulated_analyzer/scpi_numbers.h"

namespace sim {
namespace {

// Built once on first use and tried row by row. CALCulate:DATA#:COMPress takes only suffix 0, so a
// DATA with no suffix, which counts as 1, is refused as out of range.
const std::vector<CommandEntry>& commandTable() {
    using F = Forms;
    static const std::vector<CommandEntry> TABLE = {
        {"INSTrument:[SELect]", F::CommandAndQuery,
         [](CommandUnit& u) { u.choice(u.settings().instrumentMode, instrumentModes()); }},
        {"DISPlay:ENABle", F::CommandAndQuery,
         [](CommandUnit& u) { u.boolean(u.settings().displayEnabled); }},
        {"FORMat:[DATA]", F::CommandAndQuery, formatData},
        {"FORMat:BORDer", F::CommandAndQuery,
         [](CommandUnit& u) { u.choice(u.settings().byteOrder, byteOrders()); }},
        {"CONFigure:WAVeform", F::CommandOnly, withoutParameters<selectWaveform>},
        {"CONFigure", F::QueryOnly,
         [](CommandUnit& u) { u.answerChoice(measurements(), u.settings().measurement); }},
        {"INITiate:CONTinuous", F::CommandAndQuery,
         [](CommandUnit& u) { u.boolean(u.settings().continuous); }},
        {"INITiate:[IMMediate]", F::CommandOnly, withoutParameters<startCapture>},
        {"CALibration:AUTO", F::CommandAndQuery,
         [](CommandUnit& u) { u.boolean(u.settings().autoCalibration); }},
        {"FREQuency:CENTer", F::CommandAndQuery,
         [](CommandUnit& u) {
             // Hertz, from 0 to MAX_CENTER_FREQUENCY_HZ inclusive; a value out of range leaves the
             // old frequency.
             u.number(u.settings().centerFrequencyHz, Unit::Hertz, 0.0, MAX_CENTER_FREQUENCY_HZ);
         }},
        {"WAVeform:ACQuisition:PACKing", F::CommandAndQuery,
         [](CommandUnit& u) { u.choice(u.settings().packing, packings()); }},
        {"WAVeform:BANDwidth:TYPE", F::CommandAndQuery,
         [](CommandUnit& u) { u.choice(u.settings().bandwidthType, bandwidthTypes()); }},
        {"WAVeform:DECimate:FACTor", F::CommandAndQuery,
         [](CommandUnit& u) {
             // Goes through integer, so a real parameter is rounded to the nearest whole factor
             // within MIN_DECIMATION..MAX_DECIMATION.
             u.integer(u.settings().decimationFactor, MIN_DECIMATION, MAX_DECIMATION);
         }},
        {"WAVeform:DECimate:STATe", F::CommandAndQuery,
         [](CommandUnit& u) { u.boolean(u.settings().decimationOn); }},
        {"DISPlay:WAVeform:WINDow#:TRACe:Y:RLEVel", F::CommandAndQuery,
         [](CommandUnit& u) {
             u.number(u.settings().referenceLevelDbm, Unit::DecibelMilliwatt,
                      MIN_REFERENCE_LEVEL_DBM, MAX_REFERENCE_LEVEL_DBM);
         }},
        {"WAVeform:BWIDth:RESolution", F::CommandAndQuery,
         [](CommandUnit& u) {
             u.number(u.settings().resolutionBandwidthHz, Unit::Hertz, MIN_RESOLUTION_BANDWIDTH_HZ,
                      MAX_RESOLUTION_BANDWIDTH_HZ);
         }},
        {"POWer:RF:ATTenuation", F::CommandAndQuery,
         [](CommandUnit& u) {
             u.number(u.settings().attenuationDb, Unit::Decibel, 0.0, MAX_ATTENUATION_DB);
         }},
        {"WAVeform:TRIGger:SOURce", F::CommandAndQuery,
         [](CommandUnit& u) { u.choice(u.settings().triggerSource, triggerSources()); }},
        {"TRIGger:SEQuence:IF:LEVel", F::CommandAndQuery,
         [](CommandUnit& u) {
             u.number(u.settings().ifTriggerLevelDbm, Unit::DecibelMilliwatt,
                      MIN_IF_TRIGGER_LEVEL_DBM, MAX_IF_TRIGGER_LEVEL_DBM);
         }},
        {"WAVeform:SWEep:TIME", F::CommandAndQuery,
         [](CommandUnit& u) {
             // A sweep time of 0 is accepted, and the next capture then has zero samples.
             u.number(u.settings().sweepTimeS, Unit::Second, 0.0, MAX_SWEEP_TIME_S);
         }},
        {"CALCulate:DATA#:COMPress", F::QueryOnly, compress, 0, 0},
        {"STATus:OPERation:[EVENt]", F::QueryOnly, operationEvent},
        {"SYSTem:ERRor:[NEXT]", F::QueryOnly, withoutParameters<systemError>},
        {"*IDN", F::QueryOnly, [](CommandUnit& u) { u.answerQuery(std::string(IDENTITY)); }},
        {"*OPC", F::CommandAndQuery, operationComplete},
        {"*ESR", F::QueryOnly, eventStatusRegister},
        {"*STB", F::QueryOnly, statusByte},
        {"*SRE", F::CommandAndQuery,
         [](CommandUnit& u) { u.registerMask(u.state.status.serviceRequestEnable); }},
        {"*ESE", F::CommandAndQuery,
         [](CommandUnit& u) { u.registerMask(u.state.status.eventStatusEnable); }},
        // The trigger command: a capture, as a group execute trigger on the bus starts one.
        {"*TRG", F::CommandOnly, withoutParameters<startCapture>},
        {"*WAI", F::CommandOnly, withoutParameters<waitForCapture>},
        {"*CLS", F::CommandOnly, withoutParameters<clearStatus>},
        {"*RST", F::CommandOnly, withoutParameters<reset>},
    };
    // Returned by reference; resolveHeader keeps pointers into this table.
    return TABLE;
}

bool takesForm(Forms forms, bool query) {
    // A row's forms decide whether it takes the query, the command, or both.
    return query ? forms != Forms::CommandOnly : forms != Forms::QueryOnly;
}

struct PatternNode {
    std::string_view longForm;
    bool optional = false;
    bool takesSuffix = false;
};

// Splits on ':', e.g. "INSTrument:[SELect]" gives INSTrument and an optional SELect, and "WINDow#"
// a node that takes a suffix. Every segment must be non-empty, since front() and back() are read.
std::vector<PatternNode> patternNodes(std::string_view pattern) {
    std::vector<PatternNode> nodes;
    while (!pattern.empty()) {
        const std::size_t colon = pattern.find(':');
        std::string_view segment = pattern.substr(0, colon);
        pattern = colon == std::string_view::npos ? std::string_view() : pattern.substr(colon + 1);
        PatternNode node;
        if (segment.front() == '[') {
            node.optional = true;
            segment = segment.substr(1, segment.size() - 2);
        }
        if (segment.back() == '#') {
            node.takesSuffix = true;
            segment.remove_suffix(1);
        }
        node.longForm = segment;
        nodes.push_back(node);
    }
    return nodes;
}

// Matches typed nodes from `typedAt` against pattern nodes from `patternAt`, skipping optional
// nodes where that makes the rest match; collects the suffix typed on a '#' node.
bool matchNodes(const std::vector<HeaderNode>& typed, std::size_t typedAt,
                const std::vector<PatternNode>& pattern, std::size_t patternAt,
                std::optional<int>& suffix) {
    // A match holds only when the typed nodes and the pattern nodes run out together.
    if (patternAt == pattern.size()) {
        return typedAt == typed.size();
    }
    const PatternNode& node = pattern[patternAt];
    // A typed suffix is allowed only on a '#' node. The suffix being tried lives in `inner`, so a
    // failed branch leaves the caller's suffix unchanged.
    if (typedAt < typed.size() && mnemonicMatches(typed[typedAt].mnemonic, node.longForm) &&
        (node.takesSuffix || !typed[typedAt].suffix)) {
        std::optional<int> inner = suffix;
        if (node.takesSuffix) {
            // A '#' node typed without a suffix counts as suffix 1.
            inner = typed[typedAt].suffix.value_or(1);
        }
        if (matchNodes(typed, typedAt + 1, pattern, patternAt + 1, inner)) {
            suffix = inner;
            return true;
        }
    }
    // Backtracking: when taking the node fails, an optional node is tried as absent, e.g. "INST"
    // matches "INSTrument:[SELect]" by skipping SELect.
    return node.optional && matchNodes(typed, typedAt, pattern, patternAt + 1, suffix);
}

}  // namespace

ResolvedHeader resolveHeader(bool common, const std::vector<HeaderNode>& nodes, bool query) {
    // Starts as UNDEFINED_HEADER. A row refused only for its suffix range turns this into
    // HEADER_SUFFIX_OUT_OF_RANGE, but later rows still get their chance.
    ResolvedHeader resolved{nullptr, UNDEFINED_HEADER};
    for (const CommandEntry& entry : commandTable()) {
        const bool entryCommon = entry.pattern.front() == '*';
        if (entryCommon != common) {
            continue;
        }
        std::optional<int> suffix;
        if (common) {
            // Common headers are compared exactly with the pattern text after '*', without
            // mnemonicMatches, so "IDN" matches "*IDN".
            if (nodes.size() != 1 || nodes.front().mnemonic != entry.pattern.substr(1)) {
                continue;
            }
        } else if (!matchNodes(nodes, 0, patternNodes(entry.pattern), 0, suffix)) {
            continue;
        }
        // A header that exists only in the other form goes on to later rows, and ends as
        // UNDEFINED_HEADER if none fits.
        if (!takesForm(entry.forms, query)) {
            continue;
        }
        if (suffix && (*suffix < entry.suffixMin || *suffix > entry.suffixMax)) {
            resolved.error = HEADER_SUFFIX_OUT_OF_RANGE;
            continue;
        }
        return ResolvedHeader{&entry, NO_ERROR};
    }
    return resolved;
}

}  // namespace sim
