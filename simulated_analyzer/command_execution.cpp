/*
 * Carries out each resolved command unit against the InstrumentState and queues its replies in the
 * ExecutionContext. executeUnit wraps the state, query flag, parameters and context in a
 * CommandUnit and calls the row's handler. The simple settings go through CommandUnit's number,
 * boolean, choice, integer and registerMask. Each of these either answers the current value or
 * parses exactly one parameter and stores it, queueing an SCPI error on any failure. A reply is
 * ready at the later of the moment its data exists and context.holdUntil, and an empty moment
 * means it never comes. Captures started here fill state.running, which *OPC, *WAI and COMPress?
 * then read.
 */
#include "simulated_analyzer/command_execution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "simulated_analyzer/burst_signal.h"
#include "simulated_analyzer/compress_block.h"
#include "simulated_analyzer/input_stage.h"
#include "simulated_analyzer/scpi_numbers.h"

namespace sim {
namespace {

using tolvane::Microseconds;
using tolvane::Moment;

// Highest value an 8-bit register mask or a FORM data length accepts.
constexpr int MAX_REGISTER_VALUE = 255;
constexpr int ASCII_FORMAT_DIGITS = 8;  // what FORM? reports for ASCii

// An empty moment means never, so if either side is never the result is never; otherwise it is the
// later of the two, e.g. 5 ms and 7 ms give 7 ms.
std::optional<Moment> later(std::optional<Moment> a, std::optional<Moment> b) {
    if (!a || !b) {
        return std::nullopt;
    }
    return std::max(*a, *b);
}

// A reply ready at `readyAt` (nothing: never), and not before a *WAI lets it.
void answerAt(ExecutionContext& context, std::string text, std::optional<Moment> readyAt,
              std::optional<std::size_t> cut = std::nullopt) {
    // The ready moment is combined with holdUntil. While holdUntil is empty, every reply queued
    // here is never ready, whatever readyAt says.
    context.replies.push_back(ReplyPart{std::move(text), later(readyAt, context.holdUntil), cut});
}

// An immediate reply: ready now, unless a *WAI earlier in the message holds it.
void answer(ExecutionContext& context, std::string text) {
    answerAt(context, std::move(text), context.now);
}

// Reals are answered in scientific notation with nine decimals, e.g. 0.023076923 becomes
// "2.307692300E-02".
std::string realText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9E", value);
    return text;
}

std::string booleanText(bool value) {
    return value ? "1" : "0";
}

// Answers the short form of the chosen mnemonic; `index` must lie within `choices`, since
// operator[] does not check it.
std::string choiceText(const std::vector<std::string_view>& choices, std::size_t index) {
    return shortForm(choices[index]);
}

// Checks the count of parameters, queueing -109 or -108; true when it is in range.
bool parameterCount(InstrumentState& state, const std::vector<Parameter>& parameters,
                    std::size_t minimum, std::size_t maximum) {
    // Too few parameters queues MISSING_PARAMETER before too many is checked, so at most one of
    // the two errors is queued.
    if (parameters.size() < minimum) {
        queueError(state, MISSING_PARAMETER);
        return false;
    }
    if (parameters.size() > maximum) {
        queueError(state, PARAMETER_NOT_ALLOWED);
        return false;
    }
    return true;
}

// Queues the parser's own error when the parameter does not parse, then refuses values outside the
// inclusive range [minimum, maximum] with DATA_OUT_OF_RANGE; returns empty on either failure.
std::optional<double> numberIn(InstrumentState& state, const Parameter& parameter, Unit unit,
                               double minimum, double maximum) {
    const NumberResult number = parseNumber(parameter, unit);
    if (!number.value) {
        queueError(state, number.error);
        return std::nullopt;
    }
    if (*number.value < minimum || *number.value > maximum) {
        queueError(state, DATA_OUT_OF_RANGE);
        return std::nullopt;
    }
    return number.value;
}

// Null when the count is not exactly one, after the count error has been queued.
const Parameter* singleParameter(CommandUnit& unit) {
    return parameterCount(unit.state, unit.parameters, 1, 1) ? &unit.parameters.front() : nullptr;
}

// Now when no capture runs; otherwise the running capture's end, which stays empty for a capture
// that never ends.
std::optional<Moment> captureEnd(const InstrumentState& state, Moment now) {
    return state.running ? state.running->end : std::optional<Moment>(now);
}

}  // namespace

