/*
 * Formats printf-style text by splitting the format into single conversions. Each conversion is
 * rebuilt as its own small format string and passed to snprintf with exactly one value, taken from
 * the va_list as the type its conversion letter and length modifier call for.
 * formatTakingArguments walks the format and copies flags, width, precision and length into the
 * piece; a '*' field becomes the digits of an int taken from the list. appendConversion picks the
 * type for va_arg, and any piece it cannot handle makes the whole result nullopt.
 */
#include "instrument_io/formatted_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>
#include <vector>

namespace tolvane {
namespace {

// The characters accepted as flags before the width, in any order and any number.
constexpr const char* FLAGS = "-+ #0";

// What a wide character is passed as among variadic arguments: an int where wint_t is
// narrower (Windows), wint_t itself elsewhere.
using PassedWideCharacter =
    std::conditional_t<(sizeof(std::wint_t) < sizeof(int)), int, std::wint_t>;

// Appends what snprintf makes of one conversion and its value.
template <typename T>
bool appendFormatted(std::string& text, const std::string& pieceFormat, T value) {
    // The first call only measures; the second writes into a buffer one byte longer, to hold the
    // terminator. A negative length means snprintf failed on this piece.
    const int length = std::snprintf(nullptr, 0, pieceFormat.c_str(), value);
    if (length < 0) {
        return false;
    }
    std::vector<char> piece(static_cast<std::size_t>(length) + 1U);
    // A second length that differs from the first also counts as a failure.
    if (std::snprintf(piece.data(), piece.size(), pieceFormat.c_str(), value) != length) {
        return false;
    }
    text.append(piece.data(), static_cast<std::size_t>(length));
    return true;
}

// Copies the digits at `p` into `pieceFormat`, or the value of a '*' argument in their place.
void takeNumberField(const char*& p, std::string& pieceFormat, std::va_list* arguments) {
    // The '*' value goes into the piece as decimal digits, so snprintf sees a plain width; a width
    // of -5 gives "-5", which printf reads as the '-' flag with width 5.
    if (*p == '*') {
        pieceFormat += std::to_string(va_arg(*arguments, int));
        ++p;
        return;
    }
    // Copies a run of digits of any length; with no digits the piece is left unchanged.
    while (*p >= '0' && *p <= '9') {
        pieceFormat += *p++;
    }
}

enum class Length { None, Char, Short, Long, LongLong, LongDouble, Size, Max, Difference };

// Copies the modifier characters it consumes into the piece and reports which modifier it was; the
// second character is checked so that "hh" and "ll" are told apart from "h" and "l".
Length takeLength(const char*& p, std::string& pieceFormat) {
    const char* start = p;
    Length length = Length::None;
    switch (*p) {
        case 'h':
            // For "%hhd", p[1] is 'h', which gives Char and moves p on two characters.
            length = p[1] == 'h' ? Length::Char : Length::Short;
            p += p[1] == 'h' ? 2 : 1;
            break;
        case 'l':
            length = p[1] == 'l' ? Length::LongLong : Length::Long;
            p += p[1] == 'l' ? 2 : 1;
            break;
        case 'L':
            length = Length::LongDouble;
            ++p;
            break;
        case 'z':
            length = Length::Size;
            ++p;
            break;
        case 'j':
            length = Length::Max;
            ++p;
            break;
        case 't':
            length = Length::Difference;
            ++p;
            break;
        default:
            break;
    }
    // The range from start to p is empty when no modifier matched.
    pieceFormat.append(start, p);
    return length;
}

bool appendSigned(std::string& text, const std::string& pieceFormat, Length length,
                  std::va_list* arguments) {
    switch (length) {
        case Length::None:
        case Length::Char:
        case Length::Short:
            // Char and Short values arrive as int among variadic arguments, so int is taken, and
            // the "h" or "hh" in the piece makes snprintf narrow it.
            return appendFormatted(text, pieceFormat, va_arg(*arguments, int));
        case Length::Long:
            return appendFormatted(text, pieceFormat, va_arg(*arguments, long));
        case Length::LongLong:
            return appendFormatted(text, pieceFormat, va_arg(*arguments, long long));
        case Length::Size:
            return appendFormatted(text, pieceFormat, va_arg(*arguments, std::size_t));
        case Length::Max:
            return appendFormatted(text, pieceFormat, va_arg(*arguments, std::intmax_t));
        case Length::Difference:
            return appendFormatted(text, pieceFormat, va_arg(*arguments, std::ptrdiff_t));
        // An integer conversion with the L modifier is not formatted, so the whole result becomes
        // nullopt.
        case Length::LongDouble:
            return false;
    }
    return false;
}

bool appendUnsigned(std::string& text, const std::string& pieceFormat, Length length,
                    std::va_list* arguments) {
    switch (length) {
        case Length::None:
        case Length::Char:
        case Length::Short:
            // The unsigned forms of char and short also arrive promoted, so they are taken as
            // unsigned, as in the signed case.
            return appendFormatted(text, pieceFormat, va_arg(*arguments, unsigned));
        case Length::Long:
            return appendFormatted(text, pieceFormat, va_arg(*arguments, unsigned long));
        case Length::LongLong:
            return appendFormatted(text, pieceFormat, va_arg(*arguments, unsigned long long));
        case Length::Size:
            return appendFormatted(text, pieceFormat, va_arg(*arguments, std::size_t));
        case Length::Max:
            return appendFormatted(text, pieceFormat, va_arg(*arguments, std::uintmax_t));
        case Length::Difference:
            return appendFormatted(text, pieceFormat, va_arg(*arguments, std::ptrdiff_t));
        case Length::LongDouble:
            return false;
    }
    return false;
}

bool appendConversion(std::string& text, std::string& pieceFormat, Length length, char conversion,
                      std::va_list* arguments) {
    // The conversion letter completes the piece before it is formatted, for example "%-08.3" plus
    // 'f'.
    pieceFormat += conversion;
    switch (conversion) {
        case 'd':
        case 'i':
            return appendSigned(text, pieceFormat, length, arguments);
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            return appendUnsigned(text, pieceFormat, length, arguments);
        case 'c':
            // For %lc, the wide character is taken as its promoted type and then turned back into
            // wint_t for snprintf.
            if (length == Length::Long) {
                return appendFormatted(
                    text, pieceFormat,
                    static_cast<std::wint_t>(va_arg(*arguments, PassedWideCharacter)));
            }
            // Only a plain %c is accepted; %hc and the other modifiers fail.
            return length == Length::None &&
                   appendFormatted(text, pieceFormat, va_arg(*arguments, int));
        case 's': {
            if (length == Length::Long) {
                const wchar_t* wide = va_arg(*arguments, const wchar_t*);
                // A null wide string pointer fails here and is never passed to snprintf.
                return wide != nullptr && appendFormatted(text, pieceFormat, wide);
            }
            const char* value = va_arg(*arguments, const char*);
            return length == Length::None && value != nullptr &&
                   appendFormatted(text, pieceFormat, value);
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // %Lf and its kin take a long double; the plain and l forms take a double, since float
            // arguments arrive promoted to double.
            if (length == Length::LongDouble) {
                return appendFormatted(text, pieceFormat, va_arg(*arguments, long double));
            }
            return (length == Length::None || length == Length::Long) &&
                   appendFormatted(text, pieceFormat, va_arg(*arguments, double));
        case 'p':
            // %p accepts no length modifier.
            return length == Length::None &&
                   appendFormatted(text, pieceFormat, va_arg(*arguments, void*));
        default:
            // Any other letter, %n among them, fails without taking an argument.
            return false;
    }
}

}  // namespace

std::optional<std::string> formatMessage(const char* format, std::va_list arguments) {
    std::va_list taking;
    // Works on a copy, so the caller's list is unchanged and va_end ends only the copy.
    va_copy(taking, arguments);
    std::optional<std::string> message = formatTakingArguments(format, &taking);
    va_end(taking);
    return message;
}

std::optional<std::string> formatTakingArguments(const char* format, std::va_list* arguments) {
    if (format == nullptr) {
        return std::nullopt;
    }
    std::string text;
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            text += *p++;
            continue;
        }
        ++p;
        // "%%" writes one percent sign and takes no argument.
        if (*p == '%') {
            text += *p++;
            continue;
        }
        std::string pieceFormat = "%";
        // The check for '\0' is needed: strchr finds the terminator in FLAGS, so without the check
        // the walk would run past the end of the format.
        while (*p != '\0' && std::strchr(FLAGS, *p) != nullptr) {
            pieceFormat += *p++;
        }
        takeNumberField(p, pieceFormat, arguments);
        // A precision follows only after a '.', and it may itself be '*'.
        if (*p == '.') {
            pieceFormat += *p++;
            takeNumberField(p, pieceFormat, arguments);
        }
        const Length length = takeLength(p, pieceFormat);
        // A format that ends in the middle of a conversion, such as "%5", gives nullopt. On
        // success p rests on the conversion letter and is moved past it below.
        if (*p == '\0' || !appendConversion(text, pieceFormat, length, *p, arguments)) {
            return std::nullopt;
        }
        ++p;
    }
    // An empty format gives an empty string, not nullopt.
    return text;
}

}  // namespace tolvane
