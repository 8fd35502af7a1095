// The message a formatted write sends: its format and arguments by the printf rules, applied
// one conversion at a time so that the arguments are taken from the list as each conversion
// needs them. The simulated analyzer's formatted writes and queries (a query formats its
// command with the first arguments and reads its reply into the ones that follow) and the
// I/O trace all format with it.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>

namespace tolvane {

// The text `format` gives with the arguments at the front of `*arguments`, which is left just
// after the last one taken. The C conversions with their flags, width, precision (either may
// be '*') and length modifiers, a wide character or string among them; nothing when the
// format is null, holds any other conversion (%n among them) or a %s of a null pointer.
std::optional<std::string> formatTakingArguments(const char* format, std::va_list* arguments);

// The same message from the whole argument list, whatever its length; `arguments` is left as
// it was.
std::optional<std::string> formatMessage(const char* format, std::va_list arguments);

}  // namespace tolvane
