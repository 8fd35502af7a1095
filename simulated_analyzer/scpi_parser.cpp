/*
 * Breaks a SCPI program message into units at semicolons, and each unit into a header and
 * comma-separated parameters, with quotes protecting separators. parseUnit trims the unit and
 * takes the header up to the first white space. It splits the header into colon-separated nodes
 * with an optional numeric suffix and classifies each parameter by its first character. The first
 * ScpiError met is returned in the ParsedUnit, which may then be partly filled. shortForm,
 * mnemonicMatches and matchChoice compare typed mnemonics with long forms whose upper-case letters
 * make the short form.
 */
#include "simulated_analyzer/scpi_parser.h"

#include <cctype>

namespace sim {
namespace {

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool isMnemonicCharacter(char c) {
    return isLetter(c) || isDigit(c) || c == '_';
}

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string toUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = upper(c);
    }
    return result;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isScpiWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isScpiWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits at `separator` outside single or double quotes; a quote is doubled to stand for
// itself, which the toggling below handles as two quotes.
std::vector<std::string_view> splitOutsideQuotes(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    char openQuote = 0;
    // A doubled quote closes and reopens, leaving the state unchanged, so 'a;"x;""y";b' splits
    // into a, "x;""y" and b. An unclosed quote keeps the rest of the text in the last piece.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (openQuote != 0) {
            if (c == openQuote) {
                openQuote = 0;
            }
        } else if (c == '"' || c == '\'') {
            openQuote = c;
        } else if (c == separator) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last piece is always pushed, so "A;" gives A and an empty piece, and empty text gives
    // one empty piece.
    pieces.push_back(text.substr(start));
    return pieces;
}

std::optional<ScpiError> parseNode(std::string_view segment, HeaderNode& node) {
    if (segment.empty() || !isLetter(segment.front())) {
        return SYNTAX_ERROR;
    }
    for (char c : segment) {
        if (!isMnemonicCharacter(c)) {
            return SYNTAX_ERROR;
        }
    }
    // Trailing digits become the suffix: "WIND1" gives WIND and 1. The segment begins with a
    // letter, so the name is never empty.
    std::size_t digitsAt = segment.size();
    while (digitsAt > 0 && isDigit(segment[digitsAt - 1])) {
        --digitsAt;
    }
    const std::string_view name = segment.substr(0, digitsAt);
    const std::string_view digits = segment.substr(digitsAt);
    if (name.size() > MAX_MNEMONIC_LENGTH) {
        return PROGRAM_MNEMONIC_TOO_LONG;
    }
    node.mnemonic = toUpper(name);
    if (!digits.empty()) {
        constexpr std::size_t MAX_SUFFIX_DIGITS = 6;
        // Six digits at most keep std::stoi within int, so it cannot throw.
        if (digits.size() > MAX_SUFFIX_DIGITS) {
            return HEADER_SUFFIX_OUT_OF_RANGE;
        }
        node.suffix = std::stoi(std::string(digits));
    }
    return std::nullopt;
}

std::optional<ScpiError> parseHeader(std::string_view token, ProgramHeader& header) {
    // The '?' is stripped first, so "*IDN?" is a common query. A '?' anywhere else fails the
    // mnemonic character check.
    if (!token.empty() && token.back() == '?') {
        header.query = true;
        token.remove_suffix(1);
    }
    if (!token.empty() && token.front() == '*') {
        header.common = true;
        token.remove_prefix(1);
        HeaderNode node;
        if (auto error = parseNode(token, node)) {
            return error;
        }
        // A common header such as "*ESE2" may not carry a suffix.
        if (node.suffix) {
            return UNDEFINED_HEADER;
        }
        header.nodes.push_back(node);
        return std::nullopt;
    }
    if (!token.empty() && token.front() == ':') {
        header.absolute = true;
        token.remove_prefix(1);
    }
    // An empty segment, as in "A::B" or a trailing ':', fails parseNode with a syntax error.
    for (std::string_view segment : splitOutsideQuotes(token, ':')) {
        HeaderNode node;
        if (auto error = parseNode(segment, node)) {
            return error;
        }
        header.nodes.push_back(node);
    }
    return std::nullopt;
}

