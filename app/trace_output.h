// Where the I/O trace of a run goes, opened when the run starts: the trace file the command
// line named, created anew or emptied by the rules of every output file (report/
// output_file.h: a link written through, a device written directly, a folder or a read-only
// file refused), or standard error for "-".
#pragma once

#include <fstream>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace tolvane {

struct TraceOutput {
    // The stream the trace writes to: null when no trace was asked for or its file could not
    // be created.
    std::ostream* stream = nullptr;
    std::unique_ptr<std::ofstream> file;  // the file `stream` writes to, if it is one
    // When the file could not be created: what is wrong, as the refused command line's line
    // names it ("the trace file "x" cannot be created: No such file or directory").
    std::string problem;
};

// Opens the trace of `traceFile` (app/run_settings.h): nothing for none, `standardError`
// for "-", otherwise the file, created or emptied.
TraceOutput openTraceOutput(const std::optional<std::string>& traceFile,
                            std::ostream& standardError);

}  // namespace tolvane
