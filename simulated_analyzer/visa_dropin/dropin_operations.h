// Our own declarations of the operations the drop-in library exports beyond those of
// instrument_io/visa_client_interface.h: the locks, the trigger and the service-request
// handlers, which the library carries out, and the rest of the VISA C interface, which it
// exports only so that a client gets a VISA error (VI_ERROR_NSUP_OPER) in place of a missing
// symbol. Written from general knowledge of the interface, with its signatures and calling
// conventions (32-bit Windows: stdcall, and cdecl for the variadic ones).
#pragma once

#include <cstdint>

#include "instrument_io/visa_client_interface.h"
#include "simulated_analyzer/simulated_operations.h"

using ViUInt64 = std::uint64_t;
using ViJobId = ViUInt32;
using ViBusAddress64 = ViUInt64;
// Bus addresses and sizes are as wide as a pointer.
using ViBusAddress = std::uintptr_t;
using ViBusSize = std::uintptr_t;

// Every operation that answers VI_ERROR_NSUP_OPER, as (name, parameters): the one list their
// declarations and definitions are made from.
#define TOLVANE_UNSUPPORTED_VISA_OPERATIONS(X)                                                     \
    X(viTerminate, (ViObject vi, ViUInt16 degree, ViJobId jobId))                                  \
    X(viReadAsync, (ViSession vi, ViByte * buffer, ViUInt32 count, ViJobId * jobId))               \
    X(viWriteAsync, (ViSession vi, const ViByte* buffer, ViUInt32 count, ViJobId* jobId))          \
    X(viReadToFile, (ViSession vi, const ViChar* fileName, ViUInt32 count, ViUInt32* returnCount)) \
    X(viWriteFromFile,                                                                             \
      (ViSession vi, const ViChar* fileName, ViUInt32 count, ViUInt32* returnCount))               \
    X(viSetBuf, (ViSession vi, ViUInt16 mask, ViUInt32 size))                                      \
    X(viBufWrite, (ViSession vi, const ViByte* buffer, ViUInt32 count, ViUInt32* returnCount))     \
    X(viBufRead, (ViSession vi, ViByte * buffer, ViUInt32 count, ViUInt32 * returnCount))          \
    X(viVSPrintf, (ViSession vi, ViByte * buffer, const ViChar* format, ViVAList arguments))       \
    X(viVSScanf, (ViSession vi, const ViByte* buffer, const ViChar* format, ViVAList arguments))   \
    X(viIn8, (ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt8 * value))                 \
    X(viOut8, (ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt8 value))                  \
    X(viIn16, (ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt16 * value))               \
    X(viOut16, (ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt16 value))                \
    X(viIn32, (ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt32 * value))               \
    X(viOut32, (ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt32 value))                \
    X(viIn64, (ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt64 * value))               \
    X(viOut64, (ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt64 value))                \
    X(viIn8Ex, (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt8 * value))             \
    X(viOut8Ex, (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt8 value))              \
    X(viIn16Ex, (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt16 * value))           \
    X(viOut16Ex, (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt16 value))            \
    X(viIn32Ex, (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt32 * value))           \
    X(viOut32Ex, (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt32 value))            \
    X(viIn64Ex, (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt64 * value))           \
    X(viOut64Ex, (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt64 value))            \
    X(viMoveIn8,                                                                                   \
      (ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViUInt8 * buffer))     \
    X(viMoveOut8,                                                                                  \
      (ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViUInt8 * buffer))     \
    X(viMoveIn16,                                                                                  \
      (ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViUInt16 * buffer))    \
    X(viMoveOut16,                                                                                 \
      (ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViUInt16 * buffer))    \
    X(viMoveIn32,                                                                                  \
      (ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViUInt32 * buffer))    \
    X(viMoveOut32,                                                                                 \
      (ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViUInt32 * buffer))    \
    X(viMoveIn64,                                                                                  \
      (ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViUInt64 * buffer))    \
    X(viMoveOut64,                                                                                 \
      (ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViUInt64 * buffer))    \
    X(viMoveIn8Ex,                                                                                 \
      (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length, ViUInt8 * buffer))   \
    X(viMoveOut8Ex,                                                                                \
      (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length, ViUInt8 * buffer))   \
    X(viMoveIn16Ex,                                                                                \
      (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length, ViUInt16 * buffer))  \
    X(viMoveOut16Ex,                                                                               \
      (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length, ViUInt16 * buffer))  \
    X(viMoveIn32Ex,                                                                                \
      (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length, ViUInt32 * buffer))  \
    X(viMoveOut32Ex,                                                                               \
      (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length, ViUInt32 * buffer))  \
    X(viMoveIn64Ex,                                                                                \
      (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length, ViUInt64 * buffer))  \
    X(viMoveOut64Ex,                                                                               \
      (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length, ViUInt64 * buffer))  \
    X(viMove, (ViSession vi, ViUInt16 sourceSpace, ViBusAddress sourceOffset,                      \
               ViUInt16 sourceWidth, ViUInt16 destinationSpace, ViBusAddress destinationOffset,    \
               ViUInt16 destinationWidth, ViBusSize sourceLength))                                 \
    X(viMoveAsync,                                                                                 \
      (ViSession vi, ViUInt16 sourceSpace, ViBusAddress sourceOffset, ViUInt16 sourceWidth,        \
       ViUInt16 destinationSpace, ViBusAddress destinationOffset, ViUInt16 destinationWidth,       \
       ViBusSize sourceLength, ViJobId * jobId))                                                   \
    X(viMoveEx,                                                                                    \
      (ViSession vi, ViUInt16 sourceSpace, ViBusAddress64 sourceOffset, ViUInt16 sourceWidth,      \
       ViUInt16 destinationSpace, ViBusAddress64 destinationOffset, ViUInt16 destinationWidth,     \
       ViBusSize sourceLength))                                                                    \
    X(viMoveAsyncEx,                                                                               \
      (ViSession vi, ViUInt16 sourceSpace, ViBusAddress64 sourceOffset, ViUInt16 sourceWidth,      \
       ViUInt16 destinationSpace, ViBusAddress64 destinationOffset, ViUInt16 destinationWidth,     \
       ViBusSize sourceLength, ViJobId * jobId))                                                   \
    X(viMapAddress, (ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize size,            \
                     ViBoolean access, ViAddr suggested, ViAddr * address))                        \
    X(viMapAddressEx, (ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize size,        \
                       ViBoolean access, ViAddr suggested, ViAddr * address))                      \
    X(viUnmapAddress, (ViSession vi))                                                              \
    X(viMemAlloc, (ViSession vi, ViBusSize size, ViBusAddress * offset))                           \
    X(viMemAllocEx, (ViSession vi, ViBusSize size, ViBusAddress64 * offset))                       \
    X(viMemFree, (ViSession vi, ViBusAddress offset))                                              \
    X(viMemFreeEx, (ViSession vi, ViBusAddress64 offset))                                          \
    X(viGpibControlATN, (ViSession vi, ViUInt16 mode))                                             \
    X(viGpibSendIFC, (ViSession vi))                                                               \
    X(viGpibCommand, (ViSession vi, const ViByte* command, ViUInt32 count, ViUInt32* returnCount)) \
    X(viGpibPassControl, (ViSession vi, ViUInt16 primary, ViUInt16 secondary))                     \
    X(viVxiCommandQuery, (ViSession vi, ViUInt16 mode, ViUInt32 command, ViUInt32 * response))     \
    X(viAssertUtilSignal, (ViSession vi, ViUInt16 line))                                           \
    X(viAssertIntrSignal, (ViSession vi, ViInt16 mode, ViUInt32 statusId))                         \
    X(viMapTrigger, (ViSession vi, ViInt16 source, ViInt16 destination, ViUInt16 mode))            \
    X(viUnmapTrigger, (ViSession vi, ViInt16 source, ViInt16 destination))                         \
    X(viUsbControlOut, (ViSession vi, ViInt16 requestType, ViInt16 request, ViUInt16 value,        \
                        ViUInt16 index, ViUInt16 length, const ViByte* buffer))                    \
    X(viUsbControlIn, (ViSession vi, ViInt16 requestType, ViInt16 request, ViUInt16 value,         \
                       ViUInt16 index, ViUInt16 length, ViByte * buffer, ViUInt16 * returnCount))  \
    X(viPxiReserveTriggers,                                                                        \
      (ViSession vi, ViInt16 count, ViInt16 * buses, ViInt16 * lines, ViInt16 * failureIndex))

