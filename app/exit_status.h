// The exit statuses of a measurement run. Zero only when the measurement and its report
// both succeeded; each fault has its own value. When several faults meet in one run the
// first one met is the status. When nothing else failed, the status of closing the resource
// manager is passed on as the library gave it.
#pragma once

namespace tolvane {

constexpr int EXIT_MEASURED = 0;
constexpr int EXIT_NO_INSTRUMENT_SESSION = 2;  // the session on the analyzer could not be opened
constexpr int EXIT_NO_BURST_COUNT = 3;         // the input ended before a number was typed
constexpr int EXIT_NO_REPLY_READY = 4;         // the Message Available bit never came
constexpr int EXIT_BLOCK_NOT_RECEIVED = 5;     // no data block arrived before the timeout
constexpr int EXIT_BLOCK_REFUSED = 6;          // the reply was not a definite-length block
constexpr int EXIT_BLOCK_SHORT = 7;            // fewer data bytes arrived than announced
constexpr int EXIT_VALUES_DROPPED = 8;         // the block held more values than the store
constexpr int EXIT_ERROR_QUEUE_UNREAD = 9;     // the error queue was not read to its end
constexpr int EXIT_REPORT_NOT_WRITTEN = 10;    // the report file could not be written
// Closing the resource manager failed with a status whose low eight bits are zero, which
// would read as success where exit statuses are eight bits wide.
constexpr int EXIT_CLOSE_FAILED = 11;
// The command line was refused: an unknown option, a missing or malformed value, a trace file
// that cannot be created, or two options naming the same file to write. Nothing was opened or
// sent.
constexpr int EXIT_BAD_COMMAND_LINE = 12;
// An operation on the analyzer's session failed with an error status: the measurement stopped
// at that step and no report was written, unless only the display could not be turned back
// on after the values were in.
constexpr int EXIT_ANALYZER_STEP_FAILED = 13;
// A result asked for besides the report could not be written; each has its own status, and
// neither stops the other from being written.
constexpr int EXIT_CSV_NOT_WRITTEN = 14;   // the CSV file (--csv)
constexpr int EXIT_PLOT_NOT_WRITTEN = 15;  // the plot (--plot)
// The I/O trace (--trace) could not be written to its end: the measurement itself is not
// affected, but the record of it is incomplete.
constexpr int EXIT_TRACE_NOT_WRITTEN = 16;
// The block held a number of values other than the bursts asked for (asked from 0 to the
// prompt's most): the values are reported as they arrived.
constexpr int EXIT_VALUE_COUNT_DIFFERS = 17;
// The analyzer's error queue held entries other than the empty-queue one: the analyzer refused
// or changed part of what it was asked. The report is still written from the values received.
constexpr int EXIT_ANALYZER_ERRORS = 18;
// Every announced value arrived but the read of the block's final line feed failed: the
// values are reported, the analyzer's reply did not end as it should.
constexpr int EXIT_BLOCK_END_UNREAD = 19;
// Limits were given (--limits) and a burst's power lies outside them, or is not finite: every
// output was written. Only when nothing else failed.
constexpr int EXIT_LIMITS_FAILED = 20;
// The run was interrupted (Ctrl+C, a termination signal, the console closing): the analyzer
// was left as cleanly as it could be, the sessions closed, no partial file left.
constexpr int EXIT_INTERRUPTED = 130;

}  // namespace tolvane
