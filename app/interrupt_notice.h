// The operator's text of an interrupt that is not the run's own: the notice the handler writes
// the moment the first interrupt comes, and the line naming a trace that could not be written.
#pragma once

#include <chrono>
#include <string>

namespace tolvane {

// "Interrupted: the run stops when the analyzer's present operation returns, within
// 10000 ms. ..." on a line of its own, with a line feed before it, since it may come in the
// middle of another line.
std::string interruptNotice(std::chrono::milliseconds timeout);

// "The I/O trace could not be written to trace.txt: No space left on device." for the trace
// file the command line named ("-": standard error) and errno as its first failed write left
// it (0: no reason given).
std::string traceNotWrittenLine(const std::string& traceFile, int error);

}  // namespace tolvane
