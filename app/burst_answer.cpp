#include "app/burst_answer.h"

#include <istream>
#include <limits>
#include <ostream>

#include "app/run_settings.h"
#include "text/string_printf.h"

namespace tolvane {

namespace {

// Kept as the program has always shown it, "Enter number of bursts (0 to 450) to calculate
// mean power for:  ": the range that is not enforced, and the two blanks at the end, after
// which the operator types.
const std::string BURST_PROMPT = "Enter number of bursts (0 to " + std::to_string(MOST_BURSTS) +
                                 ") to calculate mean power for:  ";
// The most of a rejected answer echoed back to the operator.
constexpr std::size_t ECHO_LIMIT = 40;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && isBlank(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && isBlank(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

std::string echoed(std::string_view text, bool cut) {
    if (text.size() <= ECHO_LIMIT && !cut) {
        return std::string(text);
    }
    return std::string(text.substr(0, ECHO_LIMIT)) + "...";
}

// What is echoed of a line: the whole answer between its blanks, or the start of a line that
// was cut, which has no end to trim.
std::string_view echoedPart(std::string_view line, bool cut) {
    if (!cut) {
        return trimmed(line);
    }
    while (!line.empty() && isBlank(line.front())) {
        line.remove_prefix(1);
    }
    return line;
}

}  // namespace

BurstAnswer parseBurstAnswer(std::string_view line) {
    std::string_view text = trimmed(line);
    BurstAnswer answer;
    if (text.empty()) {
        return answer;
    }
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    answer.kind = AnswerKind::NotANumber;
    if (text.empty()) {
        return answer;
    }
    // Accumulated as a magnitude; the limit of a negative number is one more than that of
    // a positive one.
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                 : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    bool tooLarge = false;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return answer;
        }
        if (!tooLarge) {
            magnitude = magnitude * 10 + (c - '0');
            tooLarge = magnitude > limit;
        }
    }
    if (tooLarge) {
        answer.kind = AnswerKind::OutOfRange;
        return answer;
    }
    answer.kind = AnswerKind::Number;
    answer.bursts = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return answer;
}

std::string answerProblem(const BurstAnswer& answer, std::string_view line, bool cut) {
    const std::string typed = echoed(echoedPart(line, cut), cut);
    switch (answer.kind) {
        case AnswerKind::Number:
            return std::string();
        case AnswerKind::Empty:
            return "No number was typed. Please type one whole number of bursts, such as 3.\n";
        case AnswerKind::NotANumber:
            return formattedText(
                "\"%s\" is not a whole number. Please type one whole number of bursts, such as "
                "3.\n",
                typed.c_str());
        case AnswerKind::OutOfRange:
            return formattedText(
                "%s is out of range: a number of bursts lies between %ld and %ld.\n", typed.c_str(),
                static_cast<long>(std::numeric_limits<std::int32_t>::min()),
                static_cast<long>(std::numeric_limits<std::int32_t>::max()));
    }
    return std::string();
}

std::optional<AnswerLine> readAnswerLine(std::istream& in) {
    AnswerLine line;
    bool anything = false;
    char c = 0;
    while (in.get(c)) {
        anything = true;
        if (c == '\n') {
            return line;
        }
        if (line.kept.size() == ANSWER_LINE_BOUND) {
            line.cut = true;
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            return line;
        }
        line.kept += c;
    }
    if (!anything) {
        return std::nullopt;
    }
    return line;
}

std::optional<std::int32_t> askForBursts(std::istream& in, std::ostream& out,
                                         const InterruptFlag* interruption) {
    for (;;) {
        out << BURST_PROMPT << std::flush;
        const std::optional<AnswerLine> line = readAnswerLine(in);
        if (interrupted(interruption)) {
            return std::nullopt;
        }
        if (!line) {
            out << "\nNo number of bursts was given: the input ended. Nothing was measured and "
                   "no report was written.\n";
            return std::nullopt;
        }
        BurstAnswer answer = parseBurstAnswer(line->kept);
        if (line->cut && answer.kind != AnswerKind::OutOfRange) {
            // What was dropped may hold anything: the line is not a number.
            answer.kind = AnswerKind::NotANumber;
        }
        if (answer.kind == AnswerKind::Number) {
            return answer.bursts;
        }
        out << answerProblem(answer, line->kept, line->cut);
    }
}

}  // namespace tolvane
