/*
 * Converts an rms value v to dBm as 10 x log10(10 x v x v), and back again; v = 1 gives 10 dBm and
 * v = 0 gives -inf.
 */
#include "power/power_dbm.h"

#include <cmath>

namespace tolvane {

double burstPowerDbm(double value) {
    const double tenTimesValue = 10.0 * value;
    const double tenTimesSquare = tenTimesValue * value;
    return std::log10(tenTimesSquare) * 10.0;
}

double rmsValueForPowerDbm(double powerDbm) {
    return std::sqrt(std::pow(10.0, powerDbm / 10.0) / 10.0);
}

}  // namespace tolvane
