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
// The command line was refused: an unknown option, a missing or malformed value, or a trace
// file that cannot be created. Nothing was opened or sent.
constexpr int EXIT_BAD_COMMAND_LINE = 12;

}  // namespace tolvane
