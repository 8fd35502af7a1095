// The simulated operations through both doors: in-process, as `tolvane-sim` and the tests call
// them, and through the exported names of the loaded drop-in library, as a client calls them.
// One table of calls, run through each door, must give the same statuses and results: the
// answers VISA gives where the two doors once differed (a count of 0, a null count pointer, an
// oversized timeout, every conversion of the formatted reads, a null read argument, closing no
// object, a status text without a session).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "simulated_analyzer/simulated_bus.h"
#include "simulated_analyzer/simulated_operations.h"
#include "simulated_analyzer/visa_dropin/testing/dropin_library.h"

namespace dropin::fixtures {
namespace {

// The in-process table holds only the va_list form simViVScanf; this variadic wrapper gives it
// viScanf's shape, so both doors fill the same member.
ViStatus TOLVANE_VISA_VARARGS inProcessScanf(ViSession session, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const ViStatus status = simViVScanf(session, format, arguments);
    va_end(arguments);
    return status;
}

// The simulated operations as the in-process door hands them out.
DropinLibrary inProcessDoor() {
    // Each member is the simulated operation itself, except viScanf, which goes through the
    // wrapper above.
    DropinLibrary door;
    door.viOpenDefaultRM = simViOpenDefaultRM;
    door.viOpen = simViOpen;
    door.viClose = simViClose;
    door.viStatusDesc = simViStatusDesc;
    door.viGetAttribute = simViGetAttribute;
    door.viSetAttribute = simViSetAttribute;
    door.viWrite = simViWrite;
    door.viRead = simViRead;
    door.viReadSTB = simViReadSTB;
    door.viClear = simViClear;
    door.viPrintf = simViPrintf;
    door.viScanf = inProcessScanf;
    door.viQueryf = simViQueryf;
    door.viLock = simViLock;
    door.viUnlock = simViUnlock;
    door.viAssertTrigger = simViAssertTrigger;
    return door;
}

// What one call gave: its status and what it returned, as text.
struct Outcome {
    ViStatus status;
    std::string result;
    bool operator==(const Outcome& other) const {
        return status == other.status && result == other.result;
    }
};

// gtest prints an Outcome when a check fails: the status in hex and the result in quotes.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << "status 0x" << std::hex << static_cast<ViUInt32>(outcome.status) << std::dec
               << ", \"" << outcome.result << '"';
}

// One row of the table: call names it in failure messages, make runs it on a door's open analyzer
// session, and expected is what both doors must give.
struct CallCase {
    const char* call;
    std::function<Outcome(const DropinLibrary& visa, ViSession analyzer)> make;
    Outcome expected;
};

// A formatted read of one reply to `query` into a value of type T, shown as text.
template <typename T>
std::function<Outcome(const DropinLibrary&, ViSession)> queried(const char* query,
                                                                const char* readFormat) {
    return [=](const DropinLibrary& visa, ViSession analyzer) {
        // T starts value-initialized, so a read that stores nothing shows 0; the write format %s
        // sends query as the first variadic argument, and &value follows it for the read format.
        T value{};
        const ViStatus status = visa.viQueryf(analyzer, "%s", readFormat, query, &value);
        return Outcome{status, std::to_string(value)};
    };
}

std::function<Outcome(const DropinLibrary&, ViSession)> queriedText(const char* query,
                                                                    const char* readFormat) {
    return [=](const DropinLibrary& visa, ViSession analyzer) {
        // The zeroed buffer makes an unfilled read show as empty text.
        char text[128] = {};
        const ViStatus status = visa.viQueryf(analyzer, "%s", readFormat, query, text);
        return Outcome{status, text};
    };
}

const std::vector<CallCase>& contractCases() {
    // Built once and shared, so both doors run the same rows in the same order. Among the rows:
    // %2d stops after two digits, so 255 reads as 25; %*d reads the first number of the reply 3;3
    // without storing it; %s stops at the identity's first white space; %t and %T keep the final
    // line feed.
    static const std::vector<CallCase> cases = {
        {"viRead of 0 bytes",
         [](const DropinLibrary& visa, ViSession a) {
             visa.viPrintf(a, "*IDN?\n");
             ViUInt32 count = 99;
             ViByte byte = 0;
             // The count starts at 99 to show that it is set to 0; the %t read that follows still
             // gets the whole identity, so the 0-byte read consumed nothing.
             const ViStatus status = visa.viRead(a, &byte, 0, &count);
             char rest[64] = {};
             visa.viScanf(a, "%t", rest);
             return Outcome{status, std::to_string(count) + " " + rest};
         },
         {VI_SUCCESS_MAX_CNT, "0 Tolvane,Simulated Signal Analyzer,SIM-0001,1.0\n"}},
        {"viRead without a count pointer",
         [](const DropinLibrary& visa, ViSession a) {
             visa.viPrintf(a, "*ESE 9;*ESE?\n");
             ViByte bytes[16] = {};
             // The zeroed 16-byte buffer keeps the reply a C string for the result.
             const ViStatus status = visa.viRead(a, bytes, sizeof bytes, nullptr);
             return Outcome{status, reinterpret_cast<const char*>(bytes)};
         },
         {VI_SUCCESS, "9\n"}},
        {"viRead of more than 16 MiB",
         [](const DropinLibrary& visa, ViSession a) {
             ViByte byte = 0;
             ViUInt32 count = 99;
             // 16 MiB + 1 = 16777217 bytes, one past the limit: the read is refused, yet the count
             // is still set to 0.
             const ViStatus status = visa.viRead(a, &byte, 16U * 1024U * 1024U + 1U, &count);
             return Outcome{status, std::to_string(count)};
         },
         {VI_ERROR_INV_PARAMETER, "0"}},
        {"viWrite of 0 bytes, then without a count pointer",
         [](const DropinLibrary& visa, ViSession a) {
             const std::string message = "*ESE 5;*ESE?\n";
             const auto* bytes = reinterpret_cast<const ViByte*>(message.data());
             ViUInt32 count = 99;
             const ViStatus none = visa.viWrite(a, bytes, 0, &count);
             const ViStatus all =
                 visa.viWrite(a, bytes, static_cast<ViUInt32>(message.size()), nullptr);
             char reply[16] = {};
             visa.viScanf(a, "%t", reply);
             // The first failing status is the one reported; the reply 5 shows the whole write
             // arrived, and count 0 shows the empty write moved nothing.
             return Outcome{none == VI_SUCCESS ? all : none, std::to_string(count) + " " + reply};
         },
         {VI_SUCCESS, "0 5\n"}},
        {"viSetAttribute of another attribute the session has",
         [](const DropinLibrary& visa, ViSession a) {
             const ViStatus status = visa.viSetAttribute(a, VI_ATTR_TERMCHAR, ',');
             ViUInt8 terminator = 0;
             visa.viGetAttribute(a, VI_ATTR_TERMCHAR, &terminator);
             return Outcome{status, std::string(1, static_cast<char>(terminator))};
         },
         {VI_SUCCESS, ","}},
#if UINTPTR_MAX > 0xFFFFFFFFU
        // Only where an attribute value is wider than 32 bits: a 32-bit build cannot pass one.
        {"viSetAttribute of a timeout beyond 32 bits",
         [](const DropinLibrary& visa, ViSession a) {
             const ViStatus status =
                 visa.viSetAttribute(a, VI_ATTR_TMO_VALUE, ViAttrState{0xFFFFFFFFU} + 1U);
             ViUInt32 timeout = 0;
             visa.viGetAttribute(a, VI_ATTR_TMO_VALUE, &timeout);
             return Outcome{status, std::to_string(timeout)};
         },
         {VI_ERROR_NSUP_ATTR_STATE, "2000"}},
#endif
        {"viClose of no object",
         [](const DropinLibrary& visa, ViSession) {
             return Outcome{visa.viClose(VI_NULL), ""};
         },
         {VI_WARN_NULL_OBJECT, ""}},
        {"viStatusDesc without a session",
         [](const DropinLibrary& visa, ViSession) {
             char text[VI_FIND_BUFLEN] = {};
             const ViStatus status = visa.viStatusDesc(VI_NULL, VI_ERROR_TMO, text);
             // Only the first 14 characters are compared: the status name and its separator.
             return Outcome{status, std::string(text).substr(0, 14)};
         },
         {VI_SUCCESS, "VI_ERROR_TMO: "}},
        // The formatted reads, one reply each, by every conversion they take.
        {"%d", queried<int>("SYST:ERR?\n", "%d"), {VI_SUCCESS, "0"}},
        {"%ld", queried<long>("*ESE 32;*ESE?\n", "%ld"), {VI_SUCCESS, "32"}},
        {"%hd", queried<short>("*ESE 255;*ESE?\n", "%hd"), {VI_SUCCESS, "255"}},
        {"%i", queried<int>("*SRE 16;*SRE?\n", "%i"), {VI_SUCCESS, "16"}},
        {"%2d", queried<int>("*ESE 255;*ESE?\n", "%2d"), {VI_SUCCESS, "25"}},
        {"%lf",
         queried<double>(":WAV:SWE:TIME 0.0125;:WAV:SWE:TIME?\n", "%lf"),
         {VI_SUCCESS, std::to_string(0.0125)}},
        {"%f",
         queried<float>(":WAV:SWE:TIME 0.5;:WAV:SWE:TIME?\n", "%f"),
         {VI_SUCCESS, std::to_string(0.5F)}},
        {"%le",
         queried<double>(":FREQ:CENT 935.2MHz;:FREQ:CENT?\n", "%le"),
         {VI_SUCCESS, std::to_string(935.2e6)}},
        {"%lg",
         queried<double>(":POW:RF:ATT 5;:POW:RF:ATT?\n", "%lg"),
         {VI_SUCCESS, std::to_string(5.0)}},
        {"%*d,%ld: a skipped field",
         queried<long>("*ESE 3;*ESE?;*ESE?\n", "%*d;%ld"),
         {VI_SUCCESS, "3"}},
        {"%s", queriedText("*IDN?\n", "%s"), {VI_SUCCESS, "Tolvane,Simulated"}},
        {"%c", queriedText("*IDN?\n", "%c"), {VI_SUCCESS, "T"}},
        {"%t", queriedText("*ESE 1;*ESE?\n", "%t"), {VI_SUCCESS, "1\n"}},
        {"%T", queriedText("*ESE 2;*ESE?\n", "%T"), {VI_SUCCESS, "2\n"}},
        {"%#s, cut to the buffer's size",
         [](const DropinLibrary& visa, ViSession a) {
             // %#s takes the buffer size first: 5 bytes hold 4 characters and the terminator, and
             // size comes back as 4.
             char text[5] = {};
             int size = sizeof text;
             const ViStatus status = visa.viQueryf(a, "*IDN?\n", "%#s", &size, text);
             return Outcome{status, std::string(text) + " " + std::to_string(size)};
         },
         {VI_SUCCESS, "Tolv 4"}},
        {"%ld of a reply with no number", queried<long>("*IDN?\n", "%ld"), {VI_ERROR_INV_FMT, "0"}},
        {"a conversion that is not read", queried<int>("*IDN?\n", "%q"), {VI_ERROR_INV_FMT, "0"}},
        {"a null argument of the read, refused before anything is sent",
         [](const DropinLibrary& visa, ViSession a) {
             // The null pointer is refused before *ESE 7 is sent, so the next *ESE? still reads 0,
             // the value the Door's set-up left.
             const ViStatus status =
                 visa.viQueryf(a, "*ESE 7\n", "%ld", static_cast<long*>(nullptr));
             long eventEnable = -1;
             visa.viQueryf(a, "*ESE?\n", "%ld", &eventEnable);
             return Outcome{status, std::to_string(eventEnable)};
         },
         {VI_ERROR_USER_BUF, "0"}},
        {"a query whose reply never comes leaves the value as it was",
         [](const DropinLibrary& visa, ViSession a) {
             // *ESE 1 has no reply, so the read waits out the 50 ms timeout and leaves value at
             // -5; in-process, the wait runs on the virtual clock.
             visa.viSetAttribute(a, VI_ATTR_TMO_VALUE, 50);
             long value = -5;
             const ViStatus status = visa.viQueryf(a, "*ESE 1\n", "%ld", &value);
             return Outcome{status, std::to_string(value)};
         },
         {VI_ERROR_TMO, "-5"}},
        {"the trigger starts a capture that *OPC? waits for",
         [](const DropinLibrary& visa, ViSession a) {
             visa.viPrintf(a, ":WAV:SWE:TIME 0.01;*TRG\n");
             // The bus trigger returns VI_SUCCESS even though the analyzer queues -213 for one of
             // the two triggers; *OPC? answers 1 once the capture ends.
             const ViStatus status = visa.viAssertTrigger(a, VI_TRIG_PROT_DEFAULT);
             int done = 0;
             visa.viQueryf(a, "*OPC?\n", "%d", &done);
             char error[64] = {};
             visa.viQueryf(a, "SYST:ERR?\n", "%t", error);
             return Outcome{status, std::to_string(done) + " " + error};
         },
         {VI_SUCCESS, "1 -213,\"Init ignored\"\n"}},
    };
    return cases;
}

// The door's analyzer freshly reset, a session open on it; closed afterwards.
class Door {
  public:
    // The reset runs before the resource manager opens, so each row starts on a fresh analyzer;
    // the clear and *RST;*CLS;*SRE 0;*ESE 0 then set the registers to zero, which the
    // null-argument row relies on.
    Door(const DropinLibrary& visa, std::function<void()> reset) : visa_(visa) {
        reset();
        EXPECT_EQ(visa_.viOpenDefaultRM(&manager_), VI_SUCCESS);
        EXPECT_EQ(visa_.viOpen(manager_, "GPIB0::18::INSTR", VI_NULL, 0, &analyzer_), VI_SUCCESS);
        EXPECT_EQ(visa_.viClear(analyzer_), VI_SUCCESS);
        EXPECT_EQ(visa_.viPrintf(analyzer_, "*RST;*CLS;*SRE 0;*ESE 0\n"), VI_SUCCESS);
    }
    // Closing the resource manager also releases the analyzer session opened under it.
    ~Door() { visa_.viClose(manager_); }
    Door(const Door&) = delete;
    Door& operator=(const Door&) = delete;

