/*
 * Turns a query's formats and reply into plain values: a write format becomes its literal text, a
 * read format one of two integer kinds, and a reply the decimal integer at its front. Each returns
 * nothing, rather than a partial result, when its input does not fit these narrow shapes.
 */
#include "simulated_analyzer/formatted_io.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace sim {

namespace {

// These are the six characters that isspace accepts in the C locale.
bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<std::string> literalWriteFormat(const char* format) {
    if (format == nullptr) {
        return std::nullopt;
    }
    std::string text;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p == '%') {
            // A lone '%' at the very end also fails here, because p[1] is then the terminating
            // NUL. As an example, "50%%" gives "50%".
            if (p[1] != '%') {
                return std::nullopt;
            }
            ++p;
        }
        text.push_back(*p);
    }
    return text;
}

std::optional<IntegerReadFormat> integerReadFormat(const char* format) {
    if (format == nullptr) {
        return std::nullopt;
    }
    if (std::strcmp(format, "%ld") == 0) {
        return IntegerReadFormat::Long;
    }
    if (std::strcmp(format, "%d") == 0) {
        return IntegerReadFormat::Int;
    }
    return std::nullopt;
}

std::optional<long> parseDecimalInteger(std::string_view reply) {
    std::size_t start = 0;
    while (start < reply.size() && isWhiteSpace(reply[start])) {
        ++start;
    }
    // from_chars takes a minus sign but not a plus sign.
    if (start < reply.size() && reply[start] == '+') {
        ++start;
        if (start == reply.size() || reply[start] == '-') {
            return std::nullopt;
        }
    }
    const char* first = reply.data() + start;
    const char* last = reply.data() + reply.size();
    long value = 0;
    const auto result = std::from_chars(first, last, value, 10);
    if (result.ec != std::errc{}) {
        return std::nullopt;
    }
    return value;
}

}  // namespace sim
