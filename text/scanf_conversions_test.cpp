/*
 * Tests the reply reader, the read-format check and the stored-value count through GoogleTest.
 * Each scanReply case goes through a variadic helper, so destinations are passed as pointer
 * arguments, as a formatted read passes them. The table-driven cases use nullopt for a failed read
 * or an unknown count. The other tests check the values kept before a mismatch and the '#' size
 * that goes in and comes back out.
 */
#include "text/scanf_conversions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// scanReply takes a pointer to the list and consumes it, so the helper must call va_end after it
// returns. It gives back only the match result.
bool scanned(const std::string& reply, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const bool matched = scanReply(reply, format, &arguments);
    va_end(arguments);
    return matched;
}

// The integer "%ld" reads at the front of a reply, as scanf reads one: white space, an
// optional sign and at least one digit; what follows the digits is left unread.
TEST(IntegerOfAReply, IsReadAsScanfReadsOne) {
    struct Case {
        std::string reply;
        std::optional<long> value;
    };
    const std::vector<Case> cases = {
        {"1\n", 1},
        {"+0,\"No error\"\n", 0},
        {"-113,\"Undefined header\"\n", -113},
        {" \t\r\n+42\n", 42},
        {"007", 7},
        {"1.5E+01\n", 1},
        {std::to_string(LONG_MIN), LONG_MIN},
        {std::to_string(LONG_MAX), LONG_MAX},
        {std::to_string(LONG_MAX) + "0", std::nullopt},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"-+1", std::nullopt},
        {"--1", std::nullopt},
        {"x1", std::nullopt},
        {"Tolvane,Simulated", std::nullopt},
    };
    for (const Case& c : cases) {
        long value = 12345;
        const bool matched = scanned(c.reply, "%ld", &value);
        // A failed read maps to nullopt whatever `value` holds, so only a successful read's stored
        // value is compared.
        EXPECT_EQ(matched ? std::optional<long>(value) : std::nullopt, c.value)
            << '"' << c.reply << '"';
    }
}

TEST(IntegerOfAReply, MustFitTheTypeItIsStoredIn) {
    int asInt = 0;
    short asShort = 0;
    EXPECT_TRUE(scanned(std::to_string(INT_MIN), "%d", &asInt));
    EXPECT_EQ(asInt, INT_MIN);
    // The sum is taken in long long so that INT_MAX + 1 does not overflow. The reply "2147483648"
    // must then fail rather than wrap.
    EXPECT_FALSE(scanned(std::to_string(static_cast<long long>(INT_MAX) + 1), "%d", &asInt));
    EXPECT_TRUE(scanned("-32768", "%hd", &asShort));
    EXPECT_EQ(asShort, -32768);
    EXPECT_FALSE(scanned("32768", "%hd", &asShort));
    // Width 3 reads "123" and leaves "45" unread. The result is still true because the format ends
    // there.
    EXPECT_TRUE(scanned("12345", "%3d", &asInt)) << "a width limits the digits read";
    EXPECT_EQ(asInt, 123);
}

