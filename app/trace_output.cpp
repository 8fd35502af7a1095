#include "app/trace_output.h"

#include <utility>

#include "app/run_settings.h"
#include "report/output_file.h"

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
    // Streamed line by line as the run goes, so not through a temporary file; opened by the
    // rules of every output file as to links, devices, folders and read-only files.
    StreamedOutputFile opened = openStreamedOutputFile(*traceFile);
    if (opened.stream == nullptr) {
        trace.problem = "the trace file \"" + *traceFile + "\" cannot be created: " + opened.reason;
        return trace;
    }
    trace.file = std::move(opened.stream);
    trace.stream = trace.file.get();
    return trace;
}

}  // namespace tolvane
