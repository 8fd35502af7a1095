// The message-based I/O of the analyzer's sessions as the drop-in library exports it: raw
// writes and reads that honour the session's END and termination-character attributes, the
// formatted writes, reads and queries, viFlush and viGpibControlREN.
//
// Every operation returns VI_ERROR_INV_SESSION for a handle that is no open instrument
// session, and a device that has stopped answering makes it wait out the session's timeout.
#pragma once

#include <cstdarg>

#include "instrument_io/visa_client_interface.h"

namespace dropin {

// The most bytes one read or write moves. A larger count, or a count of zero, is a client's
// mistake and is refused (VI_ERROR_INV_PARAMETER) before anything is sent or read.
constexpr ViUInt32 MAX_TRANSFER_BYTES = 16U * 1024U * 1024U;

// viWrite: the bytes with END on the last one when VI_ATTR_SEND_END_EN is set.
// VI_ERROR_USER_BUF for a null buffer; the count written may be null.
ViStatus writeBytes(ViSession session, const ViByte* buffer, ViUInt32 count, ViUInt32* returnCount);
// viRead: VI_SUCCESS at END (unless VI_ATTR_SUPPRESS_END_EN), VI_SUCCESS_TERM_CHAR at the
// termination character when VI_ATTR_TERMCHAR_EN is set, VI_SUCCESS_MAX_CNT at the count,
// VI_ERROR_TMO at the timeout; the count stored (which may be null) is set in every case.
ViStatus readBytes(ViSession session, ViByte* buffer, ViUInt32 count, ViUInt32* returnCount);

// viPrintf and viVPrintf: the printf rules, the message sent whole as viWrite sends it.
// VI_ERROR_INV_FMT for a null format or one that does not format.
ViStatus printFormatted(ViSession session, const char* format, std::va_list* arguments);
// viScanf and viVScanf: one reply read as viRead ends it, taken apart by the read format
// (text/scanf_conversions.h). VI_ERROR_INV_FMT for a format this library does not read, before
// anything is read.
ViStatus scanFormatted(ViSession session, const char* format, std::va_list* arguments);
// viQueryf and viVQueryf: the write format takes the first arguments, the read format the
// rest. Both formats are checked before anything is sent.
ViStatus queryFormatted(ViSession session, const char* writeFormat, const char* readFormat,
                        std::va_list* arguments);

// viFlush: the formatted operations keep no data between calls, so there is nothing to send
// or discard; VI_ERROR_INV_MASK for a mask of no buffer or of bits that name none.
ViStatus flushBuffers(ViSession session, ViUInt16 mask);
// viGpibControlREN: the remote-enable line and addressing, which the analyzer takes in any
// state; VI_ERROR_INV_MODE for a mode that is none of VI_GPIB_REN_*.
ViStatus controlRemoteEnable(ViSession session, ViUInt16 mode);

}  // namespace dropin
