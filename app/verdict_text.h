// The verdict of a run against its power limits as the operator reads it: one line, "PASS" or
// "FAIL" first, with the limits and, for a FAIL, the bursts outside and by how much.
#pragma once

#include <string>

#include "report/burst_verdict.h"

namespace tolvane {

// The verdict line without its line end, e.g.
// "PASS: all 450 bursts within the limits of -10.00 to 10.00 dBm." or
// "FAIL: 2 of 450 bursts outside the limits of -10.00 to 10.00 dBm: burst 7 0.52 dB below,
// burst 9 power not finite (-inf)."
std::string verdictLine(const BurstVerdict& verdict, const PowerLimits& limits);

}  // namespace tolvane
