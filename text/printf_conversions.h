// A formatted write's message by the C printf rules, applied one conversion at a time so that
// the arguments are taken from the list as each conversion needs them. The simulated
// analyzer's formatted writes and queries (a query formats its command with the first
// arguments and reads its reply into the ones that follow) and the I/O trace all format with
// it.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>

#include "text/conversion_directive.h"

namespace tolvane {

// What one conversion takes from the arguments, after any '*' width and precision (each an
// int).
enum class PrintfArgument {
    Int,
    UnsignedInt,
    Long,
    UnsignedLong,
    LongLong,
    UnsignedLongLong,
    Size,
    IntMax,
    UnsignedIntMax,
    PointerDifference,
    WideCharacter,
    Double,
    LongDouble,
    String,
    WideString,
    Pointer,
};

// Nothing for "%%", which takes nothing, and for a conversion the C printf rules do not know
// with that length modifier (%n among them, and VISA's own, such as %b).
std::optional<PrintfArgument> printfArgument(const ConversionDirective& directive);

// The text `format` gives with the arguments at the front of `*arguments`, which is left just
// after the last one taken. Nothing when the format is null, holds a conversion
// printfArgument does not know, a "%%" with any field, or a %s of a null pointer.
std::optional<std::string> formatTakingArguments(const char* format, std::va_list* arguments);

// The same message from the whole argument list, whatever its length; `arguments` is left as
// it was.
std::optional<std::string> formatMessage(const char* format, std::va_list arguments);

// The text of a format that takes no arguments: its characters, "%%" as one percent sign.
// Nothing when it is null or holds any other conversion.
std::optional<std::string> formatWithoutArguments(const char* format);

}  // namespace tolvane
