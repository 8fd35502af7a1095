#include "report/burst_report.h"

#include <ostream>

#include "analyzer/formatted_text.h"
#include "report/atomic_file.h"
#include "report/burst_power.h"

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
    const tolvane::FileWriteOutcome outcome =
        tolvane::replaceFileWhole(reportPath, burstReportText(burstValues));
    if (!outcome.written) {
        showPowersInstead(burstValues, reportPath, outcome.reason, console);
        return false;
    }
    console << formattedText("The %d burst powers were saved to %s file.\n\n",
                             static_cast<int>(burstValues.count), reportPath.c_str());
    return true;
}
