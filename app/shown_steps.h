// The steps of the run that talk with the analyzer, each with the operator's console text
// around it. The step itself (analyzer/) returns what happened; the text is written here,
// in the order the operator has always seen it: a notice before a step that may take a
// while, what the step found after it.
#pragma once

#include <functional>
#include <iosfwd>

#include "analyzer/burst_block.h"
#include "analyzer/burst_values.h"
#include "analyzer/error_queue_drain.h"
#include "analyzer/instrument_link.h"
#include "analyzer/message_available.h"
#include "clock/clock.h"

namespace tolvane {

// The serial-poll wait, its live line on a `terminal` (app/live_line.h), then the poll count,
// or that the wait gave up; nothing after a wait that `goOn` (asked between polls) stopped.
MessageWait waitForMessageAvailableShown(const InstrumentLink& link, std::ostream& console,
                                         Clock& clock, bool terminal = false,
                                         const std::function<bool()>& goOn = {});

// The transfer notice, the block read, then what was wrong with the block, if anything.
BlockRead readBurstBlockShown(const InstrumentLink& link, BurstValues& burstValues,
                              std::ostream& console, Clock& clock);

// The drain's notice, the drain, then every entry on a line of its own and why the drain
// stopped when it was not the empty-queue entry or `goOn` (asked before every query).
ErrorQueueDrain drainErrorQueueShown(const InstrumentLink& link, std::ostream& console,
                                     Clock& clock, const std::function<bool()>& goOn = {});

}  // namespace tolvane
