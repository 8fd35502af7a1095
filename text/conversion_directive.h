// One conversion directive of a printf or scanf format, read once for every part of the
// program and the simulated analyzer that formats a message or takes a reply apart: the I/O
// trace, the formatted writes and the formatted reads and queries.
//
// A write (printf) directive: '%', flags ("-+ #0"), a width, a precision after '.', a
// length modifier and the conversion character. A width or precision is digits or '*' (taken
// from the arguments). A read (scanf) directive: '%', '*' (read without storing), '#'
// (VISA's sized buffer: its size comes before it among the arguments), a width in digits, a
// length modifier and the conversion character; a '[' conversion holds its set of characters,
// and a 't' is VISA's %t conversion unless an integer conversion follows it.
// The reader knows the syntax only: which conversions a format may use is for whoever applies
// it to say.
#pragma once

#include <optional>
#include <string>

namespace tolvane {

enum class LengthModifier { None, Char, Short, Long, LongLong, LongDouble, Size, Max, Difference };

// A width or a precision: not given, given in digits, or taken from the arguments.
struct FieldSize {
    enum class Kind { Absent, Written, FromArguments };
    Kind kind = Kind::Absent;
    int value = 0;  // when Written
};

struct ConversionDirective {
    std::string flags;        // write formats: the flags as written, each of "-+ #0"
    bool suppressed = false;  // read formats: '*'
    bool sized = false;       // read formats: '#'
    FieldSize width;
    FieldSize precision;  // write formats only
    LengthModifier length = LengthModifier::None;
    char conversion = '\0';  // '%' for "%%"
    std::string scanSet;     // read formats, conversion '[': what stands between the brackets
};

// The directive of a write format that starts just after a '%' at `p`, which is left just
// after it. Nothing when the format ends before the conversion character or a width or
// precision in digits does not fit an int.
std::optional<ConversionDirective> readWriteDirective(const char*& p);

// The same for a read format; a '[' without its closing ']' is no directive either.
std::optional<ConversionDirective> readReadDirective(const char*& p);

enum class FormatKind { Write, Read };

// Walks a format from its start: `onText(c)` for each character outside a conversion ("%%"
// gives one '%'), `onConversion(directive)` for each conversion. Stops at the first call
// that returns false, or at a directive that cannot be read, and returns false then;
// true when the whole format was walked. A null format is walked as an empty one.
template <typename OnText, typename OnConversion>
bool walkFormat(const char* format, FormatKind kind, OnText onText, OnConversion onConversion) {
    if (format == nullptr) {
        return true;
    }
    for (const char* p = format; *p != '\0';) {
        if (*p != '%' || p[1] == '%') {
            const char c = *p;
            p += c == '%' ? 2 : 1;
            if (!onText(c)) {
                return false;
            }
            continue;
        }
        ++p;
        const std::optional<ConversionDirective> directive =
            kind == FormatKind::Write ? readWriteDirective(p) : readReadDirective(p);
        if (!directive || !onConversion(*directive)) {
            return false;
        }
    }
    return true;
}

// The length modifier as written ("hh", "l", "L", "z", ...; "" for none).
const char* lengthModifierText(LengthModifier length);

}  // namespace tolvane
