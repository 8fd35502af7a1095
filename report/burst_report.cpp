#include "report/burst_report.h"

#include <ostream>

#include "report/atomic_file.h"
#include "report/burst_power.h"
#include "text/formatted_text.h"

namespace tolvane {

namespace {

constexpr const char* REPORT_LINE_END = "\r\n";

std::string countLine(const BurstValues& burstValues) {
    return formattedText("Power of %d GSM/EDGE bursts:", static_cast<int>(burstValues.count));
}

void showPowersInstead(const BurstValues& burstValues, const std::string& reportPath,
                       const std::string& reason, std::ostream& console) {
    console << formattedText(
        "The report could not be written to %s: %s.\nNo report was written; an earlier report "
        "there is left as it was. The burst powers follow.\n\n",
        reportPath.c_str(), reason.c_str());
    console << countLine(burstValues) << "\n\n";
    for (std::int32_t i = 0; i < burstValues.count; ++i) {
        console << burstLine(i + 1, burstValues.values[static_cast<std::size_t>(i)]) << "\n";
    }
    console << "\n";
}

}  // namespace

std::string burstReportText(const BurstValues& burstValues) {
    std::string text;
    // The header names the Windows executable on every platform, on purpose: it is the header
    // the report has always had, and the tools that read reports look for it.
    text += "Tolvane.exe Output";
    text += REPORT_LINE_END;
    text += REPORT_LINE_END;
    text += REPORT_LINE_END;
    text += countLine(burstValues) + REPORT_LINE_END;
    text += REPORT_LINE_END;
    for (std::int32_t i = 0; i < burstValues.count; ++i) {
        text += burstLine(i + 1, burstValues.values[static_cast<std::size_t>(i)]) + REPORT_LINE_END;
    }
    return text;
}

bool writeBurstReport(const BurstValues& burstValues, const std::string& reportPath,
                      std::ostream& console) {
    const FileWriteOutcome outcome = replaceFileWhole(reportPath, burstReportText(burstValues));
    if (!outcome.written) {
        showPowersInstead(burstValues, reportPath, outcome.reason, console);
        return false;
    }
    // "saved to ... file" is kept as the program has always written it.
    console << formattedText("The %d burst powers were saved to %s file.\n\n",
                             static_cast<int>(burstValues.count), reportPath.c_str());
    return true;
}

}  // namespace tolvane
