#include "instrument_io/formatted_message.h"

#include <cstdio>
#include <vector>

namespace tolvane {

std::optional<std::string> formatMessage(const char* format, std::va_list arguments) {
    if (format == nullptr) {
        return std::nullopt;
    }
    // A first pass measures the message, the second writes it into storage of that size.
    std::va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0) {
        return std::nullopt;
    }
    std::vector<char> text(static_cast<std::size_t>(length) + 1U);
    std::va_list writing;
    va_copy(writing, arguments);
    const int written = std::vsnprintf(text.data(), text.size(), format, writing);
    va_end(writing);
    if (written != length) {
        return std::nullopt;
    }
    return std::string(text.data(), static_cast<std::size_t>(length));
}

}  // namespace tolvane
