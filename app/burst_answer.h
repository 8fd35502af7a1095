// The operator's answer to the prompt for the number of bursts: one whole number on its line,
// blanks around it allowed, within signed 32 bits. The number is passed on as typed: the
// prompt's range is not enforced.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

enum class AnswerKind {
    Number,      // `bursts` holds it
    Empty,       // nothing but blanks
    NotANumber,  // letters, a fraction, two numbers, trailing text
    OutOfRange,  // a whole number beyond signed 32 bits
};

struct BurstAnswer {
    AnswerKind kind = AnswerKind::Empty;
    std::int32_t bursts = 0;
};

// Takes one line, without its line feed; a carriage return before it counts as a blank.
BurstAnswer parseBurstAnswer(std::string_view line);

// The clear message for an answer that is not a number, naming what was typed; empty for a
// number.
std::string answerProblem(const BurstAnswer& answer, std::string_view line);

// Shows the prompt, flushed, and reads whole lines until one holds a number; after each
// other line it says what was wrong and prompts again. Returns nothing when the input ends
// first, after saying so.
std::optional<std::int32_t> askForBursts(std::istream& in, std::ostream& out);

}  // namespace tolvane
