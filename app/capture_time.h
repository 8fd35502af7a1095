// How long the analyzer takes for a capture of N bursts, against the I/O timeout the *OPC?
// query waits for it: a capture that cannot fit is warned about before it starts, on every
// output, with its numbers; the run goes on as asked.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tolvane {

// What the analyzer takes besides the sweep itself: arming, the trigger and the processing of
// the capture, with room to spare.
constexpr std::int64_t CAPTURE_PROCESSING_ALLOWANCE_MS = 100;

// The sweep of `bursts` bursts and the processing allowance, in milliseconds.
double captureMilliseconds(std::int32_t bursts);

// The warning line, ended by a blank line, when the capture cannot fit in `timeout`; empty
// when it can.
std::string captureTimeWarning(std::int32_t bursts, std::chrono::milliseconds timeout);

}  // namespace tolvane