extern "C" {
// Locks, the trigger and service-request handlers (simulated_operations.h says what they do).
ViStatus TOLVANE_VISA_API viLock(ViSession instrument, ViAccessMode lockType, ViUInt32 timeoutMs,
                                 const ViChar* requestedKey, ViChar* accessKey);
// Each call undoes one viLock of the session. The tests expect VI_SUCCESS_NESTED_EXCLUSIVE while
// nested exclusive locks remain, VI_SUCCESS at the last release, VI_ERROR_SESN_NLOCKED when
// nothing is held and VI_ERROR_INV_SESSION for a handle that is no open session. Closing a session
// also lets its locks go, so a client need not unlock before viClose.
ViStatus TOLVANE_VISA_API viUnlock(ViSession instrument);
// The tests expect VI_TRIG_PROT_DEFAULT to start a capture as *TRG does. They expect
// VI_ERROR_INV_PROT for another protocol, VI_ERROR_INV_SESSION on the manager session and
// VI_ERROR_RSRC_LOCKED while another session holds the lock.
ViStatus TOLVANE_VISA_API viAssertTrigger(ViSession instrument, ViUInt16 protocol);
// The handler is kept together with userHandle, which is passed back as its last argument on every
// call. It must be installed before enabling the event with VI_HNDLR will succeed. A null handler
// gives VI_ERROR_INV_HNDLR_REF and an unknown event type VI_ERROR_INV_EVENT. The handler runs
// inside the library call that sees the service request, and it may itself call the library, as
// the tests' serial poll does.
ViStatus TOLVANE_VISA_API viInstallHandler(ViSession instrument, ViEventType eventType,
                                           ViHndlr handler, ViAddr userHandle);
// Removal matches the handler and userHandle together. The right function with another user value
// gives VI_ERROR_INV_HNDLR_REF and leaves the installed handler in place, so a later call with the
// original pair still removes it.
ViStatus TOLVANE_VISA_API viUninstallHandler(ViSession instrument, ViEventType eventType,
                                             ViHndlr handler, ViAddr userHandle);

// The parameters argument carries its own parentheses, so it is pasted straight after the name.
// For example, X(viSetBuf, (ViSession vi, ViUInt16 mask, ViUInt32 size)) becomes a ViStatus
// function viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size) of the API calling convention,
// ended by a semicolon. Commas inside the parenthesised list do not split macro arguments, so a
// list of any length fits in the second argument.
#define TOLVANE_DECLARE_UNSUPPORTED(name, parameters) ViStatus TOLVANE_VISA_API name parameters;
// Expanding inside extern "C" keeps the names unmangled, so they match the C symbols a VISA client
// links against. Every entry is given a ViStatus result, which is why the void peeks and pokes and
// the variadic formatters are declared apart below. The helper macro is undefined right after, so
// a file including this header can define its own under the same name and expand the same list.
TOLVANE_UNSUPPORTED_VISA_OPERATIONS(TOLVANE_DECLARE_UNSUPPORTED)
#undef TOLVANE_DECLARE_UNSUPPORTED
// The formatted operations on a caller's buffer, variadic and so of the C convention.
ViStatus TOLVANE_VISA_VARARGS viSPrintf(ViSession vi, ViByte* buffer, const ViChar* format, ...);
// A callee-cleaned convention such as stdcall cannot take a variable argument count, since the
// callee cannot know how many bytes to pop. Their ViVAList forms, viVSPrintf and viVSScanf, have
// fixed parameters and so sit in the unsupported list with the API convention.
ViStatus TOLVANE_VISA_VARARGS viSScanf(ViSession vi, const ViByte* buffer, const ViChar* format,
                                       ...);
// Register access by address returns nothing: these do nothing, and a peek reads 0.
void TOLVANE_VISA_API viPeek8(ViSession vi, ViAddr address, ViUInt8* value);
// With a void result, no VI_ERROR_NSUP_OPER can reach the caller. The pokes differ from one
// another only in the width of the value passed.
void TOLVANE_VISA_API viPoke8(ViSession vi, ViAddr address, ViUInt8 value);
// The peeks write through value, so a caller must pass storage of the named width, 16 bits here.
void TOLVANE_VISA_API viPeek16(ViSession vi, ViAddr address, ViUInt16* value);
// These take a ViAddr, a pointer in the caller's space, rather than the ViBusAddress offset of the
// viOut entries. That offset has the width of std::uintptr_t, which is why the Ex entries carry a
// ViBusAddress64 instead.
void TOLVANE_VISA_API viPoke16(ViSession vi, ViAddr address, ViUInt16 value);
// The 32-bit peek writes a ViUInt32 through value.
void TOLVANE_VISA_API viPeek32(ViSession vi, ViAddr address, ViUInt32* value);
// The 32-bit poke takes its ViUInt32 by value.
void TOLVANE_VISA_API viPoke32(ViSession vi, ViAddr address, ViUInt32 value);
// ViUInt64 is the std::uint64_t alias declared at the top of this header, the same type the viIn64
// and viMoveIn64 entries use.
void TOLVANE_VISA_API viPeek64(ViSession vi, ViAddr address, ViUInt64* value);
// This completes the four widths of 8, 16, 32 and 64 bits, each with one peek and one poke.
void TOLVANE_VISA_API viPoke64(ViSession vi, ViAddr address, ViUInt64 value);
}
