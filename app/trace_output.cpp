#include "app/trace_output.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "app/run_settings.h"

namespace tolvane {

TraceOutput openTraceOutput(const std::optional<std::string>& traceFile,
                            std::ostream& standardError) {
    TraceOutput trace;
    if (!traceFile) {
        return trace;
    }
    if (*traceFile == TRACE_TO_STANDARD_ERROR) {
        trace.stream = &standardError;
        return trace;
    }
    errno = 0;
    auto file = std::make_unique<std::ofstream>(*traceFile, std::ios::out | std::ios::trunc);
    if (!file->is_open()) {
        const int error = errno;
        trace.problem = "the trace file \"" + *traceFile + "\" cannot be created";
        if (error != 0) {
            trace.problem += ": " + std::generic_category().message(error);
        }
        return trace;
    }
    trace.file = std::move(file);
    trace.stream = trace.file.get();
    return trace;
}

}  // namespace tolvane
