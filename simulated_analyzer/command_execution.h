// What each command and query of the analyzer does to its state, and the reply a query
// leaves. The device calls the handler of the command table's row once per program message
// unit whose header resolved.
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
#include "simulated_analyzer/scpi_numbers.h"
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
    std::optional<tolvane::Moment> readyAt;  // nothing: never
    std::optional<std::size_t> cut;          // bytes of `text` after this never come
};

struct ExecutionContext {
    tolvane::Moment now{};
    // *WAI holds the replies of the units after it until the running capture has ended.
    std::optional<tolvane::Moment> holdUntil;  // nothing: held for ever
    std::vector<ReplyPart> replies;
    // Shared by every message of one transfer of bytes.
    ComputeBudget* budget = nullptr;
};

// One resolved unit of a program message, as its handler sees it, with what the handlers of
// the simple settings share: a setting with one parameter, whose query answers its value
// and whose command sets it.
struct CommandUnit {
    InstrumentState& state;
    bool query;
    const std::vector<Parameter>& parameters;
    ExecutionContext& context;

    AnalyzerSettings& settings() { return state.settings; }

    // Checks that the unit has no parameter, queueing -108 otherwise.
    bool noParameters();
    // Answers `text` at once, if the unit has no parameter.
    void answerQuery(const std::string& text);
    void answerChoice(const std::vector<std::string_view>& choices, std::size_t index);
    // True for the query form, which takes no parameter and answers `text`; false for the
    // command form, which the caller then carries out.
    bool queried(const std::string& text);

    void number(double& target, Unit unit, double minimum, double maximum);
    void boolean(bool& target);
    void choice(std::size_t& target, const std::vector<std::string_view>& choices);
    void integer(int& target, int minimum, int maximum);
    void registerMask(std::uint8_t& target);
};

// Runs `action` when the unit has no parameter; queues -108 otherwise.
template <void (*action)(CommandUnit&)>
void withoutParameters(CommandUnit& unit) {
    if (unit.noParameters()) {
        action(unit);
    }
}

// The handlers of the rows that are more than one setting.
void formatData(CommandUnit& unit);
void selectWaveform(CommandUnit& unit);
void startCapture(CommandUnit& unit);
// INIT:IMM, *TRG and a group execute trigger: one capture lasting the sweep time from `now`;
// -213 when one is running.
void startCaptureAt(InstrumentState& state, tolvane::Moment now);
void compress(CommandUnit& unit);
void operationEvent(CommandUnit& unit);
void systemError(CommandUnit& unit);
void operationComplete(CommandUnit& unit);
void eventStatusRegister(CommandUnit& unit);
void statusByte(CommandUnit& unit);
void waitForCapture(CommandUnit& unit);
void clearStatus(CommandUnit& unit);
void reset(CommandUnit& unit);

// Runs the unit's handler.
void executeUnit(InstrumentState& state, const CommandEntry& command, bool query,
                 const std::vector<Parameter>& parameters, ExecutionContext& context);

}  // namespace sim
