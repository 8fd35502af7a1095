// The syntax of SCPI program messages: a message is split into program message units at
// semicolons, each unit into its header (common or compound, with numeric suffixes and the
// query mark) and its comma-separated parameters. Nothing here knows the analyzer's commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulated_analyzer/scpi_errors.h"

namespace sim {

// The longest mnemonic of a header node or of character data, as IEEE 488.2 allows.
inline constexpr std::size_t MAX_MNEMONIC_LENGTH = 12;

struct HeaderNode {
    std::string mnemonic;       // upper case, without the numeric suffix
    std::optional<int> suffix;  // WIND1 -> 1; absent when none was typed
};

struct ProgramHeader {
    bool common = false;    // *IDN?, *RST ...: one node, the mnemonic after the asterisk
    bool absolute = false;  // a leading colon: the header starts from the root
    bool query = false;
    std::vector<HeaderNode> nodes;
};

enum class ParameterKind { Numeric, Character, String, Block };

struct Parameter {
    ParameterKind kind = ParameterKind::Numeric;
    std::string text;  // as typed, without surrounding white space
};

struct ParsedUnit {
    bool empty = false;              // nothing but white space
    std::optional<ScpiError> error;  // a syntax fault: the unit is not executed
    ProgramHeader header;
    std::vector<Parameter> parameters;
};

// SCPI white space: every control character and the space, except the line feed that ends a
// message.
bool isScpiWhiteSpace(char c);

// The units of one program message (without its final line feed), split at the semicolons
// that stand outside quoted strings.
std::vector<std::string_view> splitMessageUnits(std::string_view message);

ParsedUnit parseUnit(std::string_view unit);

// The short form of a long mnemonic: its upper-case letters and digits (FREQuency -> FREQ).
std::string shortForm(std::string_view longForm);

// True when `typed` (any case) is the short or the long form of `longForm`.
bool mnemonicMatches(std::string_view typed, std::string_view longForm);

// The index of the choice whose short or long form `typed` is, or nothing.
std::optional<std::size_t> matchChoice(std::string_view typed,
                                       const std::vector<std::string_view>& longForms);

}  // namespace sim
