// Fuzzes the answer read at the prompt (askForBursts) with any typed input.
//
// What must hold: it returns once the input is used up; it takes the first line that holds
// one whole number within signed 32 bits, blanks around it allowed, with exactly the value a
// reference conversion (strtoll) gives, and no line before it; it prompts once per line read
// and once more when the input ends; its messages stay short whatever was typed.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/burst_answer.h"
#include "fuzz/fuzz_check.h"

using namespace tolvane;

namespace {

constexpr std::string_view PROMPT =
    "Enter number of bursts (0 to 450) to calculate mean power for:  ";
// The longest message after one line: the prompt and what was wrong, with the echo cut short.
constexpr std::size_t OUTPUT_PER_LINE = 400;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The reference reading of one line: a sign, digits and nothing else between the blanks,
// converted by strtoll and kept when it fits in 32 bits.
std::optional<std::int32_t> referenceNumber(std::string_view line) {
    std::size_t first = 0;
    std::size_t last = line.size();
    while (first < last && isBlank(line[first])) {
        ++first;
    }
    while (last > first && isBlank(line[last - 1])) {
        --last;
    }
    const std::string text(line.substr(first, last - first));
    std::size_t digitsFrom = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (digitsFrom >= text.size()) {
        return std::nullopt;
    }
    for (std::size_t i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
    }
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// The lines as std::getline hands them over: a last line without a line feed counts.
std::vector<std::string_view> linesOf(std::string_view typed) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < typed.size()) {
        const std::size_t lineFeed = typed.find('\n', start);
        const std::size_t end = lineFeed == std::string_view::npos ? typed.size() : lineFeed;
        lines.push_back(typed.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::size_t promptsIn(const std::string& output) {
    std::size_t prompts = 0;
    for (std::size_t at = output.find(PROMPT); at != std::string::npos;
         at = output.find(PROMPT, at + PROMPT.size())) {
        ++prompts;
    }
    return prompts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string typed(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = linesOf(typed);

    std::size_t linesRead = lines.size();
    std::optional<std::int32_t> expected;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const BurstAnswer answer = parseBurstAnswer(lines[i]);
        const std::optional<std::int32_t> reference = referenceNumber(lines[i]);
        fuzzing::require((answer.kind == AnswerKind::Number) == reference.has_value(),
                         "a line is a number exactly when the reference reads one");
        fuzzing::require(!reference || answer.bursts == *reference,
                         "the number is the reference's value");
        fuzzing::require(
            (answer.kind == AnswerKind::Number) == answerProblem(answer, lines[i]).empty(),
            "every answer but a number gets a message");
        if (reference && !expected) {
            expected = reference;
            linesRead = i + 1;
        }
    }

    std::istringstream in(typed);
    std::ostringstream out;
    const std::optional<std::int32_t> bursts = askForBursts(in, out);
    const std::string output = out.str();

    fuzzing::require(bursts == expected, "the first number typed is the answer");
    const std::size_t prompts = linesRead + (expected ? 0 : 1);
    fuzzing::require(promptsIn(output) == prompts,
                     "one prompt for each line read, and one when the input ends");
    fuzzing::require(output.size() <= prompts * OUTPUT_PER_LINE,
                     "the messages stay short whatever was typed");
    return 0;
}
