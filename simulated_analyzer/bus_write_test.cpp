// Writes on the simulated bus: a formatted message reaches the analyzer whole and byte for
// byte; a query refuses formats it cannot carry out before anything is sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "simulated_analyzer/testing/bus_fixture.h"

namespace sim::fixtures {
namespace {

using WriteTest = BusTest;
using ::testing::ElementsAre;

// %.7f pads 23.076923 to seven decimals, and %% becomes a single percent sign. Each call arrives
// as its own entry, in the order it was sent.
TEST_F(WriteTest, PrintfFormatsByThePrintfRulesAndSendsEachMessageInOrder) {
    ASSERT_EQ(simViPrintf(instrument, ":SENS:SWE:TIME %.7fms\n", 23.076923), VI_SUCCESS);
    ASSERT_EQ(simViPrintf(instrument, "%s;%d%%%c\n", ":INIT:IMM", 42, 'x'), VI_SUCCESS);
    ASSERT_EQ(simViPrintf(instrument, "*OPC?\n"), VI_SUCCESS);
    // %lc takes a wint_t and %ls a wide string, and both must arrive as the plain bytes "ABC".
    ASSERT_EQ(
        simViPrintf(instrument, ":DISP:TEXT \"%lc%ls\"\n", static_cast<std::wint_t>(L'A'), L"BC"),
        VI_SUCCESS);
    EXPECT_THAT(receivedMessages(), ElementsAre(":SENS:SWE:TIME 23.0769230ms\n", ":INIT:IMM;42%x\n",
                                                "*OPC?\n", ":DISP:TEXT \"ABC\"\n"));
}

TEST_F(WriteTest, AMessageOfAnyLengthIsSentWhole) {
    // A 100000-character parameter must still arrive as one message, unbroken and with its quotes
    // and newline.
    const std::string longParameter(100000, 'A');
    ASSERT_EQ(simViPrintf(instrument, ":DISP:TEXT \"%s\"\n", longParameter.c_str()), VI_SUCCESS);
    ASSERT_EQ(receivedMessages().size(), 1U);
    EXPECT_EQ(receivedMessages()[0], ":DISP:TEXT \"" + longParameter + "\"\n");
}

TEST_F(WriteTest, PrintfWithoutAFormatIsAnErrorAndSendsNothing) {
    EXPECT_EQ(simViPrintf(instrument, nullptr), VI_ERROR_INV_FMT);
    EXPECT_TRUE(receivedMessages().empty());
}

TEST_F(WriteTest, QueryfSendsItsCommandWithEveryDoublePercentAsOnePercentSign) {
    long value = 0;
    // The query's reply and status are not checked; only the command that reached the analyzer
    // matters here.
    simViQueryf(instrument, ":SYST:ERR?%%\n", "%ld", &value);
    EXPECT_THAT(receivedMessages(), ElementsAre(":SYST:ERR?%\n"));
}

TEST_F(WriteTest, QueryfRefusesFormatsThatDoNotFormatOrReadBeforeSendingAnything) {
    struct FormatCase {
        const char* writeFormat;
        const char* readFormat;
    };
    // Each case breaks one format: a lone trailing percent, a null write format, %n, the read
    // conversions %lld, %q, %hf or %#d, or a null read format.
    const std::vector<FormatCase> cases = {
        {"*OPC?\n%", "%d"}, {nullptr, "%d"},    {"%n\n", "%ld"},      {"*OPC?\n", "%lld"},
        {"*OPC?\n", "%q"},  {"*OPC?\n", "%hf"}, {"*OPC?\n", nullptr}, {"*OPC?\n", "%#d"},
    };
    for (const FormatCase& c : cases) {
        long value = 7;
        EXPECT_EQ(simViQueryf(instrument, c.writeFormat, c.readFormat, &value), VI_ERROR_INV_FMT)
            << (c.writeFormat ? c.writeFormat : "null") << " / "
            << (c.readFormat ? c.readFormat : "null");
        // A refused query must not touch the out value, which still holds its initial 7.
        EXPECT_EQ(value, 7);
    }
    EXPECT_TRUE(receivedMessages().empty());
    // A refusal happens before any waiting, so the bus clock has not moved from zero.
    EXPECT_EQ(clock.now(), momentAt(tolvane::Microseconds::zero()));
}

TEST_F(WriteTest, ResettingTheBusForgetsWhatWasSentAndPolled) {
    ASSERT_EQ(simViPrintf(instrument, "*CLS\n"), VI_SUCCESS);
    ViUInt16 statusByte = 0;
    ASSERT_EQ(simViReadSTB(instrument, &statusByte), VI_SUCCESS);
    ASSERT_EQ(serialPollCount(), 1);
    // Reopening the analyzer with a fresh setup must clear both the messages received and the
    // serial poll count.
    openAnalyzer(SimulatedSetup{});
    EXPECT_TRUE(receivedMessages().empty());
    EXPECT_EQ(serialPollCount(), 0);
}

}  // namespace
}  // namespace sim::fixtures
