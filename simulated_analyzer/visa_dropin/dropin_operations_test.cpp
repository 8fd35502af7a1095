// Every operation of the drop-in library called as a client calls it, through the exported
// names of the built library: main paths, errors and bad arguments, against status and
// results.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "simulated_analyzer/visa_dropin/testing/dropin_fixture.h"

namespace dropin::fixtures {
namespace {

// The full *IDN? reply, line feed included; the read tests below take it apart by counts and by
// termination characters.
constexpr const char* IDENTITY = "Tolvane,Simulated Signal Analyzer,SIM-0001,1.0\n";
// A handle value the tests expect the library not to recognise, unlike `closed` below, which was
// issued once and then closed.
constexpr ViSession NO_SUCH_SESSION = 0x7FFF1234U;
// Short timeouts keep the waits of the tests small on the real clock.
constexpr ViUInt32 SHORT_TIMEOUT_MS = 50;

// One refused call: `call` labels the failure message, `make` performs the call when run, and
// `status` is the status it must return.
struct CallCase {
    const char* call;
    std::function<ViStatus()> make;
    ViStatus status;
};

// Uses EXPECT rather than ASSERT so every case runs and every mismatch is reported, not only the
// first.
void expectStatuses(const std::vector<CallCase>& cases) {
    for (const CallCase& c : cases) {
        EXPECT_EQ(c.make(), c.status) << c.call;
    }
}

using BadArgumentTest = DropinTest;

TEST_F(BadArgumentTest, EveryOperationRefusesWhatItCannotUse) {
    // Opened and closed at once, so it is a handle the library did issue. Some operations report
    // it as VI_ERROR_INV_OBJECT (viClose, viGetAttribute) and others as VI_ERROR_INV_SESSION
    // (viWrite, viReadSTB, viFlush).
    ViSession closed = VI_NULL;
    ASSERT_EQ(visa.viOpen(manager, "GPIB0::18", VI_NULL, 0, &closed), VI_SUCCESS);
    ASSERT_EQ(visa.viClose(closed), VI_SUCCESS);
    ViSession session = VI_NULL;
    ViUInt16 number = 0;
    ViUInt32 count = 0;
    ViByte bytes[8] = {};
    char text[VI_FIND_BUFLEN] = {};
    int value = 0;
    // The lambdas below capture these locals by reference. `a` is the analyzer session and `m` the
    // resource manager, so each case shows whether the call was aimed at the wrong kind of
    // session.
    const auto& v = visa;
    const ViSession a = analyzer;
    const ViSession m = manager;
    // Each case breaks one argument at a time: a null output, an unknown or closed handle, a value
    // out of range (for example boolean 2 or character 256), an unsupported attribute or event, or
    // a format conversion the library does not read. The status must name the fault.
    expectStatuses({
        {"viOpenDefaultRM(null)", [&] { return v.viOpenDefaultRM(nullptr); }, VI_ERROR_USER_BUF},
        {"viOpen(null name)", [&] { return v.viOpen(m, nullptr, 0, 0, &session); },
         VI_ERROR_INV_RSRC_NAME},
        {"viOpen(null out)", [&] { return v.viOpen(m, "GPIB0::18", 0, 0, nullptr); },
         VI_ERROR_USER_BUF},
        {"viOpen(from an instrument)", [&] { return v.viOpen(a, "GPIB0::18", 0, 0, &session); },
         VI_ERROR_INV_SESSION},
        {"viOpen(nothing there)", [&] { return v.viOpen(m, "GPIB0::5", 0, 0, &session); },
         VI_ERROR_RSRC_NFOUND},
        {"viClose(unknown)", [&] { return v.viClose(NO_SUCH_SESSION); }, VI_ERROR_INV_OBJECT},
        {"viClose(closed)", [&] { return v.viClose(closed); }, VI_ERROR_INV_OBJECT},
        {"viFindRsrc(instrument)", [&] { return v.viFindRsrc(a, "?*", nullptr, nullptr, text); },
         VI_ERROR_INV_SESSION},
        {"viFindRsrc(null)", [&] { return v.viFindRsrc(m, nullptr, nullptr, nullptr, text); },
         VI_ERROR_INV_EXPR},
        {"viFindRsrc(open set)", [&] { return v.viFindRsrc(m, "GPIB[0", nullptr, nullptr, text); },
         VI_ERROR_INV_EXPR},
        {"viFindRsrc(leading *)", [&] { return v.viFindRsrc(m, "*", nullptr, nullptr, text); },
         VI_ERROR_INV_EXPR},
        {"viFindRsrc(attribute expression)",
         [&] { return v.viFindRsrc(m, "?*{VI_ATTR_INTF_NUM==0}", nullptr, nullptr, text); },
         VI_ERROR_INV_EXPR},
        {"viFindRsrc(trailing escape)",
         [&] { return v.viFindRsrc(m, "GPIB\\", nullptr, nullptr, text); }, VI_ERROR_INV_EXPR},
        {"viFindNext(unknown)", [&] { return v.viFindNext(NO_SUCH_SESSION, text); },
         VI_ERROR_INV_OBJECT},
        {"viParseRsrc(instrument)", [&] { return v.viParseRsrc(a, "GPIB0::18", &number, &number); },
         VI_ERROR_INV_SESSION},
        {"viParseRsrc(other interface)",
         [&] { return v.viParseRsrc(m, "TCPIP0::host::INSTR", &number, &number); },
         VI_ERROR_INV_RSRC_NAME},
        {"viParseRsrc(null name)", [&] { return v.viParseRsrc(m, nullptr, &number, &number); },
         VI_ERROR_INV_RSRC_NAME},
        {"viParseRsrc(null type)", [&] { return v.viParseRsrc(m, "GPIB0::18", nullptr, &number); },
         VI_ERROR_USER_BUF},
        {"viParseRsrcEx(null number)",
         [&] {
             return v.viParseRsrcEx(m, "GPIB0::18", &number, nullptr, nullptr, nullptr, nullptr);
         },
         VI_ERROR_USER_BUF},
        {"viStatusDesc(unknown)", [&] { return v.viStatusDesc(NO_SUCH_SESSION, 0, text); },
         VI_ERROR_INV_OBJECT},
        {"viStatusDesc(null)", [&] { return v.viStatusDesc(m, 0, nullptr); }, VI_ERROR_USER_BUF},
        {"viGetAttribute(null)", [&] { return v.viGetAttribute(a, VI_ATTR_TMO_VALUE, nullptr); },
         VI_ERROR_USER_BUF},
        {"viGetAttribute(closed)",
         [&] { return v.viGetAttribute(closed, VI_ATTR_TMO_VALUE, &count); }, VI_ERROR_INV_OBJECT},
        {"viGetAttribute(unsupported)", [&] { return v.viGetAttribute(a, 0x3FFF0199U, &count); },
         VI_ERROR_NSUP_ATTR},
        {"viGetAttribute(manager's timeout)",
         [&] { return v.viGetAttribute(m, VI_ATTR_TMO_VALUE, &count); }, VI_ERROR_NSUP_ATTR},
        {"viSetAttribute(read-only)", [&] { return v.viSetAttribute(a, VI_ATTR_INTF_NUM, 1); },
         VI_ERROR_ATTR_READONLY},
        {"viSetAttribute(boolean 2)", [&] { return v.viSetAttribute(a, VI_ATTR_TERMCHAR_EN, 2); },
         VI_ERROR_NSUP_ATTR_STATE},
        {"viSetAttribute(character 256)",
         [&] { return v.viSetAttribute(a, VI_ATTR_TERMCHAR, 256); }, VI_ERROR_NSUP_ATTR_STATE},
        {"viSetAttribute(unsupported)", [&] { return v.viSetAttribute(a, 0x3FFF0199U, 1); },
         VI_ERROR_NSUP_ATTR},
        {"viSetAttribute(unknown)",
         [&] { return v.viSetAttribute(NO_SUCH_SESSION, VI_ATTR_TMO_VALUE, 1); },
         VI_ERROR_INV_OBJECT},
        {"viWrite(null buffer)", [&] { return v.viWrite(a, nullptr, 4, &count); },
         VI_ERROR_USER_BUF},
        {"viWrite(huge count)", [&] { return v.viWrite(a, bytes, 0xFFFFFFFFU, &count); },
         VI_ERROR_INV_PARAMETER},
        {"viWrite(closed)", [&] { return v.viWrite(closed, bytes, 1, &count); },
         VI_ERROR_INV_SESSION},
        {"viRead(null buffer)", [&] { return v.viRead(a, nullptr, 4, &count); }, VI_ERROR_USER_BUF},
        {"viRead(huge count)", [&] { return v.viRead(a, bytes, 0xFFFFFFFFU, &count); },
         VI_ERROR_INV_PARAMETER},
        {"viRead(manager)", [&] { return v.viRead(m, bytes, 1, &count); }, VI_ERROR_INV_SESSION},
        {"viReadSTB(null)", [&] { return v.viReadSTB(a, nullptr); }, VI_ERROR_USER_BUF},
        {"viReadSTB(closed)", [&] { return v.viReadSTB(closed, &number); }, VI_ERROR_INV_SESSION},
        {"viClear(unknown)", [&] { return v.viClear(NO_SUCH_SESSION); }, VI_ERROR_INV_SESSION},
        {"viFlush(no buffer)", [&] { return v.viFlush(a, 0); }, VI_ERROR_INV_MASK},
        {"viFlush(unknown bit)", [&] { return v.viFlush(a, 0x100); }, VI_ERROR_INV_MASK},
        {"viFlush(closed)", [&] { return v.viFlush(closed, VI_READ_BUF); }, VI_ERROR_INV_SESSION},
        {"viGpibControlREN(mode 7)", [&] { return v.viGpibControlREN(a, 7); }, VI_ERROR_INV_MODE},
        {"viGpibControlREN(closed)", [&] { return v.viGpibControlREN(closed, VI_GPIB_REN_ASSERT); },
         VI_ERROR_INV_SESSION},
        {"viPrintf(null format)", [&] { return v.viPrintf(a, nullptr); }, VI_ERROR_INV_FMT},
        {"viPrintf(%n)", [&] { return v.viPrintf(a, "%n", &value); }, VI_ERROR_INV_FMT},
        {"viPrintf(null %s)", [&] { return v.viPrintf(a, "%s", static_cast<char*>(nullptr)); },
         VI_ERROR_INV_FMT},
        {"viPrintf(closed)", [&] { return v.viPrintf(closed, "*CLS\n"); }, VI_ERROR_INV_SESSION},
        {"viVPrintf(null format)", [&] { return vPrintf(v, a, nullptr); }, VI_ERROR_INV_FMT},
        {"viScanf(null format)", [&] { return v.viScanf(a, nullptr); }, VI_ERROR_INV_FMT},
        {"viScanf(%q)", [&] { return v.viScanf(a, "%q", &value); }, VI_ERROR_INV_FMT},
        {"viVScanf(%hf)", [&] { return vScanf(v, a, "%hf", &value); }, VI_ERROR_INV_FMT},
        {"viQueryf(bad read format)", [&] { return v.viQueryf(a, "*IDN?\n", "%y", &value); },
         VI_ERROR_INV_FMT},
        {"viVQueryf(null write format)", [&] { return vQueryf(v, a, nullptr, "%d", &value); },
         VI_ERROR_INV_FMT},
        {"viQueryf(unknown)", [&] { return v.viQueryf(NO_SUCH_SESSION, "*IDN?\n", "%t", text); },
         VI_ERROR_INV_SESSION},
        {"viEnableEvent(other event)", [&] { return v.viEnableEvent(a, 0x3FFF2009U, VI_QUEUE, 0); },
         VI_ERROR_INV_EVENT},
        {"viEnableEvent(no mechanism)",
         [&] { return v.viEnableEvent(a, VI_EVENT_SERVICE_REQ, 3, 0); }, VI_ERROR_INV_MECH},
        {"viEnableEvent(handler)",
         [&] { return v.viEnableEvent(a, VI_EVENT_SERVICE_REQ, VI_HNDLR, 0); },
         VI_ERROR_HNDLR_NINSTALLED},
        {"viEnableEvent(manager)",
         [&] { return v.viEnableEvent(m, VI_EVENT_SERVICE_REQ, VI_QUEUE, 0); },
         VI_ERROR_INV_SESSION},
        {"viWaitOnEvent(not enabled)",
         [&] { return v.viWaitOnEvent(a, VI_EVENT_SERVICE_REQ, 0, nullptr, nullptr); },
         VI_ERROR_NENABLED},
        {"viWaitOnEvent(all events)",
         [&] { return v.viWaitOnEvent(a, VI_ALL_ENABLED_EVENTS, 0, nullptr, nullptr); },
         VI_ERROR_INV_EVENT},
        {"viWaitOnEvent(closed)",
         [&] { return v.viWaitOnEvent(closed, VI_EVENT_SERVICE_REQ, 0, nullptr, nullptr); },
         VI_ERROR_INV_SESSION},
        {"viDisableEvent(no mechanism)",
         [&] { return v.viDisableEvent(a, VI_EVENT_SERVICE_REQ, 9); }, VI_ERROR_INV_MECH},
        {"viDiscardEvents(unknown)",
         [&] { return v.viDiscardEvents(NO_SUCH_SESSION, VI_EVENT_SERVICE_REQ, VI_QUEUE); },
         VI_ERROR_INV_SESSION},
    });
    // Nothing refused reached the analyzer.
    EXPECT_EQ(ask("SYST:ERR?\n"), "+0,\"No error\"\n");
}

using DiscoveryTest = DropinTest;

// Each expression must match the one analyzer resource, GPIB0::18::INSTR, or nothing. Matching
// ignores case ("gpib0::18::instr"), honours sets, negated sets and '+' repetition ("1+8" matches
// "18"), and must cover the whole name: "GPIB0::18" matches nothing because the name goes on with
// "::INSTR".
TEST_F(DiscoveryTest, ExpressionsFindTheAnalyzerOrNothing) {
    struct FindCase {
        const char* expression;
        bool found;
    };
    const std::vector<FindCase> cases = {
        {"?*", true},
        {"?*INSTR", true},
        {"GPIB?*", true},
        {"GPIB?*INSTR", true},
        {"gpib0::18::instr", true},
        {"GPIB[0-9]::18::INSTR", true},
        {"GPIB[^1]::1+8::INSTR", true},
        {"(ASRL|GPIB)?*", true},
        {"GPIB0::1?::INSTR", true},
        {"GPIB0.18?*", false},
        {"ASRL?*", false},
        {"?*INTFC", false},
        {"GPIB1::18::INSTR", false},
        {"GPIB0::18", false},
    };
    for (const FindCase& c : cases) {
        // Filled with a value that is neither a result nor VI_NULL, so the not-found branch proves
        // that the library cleared both outputs.
        ViFindList list = 0xDEADU;
        ViUInt32 matches = 0xDEADU;
        char first[VI_FIND_BUFLEN] = {};
        const ViStatus status = visa.viFindRsrc(manager, c.expression, &list, &matches, first);
        // A failed search must still write zero matches and a null list, so a caller never closes
        // a stale handle.
        if (!c.found) {
            EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND) << c.expression;
            EXPECT_EQ(matches, 0U) << c.expression;
            EXPECT_EQ(list, VI_NULL) << c.expression;
            continue;
        }
        ASSERT_EQ(status, VI_SUCCESS) << c.expression;
        EXPECT_EQ(matches, 1U) << c.expression;
        EXPECT_STREQ(first, "GPIB0::18::INSTR") << c.expression;
        char next[VI_FIND_BUFLEN] = {};
        // With exactly one match, the first result has already been handed out, so the list has
        // nothing left for viFindNext to give.
        EXPECT_EQ(visa.viFindNext(list, next), VI_ERROR_RSRC_NFOUND) << c.expression;
        EXPECT_EQ(visa.viFindNext(list, nullptr), VI_ERROR_USER_BUF) << c.expression;
        // The list is a closable object: the first close succeeds and the second finds no such
        // object.
        EXPECT_EQ(visa.viClose(list), VI_SUCCESS) << c.expression;
        EXPECT_EQ(visa.viClose(list), VI_ERROR_INV_OBJECT) << c.expression;
    }
    // The list, the count and the first name are all optional outputs.
    EXPECT_EQ(visa.viFindRsrc(manager, "?*", nullptr, nullptr, nullptr), VI_SUCCESS)
        << "every output may be left out";
}

// Each name must parse as a GPIB instrument. A missing board number means 0, leading zeros are
// dropped ("GPIB00::018" gives board 0, address 18), and a secondary address stays in the
// canonical name.
TEST_F(DiscoveryTest, NamesParseIntoInterfaceClassAndCanonicalName) {
    struct ParseCase {
        const char* resource;
        ViUInt16 board;
        const char* canonical;
    };
    const std::vector<ParseCase> cases = {
        {"GPIB0::18::INSTR", 0, "GPIB0::18::INSTR"},
        {"gpib3::7", 3, "GPIB3::7::INSTR"},
        {"GPIB::18::0::INSTR", 0, "GPIB0::18::0::INSTR"},
        {"GPIB00::018", 0, "GPIB0::18::INSTR"},
    };
    for (const ParseCase& c : cases) {
        ViUInt16 type = 0;
        ViUInt16 board = 0xFFFFU;
        // Prefilled with "x" so the checks show that every text output was written, the alias as
        // an empty string.
        char resourceClass[VI_FIND_BUFLEN] = "x";
        char canonical[VI_FIND_BUFLEN] = "x";
        char alias[VI_FIND_BUFLEN] = "x";
        ASSERT_EQ(
            visa.viParseRsrcEx(manager, c.resource, &type, &board, resourceClass, canonical, alias),
            VI_SUCCESS)
            << c.resource;
        EXPECT_EQ(type, VI_INTF_GPIB) << c.resource;
        EXPECT_EQ(board, c.board) << c.resource;
        EXPECT_STREQ(resourceClass, "INSTR") << c.resource;
        EXPECT_STREQ(canonical, c.canonical) << c.resource;
        EXPECT_STREQ(alias, "") << c.resource;
        // Reset so the check after viParseRsrc proves that this call wrote the board number itself
        // and did not leave the value from viParseRsrcEx.
        board = 0xFFFFU;
        EXPECT_EQ(visa.viParseRsrc(manager, c.resource, &type, &board), VI_SUCCESS) << c.resource;
        EXPECT_EQ(board, c.board) << c.resource;
    }
}

using AttributeTest = DropinTest;

// Each attribute is read into a guard buffer and checked for the value its width carries. Writable
// ones are then set and read back, and the names and texts must refuse any set.
TEST_F(AttributeTest, EachIsReadAsItsOwnTypeAndTheWritableOnesKeepWhatIsSet) {
    struct AttributeCase {
        ViAttr attribute;
        std::size_t width;  // bytes the value takes
        ViAttrState initial;
        std::optional<ViAttrState> setTo;
    };
    const std::vector<AttributeCase> cases = {
        {VI_ATTR_TMO_VALUE, 4, 2000, 123},
        {VI_ATTR_TERMCHAR, 1, '\n', '\r'},
        {VI_ATTR_TERMCHAR_EN, 2, VI_FALSE, VI_TRUE},
        {VI_ATTR_SEND_END_EN, 2, VI_TRUE, VI_FALSE},
        {VI_ATTR_SUPPRESS_END_EN, 2, VI_FALSE, VI_TRUE},
        {VI_ATTR_INTF_TYPE, 2, VI_INTF_GPIB, std::nullopt},
        {VI_ATTR_INTF_NUM, 2, 0, std::nullopt},
        {VI_ATTR_GPIB_PRIMARY_ADDR, 2, 18, std::nullopt},
        {VI_ATTR_GPIB_SECONDARY_ADDR, 2, VI_NO_SEC_ADDR, std::nullopt},
    };
    for (const AttributeCase& c : cases) {
        // A value wider than the attribute's type would spill into the guard bytes.
        unsigned char value[8];
        // 0xA5 fills all eight bytes. After the read, the byte at `width` must still hold it, so a
        // 2-byte attribute that wrote 4 bytes fails.
        std::memset(value, 0xA5, sizeof value);
        ASSERT_EQ(visa.viGetAttribute(analyzer, c.attribute, value), VI_SUCCESS) << c.attribute;
        ViAttrState read = 0;
        // Only the attribute's own bytes are copied into the zeroed ViAttrState before the
        // compare.
        std::memcpy(&read, value, c.width);
        EXPECT_EQ(read, c.initial) << std::hex << c.attribute;
        EXPECT_EQ(value[c.width], 0xA5) << std::hex << c.attribute;
        if (c.setTo) {
            ASSERT_EQ(visa.viSetAttribute(analyzer, c.attribute, *c.setTo), VI_SUCCESS);
            // Zeroed again so the read-back compares only what the library wrote.
            read = 0;
            ASSERT_EQ(visa.viGetAttribute(analyzer, c.attribute, &read), VI_SUCCESS);
            EXPECT_EQ(read, *c.setTo) << std::hex << c.attribute;
        }
    }
    struct TextCase {
        ViAttr attribute;
        const char* text;
    };
    // String attributes fill a caller buffer of VI_FIND_BUFLEN bytes and can never be set,
    // whatever value is passed.
    for (const TextCase& c : std::vector<TextCase>{
             {VI_ATTR_RSRC_NAME, "GPIB0::18::INSTR"},
             {VI_ATTR_RSRC_CLASS, "INSTR"},
             {VI_ATTR_MANF_NAME, "Tolvane"},
             {VI_ATTR_MODEL_NAME, "Simulated Signal Analyzer"},
         }) {
        char text[VI_FIND_BUFLEN] = {};
        ASSERT_EQ(visa.viGetAttribute(analyzer, c.attribute, text), VI_SUCCESS);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(visa.viSetAttribute(analyzer, c.attribute, 0), VI_ERROR_ATTR_READONLY);
    }
}

using MessageIoTest = DropinTest;

// A read ends at whichever comes first. For example, a count of 8 returns the first 8 bytes of the
// identity with VI_SUCCESS_MAX_CNT, and the next read returns the other bytes with VI_SUCCESS once
// END arrives.
TEST_F(MessageIoTest, ReadsEndAtEndTheCountTheTerminationCharacterOrTheTimeout) {
    ViUInt32 count = 0;
    const std::string query = "*IDN?\n";
    ASSERT_EQ(visa.viWrite(analyzer, reinterpret_cast<const ViByte*>(query.data()),
                           static_cast<ViUInt32>(query.size()), &count),
              VI_SUCCESS);
    // The write reports every byte taken, 6 for "*IDN?\n".
    EXPECT_EQ(count, query.size());
    char reply[256] = {};
    ASSERT_EQ(visa.viRead(analyzer, reinterpret_cast<ViByte*>(reply), 8, &count),
              VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(std::string(reply, count), "Tolvane,");
    ASSERT_EQ(visa.viRead(analyzer, reinterpret_cast<ViByte*>(reply), sizeof reply, &count),
              VI_SUCCESS);
    EXPECT_EQ(std::string(reply, count), std::string(IDENTITY).substr(8));

    // With ',' as the termination character, each read below stops just after a comma and returns
    // VI_SUCCESS_TERM_CHAR.
    ASSERT_EQ(visa.viSetAttribute(analyzer, VI_ATTR_TERMCHAR, ','), VI_SUCCESS);
    ASSERT_EQ(visa.viSetAttribute(analyzer, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
    ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
    // The return count may be null; this read drops the manufacturer field so the next read starts
    // at the model.
    ASSERT_EQ(visa.viRead(analyzer, reinterpret_cast<ViByte*>(reply), sizeof reply, nullptr),
              VI_SUCCESS_TERM_CHAR);
    ASSERT_EQ(visa.viRead(analyzer, reinterpret_cast<ViByte*>(reply), sizeof reply, &count),
              VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(std::string(reply, count), "Simulated Signal Analyzer,");
    // With the termination character off again, the read runs to END and returns the last two
    // fields together.
    ASSERT_EQ(visa.viSetAttribute(analyzer, VI_ATTR_TERMCHAR_EN, VI_FALSE), VI_SUCCESS);
    ASSERT_EQ(visa.viRead(analyzer, reinterpret_cast<ViByte*>(reply), sizeof reply, &count),
              VI_SUCCESS);
    EXPECT_EQ(std::string(reply, count), "SIM-0001,1.0\n");

    // With END suppressed only the count ends the read of a whole reply.
    ASSERT_EQ(visa.viSetAttribute(analyzer, VI_ATTR_SUPPRESS_END_EN, VI_TRUE), VI_SUCCESS);
    ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
    // The count is exactly the identity's length, so the read must end on the count and not on
    // END.
    ASSERT_EQ(visa.viRead(analyzer, reinterpret_cast<ViByte*>(reply),
                          static_cast<ViUInt32>(std::strlen(IDENTITY)), &count),
              VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(std::string(reply, count), IDENTITY);
    ASSERT_EQ(visa.viSetAttribute(analyzer, VI_ATTR_SUPPRESS_END_EN, VI_FALSE), VI_SUCCESS);

    // Nothing to read: the read waits out the timeout, and the analyzer notes -420.
    ASSERT_EQ(visa.viSetAttribute(analyzer, VI_ATTR_TMO_VALUE, SHORT_TIMEOUT_MS), VI_SUCCESS);
    // Set to a value other than 0 so the check after the timeout shows that the count was reset.
    count = 99;
    EXPECT_EQ(visa.viRead(analyzer, reinterpret_cast<ViByte*>(reply), sizeof reply, &count),
              VI_ERROR_TMO);
    EXPECT_EQ(count, 0U);
    // The test expects the analyzer to log -420 "Query UNTERMINATED" for a read with no reply
    // waiting.
    EXPECT_EQ(ask("SYST:ERR?\n"), "-420,\"Query UNTERMINATED\"\n");
}

// With END off, "*ESE 3" and "2;" only build up in the analyzer. The next send, with END on,
// completes the message as "*ESE 32;*ESE?\n", so the query answers 32 and not 3.
TEST_F(MessageIoTest, WithoutSendEndAMessageRunsOnlyOnceItsEndArrives) {
    ASSERT_EQ(visa.viSetAttribute(analyzer, VI_ATTR_SEND_END_EN, VI_FALSE), VI_SUCCESS);
    ASSERT_EQ(send("*ESE 3"), VI_SUCCESS);
    ASSERT_EQ(send("2;"), VI_SUCCESS);
    ASSERT_EQ(visa.viSetAttribute(analyzer, VI_ATTR_SEND_END_EN, VI_TRUE), VI_SUCCESS);
    ASSERT_EQ(send("*ESE?\n"), VI_SUCCESS);
    char reply[32] = {};
    ASSERT_EQ(visa.viScanf(analyzer, "%t", reply), VI_SUCCESS);
    EXPECT_STREQ(reply, "32\n");
}

TEST_F(MessageIoTest, FormattedOperationsWriteAndReadByTheirConversions) {
    // The formatted write sends "*ESE 36;:WAV:SWE:TIME 0.0125s\n": %.4f prints 0.0125 as "0.0125".
    ASSERT_EQ(visa.viPrintf(analyzer, "%s %d;:WAV:SWE:TIME %.4fs\n", "*ESE", 36, 0.0125),
              VI_SUCCESS);
    int eventEnable = 0;
    EXPECT_EQ(visa.viQueryf(analyzer, "*ESE?\n", "%d", &eventEnable), VI_SUCCESS);
    EXPECT_EQ(eventEnable, 36);
    long asLong = 0;
    // The va_list form with "%s\n" and "*ESE?" sends the same query, and %ld stores into a long.
    EXPECT_EQ(vQueryf(visa, analyzer, "%s\n", "%ld", "*ESE?", &asLong), VI_SUCCESS);
    EXPECT_EQ(asLong, 36);
    double sweep = 0;
    EXPECT_EQ(visa.viQueryf(analyzer, ":WAV:SWE:TIME?\n", "%lf", &sweep), VI_SUCCESS);
    EXPECT_DOUBLE_EQ(sweep, 0.0125);
    float sweepAsFloat = 0;
    // A plain %f stores a float, so this read gives the float nearest 0.0125.
    EXPECT_EQ(visa.viQueryf(analyzer, ":WAV:SWE:TIME?\n", "%f", &sweepAsFloat), VI_SUCCESS);
    EXPECT_FLOAT_EQ(sweepAsFloat, 0.0125F);

    // "FOO:BAR" is no command the analyzer knows, so the analyzer queues -113 "Undefined header".
    // The %d,%t read then splits the reply at its comma.
    ASSERT_EQ(vPrintf(visa, analyzer, "%s\n", "FOO:BAR"), VI_SUCCESS);
    int code = 0;
    char message[64] = {};
    EXPECT_EQ(visa.viQueryf(analyzer, "SYST:ERR?\n", "%d,%t", &code, message), VI_SUCCESS);
    EXPECT_EQ(code, -113);
    EXPECT_STREQ(message, "\"Undefined header\"\n");

    char manufacturer[8] = {};
    // With '#', the int given before the buffer holds the buffer's size on entry and receives the
    // count stored on return.
    int size = sizeof manufacturer;
    char rest[128] = {};
    ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
    // takeConversion has no '[' conversion, so a set is refused.
    EXPECT_EQ(vScanf(visa, analyzer, "%#[^,]", &size, manufacturer), VI_ERROR_INV_FMT)
        << "sets are not read";
    ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
    // %s stops at the first whitespace. The field holds 17 bytes, but size 8 leaves room for 7
    // characters and a null, so 7 are stored and size becomes 7.
    EXPECT_EQ(visa.viScanf(analyzer, "%#s", &size, manufacturer), VI_SUCCESS);
    EXPECT_STREQ(manufacturer, "Tolvane") << "cut to the buffer's size";
    EXPECT_EQ(size, 7);
    ASSERT_EQ(send("*IDN?;*IDN?\n"), VI_SUCCESS);
    // %*s consumes the first word without storing it. The format's space skips the blank after it,
    // and %T keeps everything up to and including the line feed, across both replies joined by
    // ';'.
    EXPECT_EQ(visa.viScanf(analyzer, "%*s %T", rest), VI_SUCCESS);
    EXPECT_STREQ(rest,
                 "Signal Analyzer,SIM-0001,1.0;Tolvane,Simulated Signal Analyzer,SIM-0001,1.0\n");
    // The reply "36\n" holds one number, so the literal ',' after the first %d finds "\n" and the
    // scan fails.
    EXPECT_EQ(visa.viQueryf(analyzer, "*ESE?\n", "%d,%d", &code, &code), VI_ERROR_INV_FMT)
        << "the reply holds one number";
    // An identity starts with a letter, and %d needs a digit, optionally after a sign.
    EXPECT_EQ(visa.viQueryf(analyzer, "*IDN?\n", "%d", &code), VI_ERROR_INV_FMT);
}

using ServiceRequestTest = DropinTest;

// An event is raised only when the status byte newly asks for service. Enabling the same queue
// twice only warns with VI_SUCCESS_EVENT_EN.
TEST_F(ServiceRequestTest, AReplyReadyUnderSreMessageAvailableRaisesOneEvent) {
    ASSERT_EQ(visa.viEnableEvent(analyzer, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_SUCCESS);
    EXPECT_EQ(visa.viEnableEvent(analyzer, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL),
              VI_SUCCESS_EVENT_EN);
    ViEventType type = 0;
    ViEvent context = VI_NULL;
    // Without *SRE nothing asks for service.
    ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
    EXPECT_EQ(visa.viWaitOnEvent(analyzer, VI_EVENT_SERVICE_REQ, SHORT_TIMEOUT_MS, &type, &context),
              VI_ERROR_TMO);
    // The clear drops the unread identity, so the reply that follows is the *OPC? answer alone.
    ASSERT_EQ(visa.viClear(analyzer), VI_SUCCESS);

    // The capture's *OPC? answers only when the sweep ends; the event comes then.
    ASSERT_EQ(send("*SRE 16;:WAV:SWE:TIME 0.03s;:INIT:IMM;*OPC?\n"), VI_SUCCESS);
    ASSERT_EQ(visa.viWaitOnEvent(analyzer, VI_EVENT_SERVICE_REQ, 2000, &type, &context),
              VI_SUCCESS);
    EXPECT_EQ(type, VI_EVENT_SERVICE_REQ);
    ViEventType contextType = 0;
    // An event context answers its own event type but, unlike a session, has no timeout attribute.
    // It is closed like any other object.
    EXPECT_EQ(visa.viGetAttribute(context, VI_ATTR_EVENT_TYPE, &contextType), VI_SUCCESS);
    EXPECT_EQ(contextType, VI_EVENT_SERVICE_REQ);
    EXPECT_EQ(visa.viGetAttribute(context, VI_ATTR_TMO_VALUE, &contextType), VI_ERROR_NSUP_ATTR);
    EXPECT_EQ(visa.viClose(context), VI_SUCCESS);
    ViUInt16 statusByte = 0;
    EXPECT_EQ(visa.viReadSTB(analyzer, &statusByte), VI_SUCCESS);
    EXPECT_EQ(statusByte, 0x50) << "MAV and RQS";
    // The first poll returns 0x50: message available plus request service (0x40). It also clears
    // request service, so the second poll shows only 0x10 while the reply waits.
    EXPECT_EQ(visa.viReadSTB(analyzer, &statusByte), VI_SUCCESS);
    EXPECT_EQ(statusByte, 0x10) << "the poll took RQS";
    char reply[8] = {};
    EXPECT_EQ(visa.viScanf(analyzer, "%t", reply), VI_SUCCESS);
    EXPECT_STREQ(reply, "1\n");
    EXPECT_EQ(
        visa.viWaitOnEvent(analyzer, VI_EVENT_SERVICE_REQ, VI_TMO_IMMEDIATE, nullptr, nullptr),
        VI_ERROR_TMO)
        << "one rise, one event";

    // A second rise queues an event that is discarded unread.
    ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
    ASSERT_EQ(visa.viReadSTB(analyzer, &statusByte), VI_SUCCESS);
    EXPECT_EQ(visa.viDiscardEvents(analyzer, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS);
    // The queue is already empty, so discarding over every event and mechanism only warns with
    // VI_SUCCESS_QUEUE_EMPTY. Disabling twice likewise warns with VI_SUCCESS_EVENT_DIS.
    EXPECT_EQ(visa.viDiscardEvents(analyzer, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH),
              VI_SUCCESS_QUEUE_EMPTY);
    EXPECT_EQ(visa.viDisableEvent(analyzer, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS);
    EXPECT_EQ(visa.viDisableEvent(analyzer, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH),
              VI_SUCCESS_EVENT_DIS);
    EXPECT_EQ(visa.viWaitOnEvent(analyzer, VI_EVENT_SERVICE_REQ, 0, nullptr, nullptr),
              VI_ERROR_NENABLED);
}

using SessionTest = DropinTest;

// viClear drops a pending reply, so the %t read that follows waits out the 50 ms timeout.
TEST_F(SessionTest, ClearFlushRemoteEnableStatusTextsAndClose) {
    ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
    ASSERT_EQ(visa.viClear(analyzer), VI_SUCCESS);
    ASSERT_EQ(visa.viSetAttribute(analyzer, VI_ATTR_TMO_VALUE, SHORT_TIMEOUT_MS), VI_SUCCESS);
    char reply[64] = {};
    EXPECT_EQ(visa.viScanf(analyzer, "%t", reply), VI_ERROR_TMO) << "the clear emptied the reply";
    // Every buffer mask the library accepts is tried alone; each must succeed even with nothing
    // buffered.
    for (const ViUInt16 mask : {VI_READ_BUF, VI_WRITE_BUF, VI_READ_BUF_DISCARD,
                                VI_WRITE_BUF_DISCARD, VI_IO_IN_BUF, VI_IO_OUT_BUF}) {
        EXPECT_EQ(visa.viFlush(analyzer, mask), VI_SUCCESS) << mask;
    }
    // Walks every REN mode from VI_GPIB_REN_DEASSERT to VI_GPIB_REN_ADDRESS_GTL inclusive.
    for (ViUInt16 mode = VI_GPIB_REN_DEASSERT; mode <= VI_GPIB_REN_ADDRESS_GTL; ++mode) {
        EXPECT_EQ(visa.viGpibControlREN(analyzer, mode), VI_SUCCESS) << mode;
    }
    char text[VI_FIND_BUFLEN] = {};
    EXPECT_EQ(visa.viStatusDesc(analyzer, VI_ERROR_TMO, text), VI_SUCCESS);
    // A known status's text must start with its symbolic name followed by ": ".
    EXPECT_EQ(std::string(text).rfind("VI_ERROR_TMO: ", 0), 0U) << text;
    // An unknown status gets a warning and a text naming the code in eight hex digits, here
    // 0x00012345.
    EXPECT_EQ(visa.viStatusDesc(manager, 0x12345, text), VI_WARN_UNKNOWN_STATUS);
    EXPECT_STREQ(text, "unknown VISA status (0x00012345).");

    // Closing the resource manager closes the sessions opened from it.
    ViSession otherManager = VI_NULL;
    ViSession other = VI_NULL;
    ASSERT_EQ(visa.viOpenDefaultRM(&otherManager), VI_SUCCESS);
    ASSERT_EQ(visa.viOpen(otherManager, "GPIB0::18::0::INSTR", VI_NULL, 0, &other), VI_SUCCESS);
    ASSERT_EQ(visa.viClose(otherManager), VI_SUCCESS);
    EXPECT_EQ(visa.viClear(other), VI_ERROR_INV_SESSION);
    EXPECT_EQ(visa.viClose(other), VI_ERROR_INV_OBJECT);
}

}  // namespace
}  // namespace dropin::fixtures