std::optional<ScpiError> classifyParameter(std::string_view text, Parameter& parameter) {
    parameter.text = std::string(text);
    // An empty parameter, as in "1,,2" or a trailing comma, is a syntax error.
    if (text.empty()) {
        return SYNTAX_ERROR;
    }
    const char first = text.front();
    // Only the first character decides; "1.2.3" is classed as Numeric here and refused later by
    // parseNumber.
    if (isDigit(first) || first == '+' || first == '-' || first == '.') {
        parameter.kind = ParameterKind::Numeric;
        return std::nullopt;
    }
    if (isLetter(first)) {
        parameter.kind = ParameterKind::Character;
        for (char c : text) {
            if (!isMnemonicCharacter(c)) {
                return SYNTAX_ERROR;
            }
        }
        if (text.size() > MAX_MNEMONIC_LENGTH) {
            return CHARACTER_DATA_TOO_LONG;
        }
        return std::nullopt;
    }
    if (first == '"' || first == '\'') {
        parameter.kind = ParameterKind::String;
        // The closing quote must match the opening one, and a lone quote character is too short.
        if (text.size() < 2 || text.back() != first) {
            return SYNTAX_ERROR;
        }
        return std::nullopt;
    }
    // A block is only tagged; its contents are not checked here.
    if (first == '#') {
        parameter.kind = ParameterKind::Block;
        return std::nullopt;
    }
    return SYNTAX_ERROR;
}

}  // namespace

bool isScpiWhiteSpace(char c) {
    const auto code = static_cast<unsigned char>(c);
    // Space and every control character count as white space except line feed, which trim
    // therefore leaves in place.
    return code <= 0x20 && c != '\n';
}

std::vector<std::string_view> splitMessageUnits(std::string_view message) {
    return splitOutsideQuotes(message, ';');
}

ParsedUnit parseUnit(std::string_view unit) {
    ParsedUnit parsed;
    unit = trim(unit);
    if (unit.empty()) {
        parsed.empty = true;
        return parsed;
    }
    // The header runs to the first white space; everything after it is parameters.
    std::size_t headerEnd = 0;
    while (headerEnd < unit.size() && !isScpiWhiteSpace(unit[headerEnd])) {
        ++headerEnd;
    }
    if (auto error = parseHeader(unit.substr(0, headerEnd), parsed.header)) {
        parsed.error = error;
        return parsed;
    }
    const std::string_view rest = trim(unit.substr(headerEnd));
    if (rest.empty()) {
        return parsed;
    }
    for (std::string_view piece : splitOutsideQuotes(rest, ',')) {
        Parameter parameter;
        if (auto error = classifyParameter(trim(piece), parameter)) {
            parsed.error = error;
            return parsed;
        }
        parsed.parameters.push_back(parameter);
    }
    return parsed;
}

// Lower-case letters are dropped, so "FREQuency" gives "FREQ"; upper-case letters and digits are
// kept.
std::string shortForm(std::string_view longForm) {
    std::string result;
    for (char c : longForm) {
        if (!std::islower(static_cast<unsigned char>(c))) {
            result += c;
        }
    }
    return result;
}

bool mnemonicMatches(std::string_view typed, std::string_view longForm) {
    const std::string typedUpper = toUpper(typed);
    // Only the exact short form or the full long form matches, in any case; "FREQU" matches
    // neither.
    return typedUpper == shortForm(longForm) || typedUpper == toUpper(longForm);
}

std::optional<std::size_t> matchChoice(std::string_view typed,
                                       const std::vector<std::string_view>& longForms) {
    for (std::size_t i = 0; i < longForms.size(); ++i) {
        if (mnemonicMatches(typed, longForms[i])) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace sim
