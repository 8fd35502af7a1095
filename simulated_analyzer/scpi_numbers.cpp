/*
 * Converts parsed SCPI parameters to values. parseNumber scans the sign, digits, fraction and
 * exponent itself to find where the number ends, hands that part to strtod, and passes the
 * alphabetic rest to applySuffix. applySuffix checks the rest against the unit's base name and a
 * multiplier prefix. parseBoolean takes ON/OFF through matchChoice or a number through
 * parseNumber, and parseChoice maps character data to a list index. Each result holds either a
 * value or the ScpiError to queue.
 */
#include "simulated_analyzer/scpi_numbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace sim {
namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return at;
}

// The names are upper case because they are compared with the upper-cased suffix. Unit::None has
// no name.
std::string_view baseUnitName(Unit unit) {
    switch (unit) {
        case Unit::Hertz:
            return "HZ";
        case Unit::Second:
            return "S";
        case Unit::Decibel:
            return "DB";
        case Unit::DecibelMilliwatt:
            return "DBM";
        case Unit::None:
            break;
    }
    return "";
}

// The SCPI multiplier prefixes. "M" is milli, except before HZ where it is mega (MHZ); "MA"
// is mega everywhere.
std::optional<double> prefixMultiplier(std::string_view prefix, Unit unit) {
    struct Prefix {
        std::string_view name;
        double multiplier;
    };
    static constexpr Prefix PREFIXES[] = {
        {"EX", 1e18}, {"PE", 1e15}, {"T", 1e12}, {"G", 1e9},   {"MA", 1e6},  {"K", 1e3},
        {"M", 1e-3},  {"U", 1e-6},  {"N", 1e-9}, {"P", 1e-12}, {"F", 1e-15}, {"A", 1e-18},
    };
    if (prefix.empty()) {
        return 1.0;
    }
    // Checked before the table, so "MHZ" is 1e6 while "MS" is 1e-3.
    if (unit == Unit::Hertz && prefix == "M") {
        return 1e6;
    }
    // Comparison is exact, so "MA" and "M" never match each other.
    for (const Prefix& known : PREFIXES) {
        if (known.name == prefix) {
            return known.multiplier;
        }
    }
    return std::nullopt;
}

NumberResult applySuffix(double value, std::string_view suffixText, Unit unit) {
    if (suffixText.empty()) {
        return NumberResult{value, NO_ERROR};
    }
    if (unit == Unit::None) {
        return NumberResult{std::nullopt, SUFFIX_NOT_ALLOWED};
    }
    std::string suffix(suffixText);
    for (char& c : suffix) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string_view base = baseUnitName(unit);
    // Only hertz and seconds take prefixes; decibel units must be written bare.
    const bool prefixable = unit == Unit::Hertz || unit == Unit::Second;
    // The suffix must end with the base name, and what precedes it is the prefix. For "500 us" in
    // seconds, "US" leaves "U", 1e-6, giving 5e-4.
    if (suffix.size() < base.size() ||
        std::string_view(suffix).substr(suffix.size() - base.size()) != base) {
        return NumberResult{std::nullopt, INVALID_SUFFIX};
    }
    const std::string_view prefix = std::string_view(suffix).substr(0, suffix.size() - base.size());
    if (!prefix.empty() && !prefixable) {
        return NumberResult{std::nullopt, INVALID_SUFFIX};
    }
    const std::optional<double> multiplier = prefixMultiplier(prefix, unit);
    if (!multiplier) {
        return NumberResult{std::nullopt, INVALID_SUFFIX};
    }
    return NumberResult{value * *multiplier, NO_ERROR};
}

}  // namespace

NumberResult parseNumber(const Parameter& parameter, Unit unit) {
    if (parameter.kind != ParameterKind::Numeric) {
        return NumberResult{std::nullopt, DATA_TYPE_ERROR};
    }
    const std::string_view text = parameter.text;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    const std::size_t integerEnd = skipDigits(text, at);
    // Digits on either side of the point are enough, so ".5" and "5." are numbers; a lone "+" or
    // "." is a syntax error.
    bool hasDigits = integerEnd > at;
    at = integerEnd;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionEnd = skipDigits(text, at + 1);
        hasDigits = hasDigits || fractionEnd > at + 1;
        at = fractionEnd;
    }
    if (!hasDigits) {
        return NumberResult{std::nullopt, SYNTAX_ERROR};
    }
    // An exponent is E, an optional sign and digits; an E not followed so begins a suffix
    // (EX, exa).
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        std::size_t exponentAt = at + 1;
        if (exponentAt < text.size() && (text[exponentAt] == '+' || text[exponentAt] == '-')) {
            ++exponentAt;
        }
        const std::size_t exponentEnd = skipDigits(text, exponentAt);
        // Only a complete exponent is consumed. "25E-6" takes "E-6", but "1E" leaves "E" as a
        // suffix, which fails for seconds with INVALID_SUFFIX.
        if (exponentEnd > exponentAt) {
            at = exponentEnd;
        }
    }
    const std::string number(text.substr(0, at));
    std::size_t suffixAt = at;
    // White space may separate the number from its suffix, as in "500 us".
    while (suffixAt < text.size() && isScpiWhiteSpace(text[suffixAt])) {
        ++suffixAt;
    }
    const std::string_view suffix = text.substr(suffixAt);
    // Any non-letter after the number is a syntax error. In "1.2.3" the scan stops after "1.2",
    // and ".3" fails here.
    for (char c : suffix) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return NumberResult{std::nullopt, SYNTAX_ERROR};
        }
    }
    const double value = std::strtod(number.c_str(), nullptr);
    // strtod gives infinity for an exponent such as "1E400", which is reported as out of range.
    if (!std::isfinite(value)) {
        return NumberResult{std::nullopt, DATA_OUT_OF_RANGE};
    }
    NumberResult result = applySuffix(value, suffix, unit);
    // A finite number can overflow once multiplied: "1E300EXHZ" becomes 1e318, which is infinite.
    if (result.value && !std::isfinite(*result.value)) {
        return NumberResult{std::nullopt, DATA_OUT_OF_RANGE};
    }
    return result;
}

BooleanResult parseBoolean(const Parameter& parameter) {
    if (parameter.kind == ParameterKind::Character) {
        const std::optional<std::size_t> choice = matchChoice(parameter.text, {"OFF", "ON"});
        if (!choice) {
            return BooleanResult{std::nullopt, INVALID_CHARACTER_DATA};
        }
        return BooleanResult{*choice == 1, NO_ERROR};
    }
    const NumberResult number = parseNumber(parameter, Unit::None);
    if (!number.value) {
        return BooleanResult{std::nullopt, number.error};
    }
    // The value is rounded first, so 0.4 is OFF and 0.6 is ON. Because the unit is None, any
    // suffix gives SUFFIX_NOT_ALLOWED.
    return BooleanResult{std::round(*number.value) != 0.0, NO_ERROR};
}

ChoiceResult parseChoice(const Parameter& parameter, const std::vector<std::string_view>& choices) {
    // Numeric and string parameters are refused with DATA_TYPE_ERROR, so "5" for a trigger source
    // is -104.
    if (parameter.kind != ParameterKind::Character) {
        return ChoiceResult{std::nullopt, DATA_TYPE_ERROR};
    }
    const std::optional<std::size_t> index = matchChoice(parameter.text, choices);
    if (!index) {
        return ChoiceResult{std::nullopt, INVALID_CHARACTER_DATA};
    }
    return ChoiceResult{index, NO_ERROR};
}

}  // namespace sim
