// The burst power report: a header, the burst count and one line per burst in dBm, every line
// ended by CR LF whatever the platform. The file is replaced whole or not at all.
#pragma once

#include <iosfwd>
#include <string>

#include "analyzer/burst_values.h"

namespace tolvane {

// The whole report for the values, as its bytes.
std::string burstReportText(const BurstValues& burstValues);

// Writes the report to a temporary file beside `reportPath` and renames it over the report,
// then confirms on the console. If any step fails, the temporary file is removed, an earlier
// report is left as it was, and the console names the path and the system's reason and
// shows every burst's power instead. Returns true when the report was written.
bool writeBurstReport(const BurstValues& burstValues, const std::string& reportPath,
                      std::ostream& console);

}  // namespace tolvane
