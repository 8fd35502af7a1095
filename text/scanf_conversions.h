// A reply taken apart by a read format: scanf's rules with VISA's own conversions, for the
// simulated analyzer's formatted reads and queries, and what a read format stores, for the
// I/O trace.
#pragma once

#include <cstdarg>
#include <optional>
#include <string_view>

namespace tolvane {

// True when every conversion of `format` is one scanReply reads: %d %i (h, l), %f %e %g %E %G
// (l, L), %s, %c, %t (the rest of the reply, up to and including END), %T (up to and
// including the next line feed), %% and white space. A '*' after the '%' reads without
// storing; a width limits the characters read; '#' (strings only) takes an int* before the
// buffer: its size on entry (the terminating NUL included), the characters stored on return.
bool readFormatIsValid(const char* format);

// Takes `reply` apart by `format` into the arguments at the front of `*arguments`. False when
// the reply does not match the format up to its last conversion (the arguments before the
// mismatch are stored), a number does not fit its type or a pointer to store through is null.
// An integer is read as scanf reads one: white space, an optional sign and at least one digit.
bool scanReply(std::string_view reply, const char* format, std::va_list* arguments);

// How many values a read format stores, each through one pointer argument, by the C scanf
// conversions and VISA's %t and %T. Nothing for a null format, one that is cut short, and
// one with a conversion whose arguments cannot be known here (VISA's sized buffers and
// arrays, or any conversion not named above).
std::optional<int> storedValueCount(const char* format);

}  // namespace tolvane
