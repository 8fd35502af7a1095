/*
 * Parses an instrument's reply against a read format and stores each converted field through a
 * caller's va_list. readFormatIsValid checks a whole format up front with the same takeConversion
 * parser that scanReply uses, so a format with an unsupported conversion can be refused before any
 * reply is read. scanReply walks the format: whitespace skips any run of reply whitespace, other
 * bytes and "%%" must match the reply exactly, and each conversion goes to a Scanner. The Scanner
 * consumes the reply from the front and pulls destination pointers from the va_list in format
 * order. The first mismatch ends the scan with VI_ERROR_INV_FMT.
 */
#include "simulated_analyzer/visa_dropin/formatted_scan.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace dropin {
namespace {

// Length modifier from h, l or L. None stores an int for integers and a float for reals.
enum class Length { None, Short, Long, LongDouble };

struct Conversion {
    bool suppressed = false;
    bool sized = false;     // '#': the buffer's size comes first
    std::size_t width = 0;  // 0: no limit
    Length length = Length::None;
    char kind = '\0';
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Parses the conversion after a '%' at `p`; nothing when this library does not read it.
std::optional<Conversion> takeConversion(const char*& p) {
    Conversion c;
    if (*p == '*') {
        c.suppressed = true;
        ++p;
    }
    if (*p == '#') {
        c.sized = true;
        ++p;
    }
    while (*p >= '0' && *p <= '9') {
        c.width = c.width * 10U + static_cast<std::size_t>(*p - '0');
        // Checked after every digit, so the width is refused as soon as it passes INT_MAX instead
        // of growing without bound.
        if (c.width > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        ++p;
    }
    if (*p == 'h') {
        c.length = Length::Short;
        ++p;
    } else if (*p == 'l') {
        c.length = Length::Long;
        ++p;
    } else if (*p == 'L') {
        c.length = Length::LongDouble;
        ++p;
    }
    c.kind = *p;
    // A format that ends right after '%' or its flags has no letter.
    if (c.kind == '\0') {
        return std::nullopt;
    }
    ++p;
    const bool text = c.kind == 's' || c.kind == 'c' || c.kind == 't' || c.kind == 'T';
    const bool integer = c.kind == 'd' || c.kind == 'i';
    const bool real =
        c.kind == 'f' || c.kind == 'e' || c.kind == 'g' || c.kind == 'E' || c.kind == 'G';
    if (text) {
        return c.length == Length::None ? std::optional<Conversion>(c) : std::nullopt;
    }
    if (c.sized || (integer && c.length == Length::LongDouble) ||
        (real && c.length == Length::Short) || (!integer && !real)) {
        return std::nullopt;
    }
    return c;
}

// Holds the unread tail of the reply in `rest_`; every conversion removes what it consumed.
// `arguments_` points at the caller's va_list, so each va_arg advances the same list in the
// format's order.
class Scanner {
  public:
    Scanner(std::string_view reply, std::va_list* arguments)
        : rest_(reply), arguments_(arguments) {}

    void skipSpace() {
        while (!rest_.empty() && isSpace(rest_.front())) {
            rest_.remove_prefix(1);
        }
    }

    bool literal(char c) {
        if (rest_.empty() || rest_.front() != c) {
            return false;
        }
        rest_.remove_prefix(1);
        return true;
    }

    // %s skips leading space and stops at whitespace. %c takes `width` bytes (1 by default)
    // without skipping. %t takes everything left. %T takes up to and including the first line
    // feed. A width caps each of them, so "%127t" stores at most 127 bytes.
    bool convert(const Conversion& c) {
        switch (c.kind) {
            case 'd':
            case 'i':
                return integer(c);
            case 's':
                skipSpace();
                return text(c, fieldEnd(c, [](char x) { return isSpace(x); }));
            case 'c':
                return text(c, std::min<std::size_t>(rest_.size(), c.width == 0 ? 1 : c.width));
            case 't':
                return text(c, limitTo(c, rest_.size()));
            case 'T': {
                const std::size_t lineFeed = rest_.find('\n');
                return text(c, limitTo(c, lineFeed == std::string_view::npos ? rest_.size()
                                                                             : lineFeed + 1));
            }
            default:
                return real(c);
        }
    }

  private:
    std::string_view rest_;
    std::va_list* arguments_;

    std::size_t limitTo(const Conversion& c, std::size_t count) const {
        return c.width == 0 ? count : std::min(count, c.width);
    }

    template <typename Stops>
    std::size_t fieldEnd(const Conversion& c, Stops stops) const {
        std::size_t n = 0;
        while (n < rest_.size() && !stops(rest_[n])) {
            ++n;
        }
        return limitTo(c, n);
    }

    // A zero-length field fails for every text kind except %t, which may read an empty rest. With
    // '#', the size pointer comes before the buffer and is both clipped to and overwritten with
    // the count stored; %c without '#' gets no terminating null.
    bool text(const Conversion& c, std::size_t count) {
        if (count == 0 && c.kind != 't') {
            return false;
        }
        const std::string_view field = rest_.substr(0, count);
        rest_.remove_prefix(count);
        if (c.suppressed) {
            return true;
        }
        int* size = c.sized ? va_arg(*arguments_, int*) : nullptr;
        char* out = va_arg(*arguments_, char*);
        if (out == nullptr || (c.sized && (size == nullptr || *size <= 0))) {
            return false;
        }
        std::size_t stored = field.size();
        if (size != nullptr) {
            stored = std::min(stored, static_cast<std::size_t>(*size) - 1U);
            *size = static_cast<int>(stored);
        }
        std::memcpy(out, field.data(), stored);
        if (c.kind != 'c' || c.sized) {
            out[stored] = '\0';
        }
        return true;
    }

    // The sign is handled here because std::from_chars refuses a leading '+'. At least one digit
    // must follow the sign. For example, " -42x" skips the space, parses 42, negates it to -42 and
    // leaves "x" unread.
    bool integer(const Conversion& c) {
        skipSpace();
        std::string_view field = rest_.substr(0, limitTo(c, rest_.size()));
        std::size_t sign = 0;
        if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
            sign = 1;
        }
        long long value = 0;
        const char* first = field.data() + sign;
        const char* last = field.data() + field.size();
        if (first == last || *first < '0' || *first > '9') {
            return false;
        }
        const auto result = std::from_chars(first, last, value);
        if (result.ec != std::errc{}) {
            return false;
        }
        if (sign == 1 && field.front() == '-') {
            value = -value;
        }
        rest_.remove_prefix(static_cast<std::size_t>(result.ptr - field.data()));
        if (c.suppressed) {
            return true;
        }
        switch (c.length) {
            case Length::Short:
                return store<short>(value);
            case Length::Long:
                return store<long>(value);
            default:
                return store<int>(value);
        }
    }

    template <typename T>
    bool store(long long value) {
        // A value outside T's range fails before its pointer is taken, so "%hd" on 40000 returns
        // false.
        if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
            return false;
        }
        T* out = va_arg(*arguments_, T*);
        if (out == nullptr) {
            return false;
        }
        *out = static_cast<T>(value);
        return true;
    }

