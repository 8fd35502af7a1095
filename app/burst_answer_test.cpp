// The operator's answer at the prompt.
#include "app/burst_answer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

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

TEST(AskForBursts, LongRejectedAnswersAreEchoedShortened) {
    std::istringstream in(std::string(100, 'z') + "\n1\n");
    std::ostringstream out;
    askForBursts(in, out);
    EXPECT_NE(out.str().find("\"" + std::string(40, 'z') + "...\" is not a whole number"),
              std::string::npos);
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
