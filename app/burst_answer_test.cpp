// The operator's answer at the prompt.
#include "app/burst_answer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

namespace tolvane {
namespace {

TEST(ParseBurstAnswer, OneWholeNumberWithBlanksAround) {
    struct Case {
        const char* line;
        AnswerKind kind;
        std::int32_t bursts;
    };
    const Case cases[] = {
        {"3", AnswerKind::Number, 3},
        {"  450\t", AnswerKind::Number, 450},
        {"0", AnswerKind::Number, 0},
        {"-5", AnswerKind::Number, -5},
        {"+7", AnswerKind::Number, 7},
        {"9999", AnswerKind::Number, 9999},
        {"12\r", AnswerKind::Number, 12},
        {"007", AnswerKind::Number, 7},
        {"2147483647", AnswerKind::Number, 2147483647},
        {"-2147483648", AnswerKind::Number, -2147483647 - 1},
        {"", AnswerKind::Empty, 0},
        {" \t ", AnswerKind::Empty, 0},
        {"abc", AnswerKind::NotANumber, 0},
        {"12abc", AnswerKind::NotANumber, 0},
        {"3.5", AnswerKind::NotANumber, 0},
        {"1 2", AnswerKind::NotANumber, 0},
        {"-", AnswerKind::NotANumber, 0},
        {"- 3", AnswerKind::NotANumber, 0},
        {"0x10", AnswerKind::NotANumber, 0},
        {"1e3", AnswerKind::NotANumber, 0},
        {"2147483648", AnswerKind::OutOfRange, 0},
        {"-2147483649", AnswerKind::OutOfRange, 0},
        {"99999999999999999999999", AnswerKind::OutOfRange, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const BurstAnswer answer = parseBurstAnswer(c.line);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.bursts, c.bursts);
    }
}

TEST(ParseBurstAnswer, ALineWithAZeroByteIsNotANumber) {
    EXPECT_EQ(parseBurstAnswer(std::string("3\0", 2)).kind, AnswerKind::NotANumber);
}

TEST(AskForBursts, PromptsAgainAfterEachLineThatIsNotANumber) {
    std::istringstream in("twelve\n\n12abc\n99999999999\n  -4  \n");
    std::ostringstream out;

    EXPECT_EQ(askForBursts(in, out), -4);

    const std::string prompt = "Enter number of bursts (0 to 450) to calculate mean power for:  ";
    EXPECT_EQ(out.str(), prompt +
                             "\"twelve\" is not a whole number. Please type one whole number of "
                             "bursts, such as 3.\n" +
                             prompt +
                             "No number was typed. Please type one whole number of bursts, such "
                             "as 3.\n" +
                             prompt +
                             "\"12abc\" is not a whole number. Please type one whole number of "
                             "bursts, such as 3.\n" +
                             prompt +
                             "99999999999 is out of range: a number of bursts lies between "
                             "-2147483648 and 2147483647.\n" +
                             prompt);
}

TEST(AskForBursts, ALastLineWithoutLineFeedIsStillAnAnswer) {
    std::istringstream in("5");
    std::ostringstream out;
    EXPECT_EQ(askForBursts(in, out), 5);
}

TEST(AskForBursts, EndOfInputGivesNoAnswerAndSaysSo) {
    for (const char* input : {"", "abc\n", "abc"}) {
        SCOPED_TRACE(input);
        std::istringstream in(input);
        std::ostringstream out;

        EXPECT_EQ(askForBursts(in, out), std::nullopt);
        EXPECT_NE(out.str().find("\nNo number of bursts was given: the input ended. Nothing was "
                                 "measured and no report was written.\n"),
                  std::string::npos);
    }
}

// A read of the prompt's answer that a signal interrupts fails as an ended input does; the flag
// tells them apart, and only the input's end is said to be one.
TEST(AskForBursts, AnInterruptedReadIsNoAnswerAndNotAnEndedInput) {
    struct Case {
        const char* input;  // what the read got before it failed
        bool raised;
    };
    const std::string prompt = "Enter number of bursts (0 to 450) to calculate mean power for:  ";
    const Case cases[] = {
        {"", true},
        {"12", true},  // a line cut by the interrupt is not taken as an answer
        {"12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        SCOPED_TRACE(c.raised);
        InterruptFlag flag;
        if (c.raised) {
            flag.raise();
        }
        std::istringstream in(c.input);
        std::ostringstream out;
        const std::optional<std::int32_t> answer = askForBursts(in, out, &flag);

        if (c.raised) {
            EXPECT_EQ(answer, std::nullopt);
            EXPECT_EQ(out.str(), prompt);
        } else {
            EXPECT_EQ(answer, 12);
        }
    }
}

TEST(AskForBursts, LongRejectedAnswersAreEchoedShortened) {
    std::istringstream in(std::string(100, 'z') + "\n1\n");
    std::ostringstream out;
    askForBursts(in, out);
    EXPECT_NE(out.str().find("\"" + std::string(40, 'z') + "...\" is not a whole number"),
              std::string::npos);
}

// A typed line of any length that is made as it is read, never held whole: `head`, then
// `length` copies of `fill`, then `tail`.
class LongLine : public std::streambuf {
  public:
    LongLine(std::string head, char fill, std::size_t length, std::string tail)
        : head_(std::move(head)), chunk_(CHUNK, fill), left_(length), tail_(std::move(tail)) {}

  protected:
    int_type underflow() override {
        if (part_ == 0 && !head_.empty()) {
            setg(&head_[0], &head_[0], &head_[0] + head_.size());
            part_ = 1;
        } else if (left_ > 0) {
            part_ = 1;
            const std::size_t size = left_ < CHUNK ? left_ : CHUNK;
            left_ -= size;
            setg(&chunk_[0], &chunk_[0], &chunk_[0] + size);
        } else if (part_ < 2) {
            part_ = 2;
            setg(&tail_[0], &tail_[0], &tail_[0] + tail_.size());
        } else {
            return traits_type::eof();
        }
        return traits_type::to_int_type(*gptr());
    }

  private:
    static constexpr std::size_t CHUNK = 65536;
    std::string head_;
    std::string chunk_;
    std::size_t left_;
    std::string tail_;
    int part_ = 0;  // 0: the head is next, 1: the fill, 2: the tail has been served
};

TEST(ReadAnswerLine, KeepsAtMostItsBoundAndDropsTheRestUpToTheLineFeed) {
    struct Case {
        char fill;
        std::size_t length;
        std::size_t kept;
        bool cut;
    };
    const Case cases[] = {
        {'7', 64 * 1024 * 1024, ANSWER_LINE_BOUND, true},
        {'z', ANSWER_LINE_BOUND + 1, ANSWER_LINE_BOUND, true},
        {'z', ANSWER_LINE_BOUND, ANSWER_LINE_BOUND, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        LongLine typed("", c.fill, c.length, "\n3\n");
        std::istream in(&typed);
        const std::optional<AnswerLine> first = readAnswerLine(in);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->kept, std::string(c.kept, c.fill));
        EXPECT_EQ(first->cut, c.cut);
        const std::optional<AnswerLine> next = readAnswerLine(in);
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->kept, "3");
        EXPECT_FALSE(readAnswerLine(in).has_value());
    }
}

TEST(AskForBursts, AnOverlongLineIsRefusedQuotingItsStartShort) {
    struct Case {
        const char* head;
        char fill;
        const char* tail;  // after the long part, on the same line
        std::string problem;
    };
    const Case cases[] = {
        // Letters: not a whole number, as any line of letters.
        {"", 'x', "", "\"" + std::string(40, 'x') + "...\" is not a whole number. "},
        // Digits: out of range, as any long number.
        {"", '9', "", std::string(40, '9') + "... is out of range"},
        // A number, then blanks past the bound, then text: what was dropped is not known to
        // be blank, so the line is not taken as the number.
        {"3", ' ', "abc", "\"3" + std::string(39, ' ') + "...\" is not a whole number. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        LongLine typed(c.head, c.fill, 10 * ANSWER_LINE_BOUND, std::string(c.tail) + "\n5\n");
        std::istream in(&typed);
        std::ostringstream out;
        EXPECT_EQ(askForBursts(in, out), 5);
        EXPECT_NE(out.str().find(c.problem), std::string::npos) << out.str();
        EXPECT_LT(out.str().size(), 400U);
    }
}

// The console as a terminal shows it: only what was flushed.
class FlushedOnly : public std::stringbuf {
  public:
    std::string shown;

  protected:
    int sync() override {
        shown = str();
        return 0;
    }
};

// Input that records what the console showed when the program first waited for it.
class WatchedInput : public std::streambuf {
  public:
    WatchedInput(const FlushedOnly& console, std::string text)
        : console_(console), text_(std::move(text)) {}
    std::string shownWhenRead;
    bool read = false;

  protected:
    int_type underflow() override {
        if (!read) {
            read = true;
            shownWhenRead = console_.shown;
            setg(&text_[0], &text_[0], &text_[0] + text_.size());
            return traits_type::to_int_type(text_[0]);
        }
        return traits_type::eof();
    }

  private:
    const FlushedOnly& console_;
    std::string text_;
};

TEST(AskForBursts, ThePromptIsShownBeforeInputIsRead) {
    FlushedOnly consoleBuffer;
    std::ostream out(&consoleBuffer);
    WatchedInput inputBuffer(consoleBuffer, "3\n");
    std::istream in(&inputBuffer);

    EXPECT_EQ(askForBursts(in, out), 3);
    EXPECT_EQ(inputBuffer.shownWhenRead,
              "Enter number of bursts (0 to 450) to calculate mean power for:  ");
}

}  // namespace
}  // namespace tolvane
