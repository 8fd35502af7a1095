// What the drop-in library adds for VISA clients beyond the measurement's operations, called
// through its exported names: exclusive and shared locks with access keys, another session
// refused while locked, lock timeouts, the exclusive-lock open; the trigger; service-request
// handlers; the attributes clients read to know the library; and an operation of the
// interface the library does not have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulated_analyzer/visa_dropin/testing/dropin_fixture.h"

namespace dropin::fixtures {
namespace {

// Short lock timeouts keep the waits of the tests small on the real clock.
constexpr ViUInt32 SHORT_WAIT_MS = 30;

// Each test gets a second session, other, on the same resource as the fixture's analyzer session.
// Locking one session refuses the other, and the tests check the status codes the locked-out
// session gets.
class LockTest : public DropinTest {
  protected:
    void SetUp() override {
        DropinTest::SetUp();
        // The base setup runs first because this open goes through its manager session. The ASSERT
        // stops the test before any lock check if the open fails.
        ASSERT_EQ(visa.viOpen(manager, "GPIB0::18::INSTR", VI_NULL, 0, &other), VI_SUCCESS);
    }

    // What a session's I/O gets: a write of a harmless command.
    ViStatus write(ViSession session) {
        // Every lock check goes through this write. VI_SUCCESS means the session may do I/O, and
        // VI_ERROR_RSRC_LOCKED means another session's lock keeps it out. The return count is not
        // wanted, so nullptr is passed.
        const std::string message = "*ESE 0\n";
        return visa.viWrite(session, reinterpret_cast<const ViByte*>(message.data()),
                            static_cast<ViUInt32>(message.size()), nullptr);
    }

    ViAccessMode lockState() {
        // 99 is no access mode, so a call that succeeds without writing the state cannot pass as
        // VI_NO_LOCK by chance. EXPECT is used rather than ASSERT, since gtest's ASSERT works only
        // in functions returning void.
        ViAccessMode state = 99;
        EXPECT_EQ(visa.viGetAttribute(analyzer, VI_ATTR_RSRC_LOCK_STATE, &state), VI_SUCCESS);
        return state;
    }

