/*
 * Reads a device reply into variadic pointers by a scanf-like read format. walkFormat splits the
 * format. A whitespace character in the format skips any run of reply whitespace, and any other
 * plain character must match the next reply character. Each directive is checked by isRead and
 * then converted by Scanner, which keeps the unread reply in rest_. Scanner takes each destination
 * pointer from the shared va_list as it stores, so the pointers must follow the format's order.
 * readFormatIsValid and storedValueCount check a format without any reply.
 */
#include "text/scanf_conversions.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "text/conversion_directive.h"

namespace tolvane {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isText(char conversion) {
    return conversion == 's' || conversion == 'c' || conversion == 't' || conversion == 'T';
}

bool isInteger(char conversion) {
    return conversion == 'd' || conversion == 'i';
}

bool isReal(char conversion) {
    return conversion == 'f' || conversion == 'e' || conversion == 'g' || conversion == 'E' ||
           conversion == 'G';
}

// The conversions scanReply reads, with the length modifiers each takes.
bool isRead(const ConversionDirective& c) {
    if (isText(c.conversion)) {
        return c.length == LengthModifier::None;
    }
    // '#' (sized) is accepted only by the text conversions checked above.
    if (c.sized) {
        return false;
    }
    if (isInteger(c.conversion)) {
        return c.length == LengthModifier::None || c.length == LengthModifier::Short ||
               c.length == LengthModifier::Long;
    }
    if (isReal(c.conversion)) {
        return c.length == LengthModifier::None || c.length == LengthModifier::Long ||
               c.length == LengthModifier::LongDouble;
    }
    return false;
}

// Each conversion consumes its field from the front of rest_, even when the field is suppressed or
// only partly stored.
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

    bool convert(const ConversionDirective& c) {
        switch (c.conversion) {
            case 'd':
            case 'i':
                return integer(c);
            // %s skips leading whitespace, then takes up to the next whitespace, at most width
            // characters.
            case 's': {
                skipSpace();
                std::size_t n = 0;
                while (n < rest_.size() && !isSpace(rest_[n])) {
                    ++n;
                }
                return text(c, limitTo(c, n));
            }
            // %c skips no whitespace and takes width characters, or one with no width, fewer if
            // the reply ends first.
            case 'c':
                return text(c, std::min<std::size_t>(rest_.size(), hasWidth(c) ? width(c) : 1U));
            case 't':
                return text(c, limitTo(c, rest_.size()));
            // %T takes everything through the first line feed, keeping the line feed in the field;
            // with no line feed it takes the rest.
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

    // A width of 0 is taken as none.
    static bool hasWidth(const ConversionDirective& c) {
        return c.width.kind == FieldSize::Kind::Written && c.width.value > 0;
    }

    static std::size_t width(const ConversionDirective& c) {
        return static_cast<std::size_t>(c.width.value);
    }

    static std::size_t limitTo(const ConversionDirective& c, std::size_t count) {
        return hasWidth(c) ? std::min(count, width(c)) : count;
    }

    bool text(const ConversionDirective& c, std::size_t count) {
        // An empty field fails every text conversion except %t, which may store an empty string at
        // the end of the reply.
        if (count == 0 && c.conversion != 't') {
            return false;
        }
        const std::string_view field = rest_.substr(0, count);
        rest_.remove_prefix(count);
        if (c.suppressed) {
            return true;
        }
        // A sized directive takes an int pointer holding the buffer size, before the buffer
        // pointer itself.
        int* size = c.sized ? va_arg(*arguments_, int*) : nullptr;
        char* out = va_arg(*arguments_, char*);
        if (out == nullptr || (c.sized && (size == nullptr || *size <= 0))) {
            return false;
        }
        // At most size - 1 bytes are stored, and the stored count is written back. With *size 4
        // and field "ABCDEF", "ABC" is stored and *size becomes 3.
        std::size_t stored = field.size();
        if (size != nullptr) {
            stored = std::min(stored, static_cast<std::size_t>(*size) - 1U);
            *size = static_cast<int>(stored);
        }
        std::memcpy(out, field.data(), stored);
        // Only an unsized %c stores no terminator, as scanf's %c does.
        if (c.conversion != 'c' || c.sized) {
            out[stored] = '\0';
        }
        return true;
    }

    bool integer(const ConversionDirective& c) {
        skipSpace();
        const std::string_view field = rest_.substr(0, limitTo(c, rest_.size()));
        // from_chars takes a minus sign but not a plus sign.
        const std::size_t plus = !field.empty() && field.front() == '+' ? 1U : 0U;
        const char* first = field.data() + plus;
        const char* last = field.data() + field.size();
        // A '-' after a '+' is not accepted as a sign, so "+-5" fails here, as does a lone sign.
        const char* digits = first != last && *first == '-' && plus == 0 ? first + 1 : first;
        if (digits == last || !isDigit(*digits)) {
            return false;
        }
        long long value = 0;
        // from_chars reads base 10, so %i reads like %d. A value outside long long fails.
        const auto result = std::from_chars(first, last, value);
        if (result.ec != std::errc{}) {
            return false;
        }
        // The count starts at the field's start, so a skipped '+' is consumed too: "+42," removes
        // three characters.
        rest_.remove_prefix(static_cast<std::size_t>(result.ptr - field.data()));
        if (c.suppressed) {
            return true;
        }
        switch (c.length) {
            case LengthModifier::Short:
                return store<short>(value);
            case LengthModifier::Long:
                return store<long>(value);
            default:
                return store<int>(value);
        }
    }

    template <typename T>
    bool store(long long value) {
        // The range is checked before the pointer is taken, so a %hd of 40000 fails.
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

    bool real(const ConversionDirective& c) {
        skipSpace();
        // The field is copied into a std::string so that strtold meets a terminator at the width
        // limit.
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
        // As in scanf, no modifier stores a float, 'l' a double and 'L' a long double.
        switch (c.length) {
            case LengthModifier::LongDouble:
                return storeReal<long double>(value);
            case LengthModifier::Long:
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

bool readFormatIsValid(const char* format) {
    return format != nullptr && walkFormat(
                                    format, FormatKind::Read, [](char) { return true; }, isRead);
}

bool scanReply(std::string_view reply, const char* format, std::va_list* arguments) {
    if (format == nullptr) {
        return false;
    }
    Scanner scanner(reply, arguments);
    // The reply need not be used up, so text after the last directive is left unread. Values
    // stored before a failing directive stay stored.
    return walkFormat(
        format, FormatKind::Read,
        [&](char c) {
            // A whitespace character in the format matches any run of reply whitespace, including
            // none.
            if (isSpace(c)) {
                scanner.skipSpace();
                return true;
            }
            return scanner.literal(c);
        },
        [&](const ConversionDirective& c) { return isRead(c) && scanner.convert(c); });
}

std::optional<int> storedValueCount(const char* format) {
    if (format == nullptr) {
        return std::nullopt;
    }
    int count = 0;
    const bool known = walkFormat(
        format, FormatKind::Read, [](char) { return true; },
        [&](const ConversionDirective& c) {
            // A sized directive or a conversion outside this list makes the count nothing. Every
            // other directive counts one unless it is suppressed, so "%d,%*d,%s" gives 2.
            if (c.sized || std::strchr("diouxXcsfFeEgGaAp[ntT", c.conversion) == nullptr) {
                return false;
            }
            count += c.suppressed ? 0 : 1;
            return true;
        });
    return known ? std::optional(count) : std::nullopt;
}

}  // namespace tolvane
