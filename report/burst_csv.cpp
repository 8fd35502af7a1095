/*
 * Builds the CSV text in memory, then writes it whole through replaceFileWhole. The header gains
 * loss_db with a loss and verdict with limits. Each row holds the burst number counted from 1, the
 * rms value, the loss when given, the power from readPowerDbm, and pass or fail when there are
 * limits. A single judgeBursts call before the rows marks which bursts are outside.
 */
#include "report/burst_csv.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "report/burst_verdict.h"

namespace tolvane {
namespace {

constexpr const char* CSV_LINE_END = "\r\n";
constexpr const char* BURST_CSV_HEADER_WITH_LOSS = "burst,rms_value,loss_db,power_dbm";
constexpr const char* VERDICT_COLUMN = ",verdict";

}  // namespace

std::string exactNumberText(double value) {
    // Values that are not finite are caught before to_chars, so a NaN of either sign is written as
    // nan.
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

std::string burstCsvText(const BurstValues& burstValues, const PowerReading& reading) {
    std::string text = reading.lossDb ? BURST_CSV_HEADER_WITH_LOSS : BURST_CSV_HEADER;
    text += reading.limits ? VERDICT_COLUMN : "";
    text += CSV_LINE_END;
    std::vector<bool> outside(static_cast<std::size_t>(burstValues.count), false);
    if (reading.limits) {
        for (const BurstOutside& burst :
             judgeBursts(burstValues, reading, *reading.limits).outside) {
            // judgeBursts numbers bursts from 1, while the flags are indexed from 0.
            outside[static_cast<std::size_t>(burst.burstNumber - 1)] = true;
        }
    }
    for (std::int32_t i = 0; i < burstValues.count; ++i) {
        const double value = burstValues.values[static_cast<std::size_t>(i)];
        text += std::to_string(i + 1) + "," + exactNumberText(value) + ",";
        if (reading.lossDb) {
            text += exactNumberText(*reading.lossDb) + ",";
        }
        // readPowerDbm adds the loss: with 30 dB, a value of 1 gives 40 dBm.
        text += exactNumberText(readPowerDbm(value, reading));
        if (reading.limits) {
            text += outside[static_cast<std::size_t>(i)] ? ",fail" : ",pass";
        }
        text += CSV_LINE_END;
    }
    return text;
}

FileWriteOutcome writeBurstCsv(const BurstValues& burstValues, const std::string& csvPath,
                               const PowerReading& reading) {
    return replaceFileWhole(csvPath, burstCsvText(burstValues, reading));
}

}  // namespace tolvane
