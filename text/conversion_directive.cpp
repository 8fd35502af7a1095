/*
 * Reads one printf- or scanf-style conversion directive from a format, moving the caller's cursor
 * past it. The write and read readers share the field-size and length-modifier steps. Each gives
 * nothing when the format ends before a conversion character or a digit count exceeds INT_MAX. The
 * read reader also gives nothing when a scan set lacks its ']'. lengthModifierText turns a parsed
 * modifier back into its spelling.
 */
#include "text/conversion_directive.h"

#include <climits>
#include <cstring>

namespace tolvane {
namespace {

// Flags may come in any order and repeats are kept as written.
constexpr const char* WRITE_FLAGS = "-+ #0";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits or, where `fromArguments` allows it, a '*'. False when the digits do not fit an int.
bool readFieldSize(const char*& p, bool fromArguments, FieldSize& size) {
    if (fromArguments && *p == '*') {
        size.kind = FieldSize::Kind::FromArguments;
        ++p;
        return true;
    }
    if (!isDigit(*p)) {
        return true;
    }
    size.kind = FieldSize::Kind::Written;
    long long value = 0;
    while (isDigit(*p)) {
        value = value * 10 + (*p++ - '0');
        // The check follows each digit, so value never grows past INT_MAX * 10 + 9, which fits in
        // long long; "2147483648" fails at its last digit.
        if (value > INT_MAX) {
            return false;
        }
    }
    size.value = static_cast<int>(value);
    return true;
}

// A doubled 'h' or 'l' is checked right after the first, so "hh" and "ll" win over "h" and "l".
LengthModifier readLength(const char*& p) {
    switch (*p) {
        case 'h':
            ++p;
            if (*p == 'h') {
                ++p;
                return LengthModifier::Char;
            }
            return LengthModifier::Short;
        case 'l':
            ++p;
            if (*p == 'l') {
                ++p;
                return LengthModifier::LongLong;
            }
            return LengthModifier::Long;
        case 'L':
            ++p;
            return LengthModifier::LongDouble;
        case 'z':
            ++p;
            return LengthModifier::Size;
        case 'j':
            ++p;
            return LengthModifier::Max;
        case 't':
            ++p;
            return LengthModifier::Difference;
        default:
            return LengthModifier::None;
    }
}

// The set of a "%[...]" conversion, `p` just after the '['. A ']' first (after any '^') is a
// member of the set, not its end.
bool readScanSet(const char*& p, std::string& set) {
    // `start` is taken before any '^', so the set keeps it: "[^]x]" gives "^]x" and "[]a]" gives
    // "]a".
    const char* start = p;
    if (*p == '^') {
        ++p;
    }
    if (*p == ']') {
        ++p;
    }
    while (*p != '\0' && *p != ']') {
        ++p;
    }
    if (*p != ']') {
        return false;
    }
    set.assign(start, p);
    ++p;
    return true;
}

}  // namespace

std::optional<ConversionDirective> readWriteDirective(const char*& p) {
    ConversionDirective directive;
    // Each flag is checked against the list until the first character outside it.
    while (*p != '\0' && std::strchr(WRITE_FLAGS, *p) != nullptr) {
        directive.flags += *p++;
    }
    if (!readFieldSize(p, true, directive.width)) {
        return std::nullopt;
    }
    if (*p == '.') {
        ++p;
        if (!readFieldSize(p, true, directive.precision)) {
            return std::nullopt;
        }
        // A '.' alone is a precision of zero.
        if (directive.precision.kind == FieldSize::Kind::Absent) {
            directive.precision.kind = FieldSize::Kind::Written;
        }
    }
    directive.length = readLength(p);
    // The format ended before its conversion character.
    if (*p == '\0') {
        return std::nullopt;
    }
    // Any character is taken as the conversion, '%' included.
    directive.conversion = *p++;
    return directive;
}

std::optional<ConversionDirective> readReadDirective(const char*& p) {
    ConversionDirective directive;
    // A '*' is only recognised before a '#'.
    if (*p == '*') {
        directive.suppressed = true;
        ++p;
    }
    if (*p == '#') {
        directive.sized = true;
        ++p;
    }
    // Reads take no '*' width, because a '*' here already means suppression.
    if (!readFieldSize(p, false, directive.width)) {
        return std::nullopt;
    }
    // VISA's %t (the rest of the reply) is a conversion; a 't' is the length modifier of a
    // pointer difference only before an integer conversion.
    if (*p != 't' || (p[1] != '\0' && std::strchr("diouxXn", p[1]) != nullptr)) {
        directive.length = readLength(p);
    }
    if (*p == '\0') {
        return std::nullopt;
    }
    directive.conversion = *p++;
    if (directive.conversion == '[' && !readScanSet(p, directive.scanSet)) {
        return std::nullopt;
    }
    return directive;
}

const char* lengthModifierText(LengthModifier length) {
    switch (length) {
        case LengthModifier::None:
            return "";
        case LengthModifier::Char:
            return "hh";
        case LengthModifier::Short:
            return "h";
        case LengthModifier::Long:
            return "l";
        case LengthModifier::LongLong:
            return "ll";
        case LengthModifier::LongDouble:
            return "L";
        case LengthModifier::Size:
            return "z";
        case LengthModifier::Max:
            return "j";
        case LengthModifier::Difference:
            return "t";
    }
    // Reached only by a value outside the listed enumerators.
    return "";
}

}  // namespace tolvane
