// The read formats of the formatted operations (viScanf, viQueryf and their va_list forms):
// the reply of one read is taken apart by scanf's rules with VISA's conversions.
#pragma once

#include <cstdarg>
#include <string_view>

#include "instrument_io/visa_types.h"

namespace dropin {

// True when every conversion of `format` is one this library reads: %d %i (h, l), %f %e %g
// (l, L), %s, %c, %t (the rest of the reply, up to and including END), %T (up to and
// including the next line feed), %% and white space. A '*' after the '%' reads without
// storing; a width limits the characters read; '#' (strings only) takes an int* before the
// buffer: its size on entry (the terminating NUL included), the characters stored on return.
bool readFormatIsValid(const char* format);

// Takes `reply` apart by `format` into the arguments at the front of `*arguments`.
// VI_ERROR_INV_FMT when the reply does not match the format up to its last conversion (the
// arguments before the mismatch are stored) or a number does not fit its type.
ViStatus scanReply(std::string_view reply, const char* format, std::va_list* arguments);

}  // namespace dropin
