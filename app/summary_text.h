// The summary of a measurement as the operator reads it on the console (--summary).
#pragma once

#include <optional>
#include <string>

#include "report/burst_summary.h"

namespace tolvane {

// The console text of the summary: a heading, the loss added to the powers when there is one,
// one aligned line per figure with its unit, powers with two decimals, the bursts whose power
// is not finite, and the verdict line when there is one; every line ends with "\n".
std::string burstSummaryText(const BurstSummary& summary,
                             const std::optional<double>& lossDb = std::nullopt,
                             const std::string& verdictLine = std::string());

}  // namespace tolvane
