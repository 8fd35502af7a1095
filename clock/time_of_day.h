// The date and time on the wall, which label a measurement. The Clock paces the run and
// never says what time it is; this says it and paces nothing. The run reads it through a
// source it is handed, so that a test can fix the moment.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace tolvane {

// The local date and time now, or nothing when the system cannot tell.
using TimeOfDaySource = std::optional<std::tm> (*)();

// The system's local date and time.
std::optional<std::tm> localTimeOfDay();

// "2024-05-17 14:03:21", or "unknown date and time" when there is none.
std::string timeOfDayText(const std::optional<std::tm>& when);

}  // namespace tolvane
