/*
 * Builds two operator messages: the interrupt notice, which names the timeout in whole
 * milliseconds through formattedText, and the line saying the I/O trace could not be written. That
 * line names standard error when the trace file is the TRACE_TO_STANDARD_ERROR marker, and it
 * appends the system's text for a nonzero errno.
 */
#include "app/interrupt_notice.h"

#include <system_error>

#include "app/run_settings.h"
#include "text/string_printf.h"

namespace tolvane {

std::string interruptNotice(std::chrono::milliseconds timeout) {
    return formattedText(
        "\nInterrupted: the run stops as soon as the analyzer's present operation returns, "
        "within %ld ms; turning the display back on may take as long again. Interrupt again to "
        "end at once.\n",
        static_cast<long>(timeout.count()));
}

std::string traceNotWrittenLine(const std::string& traceFile, int error) {
    const std::string where =
        traceFile == TRACE_TO_STANDARD_ERROR ? std::string("standard error") : traceFile;
    std::string line = "The I/O trace could not be written to " + where;
    // An error of 0 adds no reason, so the line ends "...written to trace.txt.".
    if (error != 0) {
        line += ": " + std::generic_category().message(error);
    }
    return line + ".";
}

}  // namespace tolvane
