/*
 * Checks readWriteDirective and readReadDirective, which each read one directive from just after a
 * '%' and move the given pointer past it. Each case is turned into one line naming every field, so
 * a single string comparison checks flags, the suppressed and sized marks, width, precision,
 * length modifier, conversion and scan set. A second comparison checks where reading stopped. A
 * last test lists inputs for which either reader gives nothing: text cut short before a
 * conversion, an unclosed scan set, or a width or precision beyond int.
 */
#include "text/conversion_directive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

using Kind = FieldSize::Kind;

// A directive written out field by field, so that a case names each field it expects.
std::string described(const ConversionDirective& s) {
    // '-' stands for no field and '*' for one taken from the arguments; otherwise the written
    // number is shown, so a written 0 (from ".f") shows as 0 and not as '-'.
    auto size = [](const FieldSize& f) {
        return f.kind == Kind::Absent          ? std::string("-")
               : f.kind == Kind::FromArguments ? std::string("*")
                                               : std::to_string(f.value);
    };
    std::string text = "flags[" + s.flags + "]";
    text += s.suppressed ? " suppressed" : "";
    text += s.sized ? " sized" : "";
    text += " width " + size(s.width) + " precision " + size(s.precision);
    text += " length[" + std::string(lengthModifierText(s.length)) + "] " + s.conversion;
    // The scan set is shown only for '[', so every other case's expected text ends at the
    // conversion.
    if (s.conversion == '[') {
        text += " set[" + s.scanSet + "]";
    }
    return text;
}

struct Case {
    const char* format;  // what follows the '%'
    const char* expected;
    const char* rest;  // what is left after the directive
};

// Reads each case's directive with `read` and checks its fields and what is left after it.
void expectEachCase(const std::vector<Case>& cases,
                    std::optional<ConversionDirective> (*read)(const char*&)) {
    for (const Case& c : cases) {
        const char* p = c.format;
        const std::optional<ConversionDirective> s = read(p);
        // ASSERT_TRUE returns from this helper on failure, so the cases after a failing one go
        // unchecked.
        ASSERT_TRUE(s.has_value()) << c.format;
        EXPECT_EQ(described(*s), c.expected) << c.format;
        // read has moved p past the directive; what p points at now must be the case's rest.
        EXPECT_STREQ(p, c.rest) << c.format;
    }
}

TEST(WriteConversionDirective, IsReadFieldByField) {
    // A write directive takes its flags in any order, and any character after the fields is the
    // conversion, as the ',' in ",d" shows. The largest int, 2147483647, is still accepted as a
    // width.
    const std::vector<Case> cases = {
        {"d", "flags[] width - precision - length[] d", ""},
        {"%", "flags[] width - precision - length[] %", ""},
        {"-+ #012.5Lf;", "flags[-+ #0] width 12 precision 5 length[L] f", ";"},
        {"*.*s\n", "flags[] width * precision * length[] s", "\n"},
        {".f", "flags[] width - precision 0 length[] f", ""},
        {"hhd", "flags[] width - precision - length[hh] d", ""},
        {"hd", "flags[] width - precision - length[h] d", ""},
        {"ld", "flags[] width - precision - length[l] d", ""},
        {"llu", "flags[] width - precision - length[ll] u", ""},
        {"zu", "flags[] width - precision - length[z] u", ""},
        {"jd", "flags[] width - precision - length[j] d", ""},
        {"td", "flags[] width - precision - length[t] d", ""},
        {"ls", "flags[] width - precision - length[l] s", ""},
        {"b", "flags[] width - precision - length[] b", ""},
        {",d", "flags[] width - precision - length[] ,", "d"},
        {"2147483647d", "flags[] width 2147483647 precision - length[] d", ""},
    };
    expectEachCase(cases, readWriteDirective);
}

TEST(ReadConversionDirective, IsReadFieldByField) {
    // A read directive has no flags: '*' marks it suppressed and '#' marks it sized. A ']' just
    // after '[' or "[^" belongs to the set. 't' is a length modifier before 'd' but a conversion
    // before ','.
    const std::vector<Case> cases = {
        {"ld,", "flags[] width - precision - length[l] d", ","},
        {"*s %T", "flags[] suppressed width - precision - length[] s", " %T"},
        {"#s", "flags[] sized width - precision - length[] s", ""},
        {"*#10t", "flags[] suppressed sized width 10 precision - length[] t", ""},
        {"Lg", "flags[] width - precision - length[L] g", ""},
        {"[^,]x", "flags[] width - precision - length[] [ set[^,]", "x"},
        {"[]a]", "flags[] width - precision - length[] [ set[]a]", ""},
        {"[^]]", "flags[] width - precision - length[] [ set[^]]", ""},
        // No precision in a read format: the '.' is taken for the conversion.
        {".2f", "flags[] width - precision - length[] .", "2f"},
        {"-d", "flags[] width - precision - length[] -", "d"},
        {"t,", "flags[] width - precision - length[] t", ","},
        {"T", "flags[] width - precision - length[] T", ""},
        {"td", "flags[] width - precision - length[t] d", ""},
    };
    expectEachCase(cases, readReadDirective);
}

TEST(ConversionDirective, IsNoneWhenCutShortOrTooWide) {
    // "-5", "5." and "ll" end before any conversion. 2147483648 is one past the largest int, and
    // 99999999999 is far beyond it.
    for (const char* format : {"", "-5", "5.", "ll", "2147483648d", "1.99999999999f"}) {
        const char* p = format;
        EXPECT_FALSE(readWriteDirective(p).has_value()) << "write: " << format;
    }
    // "[^]" counts as unclosed because its ']' is taken into the set, as in "[^]]" above.
    for (const char* format : {"", "*", "#5", "l", "99999999999s", "[abc", "[^]"}) {
        const char* p = format;
        EXPECT_FALSE(readReadDirective(p).has_value()) << "read: " << format;
    }
}

}  // namespace
}  // namespace tolvane
