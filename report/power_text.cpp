/*
 * Formats a burst's power for the report and the console. powerText gives two decimals and fixed
 * words for values that are not finite. burstLine first turns an rms value into dBm through
 * readPowerDbm, loss included.
 */
#include "report/power_text.h"

#include <cmath>

#include "text/string_printf.h"

namespace tolvane {

std::string powerText(double powerDbm) {
    if (std::isnan(powerDbm)) {
        // NaN is tested before infinity, so a NaN of either sign is written "nan".
        return "nan";
    }
    if (std::isinf(powerDbm)) {
        return powerDbm < 0 ? "-inf" : "inf";
    }
    // Only finite powers reach printf, so its platform-dependent spellings of infinity and NaN
    // never appear.
    return formattedText("%.2lf", powerDbm);
}

std::string burstLine(std::int32_t burstNumber, double value, const PowerReading& reading) {
    return formattedText("\tPower of burst[%d] = %s dBm", static_cast<int>(burstNumber),
                         powerText(readPowerDbm(value, reading)).c_str());
}

}  // namespace tolvane
