/*
 * Formats a message by the C printf rules, one conversion at a time. walkFormat splits the format
 * into plain characters, which are copied, and directives, each of which printfArgument maps to
 * the type it takes. pieceFormatOf rebuilds a one-conversion format with any '*' width or
 * precision replaced by its int, and appendFormatted hands that format and the one value to
 * snprintf. The va_list is passed by pointer throughout, so each va_arg advances the caller's list
 * and the arguments are taken in the order the format names them.
 */
#include "text/printf_conversions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <type_traits>
#include <vector>

namespace tolvane {
namespace {

// What a wide character is passed as among variadic arguments: an int where wint_t is
// narrower (Windows), wint_t itself elsewhere.
using PassedWideCharacter =
    std::conditional_t<(sizeof(std::wint_t) < sizeof(int)), int, std::wint_t>;

// Char and Short give int or unsigned int because variadic arguments narrower than int arrive
// promoted to int. Size and Difference give one type whatever the signedness. L on an integer
// gives nothing, so "%Ld" is refused.
std::optional<PrintfArgument> integerArgument(LengthModifier length, bool isSigned) {
    switch (length) {
        case LengthModifier::None:
        case LengthModifier::Char:
        case LengthModifier::Short:
            return isSigned ? PrintfArgument::Int : PrintfArgument::UnsignedInt;
        case LengthModifier::Long:
            return isSigned ? PrintfArgument::Long : PrintfArgument::UnsignedLong;
        case LengthModifier::LongLong:
            return isSigned ? PrintfArgument::LongLong : PrintfArgument::UnsignedLongLong;
        case LengthModifier::Size:
            return PrintfArgument::Size;
        case LengthModifier::Max:
            return isSigned ? PrintfArgument::IntMax : PrintfArgument::UnsignedIntMax;
        case LengthModifier::Difference:
            return PrintfArgument::PointerDifference;
        case LengthModifier::LongDouble:
            return std::nullopt;
    }
    return std::nullopt;
}

// Appends what snprintf makes of one conversion and its value.
template <typename T>
bool appendFormatted(std::string& text, const std::string& pieceFormat, T value) {
    // A first call with no buffer only measures the text. For "%05.1f" and 2.25 it returns 5, so a
    // 6-byte buffer holds "002.2" and its terminator.
    const int length = std::snprintf(nullptr, 0, pieceFormat.c_str(), value);
    if (length < 0) {
        return false;
    }
    std::vector<char> piece(static_cast<std::size_t>(length) + 1U);
    // The second call must write the measured length again; any other count is taken as failure.
    if (std::snprintf(piece.data(), piece.size(), pieceFormat.c_str(), value) != length) {
        return false;
    }
    text.append(piece.data(), static_cast<std::size_t>(length));
    return true;
}

// The format snprintf is given for one conversion: its own fields, a '*' width or precision
// replaced by the value it takes from the arguments. A negative precision taken so counts as
// none, as printf takes it; a negative width is a '-' flag and the width, which the digits
// with their sign already say.
std::string pieceFormatOf(const ConversionDirective& s, std::va_list* arguments) {
    // A '*' width or precision takes its int here, before the conversion's value, since printf's
    // arguments come in that order. A '*' width of -3 is written as "-3", so "%*d" with -3 becomes
    // "%-3d".
    std::string piece = "%" + s.flags;
    if (s.width.kind == FieldSize::Kind::FromArguments) {
        piece += std::to_string(va_arg(*arguments, int));
    } else if (s.width.kind == FieldSize::Kind::Written) {
        piece += std::to_string(s.width.value);
    }
    if (s.precision.kind == FieldSize::Kind::FromArguments) {
        const int precision = va_arg(*arguments, int);
        // A '*' precision of -1 writes no '.', so "%.*f" with -1 and 0.5 gives the default six
        // digits.
        if (precision >= 0) {
            piece += "." + std::to_string(precision);
        }
    } else if (s.precision.kind == FieldSize::Kind::Written) {
        piece += "." + std::to_string(s.precision.value);
    }
    piece += lengthModifierText(s.length);
    piece += s.conversion;
    return piece;
}

bool appendConversion(std::string& text, const ConversionDirective& s, std::va_list* arguments) {
    // printfArgument is asked first, so an unknown conversion fails before any argument is taken.
    const std::optional<PrintfArgument> argument = printfArgument(s);
    if (!argument) {
        return false;
    }
    // pieceFormatOf takes the '*' values, so it must run before the value's va_arg below.
    const std::string piece = pieceFormatOf(s, arguments);
    switch (*argument) {
        case PrintfArgument::Int:
            return appendFormatted(text, piece, va_arg(*arguments, int));
        case PrintfArgument::UnsignedInt:
            return appendFormatted(text, piece, va_arg(*arguments, unsigned));
        case PrintfArgument::Long:
            return appendFormatted(text, piece, va_arg(*arguments, long));
        case PrintfArgument::UnsignedLong:
            return appendFormatted(text, piece, va_arg(*arguments, unsigned long));
        case PrintfArgument::LongLong:
            return appendFormatted(text, piece, va_arg(*arguments, long long));
        case PrintfArgument::UnsignedLongLong:
            return appendFormatted(text, piece, va_arg(*arguments, unsigned long long));
        case PrintfArgument::Size:
            return appendFormatted(text, piece, va_arg(*arguments, std::size_t));
        case PrintfArgument::IntMax:
            return appendFormatted(text, piece, va_arg(*arguments, std::intmax_t));
        case PrintfArgument::UnsignedIntMax:
            return appendFormatted(text, piece, va_arg(*arguments, std::uintmax_t));
        case PrintfArgument::PointerDifference:
            return appendFormatted(text, piece, va_arg(*arguments, std::ptrdiff_t));
        // va_arg must name the promoted type: a wint_t narrower than int arrives as int, and
        // naming wint_t there would be undefined.
        case PrintfArgument::WideCharacter:
            return appendFormatted(
                text, piece, static_cast<std::wint_t>(va_arg(*arguments, PassedWideCharacter)));
        case PrintfArgument::Double:
            return appendFormatted(text, piece, va_arg(*arguments, double));
        case PrintfArgument::LongDouble:
            return appendFormatted(text, piece, va_arg(*arguments, long double));
        case PrintfArgument::String: {
            const char* value = va_arg(*arguments, const char*);
            // A null string fails here without reaching snprintf, because && stops before
            // appendFormatted.
            return value != nullptr && appendFormatted(text, piece, value);
        }
        case PrintfArgument::WideString: {
            const wchar_t* value = va_arg(*arguments, const wchar_t*);
            return value != nullptr && appendFormatted(text, piece, value);
        }
        case PrintfArgument::Pointer:
            return appendFormatted(text, piece, va_arg(*arguments, void*));
    }
    return false;
}

// The text of a format, each conversion appended by `append(text, directive)`; nothing
// for a null format or when a conversion cannot be read or appended.
template <typename Append>
std::optional<std::string> formatted(const char* format, Append append) {
    if (format == nullptr) {
        return std::nullopt;
    }
    std::string text;
    // Each plain character is appended as it is and each directive goes to append. The text is
    // kept only if walkFormat reports the whole format done.
    const bool complete = walkFormat(
        format, FormatKind::Write,
        [&text](char c) {
            text += c;
            return true;
        },
        [&](const ConversionDirective& s) { return append(text, s); });
    return complete ? std::optional(text) : std::nullopt;
}

}  // namespace

std::optional<PrintfArgument> printfArgument(const ConversionDirective& s) {
    switch (s.conversion) {
        case 'd':
        case 'i':
            return integerArgument(s.length, true);
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            return integerArgument(s.length, false);
        // A plain %c takes its char promoted to int, while %lc takes a wide character.
        case 'c':
            if (s.length == LengthModifier::Long) {
                return PrintfArgument::WideCharacter;
            }
            return s.length == LengthModifier::None ? std::optional(PrintfArgument::Int)
                                                    : std::nullopt;
        case 's':
            if (s.length == LengthModifier::Long) {
                return PrintfArgument::WideString;
            }
            return s.length == LengthModifier::None ? std::optional(PrintfArgument::String)
                                                    : std::nullopt;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // For reals 'l' changes nothing, so %lf takes a double. Only 'L' gives long double,
            // and any other modifier gives nothing.
            if (s.length == LengthModifier::LongDouble) {
                return PrintfArgument::LongDouble;
            }
            return s.length == LengthModifier::None || s.length == LengthModifier::Long
                       ? std::optional(PrintfArgument::Double)
                       : std::nullopt;
        case 'p':
            return s.length == LengthModifier::None ? std::optional(PrintfArgument::Pointer)
                                                    : std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<std::string> formatMessage(const char* format, std::va_list arguments) {
    std::va_list taking;
    // Only the copy is consumed and ended, so the caller's list stays at its start and can be used
    // again.
    va_copy(taking, arguments);
    std::optional<std::string> message = formatTakingArguments(format, &taking);
    va_end(taking);
    return message;
}

std::optional<std::string> formatTakingArguments(const char* format, std::va_list* arguments) {
    // The lambda holds the pointer, so every conversion advances the same list.
    return formatted(format, [arguments](std::string& text, const ConversionDirective& s) {
        return appendConversion(text, s, arguments);
    });
}

std::optional<std::string> formatWithoutArguments(const char* format) {
    // Every conversion fails, so only plain characters and the single '%' that walkFormat makes of
    // "%%" (as the tests show) reach the text.
    return formatted(format, [](std::string&, const ConversionDirective&) { return false; });
}

}  // namespace tolvane
