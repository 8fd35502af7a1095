#include "report/burst_report.h"

#include "report/power_text.h"
#include "text/string_printf.h"

namespace tolvane {

namespace {

constexpr const char* REPORT_LINE_END = "\r\n";

}  // namespace

std::string burstCountLine(const BurstValues& burstValues) {
    return formattedText("Power of %d GSM/EDGE bursts:", static_cast<int>(burstValues.count));
}

std::string burstReportText(const BurstValues& burstValues, const PowerReading& reading) {
    std::string text;
    // The header names the Windows executable on every platform, on purpose: it is the header
    // the report has always had, and the tools that read reports look for it.
    text += "Tolvane.exe Output";
    text += REPORT_LINE_END;
    text += REPORT_LINE_END;
    text += REPORT_LINE_END;
    text += burstCountLine(burstValues) + REPORT_LINE_END;
    text += REPORT_LINE_END;
    for (std::int32_t i = 0; i < burstValues.count; ++i) {
        text += burstLine(i + 1, burstValues.values[static_cast<std::size_t>(i)], reading) +
                REPORT_LINE_END;
    }
    return text;
}

FileWriteOutcome writeBurstReport(const BurstValues& burstValues, const std::string& reportPath,
                                  const PowerReading& reading) {
    return replaceFileWhole(reportPath, burstReportText(burstValues, reading));
}

}  // namespace tolvane
