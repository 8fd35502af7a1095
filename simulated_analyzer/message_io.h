// The message-based I/O of the analyzer's sessions: raw writes and reads that honour the
// session's END and termination-character attributes, the formatted writes, reads and
// queries, the device clear, the serial poll, the trigger, viFlush and viGpibControlREN.
//
// Every operation starts as accessInstrument says (resource_locks.h), and a device that has
// stopped answering makes it wait out the session's timeout.
#pragma once

#include <cstdarg>

#include "instrument_io/visa_client_interface.h"

namespace sim {

// The most bytes one read or write moves. A larger count is a client's mistake and is
// refused (VI_ERROR_INV_PARAMETER) before anything is sent or read.
constexpr ViUInt32 MAX_TRANSFER_BYTES = 16U * 1024U * 1024U;

// viWrite: the bytes with END on the last one when VI_ATTR_SEND_END_EN is set. A count of 0
// sends nothing. VI_ERROR_USER_BUF for a null buffer; the count written may be null.
ViStatus writeBytes(ViSession session, const ViByte* buffer, ViUInt32 count, ViUInt32* returnCount);
// viRead: VI_SUCCESS at END (unless VI_ATTR_SUPPRESS_END_EN), VI_SUCCESS_TERM_CHAR at the
// termination character when VI_ATTR_TERMCHAR_EN is set, VI_SUCCESS_MAX_CNT at the count (at
// once for a count of 0), VI_ERROR_TMO at the timeout; the count stored (which may be null)
// is set in every case.
ViStatus readBytes(ViSession session, ViByte* buffer, ViUInt32 count, ViUInt32* returnCount);

// viPrintf and viVPrintf: the printf rules, the message sent whole as viWrite sends it.
// VI_ERROR_INV_FMT for a null format or one that does not format.
ViStatus printFormatted(ViSession session, const char* format, std::va_list* arguments);
// viScanf and viVScanf: one reply read as viRead ends it, within one timeout, taken apart by
// the read format (text/scanf_conversions.h). VI_ERROR_INV_FMT for a format that is not read, and
// VI_ERROR_USER_BUF for a null argument, before anything is read.
ViStatus scanFormatted(ViSession session, const char* format, std::va_list* arguments);
// viQueryf and viVQueryf: the write format takes the first arguments, the read format the
// rest. Both formats and the read's arguments are checked before anything is sent.
ViStatus queryFormatted(ViSession session, const char* writeFormat, const char* readFormat,
                        std::va_list* arguments);

// viClear: a device clear. viReadSTB: one serial poll (VI_ERROR_USER_BUF for a null status
// byte). viAssertTrigger: a group execute trigger, the analyzer's *TRG (VI_ERROR_INV_PROT for
// a protocol other than VI_TRIG_PROT_DEFAULT).
ViStatus clearDevice(ViSession session);
ViStatus pollStatusByte(ViSession session, ViUInt16* statusByte);
ViStatus assertTrigger(ViSession session, ViUInt16 protocol);

// viFlush: the formatted operations keep no data between calls, so there is nothing to send
// or discard; VI_ERROR_INV_MASK for a mask of no buffer or of bits that name none.
ViStatus flushBuffers(ViSession session, ViUInt16 mask);
// viGpibControlREN: the remote-enable line and addressing, which the analyzer takes in any
// state; VI_ERROR_INV_MODE for a mode that is none of VI_GPIB_REN_*. The line's state is
// VI_ATTR_GPIB_REN_STATE.
ViStatus controlRemoteEnable(ViSession session, ViUInt16 mode);

}  // namespace sim
