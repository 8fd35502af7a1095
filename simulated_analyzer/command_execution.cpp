#include "simulated_analyzer/command_execution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "simulated_analyzer/burst_signal.h"
#include "simulated_analyzer/compress_block.h"
#include "simulated_analyzer/scpi_numbers.h"

namespace sim {
namespace {

using tolvane::Microseconds;

constexpr int MAX_REGISTER_VALUE = 255;
constexpr int ASCII_FORMAT_DIGITS = 8;  // what FORM? reports for ASCii

std::optional<Microseconds> later(std::optional<Microseconds> a, std::optional<Microseconds> b) {
    if (!a || !b) {
        return std::nullopt;
    }
    return std::max(*a, *b);
}

// A reply ready at `readyAt` (nothing: never), and not before a *WAI lets it.
void answerAt(ExecutionContext& context, std::string text, std::optional<Microseconds> readyAt,
              std::optional<std::size_t> cut = std::nullopt) {
    context.replies.push_back(ReplyPart{std::move(text), later(readyAt, context.holdUntil), cut});
}

void answer(ExecutionContext& context, std::string text) {
    answerAt(context, std::move(text), context.now);
}

std::string realText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9E", value);
    return text;
}

std::string booleanText(bool value) {
    return value ? "1" : "0";
}

std::string choiceText(const std::vector<std::string_view>& choices, std::size_t index) {
    return shortForm(choices[index]);
}

// Checks the count of parameters, queueing -109 or -108; true when it is in range.
bool parameterCount(InstrumentState& state, const std::vector<Parameter>& parameters,
                    std::size_t minimum, std::size_t maximum) {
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

// A setting with one parameter: the query answers its value, the command sets it.
struct Setting {
    InstrumentState& state;
    bool query;
    const std::vector<Parameter>& parameters;
    ExecutionContext& context;

    // True for the query form, which takes no parameter and answers `text`; false for the
    // command form, which the caller then carries out.
    bool queried(const std::string& text) {
        if (!query) {
            return false;
        }
        if (parameterCount(state, parameters, 0, 0)) {
            answer(context, text);
        }
        return true;
    }

    const Parameter* single() {
        return parameterCount(state, parameters, 1, 1) ? &parameters.front() : nullptr;
    }

    void number(double& target, Unit unit, double minimum, double maximum) {
        if (queried(realText(target))) {
            return;
        }
        if (const Parameter* parameter = single()) {
            if (auto value = numberIn(state, *parameter, unit, minimum, maximum)) {
                target = *value;
            }
        }
    }

    void boolean(bool& target) {
        if (queried(booleanText(target))) {
            return;
        }
        if (const Parameter* parameter = single()) {
            const BooleanResult value = parseBoolean(*parameter);
            if (value.value) {
                target = *value.value;
            } else {
                queueError(state, value.error);
            }
        }
    }

    void choice(std::size_t& target, const std::vector<std::string_view>& choices) {
        if (queried(choiceText(choices, target))) {
            return;
        }
        if (const Parameter* parameter = single()) {
            const ChoiceResult value = parseChoice(*parameter, choices);
            if (value.index) {
                target = *value.index;
            } else {
                queueError(state, value.error);
            }
        }
    }

    void integer(int& target, int minimum, int maximum) {
        if (queried(std::to_string(target))) {
            return;
        }
        if (const Parameter* parameter = single()) {
            if (auto value =
                    numberIn(state, *parameter, Unit::None, minimum - 0.5, maximum + 0.5 - 1e-9)) {
                target = static_cast<int>(std::lround(*value));
            }
        }
    }

    void registerMask(std::uint8_t& target) {
        int value = target;
        integer(value, 0, MAX_REGISTER_VALUE);
        target = static_cast<std::uint8_t>(value);
    }
};

void formatData(Setting& setting) {
    AnalyzerSettings& settings = setting.state.settings;
    const std::string current = settings.dataFormat == FORMAT_REAL
                                    ? "REAL," + std::to_string(settings.realBits)
                                    : "ASC," + std::to_string(ASCII_FORMAT_DIGITS);
    if (setting.queried(current)) {
        return;
    }
    if (!parameterCount(setting.state, setting.parameters, 1, 2)) {
        return;
    }
    const ChoiceResult format = parseChoice(setting.parameters[0], dataFormats());
    if (!format.index) {
        queueError(setting.state, format.error);
        return;
    }
    int bits = 32;
    if (setting.parameters.size() == 2) {
        const auto length =
            numberIn(setting.state, setting.parameters[1], Unit::None, 0, MAX_REGISTER_VALUE);
        if (!length) {
            return;
        }
        bits = static_cast<int>(std::lround(*length));
        if (*format.index == FORMAT_REAL && bits != 32 && bits != 64) {
            queueError(setting.state, DATA_OUT_OF_RANGE);
            return;
        }
    }
    settings.dataFormat = *format.index;
    if (*format.index == FORMAT_REAL) {
        settings.realBits = bits;
    }
}

void noParameters(InstrumentState& state, const std::vector<Parameter>& parameters,
                  void (*action)(InstrumentState&, ExecutionContext&), ExecutionContext& context) {
    if (parameterCount(state, parameters, 0, 0)) {
        action(state, context);
    }
}

void startCapture(InstrumentState& state, ExecutionContext& context) {
    if (state.running) {
        queueError(state, INIT_IGNORED);
        return;
    }
    Capture capture;
    capture.samples =
        static_cast<std::int64_t>(std::llround(state.settings.sweepTimeS / SAMPLE_INTERVAL_S));
    if (!state.faults.captureNeverEnds) {
        capture.end = context.now + capture.samples;
    }
    capture.firstBurstUs =
        state.settings.triggerSource == TRIGGER_IF ? 0.0 : FREE_RUN_FIRST_BURST_US;
    state.running = capture;
    advanceTo(state, context.now);
}

// *RST restores the defaults of the selected mode; the mode itself stays selected.
void reset(InstrumentState& state, ExecutionContext&) {
    const std::size_t mode = state.settings.instrumentMode;
    state.settings = AnalyzerSettings{};
    state.settings.instrumentMode = mode;
    state.running.reset();
    state.finished.reset();
    state.operationCompletePending = false;
}

void clearStatus(InstrumentState& state, ExecutionContext&) {
    state.status.eventStatus = 0;
    state.status.operationEvent = 0;
    state.errors.entries.clear();
    state.operationCompletePending = false;
}

void operationComplete(InstrumentState& state, ExecutionContext&) {
    if (state.running) {
        state.operationCompletePending = true;
    } else {
        state.status.eventStatus |= ESR_OPERATION_COMPLETE;
    }
}

void waitForCapture(InstrumentState& state, ExecutionContext& context) {
    if (state.running) {
        context.holdUntil = later(context.holdUntil, state.running->end);
    }
}

void selectWaveform(InstrumentState& state, ExecutionContext&) {
    state.settings.measurement = MEASUREMENT_WAVEFORM;
}

std::optional<Microseconds> captureEnd(const InstrumentState& state, Microseconds now) {
    return state.running ? state.running->end : std::optional<Microseconds>(now);
}

void systemError(InstrumentState& state, ExecutionContext& context) {
    if (state.faults.errorQueueNeverAnswers) {
        answerAt(context, formatErrorEntry(QueuedError{}), std::nullopt);
        return;
    }
    QueuedError entry = takeOldestError(state.errors);
    if (entry.number == NO_ERROR.number && state.faults.errorQueueNeverEmpty) {
        entry = QueuedError{DEVICE_SPECIFIC_ERROR.number, std::string(DEVICE_SPECIFIC_ERROR.text)};
    }
    answer(context, formatErrorEntry(entry));
}

void compress(InstrumentState& state, const std::vector<Parameter>& parameters,
              ExecutionContext& context) {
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
        computeRmsWindows(state.signal, capture->firstBurstUs, capture->samples,
                          RmsWindows{seconds[0], seconds[1], seconds[2]}, *context.budget);
    if (rms.error.number != NO_ERROR.number) {
        queueError(state, rms.error);
        return;
    }
    std::optional<Microseconds> readyAt = captureEnd(state, context.now);
    if (readyAt) {
        *readyAt += state.timing.compressProcessing;
    }
    if (state.settings.dataFormat == FORMAT_ASCII) {
        answerAt(context, encodeAsciiValues(rms.values), readyAt);
        return;
    }
    DataReply block = encodeRealBlock(rms.values, state.settings.realBits,
                                      state.settings.byteOrder == BYTE_ORDER_SWAPPED, state.faults);
    answerAt(context, std::move(block.bytes), readyAt, block.cut);
}

std::uint8_t statusByteNow(const InstrumentState& state, const ExecutionContext& context) {
    const bool messageAvailable = !context.replies.empty() && !state.faults.mavNeverSet;
    const std::uint8_t summary =
        summaryBits(state.status, !state.errors.entries.empty(), messageAvailable);
    return masterSummary(state.status, summary)
               ? static_cast<std::uint8_t>(summary | STB_SERVICE_REQUEST)
               : summary;
}

// A query that takes no parameter and answers `text`.
void plainQuery(InstrumentState& state, const std::vector<Parameter>& parameters,
                ExecutionContext& context, const std::string& text) {
    if (parameterCount(state, parameters, 0, 0)) {
        answer(context, text);
    }
}

}  // namespace

void executeUnit(InstrumentState& state, CommandId command, bool query,
                 const std::vector<Parameter>& parameters, ExecutionContext& context) {
    AnalyzerSettings& s = state.settings;
    Setting setting{state, query, parameters, context};
    switch (command) {
        case CommandId::InstrumentSelect:
            return setting.choice(s.instrumentMode, instrumentModes());
        case CommandId::DisplayEnable:
            return setting.boolean(s.displayEnabled);
        case CommandId::FormatData:
            return formatData(setting);
        case CommandId::FormatBorder:
            return setting.choice(s.byteOrder, byteOrders());
        case CommandId::ConfigureWaveform:
            return noParameters(state, parameters, selectWaveform, context);
        case CommandId::ConfigureQuery:
            return plainQuery(state, parameters, context,
                              choiceText(measurements(), s.measurement));
        case CommandId::InitiateContinuous:
            return setting.boolean(s.continuous);
        case CommandId::InitiateImmediate:
            return noParameters(state, parameters, startCapture, context);
        case CommandId::CalibrationAuto:
            return setting.boolean(s.autoCalibration);
        case CommandId::FrequencyCenter:
            return setting.number(s.centerFrequencyHz, Unit::Hertz, 0.0, MAX_CENTER_FREQUENCY_HZ);
        case CommandId::AcquisitionPacking:
            return setting.choice(s.packing, packings());
        case CommandId::BandwidthType:
            return setting.choice(s.bandwidthType, bandwidthTypes());
        case CommandId::DecimateFactor:
            return setting.integer(s.decimationFactor, MIN_DECIMATION, MAX_DECIMATION);
        case CommandId::DecimateState:
            return setting.boolean(s.decimationOn);
        case CommandId::ReferenceLevel:
            return setting.number(s.referenceLevelDbm, Unit::DecibelMilliwatt,
                                  MIN_REFERENCE_LEVEL_DBM, MAX_REFERENCE_LEVEL_DBM);
        case CommandId::ResolutionBandwidth:
            return setting.number(s.resolutionBandwidthHz, Unit::Hertz, MIN_RESOLUTION_BANDWIDTH_HZ,
                                  MAX_RESOLUTION_BANDWIDTH_HZ);
        case CommandId::Attenuation:
            return setting.number(s.attenuationDb, Unit::Decibel, 0.0, MAX_ATTENUATION_DB);
        case CommandId::TriggerSource:
            return setting.choice(s.triggerSource, triggerSources());
        case CommandId::IfTriggerLevel:
            return setting.number(s.ifTriggerLevelDbm, Unit::DecibelMilliwatt,
                                  MIN_IF_TRIGGER_LEVEL_DBM, MAX_IF_TRIGGER_LEVEL_DBM);
        case CommandId::SweepTime:
            return setting.number(s.sweepTimeS, Unit::Second, 0.0, MAX_SWEEP_TIME_S);
        case CommandId::CompressData:
            return compress(state, parameters, context);
        case CommandId::OperationEvent:
            if (parameterCount(state, parameters, 0, 0)) {
                answer(context, std::to_string(state.status.operationEvent));
                state.status.operationEvent = 0;
            }
            return;
        case CommandId::SystemError:
            return noParameters(state, parameters, systemError, context);
        case CommandId::Identify:
            return plainQuery(state, parameters, context, std::string(IDENTITY));
        case CommandId::OperationComplete:
            if (!query) {
                return noParameters(state, parameters, operationComplete, context);
            }
            if (parameterCount(state, parameters, 0, 0)) {
                answerAt(context, "1", captureEnd(state, context.now));
            }
            return;
        case CommandId::EventStatusRegister:
            if (parameterCount(state, parameters, 0, 0)) {
                answer(context, std::to_string(state.status.eventStatus));
                state.status.eventStatus = 0;
            }
            return;
        case CommandId::StatusByte:
            return plainQuery(state, parameters, context,
                              std::to_string(statusByteNow(state, context)));
        case CommandId::ServiceRequestEnable:
            return setting.registerMask(state.status.serviceRequestEnable);
        case CommandId::EventStatusEnable:
            return setting.registerMask(state.status.eventStatusEnable);
        case CommandId::Wait:
            return noParameters(state, parameters, waitForCapture, context);
        case CommandId::ClearStatus:
            return noParameters(state, parameters, clearStatus, context);
        case CommandId::Reset:
            return noParameters(state, parameters, reset, context);
    }
}

}  // namespace sim
