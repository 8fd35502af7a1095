// The bytes of every message that sets up, triggers and reads out the analyzer.
#include "analyzer/analyzer_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted_session.h"

namespace tolvane {
namespace {

// The program's built-in channel and levels.
const InputSetup BUILT_IN_INPUT{935.2, 5.0, 5.0, -20.0};

// The built-in input's setup string as it goes out, with the line feed that configureAnalyzer's
// "%s\n" adds; setupCommands returns it without that line feed, which is why the other tests
// append "\n" before comparing.
const char* const SETUP_MESSAGE =
    ":INST:SEL BASIC;*RST;*CLS;:DISP:ENAB 0;:FORM REAL,64;:FORM:BORD SWAP;:CONF:WAV;"
    ":INIT:CONT 0;:CAL:AUTO OFF;:FREQ:CENTER 935.2MHz;:WAV:ACQ:PACK MED;:WAV:BAND:TYPE FLAT;"
    ":WAV:DEC:FACT 4;:WAV:DEC:STAT ON;:DISP:WAV:WIND1:TRAC:Y:RLEV 5;:WAV:BWID:RES 300kHz;"
    ":POW:RF:ATT 5;:WAV:TRIG:SOUR IF;:TRIG:SEQ:IF:LEV -20;\n";

// The sweep time is the typed count times MS_PER_BURST, written by "%f" with six decimals and
// neither clamped nor checked: 3 × 4.6153846 = 13.8461538 gives "13.846154", -2 gives "-9.230769",
// and 450 gives 2076.92307, written as "2076.923070".
TEST(ConfigureAnalyzer, SendsTheSetupThenTheSweepTimeForTheBurstsAsTyped) {
    struct Case {
        std::int32_t bursts;
        const char* sweepTime;
    };
    const Case cases[] = {
        {3, ":WAV:SWE:TIME 13.846154ms\n"},
        {0, ":WAV:SWE:TIME 0.000000ms\n"},
        {-2, ":WAV:SWE:TIME -9.230769ms\n"},
        {450, ":WAV:SWE:TIME 2076.923070ms\n"},
        {1000000, ":WAV:SWE:TIME 4615384.600000ms\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bursts);
        // A fresh session for each case, so the messages compared are only the two this call
        // sends.
        scripted::ScriptedSession session;
        configureAnalyzer({session.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT},
                          BUILT_IN_INPUT, c.bursts);
        EXPECT_EQ(session.messages(), std::vector<std::string>({SETUP_MESSAGE, c.sweepTime}));
    }
}

// Each setting replaces its own value, written as the built-in one is: the frequency in MHz with
// at least one decimal, the levels with the decimals they need.
TEST(SetupCommands, EachSettingInTheFormOfTheBuiltInOne) {
    // The built-in values must reproduce the built-in string exactly before any single setting is
    // varied.
    EXPECT_EQ(setupCommands(BUILT_IN_INPUT) + "\n", SETUP_MESSAGE);
    struct Case {
        const char* name;
        InputSetup input;
        const char* built;     // as the built-in setup writes it
        const char* replaced;  // what stands in its place
    };
    // Worked trims: 900.0 prints as "900.000000", loses its zeros to "900." and, as a frequency,
    // gets one back as "900.0"; an attenuation of 0 goes "0.000000", then "0.", then "0"; 0.000001
    // has no zero to trim.
    const Case cases[] = {
        {"DCS 1800 downlink",
         {1805.2, 5.0, 5.0, -20.0},
         ":FREQ:CENTER 935.2MHz;",
         ":FREQ:CENTER 1805.2MHz;"},
        {"whole MHz", {900.0, 5.0, 5.0, -20.0}, ":FREQ:CENTER 935.2MHz;", ":FREQ:CENTER 900.0MHz;"},
        {"to the hertz",
         {0.000001, 5.0, 5.0, -20.0},
         ":FREQ:CENTER 935.2MHz;",
         ":FREQ:CENTER 0.000001MHz;"},
        {"attenuation", {935.2, 35.0, 5.0, -20.0}, ":POW:RF:ATT 5;", ":POW:RF:ATT 35;"},
        {"no attenuation", {935.2, 0.0, 5.0, -20.0}, ":POW:RF:ATT 5;", ":POW:RF:ATT 0;"},
        {"reference level", {935.2, 5.0, 27.5, -20.0}, ":TRAC:Y:RLEV 5;", ":TRAC:Y:RLEV 27.5;"},
        {"negative reference level",
         {935.2, 5.0, -30.25, -20.0},
         ":TRAC:Y:RLEV 5;",
         ":TRAC:Y:RLEV -30.25;"},
        {"trigger level", {935.2, 5.0, 5.0, -47.5}, ":IF:LEV -20;", ":IF:LEV -47.5;"},
        {"trigger level 0", {935.2, 5.0, 5.0, 0.0}, ":IF:LEV -20;", ":IF:LEV 0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected = SETUP_MESSAGE;
        // Each built fragment carries its own command name, so it matches one place only; the bare
        // value "5" alone would match both the level and the attenuation.
        expected.replace(expected.find(c.built), std::string(c.built).size(), c.replaced);
        EXPECT_EQ(setupCommands(c.input) + "\n", expected);
    }
}

TEST(AnalyzerCommands, CaptureAndReadoutMessagesInTheOrderOfARun) {
    scripted::ScriptedSession session;
    const InstrumentLink link{session.operations(), scripted::INSTRUMENT, scripted::LINK_TIMEOUT};

    clearOperationEvents(link);
    triggerAndWait(link);
    requestBurstRms(link);
    enableDisplay(link);

    // The two queries appear as sent messages too; the rms request is only written here, its block
    // reply being read elsewhere.
    EXPECT_EQ(session.messages(),
              std::vector<std::string>({"STAT:OPER:EVENT?\n", "INIT:IMM\n", "*OPC?\n",
                                        ":CALC:DATA0:COMP? rms,25E-6,500E-6,4.61538461538E-3\n",
                                        "DISP:ENAB 1\n"}));
    // The call names show which operations went through viQueryf, which reads the reply in the
    // same call, and which only through viPrintf.
    EXPECT_EQ(session.calls(), std::vector<std::string>(
                                   {"viQueryf", "viPrintf", "viQueryf", "viPrintf", "viPrintf"}));
}

}  // namespace
}  // namespace tolvane
