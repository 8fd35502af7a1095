// The summary of a measurement as the operator reads it on the console (--summary).
#pragma once

#include <string>

#include "report/burst_summary.h"

namespace tolvane {

// The console text of the summary: a heading, one aligned line per figure with its unit,
// powers with two decimals, and the bursts whose power is not finite; every line ends with
// "\n".
std::string burstSummaryText(const BurstSummary& summary);

}  // namespace tolvane
