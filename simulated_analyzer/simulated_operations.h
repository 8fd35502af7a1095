// The simulated VISA operations: the one implementation behind both doors. The in-process
// operation table (`tolvane-sim`, the tests) holds nine of them; the drop-in library exports
// every one under the library's own name, adding only its entry points, its calling
// conventions and its lock. The same call therefore gets the same answer through either door.
//
// The contract, beyond VI_SUCCESS:
// - A handle that is no open session of the right kind (null, unknown, closed, or a resource
//   manager where an instrument is wanted): VI_ERROR_INV_SESSION (VI_ERROR_INV_OBJECT where
//   any object will do); a null out-pointer that must be filled: VI_ERROR_USER_BUF. Neither
//   waits nor sends anything. viClose(VI_NULL) is the warning VI_WARN_NULL_OBJECT.
// - viOpen: VI_ERROR_INV_RSRC_NAME for a name that is not
//   "GPIB[board]::primary[::secondary][::INSTR]", VI_ERROR_RSRC_NFOUND when nothing is at that
//   address, VI_SUCCESS_DEV_NPRESENT when the bus has no listener but the session is made all
//   the same; VI_ERROR_INV_ACC_MODE for an access mode other than VI_NULL, VI_EXCLUSIVE_LOCK,
//   VI_SHARED_LOCK (either with VI_LOAD_CONFIG); a lock asked for at the open is taken as
//   viLock takes it, within the open timeout.
// - Attributes (session_attributes.h): VI_ERROR_NSUP_ATTR for one the session lacks,
//   VI_ERROR_ATTR_READONLY, VI_ERROR_NSUP_ATTR_STATE for a value it cannot take (a timeout
//   wider than 32 bits among them).
// - Reads and writes (message_io.h): a count of 0 moves nothing (a read: VI_SUCCESS_MAX_CNT)
//   and a count above 16 MiB is VI_ERROR_INV_PARAMETER; the count moved may be null. A read
//   ends VI_SUCCESS at END, VI_SUCCESS_TERM_CHAR at the enabled termination character,
//   VI_SUCCESS_MAX_CNT at the count, VI_ERROR_TMO at the timeout; the count moved is set in
//   every case.
// - Formatted I/O: writes by the C printf conversions; reads by the conversions of
//   text/scanf_conversions.h, each formatted read taking one reply. VI_ERROR_INV_FMT for a format
//   that does not format or read, before anything is sent; a null argument of a read is
//   VI_ERROR_USER_BUF, before anything is sent; after the reply, VI_ERROR_INV_FMT when it
//   does not match the read format (the arguments before the mismatch are stored).
// - viReadSTB: VI_ERROR_IO when the poll fails; the status byte is then left as it was.
// - viClose: VI_ERROR_SYSTEM_ERROR when the resource manager's close fails; its sessions are
//   released all the same.
// - Locks (resource_locks.h): while another session holds the analyzer locked, a session's
//   I/O, clear, poll, trigger and attribute settings are refused with VI_ERROR_RSRC_LOCKED.
// - The set-up's failing operation (BusFaults::failingOperation): its status, sending and
//   reading nothing. A device that has stopped answering: every transfer (write, read, query,
//   poll, clear, trigger) waits out the session timeout and returns VI_ERROR_TMO.
// - No exception leaves an operation: running out of memory is VI_ERROR_ALLOC.
#pragma once

#include "instrument_io/visa_client_interface.h"
#include "instrument_io/visa_operation_list.h"

// A client's service-request handler, as viInstallHandler takes it.
using ViAddr = void*;
using ViHndlr = ViStatus(TOLVANE_VISA_API*)(ViSession session, ViEventType eventType,
                                            ViEvent eventContext, ViAddr userHandle);

extern "C" {
// The nine the measurement uses, from their one list: viOpenDefaultRM, viOpen,
// viSetAttribute, viClear, viPrintf, viQueryf, viReadSTB, viRead, viClose.
#define TOLVANE_SIMULATED_OPERATION(Stem, convention, parameters, arguments) \
    ViStatus convention simVi##Stem parameters;
TOLVANE_VISA_OPERATIONS(TOLVANE_SIMULATED_OPERATION)
#undef TOLVANE_SIMULATED_OPERATION

// Resource manager, sessions and discovery.
ViStatus TOLVANE_VISA_API simViFindRsrc(ViSession resourceManager, const char* expression,
                                        ViFindList* findList, ViUInt32* matchCount,
                                        ViChar* firstMatch);
ViStatus TOLVANE_VISA_API simViFindNext(ViFindList findList, ViChar* nextMatch);
ViStatus TOLVANE_VISA_API simViParseRsrcEx(ViSession resourceManager, const char* resource,
                                           ViUInt16* interfaceType, ViUInt16* interfaceNumber,
                                           ViChar* resourceClass, ViChar* canonicalName,
                                           ViChar* alias);
ViStatus TOLVANE_VISA_API simViStatusDesc(ViObject object, ViStatus status, ViChar* description);

// Attributes.
ViStatus TOLVANE_VISA_API simViGetAttribute(ViObject object, ViAttr attribute, void* value);

// Locks.
ViStatus TOLVANE_VISA_API simViLock(ViSession instrument, ViAccessMode lockType, ViUInt32 timeoutMs,
                                    const ViChar* requestedKey, ViChar* accessKey);
ViStatus TOLVANE_VISA_API simViUnlock(ViSession instrument);

// Message-based I/O.
ViStatus TOLVANE_VISA_API simViWrite(ViSession instrument, const ViByte* buffer, ViUInt32 count,
                                     ViUInt32* returnCount);
ViStatus TOLVANE_VISA_API simViAssertTrigger(ViSession instrument, ViUInt16 protocol);
ViStatus TOLVANE_VISA_API simViFlush(ViSession instrument, ViUInt16 mask);
ViStatus TOLVANE_VISA_API simViGpibControlREN(ViSession instrument, ViUInt16 mode);
ViStatus TOLVANE_VISA_API simViVPrintf(ViSession instrument, const char* writeFormat,
                                       ViVAList arguments);
ViStatus TOLVANE_VISA_API simViVScanf(ViSession instrument, const char* readFormat,
                                      ViVAList arguments);
ViStatus TOLVANE_VISA_API simViVQueryf(ViSession instrument, const char* writeFormat,
                                       const char* readFormat, ViVAList arguments);

// Service requests.
ViStatus TOLVANE_VISA_API simViEnableEvent(ViSession instrument, ViEventType eventType,
                                           ViUInt16 mechanism, ViEventFilter context);
ViStatus TOLVANE_VISA_API simViDisableEvent(ViSession instrument, ViEventType eventType,
                                            ViUInt16 mechanism);
ViStatus TOLVANE_VISA_API simViDiscardEvents(ViSession instrument, ViEventType eventType,
                                             ViUInt16 mechanism);
ViStatus TOLVANE_VISA_API simViWaitOnEvent(ViSession instrument, ViEventType eventType,
                                           ViUInt32 timeoutMs, ViEventType* occurredType,
                                           ViEvent* eventContext);
ViStatus TOLVANE_VISA_API simViInstallHandler(ViSession instrument, ViEventType eventType,
                                              ViHndlr handler, ViAddr userHandle);
ViStatus TOLVANE_VISA_API simViUninstallHandler(ViSession instrument, ViEventType eventType,
                                                ViHndlr handler, ViAddr userHandle);
}
