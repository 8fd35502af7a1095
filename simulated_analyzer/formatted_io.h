// The formatted side of the instrument I/O operations: the write and read formats a query
// accepts, and the decimal integer that a query reads back from the analyzer's reply. A
// program message is formatted by tolvane::formatMessage (text/printf_conversions.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

// The text of a query's write format, which may hold no conversion other than "%%" (one
// percent sign). Nothing when it is null or holds any other conversion.
std::optional<std::string> literalWriteFormat(const char* format);

// What a query's read format stores: a long ("%ld") or an int ("%d").
enum class IntegerReadFormat { Long, Int };

// Nothing for a null format or any other read format.
std::optional<IntegerReadFormat> integerReadFormat(const char* format);

// The decimal integer at the front of a reply, after any white space, as scanf reads one:
// an optional sign and at least one digit; what follows the digits is left unread. Nothing
// when the reply holds no integer there or its value does not fit in a long.
std::optional<long> parseDecimalInteger(std::string_view reply);

}  // namespace sim
