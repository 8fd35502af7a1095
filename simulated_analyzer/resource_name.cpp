/*
 * Parses a GPIB instrument resource name into a board, a primary address and an optional secondary
 * address, ignoring letter case. The accepted shape is the prefix with an optional board number,
 * then "::" and a primary address. That may be followed by "::", an optional secondary address
 * with its own "::", and the instrument class. Anything else gives nothing.
 */
#include "simulated_analyzer/resource_name.h"

#include <cctype>

namespace sim {

namespace {

constexpr std::string_view INTERFACE_PREFIX = "GPIB";
constexpr std::string_view SEPARATOR = "::";
constexpr unsigned HIGHEST_PRIMARY_ADDRESS = 30;
// Far above any board number a controller has, and small enough that no parse overflows.
constexpr unsigned HIGHEST_BOARD = 9999;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Only `text` is upper-cased, so `prefix` must be written in upper case for the match to
        // ignore case.
        if (std::toupper(c) != static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

// Reads the decimal digits at the front of `text`, if any, up to `highest`; advances `text`.
std::optional<unsigned> takeNumber(std::string_view& text, unsigned highest) {
    std::size_t digits = 0;
    unsigned value = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        value = value * 10U + static_cast<unsigned>(text[digits] - '0');
        // Checked after each digit, so a long run of digits stops before it can overflow. "031"
        // reaches 31 and fails against 30, while "007" gives 7.
        if (value > highest) {
            return std::nullopt;
        }
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    text.remove_prefix(digits);
    return value;
}

}  // namespace

std::optional<GpibAddress> parseGpibResource(std::string_view resource) {
    if (!startsWithIgnoringCase(resource, INTERFACE_PREFIX)) {
        return std::nullopt;
    }
    resource.remove_prefix(INTERFACE_PREFIX.size());

    GpibAddress address;
    // With no digits here, as in "GPIB::5", the board keeps its default.
    if (!resource.empty() && std::isdigit(static_cast<unsigned char>(resource.front()))) {
        const auto board = takeNumber(resource, HIGHEST_BOARD);
        if (!board) {
            return std::nullopt;
        }
        address.board = *board;
    }

    if (!startsWithIgnoringCase(resource, SEPARATOR)) {
        return std::nullopt;
    }
    resource.remove_prefix(SEPARATOR.size());
    const auto primary = takeNumber(resource, HIGHEST_PRIMARY_ADDRESS);
    if (!primary) {
        return std::nullopt;
    }
    address.primary = *primary;

    // "GPIB0::5" ends here, with primary 5 and no secondary address.
    if (resource.empty()) {
        return address;
    }
    if (!startsWithIgnoringCase(resource, SEPARATOR)) {
        return std::nullopt;
    }
    resource.remove_prefix(SEPARATOR.size());
    // When no digit follows the second "::", the class comes directly after it.
    if (!resource.empty() && std::isdigit(static_cast<unsigned char>(resource.front()))) {
        address.secondary = takeNumber(resource, HIGHEST_PRIMARY_ADDRESS);
        if (!address.secondary) {
            return std::nullopt;
        }
        if (resource.empty()) {
            return address;
        }
        if (!startsWithIgnoringCase(resource, SEPARATOR)) {
            return std::nullopt;
        }
        resource.remove_prefix(SEPARATOR.size());
    }
    // The size check together with the prefix match requires the whole remainder to equal the
    // class, ignoring case, so a trailing "::" or extra text fails.
    if (resource.size() != INSTRUMENT_CLASS.size() ||
        !startsWithIgnoringCase(resource, INSTRUMENT_CLASS)) {
        return std::nullopt;
    }
    return address;
}

}  // namespace sim
