// The burst power report: a header, the burst count and one line per burst in dBm, every line
// ended by CR LF whatever the platform. The file is replaced whole or not at all.
#pragma once

#include <string>

#include "analyzer/burst_values.h"
#include "report/output_file.h"
#include "report/power_reading.h"

namespace tolvane {

// The report's line of the burst count, "Power of N GSM/EDGE bursts:", without a line end.
std::string burstCountLine(const BurstValues& burstValues);

// The whole report for the values, as its bytes.
// The powers are read as `reading` reads them: at the transmitter, when a loss is given.
std::string burstReportText(const BurstValues& burstValues, const PowerReading& reading = {});

// Writes the report to a temporary file beside `reportPath` and renames it over the report
// (see replaceFileWhole). If any step fails, the temporary file is removed, an earlier report
// is left as it was, and the outcome names the path and the system's reason.
FileWriteOutcome writeBurstReport(const BurstValues& burstValues, const std::string& reportPath,
                                  const PowerReading& reading = {});

}  // namespace tolvane
