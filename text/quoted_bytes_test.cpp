/*
 * Checks each sample under both line-break styles; the raw strings hold the expected backslashes
 * literally.
 */
#include "text/quoted_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

TEST(QuotedBytes, ShowPrintableAsciiAsIsAndEveryOtherByteEscaped) {
    struct Case {
        std::string bytes;
        const char* asHex;
        const char* asEscapes;
    };
    // The fifth sample is built with length 6 so that its NUL byte is kept. Tab is hex in both
    // styles. Space and '~' are the printable bounds, while 0x7F is not printable.
    const std::vector<Case> cases = {
        {"", R"("")", R"("")"},
        {"*IDN?", R"("*IDN?")", R"("*IDN?")"},
        {"+1\n", R"("+1\x0A")", R"("+1\n")"},
        {"\r\n", R"("\x0D\x0A")", R"("\r\n")"},
        {"say \"hi\" \\", R"("say \"hi\" \\")", R"("say \"hi\" \\")"},
        {std::string("#\0\x1F\x7F\x80\xFF", 6), R"("#\x00\x1F\x7F\x80\xFF")",
         R"("#\x00\x1F\x7F\x80\xFF")"},
        {"\t~ ", R"("\x09~ ")", R"("\x09~ ")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quotedBytes(c.bytes, LineBreaks::AsHex), c.asHex);
        EXPECT_EQ(quotedBytes(c.bytes, LineBreaks::AsEscapes), c.asEscapes);
    }
}

}  // namespace
}  // namespace tolvane