bool CommandUnit::noParameters() {
    return parameterCount(state, parameters, 0, 0);
}

// A query that carries parameters gets no reply and leaves -108 queued instead.
void CommandUnit::answerQuery(const std::string& text) {
    if (noParameters()) {
        answer(context, text);
    }
}

void CommandUnit::answerChoice(const std::vector<std::string_view>& choices, std::size_t index) {
    answerQuery(choiceText(choices, index));
}

// The query form answers, or queues -108, and returns true so that setters stop before parsing;
// the command form returns false and lets the caller parse.
bool CommandUnit::queried(const std::string& text) {
    if (!query) {
        return false;
    }
    answerQuery(text);
    return true;
}

// The query answers the value held before this unit. The command stores a value only when one
// parameter parses within range; otherwise `target` is left untouched.
void CommandUnit::number(double& target, Unit unit, double minimum, double maximum) {
    if (queried(realText(target))) {
        return;
    }
    if (const Parameter* parameter = singleParameter(*this)) {
        if (auto value = numberIn(state, *parameter, unit, minimum, maximum)) {
            target = *value;
        }
    }
}

void CommandUnit::boolean(bool& target) {
    if (queried(booleanText(target))) {
        return;
    }
    if (const Parameter* parameter = singleParameter(*this)) {
        const BooleanResult value = parseBoolean(*parameter);
        if (value.value) {
            target = *value.value;
        } else {
            queueError(state, value.error);
        }
    }
}

void CommandUnit::choice(std::size_t& target, const std::vector<std::string_view>& choices) {
    if (queried(choiceText(choices, target))) {
        return;
    }
    if (const Parameter* parameter = singleParameter(*this)) {
        const ChoiceResult value = parseChoice(*parameter, choices);
        if (value.index) {
            target = *value.index;
        } else {
            queueError(state, value.error);
        }
    }
}

// The bounds widen by half a unit so that values rounding into the range pass. With 1..16 the
// limits are 0.5 and just under 16.5, so 16.4 becomes 16 while 16.5 is refused rather than
// rounding to 17.
void CommandUnit::integer(int& target, int minimum, int maximum) {
    if (queried(std::to_string(target))) {
        return;
    }
    if (const Parameter* parameter = singleParameter(*this)) {
        if (auto value =
                numberIn(state, *parameter, Unit::None, minimum - 0.5, maximum + 0.5 - 1e-9)) {
            target = static_cast<int>(std::lround(*value));
        }
    }
}

// Goes through integer, so the query answers the mask in decimal and the command accepts 0 to 255.
// The write back always happens, but it carries the old value when parsing failed.
void CommandUnit::registerMask(std::uint8_t& target) {
    int value = target;
    integer(value, 0, MAX_REGISTER_VALUE);
    target = static_cast<std::uint8_t>(value);
}

// The query answers "REAL,<bits>" or "ASC,8". The command takes a format and an optional length
// from 0 to 255. For REAL the length must be 32 or 64; an ASCII length is checked but not kept.
// Without a length, REAL means 32 bits. Nothing changes unless every check passes.
void formatData(CommandUnit& unit) {
    AnalyzerSettings& settings = unit.settings();
    const std::string current = settings.dataFormat == FORMAT_REAL
                                    ? "REAL," + std::to_string(settings.realBits)
                                    : "ASC," + std::to_string(ASCII_FORMAT_DIGITS);
    if (unit.queried(current)) {
        return;
    }
    if (!parameterCount(unit.state, unit.parameters, 1, 2)) {
        return;
    }
    const ChoiceResult format = parseChoice(unit.parameters[0], dataFormats());
    if (!format.index) {
        queueError(unit.state, format.error);
        return;
    }
    int bits = 32;
    if (unit.parameters.size() == 2) {
        const auto length =
            numberIn(unit.state, unit.parameters[1], Unit::None, 0, MAX_REGISTER_VALUE);
        if (!length) {
            return;
        }
        // The length is rounded before the REAL check, e.g. 63.6 gives 64 and is accepted.
        bits = static_cast<int>(std::lround(*length));
        if (*format.index == FORMAT_REAL && bits != 32 && bits != 64) {
            queueError(unit.state, DATA_OUT_OF_RANGE);
            return;
        }
    }
    settings.dataFormat = *format.index;
    if (*format.index == FORMAT_REAL) {
        settings.realBits = bits;
    }
}

