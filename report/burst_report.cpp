#include "report/burst_report.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "report/burst_power.h"
#include "text/formatted_text.h"

namespace tolvane {

namespace {

constexpr const char* REPORT_LINE_END = "\r\n";
constexpr const char* TEMPORARY_SUFFIX = ".partial";

std::string countLine(const BurstValues& burstValues) {
    return formattedText("Power of %d GSM/EDGE bursts:", static_cast<int>(burstValues.count));
}

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

enum class FileWrite { Written, NotCreated, Failed };

// Writes the text to a new file and closes it; on failure gives the system's reason.
FileWrite writeWholeFile(const std::string& path, const std::string& text, std::string& reason) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        reason = systemReason(errno);
        return FileWrite::NotCreated;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = written && std::fflush(file) == 0;
    if (!written) {
        reason = systemReason(errno);
    }
    if (std::fclose(file) != 0 && written) {
        reason = systemReason(errno);
        written = false;
    }
    return written ? FileWrite::Written : FileWrite::Failed;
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
    const std::string temporaryPath = reportPath + TEMPORARY_SUFFIX;
    std::string reason;
    const FileWrite write = writeWholeFile(temporaryPath, burstReportText(burstValues), reason);
    if (write != FileWrite::Written) {
        if (write == FileWrite::Failed) {
            std::error_code ignored;
            std::filesystem::remove(temporaryPath, ignored);
        }
        showPowersInstead(burstValues, reportPath, reason, console);
        return false;
    }
    std::error_code renameError;
    std::filesystem::rename(temporaryPath, reportPath, renameError);
    if (renameError) {
        std::error_code ignored;
        std::filesystem::remove(temporaryPath, ignored);
        showPowersInstead(burstValues, reportPath, renameError.message(), console);
        return false;
    }
    // "saved to ... file" is kept as the program has always written it.
    console << formattedText("The %d burst powers were saved to %s file.\n\n",
                             static_cast<int>(burstValues.count), reportPath.c_str());
    return true;
}

}  // namespace tolvane
