#include "report/burst_csv.h"

#include <charconv>
#include <cmath>

#include "report/power_text.h"

namespace tolvane {
namespace {

constexpr const char* CSV_LINE_END = "\r\n";

}  // namespace

std::string exactNumberText(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // The longest shortest form of a binary64 ("-2.2250738585072014e-308") has 24 characters.
    char digits[32];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

std::string burstCsvText(const BurstValues& burstValues) {
    std::string text = BURST_CSV_HEADER;
    text += CSV_LINE_END;
    for (std::int32_t i = 0; i < burstValues.count; ++i) {
        const double value = burstValues.values[static_cast<std::size_t>(i)];
        text += std::to_string(i + 1) + "," + exactNumberText(value) + "," +
                exactNumberText(burstPowerDbm(value)) + CSV_LINE_END;
    }
    return text;
}

FileWriteOutcome writeBurstCsv(const BurstValues& burstValues, const std::string& csvPath) {
    return replaceFileWhole(csvPath, burstCsvText(burstValues));
}

}  // namespace tolvane
