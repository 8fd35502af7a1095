/*
 * Checks the printf formatter through two variadic helpers. One formats from a whole list by
 * formatMessage. The other uses formatTakingArguments and then reads one more int, which shows how
 * many arguments the format consumed. The table compares each message with its expected text; the
 * message is nothing when the format is null, names an unknown conversion or length, takes a null
 * string, or is cut short. formatWithoutArguments and the mapping of each directive to its
 * argument type are checked on their own.
 */
#include "text/printf_conversions.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// va_start and va_end bracket the list here; formatMessage works on its own copy of it.
std::optional<std::string> formatted(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::optional<std::string> message = formatMessage(format, arguments);
    va_end(arguments);
    return message;
}

// The message of `format`, then the int argument that follows the ones it took.
std::pair<std::optional<std::string>, int> formattedThenNext(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::optional<std::string> message = formatTakingArguments(format, &arguments);
    // If the format took exactly the arguments it needs, this int is the 99 that each call puts
    // last.
    const int next = va_arg(arguments, int);
    va_end(arguments);
    return {message, next};
}

struct Case {
    const char* format;
    std::optional<std::string> message;
    std::optional<std::string> expected;
};

TEST(FormattedMessage, FollowsThePrintfRules) {
    const wchar_t* wide = L"wide";
    // Each message is made while the table is built, and the first field only labels the case when
    // it fails. The values follow printf: %f gives six decimals (13.846154), a '*' width of -3
    // left-justifies in three columns, a negative '*' precision falls back to six, and '.' alone
    // means precision 0.
    const std::vector<Case> cases = {
        {"*CLS\n", formatted("*CLS\n"), "*CLS\n"},
        {"%s\n", formatted("%s\n", ":INIT:IMM"), ":INIT:IMM\n"},
        {"%fms", formatted(":WAV:SWE:TIME %fms\n", 13.8461538), ":WAV:SWE:TIME 13.846154ms\n"},
        {"%% and flags", formatted("100%% %-4d|%+d|% d|%#x|%05.1f", 7, 3, 4, 255, 2.25),
         "100% 7   |+3| 4|0xff|002.2"},
        {"* width and precision", formatted("[%*.*f][%-*d]", 8, 3, 1.5, 3, 1), "[   1.500][1  ]"},
        {"negative * width", formatted("[%*d]", -3, 1), "[1  ]"},
        {"negative * precision", formatted("[%.*f]", -1, 0.5), "[0.500000]"},
        {"'.' alone", formatted("%.f", 2.5), "2"},
        {"lengths",
         formatted("%hhd %hd %ld %lld %zu %jd %td %lu %llx", 1, 2, 3L, 4LL, std::size_t{5},
                   std::intmax_t{6}, std::ptrdiff_t{7}, 8UL, 0x9ULL),
         "1 2 3 4 5 6 7 8 9"},
        {"reals", formatted("%e %G %a %Lg %lf", 1.0, 0.0001, 1.0, 2.5L, 1.5),
         "1.000000e+00 0.0001 0x1p+0 2.5 1.500000"},
        {"characters", formatted("%c%lc%ls", 'A', static_cast<std::wint_t>(L'B'), wide), "ABwide"},
        {"null format", formatted(nullptr), std::nullopt},
        {"%n", formatted("%n", nullptr), std::nullopt},
        {"VISA's %b", formatted("%b", 1), std::nullopt},
        {"%s of null", formatted("%s", static_cast<const char*>(nullptr)), std::nullopt},
        {"%ls of null", formatted("%ls", static_cast<const wchar_t*>(nullptr)), std::nullopt},
        {"%hc", formatted("%hc", 'a'), std::nullopt},
        {"%Ld", formatted("%Ld", 1), std::nullopt},
        {"%-%", formatted("%-%"), std::nullopt},
        {"cut short", formatted("50%"), std::nullopt},
        {"width too wide", formatted("%99999999999d", 1), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.message, c.expected) << c.format;
    }
}

TEST(FormattedMessage, TakesOnlyTheArgumentsItsConversionsNeed) {
    // "%s %d;" takes two values, "%*d|" takes the width 4 and then 1, and a format with no
    // conversion takes none. Each time 99 is left as the next argument.
    EXPECT_EQ(formattedThenNext("%s %d;", "*ESE", 36, 99),
              std::make_pair(std::optional<std::string>("*ESE 36;"), 99));
    EXPECT_EQ(formattedThenNext("%*d|", 4, 1, 99),
              std::make_pair(std::optional<std::string>("   1|"), 99));
    EXPECT_EQ(formattedThenNext("no conversion", 99),
              std::make_pair(std::optional<std::string>("no conversion"), 99));
}

TEST(FormatWithoutArguments, IsTheTextOfAFormatWithNoConversion) {
    // "%%" becomes one '%'. A real conversion, a "%%" with a width and a trailing lone '%' each
    // give nothing.
    EXPECT_EQ(formatWithoutArguments("*OPC?\n"), "*OPC?\n");
    EXPECT_EQ(formatWithoutArguments("100%%"), "100%");
    EXPECT_EQ(formatWithoutArguments(""), "");
    EXPECT_EQ(formatWithoutArguments("*ESR? %d\n"), std::nullopt);
    EXPECT_EQ(formatWithoutArguments("%5%"), std::nullopt);
    EXPECT_EQ(formatWithoutArguments("50%"), std::nullopt);
    EXPECT_EQ(formatWithoutArguments(nullptr), std::nullopt);
}

TEST(PrintfArgumentOfAConversion, IsWhatTheConversionTakes) {
    struct ArgumentCase {
        const char* directive;
        std::optional<PrintfArgument> argument;
    };
    const std::vector<ArgumentCase> cases = {
        {"d", PrintfArgument::Int},
        {"hhi", PrintfArgument::Int},
        {"u", PrintfArgument::UnsignedInt},
        {"lx", PrintfArgument::UnsignedLong},
        {"ld", PrintfArgument::Long},
        {"llo", PrintfArgument::UnsignedLongLong},
        {"zd", PrintfArgument::Size},
        {"jX", PrintfArgument::UnsignedIntMax},
        {"tx", PrintfArgument::PointerDifference},
        {"c", PrintfArgument::Int},
        {"lc", PrintfArgument::WideCharacter},
        {"F", PrintfArgument::Double},
        {"lA", PrintfArgument::Double},
        {"Le", PrintfArgument::LongDouble},
        {"s", PrintfArgument::String},
        {"ls", PrintfArgument::WideString},
        {"p", PrintfArgument::Pointer},
        {"%", std::nullopt},
        {"n", std::nullopt},
        {"Ld", std::nullopt},
        {"hs", std::nullopt},
        {"lp", std::nullopt},
        {"hf", std::nullopt},
        {"b", std::nullopt},
    };
    for (const ArgumentCase& c : cases) {
        const char* p = c.directive;
        // Each directive is read as in a write format first; "%" reads as a directive but takes no
        // argument.
        const std::optional<ConversionDirective> s = readWriteDirective(p);
        ASSERT_TRUE(s.has_value()) << c.directive;
        EXPECT_EQ(printfArgument(*s), c.argument) << c.directive;
    }
}

}  // namespace
}  // namespace tolvane
