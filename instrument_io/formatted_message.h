// The message a formatted write sends: its format and arguments by the printf rules, as
// the simulated analyzer's viPrintf formats it and as the I/O trace shows it.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>

namespace tolvane {

// The message `format` produces with `arguments` by the printf rules, whatever its length.
// Nothing when the format is null or the formatting fails. `arguments` is left as it was.
std::optional<std::string> formatMessage(const char* format, std::va_list arguments);

}  // namespace tolvane
