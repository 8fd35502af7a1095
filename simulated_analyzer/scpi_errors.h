// The SCPI and IEEE 488.2 error numbers and texts that the simulated analyzer queues, named
// once. Negative numbers are the standard's: -1xx command errors, -2xx execution errors,
// -3xx device-specific errors, -4xx query errors.
#pragma once

#include <string_view>

namespace sim {

struct ScpiError {
    int number;
    std::string_view text;
};

inline constexpr ScpiError NO_ERROR{0, "No error"};

inline constexpr ScpiError SYNTAX_ERROR{-102, "Syntax error"};
inline constexpr ScpiError DATA_TYPE_ERROR{-104, "Data type error"};
inline constexpr ScpiError PARAMETER_NOT_ALLOWED{-108, "Parameter not allowed"};
inline constexpr ScpiError MISSING_PARAMETER{-109, "Missing parameter"};
inline constexpr ScpiError PROGRAM_MNEMONIC_TOO_LONG{-112, "Program mnemonic too long"};
inline constexpr ScpiError UNDEFINED_HEADER{-113, "Undefined header"};
inline constexpr ScpiError HEADER_SUFFIX_OUT_OF_RANGE{-114, "Header suffix out of range"};
inline constexpr ScpiError INVALID_SUFFIX{-131, "Invalid suffix"};
inline constexpr ScpiError SUFFIX_NOT_ALLOWED{-138, "Suffix not allowed"};
inline constexpr ScpiError INVALID_CHARACTER_DATA{-141, "Invalid character data"};
inline constexpr ScpiError CHARACTER_DATA_TOO_LONG{-144, "Character data too long"};

inline constexpr ScpiError INIT_IGNORED{-213, "Init ignored"};
inline constexpr ScpiError SETTINGS_CONFLICT{-221, "Settings conflict"};
inline constexpr ScpiError DATA_OUT_OF_RANGE{-222, "Data out of range"};
inline constexpr ScpiError TOO_MUCH_DATA{-223, "Too much data"};

inline constexpr ScpiError DEVICE_SPECIFIC_ERROR{-300, "Device-specific error"};
inline constexpr ScpiError QUEUE_OVERFLOW{-350, "Queue overflow"};
inline constexpr ScpiError INPUT_BUFFER_OVERRUN{-363, "Input buffer overrun"};

// The analyzer's own error, queued with a capture whose input was overloaded.
inline constexpr ScpiError INPUT_OVERLOAD{201, "Input overload"};

inline constexpr ScpiError QUERY_INTERRUPTED{-410, "Query INTERRUPTED"};
inline constexpr ScpiError QUERY_UNTERMINATED{-420, "Query UNTERMINATED"};

}  // namespace sim