    ViSession other = VI_NULL;
};

TEST_F(LockTest, AnExclusiveLockKeepsEveryOtherSessionOutUntilItsLastRelease) {
    // A timeout of 0 asks without waiting; nothing else holds the lock, so it is granted at once.
    ASSERT_EQ(visa.viLock(analyzer, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_SUCCESS);
    EXPECT_EQ(lockState(), VI_EXCLUSIVE_LOCK);
    EXPECT_EQ(write(analyzer), VI_SUCCESS);
    EXPECT_EQ(write(other), VI_ERROR_RSRC_LOCKED);
    ViUInt16 statusByte = 0;
    // The lock stops more than writes: reading the status byte, clearing, setting an attribute and
    // triggering are all refused the same way.
    EXPECT_EQ(visa.viReadSTB(other, &statusByte), VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(visa.viClear(other), VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(visa.viSetAttribute(other, VI_ATTR_TMO_VALUE, 100), VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(visa.viAssertTrigger(other, VI_TRIG_PROT_DEFAULT), VI_ERROR_RSRC_LOCKED);
    // Another session's lock request waits for a release rather than failing at once. After
    // SHORT_WAIT_MS it answers VI_ERROR_TMO, for either lock type.
    EXPECT_EQ(visa.viLock(other, VI_EXCLUSIVE_LOCK, SHORT_WAIT_MS, nullptr, nullptr), VI_ERROR_TMO);
    EXPECT_EQ(visa.viLock(other, VI_SHARED_LOCK, SHORT_WAIT_MS, nullptr, nullptr), VI_ERROR_TMO);

    // Exclusive locks nest: this second lock raises the count from 1 to 2 and answers
    // VI_SUCCESS_NESTED_EXCLUSIVE. Each unlock lowers the count by one, so other stays out until
    // it reaches 0.
    EXPECT_EQ(visa.viLock(analyzer, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr),
              VI_SUCCESS_NESTED_EXCLUSIVE);
    EXPECT_EQ(visa.viUnlock(analyzer), VI_SUCCESS_NESTED_EXCLUSIVE) << "one lock still held";
    EXPECT_EQ(write(other), VI_ERROR_RSRC_LOCKED);
    // The count goes from 1 to 0, and the plain VI_SUCCESS marks the last release. The next unlock
    // finds nothing held.
    EXPECT_EQ(visa.viUnlock(analyzer), VI_SUCCESS);
    EXPECT_EQ(visa.viUnlock(analyzer), VI_ERROR_SESN_NLOCKED);
    EXPECT_EQ(lockState(), VI_NO_LOCK);
    EXPECT_EQ(write(other), VI_SUCCESS);
}

TEST_F(LockTest, ASharedLockAdmitsTheSessionsThatNameItsKey) {
    char key[VI_FIND_BUFLEN] = {};
    // The granted key is copied into key, so asking for "bench-3" gives "bench-3" back.
    ASSERT_EQ(visa.viLock(analyzer, VI_SHARED_LOCK, 0, "bench-3", key), VI_SUCCESS);
    EXPECT_STREQ(key, "bench-3");
    EXPECT_EQ(lockState(), VI_SHARED_LOCK);
    EXPECT_EQ(write(other), VI_ERROR_RSRC_LOCKED) << "no part in the lock";
    // A differing key gets its own code, and an exclusive request still waits out its timeout
    // while the shared lock is held.
    EXPECT_EQ(visa.viLock(other, VI_SHARED_LOCK, 0, "bench-4", key), VI_ERROR_INV_ACCESS_KEY);
    EXPECT_EQ(visa.viLock(other, VI_EXCLUSIVE_LOCK, SHORT_WAIT_MS, nullptr, nullptr), VI_ERROR_TMO);
    char joined[VI_FIND_BUFLEN] = {};
    ASSERT_EQ(visa.viLock(other, VI_SHARED_LOCK, 0, "bench-3", joined), VI_SUCCESS);
    EXPECT_STREQ(joined, "bench-3");
    EXPECT_EQ(write(other), VI_SUCCESS);
    EXPECT_EQ(write(analyzer), VI_SUCCESS);
    // Each sharer releases only its own part. The state returns to VI_NO_LOCK only after other
    // unlocks too.
    EXPECT_EQ(visa.viUnlock(analyzer), VI_SUCCESS);
    EXPECT_EQ(visa.viUnlock(other), VI_SUCCESS);
    EXPECT_EQ(lockState(), VI_NO_LOCK);

    // Without a key asked for, the library makes one, which another session then names.
    char made[VI_FIND_BUFLEN] = {};
    // A null requested key makes the library choose one and copy it into made. It must not be
    // empty, or no other session could name it.
    ASSERT_EQ(visa.viLock(analyzer, VI_SHARED_LOCK, 0, nullptr, made), VI_SUCCESS);
    EXPECT_STRNE(made, "");
    // A null accessKey buffer is accepted when the caller has no use for the key handed back.
    EXPECT_EQ(visa.viLock(other, VI_SHARED_LOCK, 0, made, nullptr), VI_SUCCESS);
    // Closing analyzer while it shares the lock leaves other's share held, as the successful
    // unlock after it shows.
    EXPECT_EQ(visa.viClose(analyzer), VI_SUCCESS) << "a close lets its locks go";
    EXPECT_EQ(visa.viUnlock(other), VI_SUCCESS);
}

TEST_F(LockTest, AnExclusiveOpenLocksTheAnalyzerForItsSession) {
    ViSession holder = VI_NULL;
    // VI_EXCLUSIVE_LOCK as the access mode gives the new session an exclusive lock from the moment
    // it opens.
    ASSERT_EQ(visa.viOpen(manager, "GPIB0::18::INSTR", VI_EXCLUSIVE_LOCK, 0, &holder), VI_SUCCESS);
    EXPECT_EQ(write(holder), VI_SUCCESS);
    EXPECT_EQ(write(analyzer), VI_ERROR_RSRC_LOCKED);
    // Preset to a non-null value so the check below can see that the refused open wrote VI_NULL
    // back.
    ViSession refused = 0xDEADU;
    // Unlike viLock, which answers VI_ERROR_TMO, a locked open that still finds the resource held
    // after its wait returns VI_ERROR_RSRC_LOCKED.
    EXPECT_EQ(visa.viOpen(manager, "GPIB0::18::INSTR", VI_EXCLUSIVE_LOCK, SHORT_WAIT_MS, &refused),
              VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(refused, VI_NULL);
    EXPECT_EQ(visa.viClose(holder), VI_SUCCESS);
    EXPECT_EQ(write(analyzer), VI_SUCCESS);
}

TEST_F(LockTest, WhatCannotBeALockIsRefused) {
    // 3 is not a lock type, the manager session cannot be locked, and a handle that no open
    // returned is refused as an invalid session.
    EXPECT_EQ(visa.viLock(analyzer, 3, 0, nullptr, nullptr), VI_ERROR_INV_LOCK_TYPE);
    EXPECT_EQ(visa.viLock(manager, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr), VI_ERROR_INV_SESSION);
    EXPECT_EQ(visa.viUnlock(0x7FFF1234U), VI_ERROR_INV_SESSION);
    ViSession session = VI_NULL;
    // Both lock bits together do not form one access mode, and neither does 8. Both opens are
    // refused, and no lock is left behind.
    EXPECT_EQ(visa.viOpen(manager, "GPIB0::18", VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK, 0, &session),
              VI_ERROR_INV_ACC_MODE);
    EXPECT_EQ(visa.viOpen(manager, "GPIB0::18", 8, 0, &session), VI_ERROR_INV_ACC_MODE);
    EXPECT_EQ(lockState(), VI_NO_LOCK);
}

using TriggerTest = DropinTest;

// A 0.02 s waveform sweep is captured twice: once by viAssertTrigger with the default protocol and
// once by *TRG. Each *OPC? answering 1, with an empty error queue, shows that both were taken
// alike.
TEST_F(TriggerTest, AGroupExecuteTriggerStartsACaptureAsTrgDoes) {
    ASSERT_EQ(send(":CONF:WAV;:WAV:SWE:TIME 0.02\n"), VI_SUCCESS);
    ASSERT_EQ(visa.viAssertTrigger(analyzer, VI_TRIG_PROT_DEFAULT), VI_SUCCESS);
    EXPECT_EQ(ask("*OPC?\n"), "1\n");
    ASSERT_EQ(send("*TRG\n"), VI_SUCCESS);
    EXPECT_EQ(ask("*OPC?\n"), "1\n");
    EXPECT_EQ(ask("SYST:ERR?\n"), "+0,\"No error\"\n");
    EXPECT_EQ(visa.viAssertTrigger(analyzer, 5), VI_ERROR_INV_PROT);
    EXPECT_EQ(visa.viAssertTrigger(manager, VI_TRIG_PROT_DEFAULT), VI_ERROR_INV_SESSION);
}

// What the handler saw, through the value it was installed with.
struct HandlerCalls {
    // The handler is a plain function, so it reaches the library only through this pointer, which
    // the test sets before installing.
    const DropinLibrary* visa = nullptr;
    // The three vectors grow together, one entry per handler call, so index 0 describes the first
    // call.
    std::vector<ViSession> sessions;
    std::vector<ViEventType> contextTypes;
    std::vector<ViUInt16> statusBytes;
};

ViStatus TOLVANE_VISA_API recordServiceRequest(ViSession session, ViEventType type, ViEvent context,
                                               ViAddr userHandle) {
    auto& calls = *static_cast<HandlerCalls*>(userHandle);
    calls.sessions.push_back(session);
    ViEventType contextType = 0;
    calls.visa->viGetAttribute(context, VI_ATTR_EVENT_TYPE, &contextType);
    // A context whose own event type disagrees with the type argument is recorded as 0, so one
    // check covers both values.
    calls.contextTypes.push_back(type == contextType ? contextType : 0);
    // A handler may call the library: here the serial poll that answers the request.
    ViUInt16 statusByte = 0;
    // The test below relies on this poll taking RQS off, which keeps the handler from running
    // again for the same request.
    calls.visa->viReadSTB(session, &statusByte);
    calls.statusBytes.push_back(statusByte);
    return VI_SUCCESS;
}

using HandlerTest = DropinTest;

TEST_F(HandlerTest, AnInstalledHandlerIsCalledOncePerServiceRequest) {
    HandlerCalls calls;
    calls.visa = &visa;
    // Enabling handler delivery fails until a handler is installed. *SRE 16 then enables requests
    // on message available (bit 4), which the unread *IDN? answer sets.
    EXPECT_EQ(visa.viEnableEvent(analyzer, VI_EVENT_SERVICE_REQ, VI_HNDLR, VI_NULL),
              VI_ERROR_HNDLR_NINSTALLED);
    ASSERT_EQ(visa.viInstallHandler(analyzer, VI_EVENT_SERVICE_REQ, recordServiceRequest, &calls),
              VI_SUCCESS);
    ASSERT_EQ(visa.viEnableEvent(analyzer, VI_EVENT_SERVICE_REQ, VI_HNDLR, VI_NULL), VI_SUCCESS);
    ASSERT_EQ(send("*SRE 16;*IDN?\n"), VI_SUCCESS);
    // The request is seen at the next call, which runs the handler before it returns.
    ViUInt32 timeout = 0;
    // Any library call lets the pending request be seen; reading the timeout changes nothing.
    ASSERT_EQ(visa.viGetAttribute(analyzer, VI_ATTR_TMO_VALUE, &timeout), VI_SUCCESS);
    ASSERT_EQ(calls.sessions.size(), 1U);
    EXPECT_EQ(calls.sessions[0], analyzer);
    EXPECT_EQ(calls.contextTypes[0], VI_EVENT_SERVICE_REQ);
    // Traced: 0x10 for the unread answer plus 0x40 for the request gives 0x50.
    EXPECT_EQ(calls.statusBytes[0], 0x50) << "MAV and RQS";
    // The *IDN? answer was never read, so sending a new query discards it and queues error -410.
    EXPECT_EQ(ask("SYST:ERR?\n"), "-410,\"Query INTERRUPTED\"\n");
    EXPECT_EQ(calls.sessions.size(), 1U) << "the poll took RQS: no second call";

    EXPECT_EQ(visa.viDisableEvent(analyzer, VI_EVENT_SERVICE_REQ, VI_HNDLR), VI_SUCCESS);
    ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
    ASSERT_EQ(visa.viGetAttribute(analyzer, VI_ATTR_TMO_VALUE, &timeout), VI_SUCCESS);
    EXPECT_EQ(calls.sessions.size(), 1U) << "disabled: not called";
    // Handlers are found by the pair they were installed with, so the right function with another
    // user value matches nothing.
    EXPECT_EQ(
        visa.viUninstallHandler(analyzer, VI_EVENT_SERVICE_REQ, recordServiceRequest, &timeout),
        VI_ERROR_INV_HNDLR_REF)
        << "not installed with that value";
    EXPECT_EQ(visa.viUninstallHandler(analyzer, VI_EVENT_SERVICE_REQ, recordServiceRequest, &calls),
              VI_SUCCESS);
    EXPECT_EQ(visa.viInstallHandler(analyzer, VI_EVENT_SERVICE_REQ, nullptr, nullptr),
              VI_ERROR_INV_HNDLR_REF);
    EXPECT_EQ(visa.viInstallHandler(analyzer, 0x3FFF2009U, recordServiceRequest, &calls),
              VI_ERROR_INV_EVENT);
}

using LibraryAttributeTest = DropinTest;

TEST_F(LibraryAttributeTest, TheLibraryAndTheResourceNameThemselves) {
    struct NumberCase {
        ViObject session;
        ViAttr attribute;
        ViUInt32 value;
    };
    // The version attributes read the same through the manager and the analyzer session.
    const std::vector<NumberCase> numbers = {
        {manager, VI_ATTR_RSRC_SPEC_VERSION, 0x00500800U},
        {analyzer, VI_ATTR_RSRC_SPEC_VERSION, 0x00500800U},
        {analyzer, VI_ATTR_RSRC_IMPL_VERSION, 0x00100000U},
        {manager, VI_ATTR_RSRC_IMPL_VERSION, 0x00100000U},
        {analyzer, VI_ATTR_RSRC_LOCK_STATE, VI_NO_LOCK},
    };
    for (const NumberCase& c : numbers) {
        // Preset so that a call reporting success without writing fails the value check; the hex
        // attribute in the message names the failing case.
        ViUInt32 value = 0xDEADU;
        ASSERT_EQ(visa.viGetAttribute(c.session, c.attribute, &value), VI_SUCCESS)
            << std::hex << c.attribute;
        EXPECT_EQ(value, c.value) << std::hex << c.attribute;
    }
    ViUInt16 manufacturerId = 0xDEADU;
    EXPECT_EQ(visa.viGetAttribute(analyzer, VI_ATTR_RSRC_MANF_ID, &manufacturerId), VI_SUCCESS);
    EXPECT_EQ(manufacturerId, 0U) << "none registered";
    char name[VI_FIND_BUFLEN] = {};
    EXPECT_EQ(visa.viGetAttribute(manager, VI_ATTR_RSRC_MANF_NAME, name), VI_SUCCESS);
    EXPECT_STREQ(name, "Tolvane");
    EXPECT_EQ(visa.viSetAttribute(manager, VI_ATTR_RSRC_SPEC_VERSION, 1), VI_ERROR_ATTR_READONLY);

    // 99 is neither REN state, so a read that writes nothing shows up. ASSERT_ADDRESS turns the
    // state to asserted, and DEASSERT_GTL turns it back.
    std::int16_t ren = 99;
    ASSERT_EQ(visa.viGpibControlREN(analyzer, VI_GPIB_REN_ASSERT_ADDRESS), VI_SUCCESS);
    EXPECT_EQ(visa.viGetAttribute(analyzer, VI_ATTR_GPIB_REN_STATE, &ren), VI_SUCCESS);
    EXPECT_EQ(ren, VI_STATE_ASSERTED);
    ASSERT_EQ(visa.viGpibControlREN(analyzer, VI_GPIB_REN_DEASSERT_GTL), VI_SUCCESS);
    EXPECT_EQ(visa.viGetAttribute(analyzer, VI_ATTR_GPIB_REN_STATE, &ren), VI_SUCCESS);
    EXPECT_EQ(ren, VI_STATE_UNASSERTED);
}

using UnsupportedOperationTest = DropinTest;

TEST_F(UnsupportedOperationTest, TheRestOfTheInterfaceAnswersThatItIsNotSupported) {
    ViUInt8 byte = 0;
    // One bus move and one GPIB line operation, both from the unsupported list, answer
    // VI_ERROR_NSUP_OPER. Closing VI_NULL gives only a warning.
    EXPECT_EQ(visa.viMoveIn8(analyzer, 1, 0, 1, &byte), VI_ERROR_NSUP_OPER);
    EXPECT_EQ(visa.viGpibSendIFC(analyzer), VI_ERROR_NSUP_OPER);
    EXPECT_EQ(visa.viClose(VI_NULL), VI_WARN_NULL_OBJECT);
}

}  // namespace
}  // namespace dropin::fixtures
