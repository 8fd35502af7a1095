// The operator's answer to the prompt for the number of bursts: one whole number on its line,
// blanks around it allowed, within signed 32 bits. The number is passed on as typed: the
// prompt's range is not enforced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "interruption/interrupt_flag.h"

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
// number. The start of a line that was `cut` is quoted as a start, ending in "...".
std::string answerProblem(const BurstAnswer& answer, std::string_view line, bool cut = false);

// The most of one typed line that is kept: far more than any answer needs, and little enough
// that a line of any length costs no memory to speak of.
constexpr std::size_t ANSWER_LINE_BOUND = 4096;

struct AnswerLine {
    std::string kept;  // at most ANSWER_LINE_BOUND characters, without the line feed
    bool cut = false;  // the line was longer: the rest, up to its line feed, was dropped
};

// Reads one line as std::getline would (a last line without a line feed counts), keeping at
// most ANSWER_LINE_BOUND characters of it. Nothing when the input has ended.
std::optional<AnswerLine> readAnswerLine(std::istream& in);

// Shows the prompt, flushed, and reads whole lines until one holds a number; after each
// other line it says what was wrong and prompts again. A line cut at the bound is never taken
// as a number. Returns nothing when the input ends
// first, after saying so, and nothing, silently, when the read ended because `interruption`
// was raised (an interrupted read fails as an ended input does): the run says so.
std::optional<std::int32_t> askForBursts(std::istream& in, std::ostream& out,
                                         const InterruptFlag* interruption = nullptr);

}  // namespace tolvane