    Outcome run(const CallCase& c) { return c.make(visa_, analyzer_); }

  private:
    // A reference, so the door's operations must outlive the Door.
    const DropinLibrary& visa_;
    ViSession manager_ = VI_NULL;
    ViSession analyzer_ = VI_NULL;
};

TEST(BothDoors, EveryCallGivesTheSameAnswerInProcessAndThroughTheLibrary) {
    const DropinLibrary& library = dropinLibrary(TOLVANE_DROPIN_FILE);
    // A non-empty problem stops the test before any row runs.
    ASSERT_EQ(library.problem, "");
    const DropinLibrary inProcess = inProcessDoor();
    for (const CallCase& c : contractCases()) {
        Outcome viaLibrary{};
        Outcome viaTable{};
        {
            // The library door passes no reset; its analyzer is set back only by the Door's clear
            // and set-up message.
            Door door(library, [] {});
            // The enclosing block closes this Door and its sessions before the in-process door
            // opens.
            viaLibrary = door.run(c);
        }
        {
            // A virtual clock: the in-process door's waits take no real time.
            Door door(inProcess, [] {
                sim::SimulatedSetup setup;
                setup.clock = std::make_shared<tolvane::VirtualClock>();
                sim::resetSimulatedBus(setup);
            });
            viaTable = door.run(c);
        }
        // Each door is checked against the expected outcome rather than against the other, so a
        // failure names the door that differs.
        EXPECT_EQ(viaTable, c.expected) << c.call << ", in-process";
        EXPECT_EQ(viaLibrary, c.expected) << c.call << ", through the library";
    }
}

}  // namespace
}  // namespace dropin::fixtures
