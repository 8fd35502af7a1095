// The I/O trace: a table of the nine instrument I/O operations that calls the bound ones and
// writes one line per call to a sink. The line is begun as the call starts, with the
// milliseconds since the trace started (three decimals), the operation and its arguments, and
// flushed, so that a call that never returns is in the trace; it is completed as the call
// returns, with what came back and the status by name and number, and flushed again:
//
//      0.000 viSetAttribute(session 2, VI_ATTR_TMO_VALUE, 10000): VI_SUCCESS (0x00000000)
//     20.105 viRead(session 2, count 80) -> 3 bytes "+1\x0A": VI_SUCCESS (0x00000000)
//
// Texts are quoted: printable ASCII as is (a backslash and a double quote behind a backslash),
// every other byte as \xNN. Reads show the bytes that were stored, a data block's binary part
// among them, byte by byte in that form: one rule for every read, since a block arrives over
// several reads and no one read can tell its header from its data. Values handed back are
// shown when the status is not an error, the count of bytes read whatever the status.
//
// Tracing changes nothing the bound operations send, read or return:
// - viPrintf hands the bound operation the caller's own format and argument when the format
//   has at most one conversion of the C printf family (the program's formats: plain text,
//   "%s\n", ":WAV:SWE:TIME %fms\n"); a format with more arguments is formatted here by the
//   printf rules and handed on as "%s", its final line feed kept in the format.
// - viQueryf hands on the caller's formats and its one pointer when the write format has no
//   conversion and the read format stores exactly one value (the program's queries: "%ld",
//   "%d").
// Formats the trace cannot hand on whole (VISA's own conversions, a query with arguments to
// write or several values to read) are not passed on: the call returns VI_ERROR_NSUP_FMT,
// nothing is sent, and the trace line says so.
#pragma once

#include <iosfwd>

#include "clock/clock.h"
#include "instrument_io/visa_operations.h"

namespace tolvane {

// Starts the trace at the clock's present time and returns the tracing table. The trace is
// one per process: a later call replaces the bound table, the sink and the clock of an
// earlier one, whose table then traces to the new sink. `sink` and `clock` must outlive
// every call made through the table.
VisaOperations traceVisaOperations(const VisaOperations& bound, std::ostream& sink, Clock& clock);

// Whether the sink took every line of the present trace; the run names a failure at its end.
struct TraceSinkHealth {
    bool failed = false;  // a write or flush to the sink failed
    int error = 0;        // errno as the first failure left it, 0 when the system gave none
};

TraceSinkHealth traceSinkHealth();

}  // namespace tolvane
