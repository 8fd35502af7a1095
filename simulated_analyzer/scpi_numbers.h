// Numeric, boolean and character parameters: decimal numbers with exponents and unit
// suffixes (935.2MHz, 23.076923ms, 25E-6), ON/OFF/1/0, and mnemonics chosen from a list.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "simulated_analyzer/scpi_errors.h"
#include "simulated_analyzer/scpi_parser.h"

namespace sim {

// The unit a numeric parameter is kept in; a suffix converts to it.
enum class Unit { None, Hertz, Second, Decibel, DecibelMilliwatt };

struct NumberResult {
    std::optional<double> value;  // in the base unit, when the parameter was good
    ScpiError error = NO_ERROR;
};

NumberResult parseNumber(const Parameter& parameter, Unit unit);

struct BooleanResult {
    std::optional<bool> value;
    ScpiError error = NO_ERROR;
};

// ON, OFF, or a number (nonzero after rounding is ON).
BooleanResult parseBoolean(const Parameter& parameter);

struct ChoiceResult {
    std::optional<std::size_t> index;
    ScpiError error = NO_ERROR;
};

ChoiceResult parseChoice(const Parameter& parameter, const std::vector<std::string_view>& choices);

}  // namespace sim