void startCapture(CommandUnit& unit) {
    startCaptureAt(unit.state, unit.context.now);
}

// A running capture refuses a new one with INIT_IGNORED and is left as it was. The sample count is
// the sweep time over the sample interval, rounded. An overload is queued, but the capture still
// starts. The end stays empty (never) under the captureNeverEnds fault or when the input does not
// trigger; otherwise it is now plus one microsecond per sample.
void startCaptureAt(InstrumentState& state, Moment now) {
    if (state.running) {
        queueError(state, INIT_IGNORED);
        return;
    }
    Capture capture;
    capture.samples =
        static_cast<std::int64_t>(std::llround(state.settings.sweepTimeS / SAMPLE_INTERVAL_S));
    const InputStage input = inputStage(state.signal, state.settings);
    capture.view = input.view;
    if (input.overloaded) {
        queueError(state, INPUT_OVERLOAD);
    }
    // A capture on the IF trigger starts at the first burst above the level; with none, it
    // waits for ever.
    if (!state.faults.captureNeverEnds && input.triggers) {
        capture.end = now + Microseconds(capture.samples);
    }
    // Only the IF trigger puts the first burst at the capture's start; every other source puts it
    // at FREE_RUN_FIRST_BURST_US.
    capture.firstBurstUs =
        state.settings.triggerSource == TRIGGER_IF ? 0.0 : FREE_RUN_FIRST_BURST_US;
    state.running = capture;
    advanceTo(state, now);
}

// *RST restores the defaults of the selected mode; the mode itself stays selected.
void reset(CommandUnit& unit) {
    InstrumentState& state = unit.state;
    const std::size_t mode = state.settings.instrumentMode;
    // Defaults come back, running and finished captures are dropped and a pending *OPC is
    // forgotten; status registers and the error queue keep their contents.
    state.settings = AnalyzerSettings{};
    state.settings.instrumentMode = mode;
    state.running.reset();
    state.finished.reset();
    state.operationCompletePending = false;
}

void clearStatus(CommandUnit& unit) {
    InstrumentState& state = unit.state;
    // Both event registers, the error queue and any pending *OPC are cleared, while the two enable
    // masks keep their values.
    state.status.eventStatus = 0;
    state.status.operationEvent = 0;
    state.errors.entries.clear();
    state.operationCompletePending = false;
}

// The command form waits for the running capture; the query answers "1" when it has ended.
void operationComplete(CommandUnit& unit) {
    InstrumentState& state = unit.state;
    if (!unit.noParameters()) {
        return;
    }
    // The query's "1" is ready when the capture ends: at once with none running, never if it never
    // ends. The command marks completion as pending while a capture runs, and sets the
    // operation-complete bit at once otherwise.
    if (unit.query) {
        answerAt(unit.context, "1", captureEnd(state, unit.context.now));
    } else if (state.running) {
        state.operationCompletePending = true;
    } else {
        state.status.eventStatus |= ESR_OPERATION_COMPLETE;
    }
}

void waitForCapture(CommandUnit& unit) {
    // With no capture running, *WAI changes nothing. Otherwise later replies wait for the
    // capture's end, and wait for ever if that end is empty.
    if (unit.state.running) {
        unit.context.holdUntil = later(unit.context.holdUntil, unit.state.running->end);
    }
}

void selectWaveform(CommandUnit& unit) {
    unit.settings().measurement = MEASUREMENT_WAVEFORM;
}

void systemError(CommandUnit& unit) {
    InstrumentState& state = unit.state;
    // Under this fault the queue is not read, and the reply is a formatted default entry that is
    // never ready.
    if (state.faults.errorQueueNeverAnswers) {
        answerAt(unit.context, formatErrorEntry(QueuedError{}), std::nullopt);
        return;
    }
    QueuedError entry = takeOldestError(state.errors);
    // Under the never-empty fault, an empty queue answers the device-specific error in place of no
    // error; real entries still come out first.
    if (entry.number == NO_ERROR.number && state.faults.errorQueueNeverEmpty) {
        entry = QueuedError{DEVICE_SPECIFIC_ERROR.number, std::string(DEVICE_SPECIFIC_ERROR.text)};
    }
    answer(unit.context, formatErrorEntry(entry));
}

