#include "clock/time_of_day.h"

namespace tolvane {

std::optional<std::tm> localTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    // The program has one thread: the shared result of localtime is copied at once.
    const std::tm* local = std::localtime(&now);
    if (local == nullptr) {
        return std::nullopt;
    }
    return *local;
}

std::string timeOfDayText(const std::optional<std::tm>& when) {
    // "YYYY-MM-DD HH:MM:SS" is 19 characters; a year past 9999 would not fit and is no time
    // a measurement was taken.
    char text[20];
    if (!when || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &*when) == 0) {
        return "unknown date and time";
    }
    return text;
}

}  // namespace tolvane
