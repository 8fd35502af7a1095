/*
 * Writes the burst report and tells the operator on the console what became of it.
 * writeBurstReportShown hands the values to writeBurstReport; after a successful write it prints
 * the count and the path. After a failed write the helper prints the path, the system's reason and
 * then every burst's power line, so the measured values still reach the operator. Either way the
 * write's outcome goes back to the caller unchanged.
 */
#include "app/shown_report.h"

#include <ostream>

#include "report/burst_report.h"
#include "report/power_text.h"
#include "text/string_printf.h"

namespace tolvane {

namespace {

void showPowersInstead(const BurstValues& burstValues, const FileWriteOutcome& outcome,
                       const PowerReading& reading, std::ostream& console) {
    console << formattedText(
        "The report could not be written to %s: %s.\nNo report was written; an earlier report "
        "there is left as it was. The burst powers follow.\n\n",
        outcome.path.c_str(), outcome.reason.c_str());
    console << burstCountLine(burstValues) << "\n\n";
    // Only the first `count` values are shown, numbered from 1, so values[0] appears as burst[1].
    for (std::int32_t i = 0; i < burstValues.count; ++i) {
        console << burstLine(i + 1, burstValues.values[static_cast<std::size_t>(i)], reading)
                << "\n";
    }
    console << "\n";
}

}  // namespace

FileWriteOutcome writeBurstReportShown(const BurstValues& burstValues,
                                       const std::string& reportPath, std::ostream& console,
                                       const PowerReading& reading) {
    const FileWriteOutcome outcome = writeBurstReport(burstValues, reportPath, reading);
    if (!outcome.written) {
        showPowersInstead(burstValues, outcome, reading, console);
        return outcome;
    }
    // "saved to ... file" is kept as the program has always written it.
    console << formattedText("The %d burst powers were saved to %s file.\n\n",
                             static_cast<int>(burstValues.count), reportPath.c_str());
    return outcome;
}

}  // namespace tolvane