    // The field is copied into a std::string so std::strtold sees a null-terminated text cut to
    // the width. The value is then narrowed to float, double or long double by the length.
    bool real(const Conversion& c) {
        skipSpace();
        const std::string field(rest_.substr(0, limitTo(c, rest_.size())));
        if (field.empty() || isSpace(field.front())) {
            return false;
        }
        char* end = nullptr;
        errno = 0;
        const long double value = std::strtold(field.c_str(), &end);
        if (end == field.c_str()) {
            return false;
        }
        rest_.remove_prefix(static_cast<std::size_t>(end - field.c_str()));
        if (c.suppressed) {
            return true;
        }
        switch (c.length) {
            case Length::LongDouble:
                return storeReal<long double>(value);
            case Length::Long:
                return storeReal<double>(value);
            default:
                return storeReal<float>(value);
        }
    }

    template <typename T>
    bool storeReal(long double value) {
        T* out = va_arg(*arguments_, T*);
        if (out == nullptr) {
            return false;
        }
        *out = static_cast<T>(value);
        return true;
    }
};

}  // namespace

// Checks the format without touching a reply or a va_list. "%%" is a literal, and a null format is
// refused.
bool readFormatIsValid(const char* format) {
    if (format == nullptr) {
        return false;
    }
    for (const char* p = format; *p != '\0';) {
        if (*p++ != '%') {
            continue;
        }
        if (*p == '%') {
            ++p;
            continue;
        }
        if (!takeConversion(p)) {
            return false;
        }
    }
    return true;
}

// Whitespace in the format skips any run in the reply, none included. Any other byte, and '%'
// after "%%", must be the next reply byte (`p[-1]` after the advance). For example, "%d,%t" on
// "-113,\"Undefined header\"\n" stores -113, matches ',' and stores the rest.
ViStatus scanReply(std::string_view reply, const char* format, std::va_list* arguments) {
    Scanner scanner(reply, arguments);
    for (const char* p = format; *p != '\0';) {
        if (isSpace(*p)) {
            scanner.skipSpace();
            ++p;
            continue;
        }
        if (*p != '%' || p[1] == '%') {
            p += *p == '%' ? 2 : 1;
            if (!scanner.literal(p[-1])) {
                return VI_ERROR_INV_FMT;
            }
            continue;
        }
        ++p;
        const std::optional<Conversion> conversion = takeConversion(p);
        if (!conversion || !scanner.convert(*conversion)) {
            return VI_ERROR_INV_FMT;
        }
    }
    return VI_SUCCESS;
}

}  // namespace dropin
