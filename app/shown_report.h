// The report as the operator sees it written: the confirmation line, or, when it could not be
// written, its path and the system's reason followed by every burst's power on the console,
// so that no measured value is lost.
#pragma once

#include <iosfwd>
#include <string>

#include "analyzer/burst_values.h"
#include "report/output_file.h"
#include "report/power_reading.h"

namespace tolvane {

// Writes the report (report/burst_report.h) and says what became of it; the powers, in the
// report or shown instead, are read as `reading` reads them.
FileWriteOutcome writeBurstReportShown(const BurstValues& burstValues,
                                       const std::string& reportPath, std::ostream& console,
                                       const PowerReading& reading = {});

}  // namespace tolvane
