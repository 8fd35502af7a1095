#include "report/power_reading.h"

#include "power/power_dbm.h"

namespace tolvane {

double readPowerDbm(double value, const PowerReading& reading) {
    const double atInputDbm = burstPowerDbm(value);
    // Without a loss nothing is added, not even 0 dB: the powers stay bit for bit.
    return reading.lossDb ? atInputDbm + *reading.lossDb : atInputDbm;
}

}  // namespace tolvane
