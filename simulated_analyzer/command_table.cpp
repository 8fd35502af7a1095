#include "simulated_analyzer/command_table.h"

#include <string>

namespace sim {
namespace {

struct CommandEntry {
    CommandId id;
    // Nodes separated by ':'; [NODE] is optional; a trailing # takes a numeric suffix, which
    // must then lie in suffixMin..suffixMax (1 when none is typed). A leading * marks a
    // common command.
    std::string_view pattern;
    bool takesCommand;
    bool takesQuery;
    int suffixMin = 1;
    int suffixMax = 1;
};

const std::vector<CommandEntry>& commandTable() {
    static const std::vector<CommandEntry> TABLE = {
        {CommandId::InstrumentSelect, "INSTrument:[SELect]", true, true},
        {CommandId::DisplayEnable, "DISPlay:ENABle", true, true},
        {CommandId::FormatData, "FORMat:[DATA]", true, true},
        {CommandId::FormatBorder, "FORMat:BORDer", true, true},
        {CommandId::ConfigureWaveform, "CONFigure:WAVeform", true, false},
        {CommandId::ConfigureQuery, "CONFigure", false, true},
        {CommandId::InitiateContinuous, "INITiate:CONTinuous", true, true},
        {CommandId::InitiateImmediate, "INITiate:[IMMediate]", true, false},
        {CommandId::CalibrationAuto, "CALibration:AUTO", true, true},
        {CommandId::FrequencyCenter, "FREQuency:CENTer", true, true},
        {CommandId::AcquisitionPacking, "WAVeform:ACQuisition:PACKing", true, true},
        {CommandId::BandwidthType, "WAVeform:BANDwidth:TYPE", true, true},
        {CommandId::DecimateFactor, "WAVeform:DECimate:FACTor", true, true},
        {CommandId::DecimateState, "WAVeform:DECimate:STATe", true, true},
        {CommandId::ReferenceLevel, "DISPlay:WAVeform:WINDow#:TRACe:Y:RLEVel", true, true},
        {CommandId::ResolutionBandwidth, "WAVeform:BWIDth:RESolution", true, true},
        {CommandId::Attenuation, "POWer:RF:ATTenuation", true, true},
        {CommandId::TriggerSource, "WAVeform:TRIGger:SOURce", true, true},
        {CommandId::IfTriggerLevel, "TRIGger:SEQuence:IF:LEVel", true, true},
        {CommandId::SweepTime, "WAVeform:SWEep:TIME", true, true},
        {CommandId::CompressData, "CALCulate:DATA#:COMPress", false, true, 0, 0},
        {CommandId::OperationEvent, "STATus:OPERation:[EVENt]", false, true},
        {CommandId::SystemError, "SYSTem:ERRor:[NEXT]", false, true},
        {CommandId::Identify, "*IDN", false, true},
        {CommandId::OperationComplete, "*OPC", true, true},
        {CommandId::EventStatusRegister, "*ESR", false, true},
        {CommandId::StatusByte, "*STB", false, true},
        {CommandId::ServiceRequestEnable, "*SRE", true, true},
        {CommandId::EventStatusEnable, "*ESE", true, true},
        {CommandId::Wait, "*WAI", true, false},
        {CommandId::ClearStatus, "*CLS", true, false},
        {CommandId::Reset, "*RST", true, false},
    };
    return TABLE;
}

struct PatternNode {
    std::string_view longForm;
    bool optional = false;
    bool takesSuffix = false;
};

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
    if (patternAt == pattern.size()) {
        return typedAt == typed.size();
    }
    const PatternNode& node = pattern[patternAt];
    if (typedAt < typed.size() && mnemonicMatches(typed[typedAt].mnemonic, node.longForm) &&
        (node.takesSuffix || !typed[typedAt].suffix)) {
        std::optional<int> inner = suffix;
        if (node.takesSuffix) {
            inner = typed[typedAt].suffix.value_or(1);
        }
        if (matchNodes(typed, typedAt + 1, pattern, patternAt + 1, inner)) {
            suffix = inner;
            return true;
        }
    }
    return node.optional && matchNodes(typed, typedAt, pattern, patternAt + 1, suffix);
}

}  // namespace

ResolvedHeader resolveHeader(bool common, const std::vector<HeaderNode>& nodes, bool query) {
    ResolvedHeader resolved{std::nullopt, UNDEFINED_HEADER};
    for (const CommandEntry& entry : commandTable()) {
        const bool entryCommon = entry.pattern.front() == '*';
        if (entryCommon != common) {
            continue;
        }
        std::optional<int> suffix;
        if (common) {
            if (nodes.size() != 1 || nodes.front().mnemonic != entry.pattern.substr(1)) {
                continue;
            }
        } else if (!matchNodes(nodes, 0, patternNodes(entry.pattern), 0, suffix)) {
            continue;
        }
        if (!(query ? entry.takesQuery : entry.takesCommand)) {
            continue;
        }
        if (suffix && (*suffix < entry.suffixMin || *suffix > entry.suffixMax)) {
            resolved.error = HEADER_SUFFIX_OUT_OF_RANGE;
            continue;
        }
        return ResolvedHeader{entry.id, NO_ERROR};
    }
    return resolved;
}

}  // namespace sim
