// The server's lines on standard error, one whole line at a time whichever thread writes.
#pragma once

#include <string>

namespace simserver {

inline constexpr char PROGRAM_NAME[] = "tolvane-sim-server";

// Writes "tolvane-sim-server: TEXT" and a line feed.
void logLine(const std::string& text);

}  // namespace simserver