// Needs exactly four parameters: the statistic, which must be RMS, then three times in seconds,
// passed to computeRmsWindows in that order. The capture used is the running one, else the last
// finished. With no capture, or a measurement other than waveform, SETTINGS_CONFLICT is queued.
// The reply is ready compressProcessing after the capture ends, and never if it never ends.
void compress(CommandUnit& unit) {
    InstrumentState& state = unit.state;
    const std::vector<Parameter>& parameters = unit.parameters;
    ExecutionContext& context = unit.context;
    constexpr std::size_t COMPRESS_PARAMETERS = 4;
    if (!parameterCount(state, parameters, COMPRESS_PARAMETERS, COMPRESS_PARAMETERS)) {
        return;
    }
    const ChoiceResult statistic = parseChoice(parameters[0], {"RMS"});
    if (!statistic.index) {
        queueError(state, statistic.error);
        return;
    }
    double seconds[COMPRESS_PARAMETERS - 1] = {};
    for (std::size_t i = 1; i < COMPRESS_PARAMETERS; ++i) {
        const NumberResult number = parseNumber(parameters[i], Unit::Second);
        if (!number.value) {
            queueError(state, number.error);
            return;
        }
        seconds[i - 1] = *number.value;
    }
    const Capture* capture =
        state.running ? &*state.running : (state.finished ? &*state.finished : nullptr);
    if (capture == nullptr || state.settings.measurement != MEASUREMENT_WAVEFORM) {
        queueError(state, SETTINGS_CONFLICT);
        return;
    }
    const RmsResult rms =
        computeRmsWindows(state.signal, capture->view, capture->firstBurstUs, capture->samples,
                          RmsWindows{seconds[0], seconds[1], seconds[2]}, *context.budget);
    if (rms.error.number != NO_ERROR.number) {
        queueError(state, rms.error);
        return;
    }
    std::optional<Moment> readyAt = captureEnd(state, context.now);
    if (readyAt) {
        *readyAt += state.timing.compressProcessing;
    }
    if (state.settings.dataFormat == FORMAT_ASCII) {
        answerAt(context, encodeAsciiValues(rms.values), readyAt);
        return;
    }
    // REAL replies are a binary block with realBits per value in the chosen byte order; block.cut,
    // when set, marks where the reply's bytes stop arriving.
    DataReply block = encodeRealBlock(rms.values, state.settings.realBits,
                                      state.settings.byteOrder == BYTE_ORDER_SWAPPED, state.faults);
    answerAt(context, std::move(block.bytes), readyAt, block.cut);
}

// Reading the operation event register empties it.
void operationEvent(CommandUnit& unit) {
    if (unit.noParameters()) {
        answer(unit.context, std::to_string(unit.state.status.operationEvent));
        unit.state.status.operationEvent = 0;
    }
}

// Reading the standard event status register empties it.
void eventStatusRegister(CommandUnit& unit) {
    if (unit.noParameters()) {
        answer(unit.context, std::to_string(unit.state.status.eventStatus));
        unit.state.status.eventStatus = 0;
    }
}

void statusByte(CommandUnit& unit) {
    const InstrumentState& state = unit.state;
    // MAV counts only replies already queued in this message, and it is never set under the
    // mavNeverSet fault; the service request bit is added when masterSummary reports it.
    const bool messageAvailable = !unit.context.replies.empty() && !state.faults.mavNeverSet;
    const std::uint8_t summary =
        summaryBits(state.status, !state.errors.entries.empty(), messageAvailable);
    const std::uint8_t byte = masterSummary(state.status, summary)
                                  ? static_cast<std::uint8_t>(summary | STB_SERVICE_REQUEST)
                                  : summary;
    unit.answerQuery(std::to_string(byte));
}

// The unit holds every argument by reference, so handlers change the caller's state and context
// directly.
void executeUnit(InstrumentState& state, const CommandEntry& command, bool query,
                 const std::vector<Parameter>& parameters, ExecutionContext& context) {
    CommandUnit unit{state, query, parameters, context};
    command.handler(unit);
}

}  // namespace sim
