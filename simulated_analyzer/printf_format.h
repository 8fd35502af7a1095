// The printf rules of a formatted write, applied one conversion at a time so that the
// arguments are taken from the list as each conversion needs them. A query formats its
// command with the first arguments and reads its reply into the ones that follow.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>

namespace sim {

// The text `format` gives with the arguments at the front of `*arguments`, which is left just
// after the last one taken. The C conversions with their flags, width, precision (either may
// be '*') and length modifiers; nothing when the format is null, holds any other conversion
// (%n among them) or a %s of a null pointer.
std::optional<std::string> formatTakingArguments(const char* format, std::va_list* arguments);

}  // namespace sim
