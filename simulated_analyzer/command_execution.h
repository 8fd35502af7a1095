// What each command and query of the analyzer does to its state, and the reply a query
// leaves. The device calls this once per program message unit whose header resolved.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock/clock.h"
#include "simulated_analyzer/burst_signal.h"
#include "simulated_analyzer/command_table.h"
#include "simulated_analyzer/instrument_state.h"
#include "simulated_analyzer/scpi_parser.h"

namespace sim {

// The analyzer's answer to *IDN?: it names itself a simulator.
inline constexpr std::string_view IDENTITY = "Tolvane,Simulated Signal Analyzer,SIM-0001,1.0";

// Where the first burst's rising edge falls in a capture that the IF trigger did not place:
// a free-running sweep starts anywhere in the frame.
inline constexpr double FREE_RUN_FIRST_BURST_US = 1700.0;

// The answer of one query of the message.
struct ReplyPart {
    std::string text;
    std::optional<tolvane::Microseconds> readyAt;  // nothing: never
    std::optional<std::size_t> cut;                // bytes of `text` after this never come
};

struct ExecutionContext {
    tolvane::Microseconds now = 0;
    // *WAI holds the replies of the units after it until the running capture has ended.
    std::optional<tolvane::Microseconds> holdUntil;  // nothing: held for ever
    std::vector<ReplyPart> replies;
    // Shared by every message of one transfer of bytes.
    ComputeBudget* budget = nullptr;
};

void executeUnit(InstrumentState& state, CommandId command, bool query,
                 const std::vector<Parameter>& parameters, ExecutionContext& context);

}  // namespace sim
