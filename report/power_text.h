// The text that a burst's power is written with in the report and on the console; the power
// itself comes from the rms value the analyzer computed (burstPowerDbm, power/power_dbm.h).
#pragma once

#include <cstdint>
#include <string>

#include "power/power_dbm.h"
#include "report/power_reading.h"

namespace tolvane {

// A power with two decimals ("%.2lf"); a power that is not finite is written "-inf", "inf"
// or "nan" on every platform (a value of 0 gives "-inf").
std::string powerText(double powerDbm);

// "\tPower of burst[N] = P dBm" for burst N (from 1) and the value of that burst, read as
// `reading` reads it (with the loss added, when there is one), without a line end.
std::string burstLine(std::int32_t burstNumber, double value, const PowerReading& reading = {});

}  // namespace tolvane
