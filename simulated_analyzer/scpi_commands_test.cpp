// SCPI messages against the settings they leave, read back with the query forms, and the
// errors they queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulated_analyzer/command_execution.h"
#include "simulated_analyzer/testing/analyzer_fixture.h"

namespace sim::fixtures {
namespace {

// The numbers of the entries in the error queue, oldest first.
std::vector<int> errorNumbers(AnalyzerFixture& analyzer) {
    // std::stoi stops at the comma, so "-113,\"Undefined header\"\n" gives -113.
    std::vector<int> numbers;
    for (const std::string& entry : analyzer.drainErrors()) {
        numbers.push_back(std::stoi(entry));
    }
    return numbers;
}

TEST(ScpiCommands, TheProgramsSetupIsAcceptedAndEverySettingKept) {
    AnalyzerFixture analyzer;
    analyzer.send(SETUP_MESSAGE);
    analyzer.send(sweepMessage(5));
    struct Readback {
        std::string_view query;
        std::string_view reply;
    };
    // Replies use the analyzer's reply formats: numbers as a ten-digit mantissa with a signed
    // two-digit exponent, mnemonics in short form, and booleans as 0 or 1.
    const Readback readbacks[] = {
        {"INST:SEL?", "BASIC"},
        {"DISP:ENAB?", "0"},
        {"FORM?", "REAL,64"},
        {"FORM:BORD?", "SWAP"},
        {"CONF?", "WAV"},
        {"INIT:CONT?", "0"},
        {"CAL:AUTO?", "0"},
        {"FREQ:CENT?", "9.352000000E+08"},
        {"WAV:ACQ:PACK?", "MED"},
        {"WAV:BAND:TYPE?", "FLAT"},
        {"WAV:DEC:FACT?", "4"},
        {"WAV:DEC:STAT?", "1"},
        {"DISP:WAV:WIND1:TRAC:Y:RLEV?", "5.000000000E+00"},
        {"WAV:BWID:RES?", "3.000000000E+05"},
        {"POW:RF:ATT?", "5.000000000E+00"},
        {"WAV:TRIG:SOUR?", "IF"},
        {"TRIG:SEQ:IF:LEV?", "-2.000000000E+01"},
        {"WAV:SWE:TIME?", "2.307692300E-02"},
    };
    for (const Readback& r : readbacks) {
        EXPECT_EQ(analyzer.query(std::string(r.query) + "\n"), std::string(r.reply) + "\n")
            << r.query;
    }
    // The empty error queue at the end shows that every unit of the setup and sweep messages was
    // accepted.
    analyzer.send("DISP:ENAB 1\n");
    EXPECT_EQ(analyzer.query("DISP:ENAB?\n"), "1\n");
    EXPECT_EQ(errorNumbers(analyzer), std::vector<int>{});
}

TEST(ScpiCommands, MessagesLeaveTheirSettingsAndQueueTheirErrors) {
    struct Case {
        std::string_view message;
        std::string_view query;
        std::string_view reply;
        std::vector<int> errors;
    };
    // When a message is refused, the reply is the fresh fixture's default (1.000000000E-02 for
    // WAV:SWE:TIME, 1 for WAV:DEC:FACT), which shows nothing changed. Headers that set nothing are
    // checked with *IDN?. Seconds given in Hz are an invalid suffix (-131), not out of range.
    // After ":FORM REAL,64" the path is at the root, so BORD is undefined.
    const Case cases[] = {
        // Forms, case and optional nodes.
        {"frequency:center 1.5GHZ", "FREQ:CENT?", "1.500000000E+09", {}},
        {":Freq:Cent 300kHz", ":FREQUENCY:CENTER?", "3.000000000E+05", {}},
        {":INST BASIC", "INSTRUMENT:SELECT?", "BASIC", {}},
        {":FORM:DATA real,32", "FORM?", "REAL,32", {}},
        {":FORM ASC", "FORM:DATA?", "ASC,8", {}},
        {":FORM:BORD normal", "FORM:BORD?", "NORM", {}},
        {":disp:enab off", "DISP:ENAB?", "0", {}},
        {"DISP:WAV:WIND:TRAC:Y:RLEV -10", "DISP:WAV:WIND1:TRAC:Y:RLEV?", "-1.000000000E+01", {}},
        // Numbers, exponents and suffixes.
        {":WAV:SWE:TIME 23.076923ms", "WAV:SWE:TIME?", "2.307692300E-02", {}},
        {":WAV:SWE:TIME 25E-6", "WAV:SWE:TIME?", "2.500000000E-05", {}},
        {":WAV:SWE:TIME 500 us", "WAV:SWE:TIME?", "5.000000000E-04", {}},
        {":WAVEFORM:SWEEP:TIME +1.0e0", "WAV:SWE:TIME?", "1.000000000E+00", {}},
        {":WAV:SWE:TIME -1ms", "WAV:SWE:TIME?", "1.000000000E-02", {-222}},
        {":WAV:SWE:TIME 10.001", "WAV:SWE:TIME?", "1.000000000E-02", {-222}},
        {":WAV:SWE:TIME 1 Hz", "WAV:SWE:TIME?", "1.000000000E-02", {-131}},
        {":WAV:SWE:TIME fast", "WAV:SWE:TIME?", "1.000000000E-02", {-104}},
        {":WAV:SWE:TIME", "WAV:SWE:TIME?", "1.000000000E-02", {-109}},
        {":WAV:SWE:TIME 1,2", "WAV:SWE:TIME?", "1.000000000E-02", {-108}},
        {":WAV:SWE:TIME 1.2.3", "WAV:SWE:TIME?", "1.000000000E-02", {-102}},
        {":WAV:SWE:TIME \"1\"", "WAV:SWE:TIME?", "1.000000000E-02", {-104}},
        {":WAV:DEC:FACT 4 Hz", "WAV:DEC:FACT?", "1", {-138}},
        {":WAV:DEC:FACT 5", "WAV:DEC:FACT?", "1", {-222}},
        // Character parameters.
        {":FORM:BORD sideways", "FORM:BORD?", "NORM", {-141}},
        {":DISP:ENAB maybe", "DISP:ENAB?", "1", {-141}},
        {":FORM REAL,16", "FORM?", "ASC,8", {-222}},
        {":WAV:TRIG:SOUR 5", "WAV:TRIG:SOUR?", "IMM", {-104}},
        // Headers.
        {":FOO:BAR 1", "*IDN?", IDENTITY, {-113}},
        {":CALC:DATA0:COMP", "*IDN?", IDENTITY, {-113}},
        {"DISP:WAV:WIND2:TRAC:Y:RLEV 5", "DISP:WAV:WIND1:TRAC:Y:RLEV?", "0.000000000E+00", {-114}},
        {":WAVEFORMSWEEPS:TIME 1", "WAV:SWE:TIME?", "1.000000000E-02", {-112}},
        {":FREQ:CENT? 5", "*IDN?", IDENTITY, {-108}},
        {"*RST 1", "*IDN?", IDENTITY, {-108}},
        {"DISP:$ 1", "*IDN?", IDENTITY, {-102}},
        // The path: a unit without a leading colon continues from the previous command's
        // node, a leading colon returns to the root, common commands leave the path alone.
        {":WAV:DEC:FACT 2;STAT ON", ":WAV:DEC:FACT?;STAT?", "2;1", {}},
        {":WAV:DEC:FACT 3;*CLS;STATE 1", ":WAV:DEC:FACT?;STAT?", "3;1", {}},
        {":WAV:DEC:FACT 2;:STAT ON", ":WAV:DEC:FACT?;STAT?", "2;0", {-113}},
        {":FORM REAL,64;BORD SWAP", ":FORM?;:FORM:BORD?", "REAL,64;NORM", {-113}},
        // Empty units: accepted after a final semicolon only.
        {":DISP:ENAB 0;", "DISP:ENAB?", "0", {}},
        {":DISP:ENAB 0;;:INIT:CONT 0", "DISP:ENAB?;:INIT:CONT?", "0;0", {-102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        AnalyzerFixture analyzer;
        // A fresh fixture per case keeps one case's settings and errors from reaching the next;
        // each message and query gets its terminating line feed here.
        analyzer.send(std::string(c.message) + "\n");
        EXPECT_EQ(analyzer.query(std::string(c.query) + "\n"), std::string(c.reply) + "\n");
        EXPECT_EQ(errorNumbers(analyzer), c.errors);
    }
}

TEST(ScpiCommands, CommonQueriesAnswer) {
    AnalyzerFixture analyzer;
    EXPECT_EQ(analyzer.query("*IDN?\n"), std::string(IDENTITY) + "\n");
    // 128 is the power-on bit, and reading *ESR? clears the register, so the next read gives 0.
    EXPECT_EQ(analyzer.query("*ESR?\n"), "128\n");  // power on
    EXPECT_EQ(analyzer.query("*ESR?\n"), "0\n");
    analyzer.send("*ESE 36;*SRE 16\n");
    EXPECT_EQ(analyzer.query("*ESE?;*SRE?\n"), "36;16\n");
    EXPECT_EQ(analyzer.query("*OPC?\n"), "1\n");
    analyzer.send("*OPC\n");
    // *OPC sets bit 0 of the event status register, so *ESR? now reads 1.
    EXPECT_EQ(analyzer.query("*ESR?\n"), "1\n");
    EXPECT_EQ(analyzer.query("*WAI;*STB?\n"), "0\n");
    // 256 does not fit the 8-bit enable register and is refused with -222.
    analyzer.send("*ESE 256\n");
    EXPECT_EQ(errorNumbers(analyzer), std::vector<int>{-222});
}

TEST(ScpiCommands, ResetRestoresDefaultsAndKeepsTheErrorQueue) {
    AnalyzerFixture analyzer;
    analyzer.send(SETUP_MESSAGE);
    analyzer.send(":BOGUS\n");
    // *RST comes after the -113 from :BOGUS; the settings return to their defaults while that
    // entry stays queued.
    analyzer.send("*RST\n");
    EXPECT_EQ(analyzer.query(":FORM?;:FORM:BORD?;:DISP:ENAB?;:WAV:TRIG:SOUR?;:CONF?\n"),
              "ASC,8;NORM;1;IMM;SAN\n");
    EXPECT_EQ(errorNumbers(analyzer), std::vector<int>{-113});
}

TEST(ScpiCommands, ErrorEntriesAreNumberCommaQuotedTextAndLineFeed) {
    AnalyzerFixture analyzer;
    analyzer.send(":FOO\n");
    analyzer.send(":WAV:SWE:TIME 20\n");
    EXPECT_EQ(analyzer.query("SYST:ERR?\n"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(analyzer.query("system:error:next?\n"), "-222,\"Data out of range\"\n");
    // Once the queue is empty, the number is written with an explicit plus sign.
    EXPECT_EQ(analyzer.query("SYST:ERR?\n"), "+0,\"No error\"\n");
}

}  // namespace
}  // namespace sim::fixtures
