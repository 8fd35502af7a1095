// printf-style formatting into a std::string, so that every console and report text is
// produced by the same conversions on every platform.
#pragma once

#include <cstdio>
#include <string>

namespace tolvane {

template <typename... Args>
std::string formattedText(const char* format, Args... args) {
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0) {
        return std::string();
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, args...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace tolvane