TEST(ReplyTakenApart, StoresEachConversionsField) {
    int code = 0;
    char message[64] = {};
    // %t takes the rest of the reply, quotes and the closing line feed included.
    EXPECT_TRUE(scanned("-113,\"Undefined header\"\n", "%d,%t", &code, message));
    EXPECT_EQ(code, -113);
    EXPECT_STREQ(message, "\"Undefined header\"\n");

    double asDouble = 0;
    float asFloat = 0;
    long double asLongDouble = 0;
    EXPECT_TRUE(scanned(" 1.25E-2;2.5;+3e1", "%lf;%f;%Lg", &asDouble, &asFloat, &asLongDouble));
    EXPECT_DOUBLE_EQ(asDouble, 0.0125);
    EXPECT_FLOAT_EQ(asFloat, 2.5F);
    EXPECT_EQ(asLongDouble, 30.0L);

    char word[16] = {};
    char line[16] = {};
    // %s stops at the space, keeping the comma. The format's space skips the reply's space, and %T
    // stops just after the line feed, leaving "last" unread.
    EXPECT_TRUE(scanned("  Tolvane,Sim next\nlast", "%s %T", word, line));
    EXPECT_STREQ(word, "Tolvane,Sim");
    EXPECT_STREQ(line, "next\n");

    // The pre-filled dashes show that %2c writes exactly two characters.
    char three[8] = "-------";
    EXPECT_TRUE(scanned("abcdef", "%3s%2c", word, three));
    EXPECT_STREQ(word, "abc");
    EXPECT_STREQ(three, "de-----") << "%c stores no terminating NUL";

    // A size of 4 on entry holds three characters plus the NUL, so "abcdef" is cut to "abc" and
    // the size comes back as 3.
    int size = 4;
    EXPECT_TRUE(scanned("abcdef", "%#s", &size, word));
    EXPECT_STREQ(word, "abc");
    EXPECT_EQ(size, 3) << "the characters stored";

    // Conversions with '*' consume a field but take no argument, so only `word` is passed.
    EXPECT_TRUE(scanned("skipped 5 kept", "%*s %*d %s", word));
    EXPECT_STREQ(word, "kept");

    EXPECT_TRUE(scanned("100%7", "100%%%d", &code));
    EXPECT_EQ(code, 7);

    char empty[4] = "xyz";
    EXPECT_TRUE(scanned("", "%t", empty)) << "%t takes the rest, nothing included";
    EXPECT_STREQ(empty, "");
}

TEST(ReplyTakenApart, FailsAtTheFirstMismatchKeepingWhatCameBefore) {
    int first = 0;
    int second = 0;
    EXPECT_FALSE(scanned("5,x", "%d,%d", &first, &second));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(scanned("5,6", "%d;%d", &first, &second)) << "a literal that differs";
    // A null destination fails the read even when the reply matches.
    EXPECT_FALSE(scanned("5", "%d", static_cast<int*>(nullptr))) << "nowhere to store";
    EXPECT_FALSE(scanned("   ", "%s", static_cast<char*>(nullptr)));
    float real = 0;
    EXPECT_FALSE(scanned("abc", "%f", &real));
    EXPECT_FALSE(scanned("abc", nullptr));
    int zero = 0;
    char text[4] = {};
    EXPECT_FALSE(scanned("abc", "%#s", &zero, text)) << "a size of 0 holds not even the NUL";
}

TEST(ReadFormat, IsValidWhenEveryConversionIsOneThatIsRead) {
    for (const char* format : {"", "%d", "%i", "%hd", "%ld", "%f", "%lf", "%Lg", "%E", "%G", "%s",
                               "%#s", "%#t", "%*d", "%5c", "%t", "%T", "%%", " %d , %t"}) {
        EXPECT_TRUE(readFormatIsValid(format)) << format;
    }
    // These are modifiers not allowed on a conversion, '#' on a non-string, unread conversions, or
    // a '%' with nothing after it.
    for (const char* format : {"%q", "%hf", "%lld", "%hhd", "%Ld", "%#d", "%ls", "%[^,]", "%#[^,]",
                               "%x", "%u", "%", "%d%"}) {
        EXPECT_FALSE(readFormatIsValid(format)) << format;
    }
    EXPECT_FALSE(readFormatIsValid(nullptr));
}

TEST(StoredValueCount, CountsTheValuesAReadFormatStores) {
    struct Case {
        const char* format;
        std::optional<int> count;
    };
    const std::vector<Case> cases = {
        {"%ld", 1},
        {"%d", 1},
        {"%lf", 1},
        {"%d,%t", 2},
        {"%*s %T", 1},
        {"%%", 0},
        {"", 0},
        {"%[^,],%x", 2},
        {"%#s", std::nullopt},
        {"%,5d", std::nullopt},
        {"%!ob", std::nullopt},
        {"%b", std::nullopt},
        {"%", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // A null format is printed as "null" because streaming a null char pointer is undefined.
        EXPECT_EQ(storedValueCount(c.format), c.count) << (c.format ? c.format : "null");
    }
}

}  // namespace
}  // namespace tolvane
