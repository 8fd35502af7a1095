/*
 * Builds the report text a whole run is expected to write, from the simulated signal's nominal
 * burst powers shown with two decimals.
 */
#include "tests/support/expected_output.h"

#include <cstdio>

namespace whole_run {

std::string expectedBurstLine(const sim::SignalSettings& signal, int index) {
    char power[64];
    std::snprintf(power, sizeof power, "%.2f", sim::nominalBurstPowerDbm(signal, index));
    return "\tPower of burst[" + std::to_string(index + 1) + "] = " + power + " dBm";
}

// The five heading lines, then one CR LF-ended line per burst. bursts = 3 gives burst[1] to
// burst[3], and 0 gives the heading alone.
std::string expectedReport(const sim::SignalSettings& signal, int bursts) {
    std::string report = "Tolvane.exe Output\r\n\r\n\r\nPower of " + std::to_string(bursts) +
                         " GSM/EDGE bursts:\r\n\r\n";
    for (int i = 0; i < bursts; ++i) {
        report += expectedBurstLine(signal, i) + "\r\n";
    }
    return report;
}

}  // namespace whole_run
