#include "app/measurement_run.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>

#include "analyzer/analyzer_commands.h"
#include "analyzer/burst_block.h"
#include "analyzer/burst_values.h"
#include "analyzer/error_queue_drain.h"
#include "analyzer/message_available.h"
#include "app/burst_answer.h"
#include "app/exit_status.h"
#include "app/measurement_steps.h"
#include "app/reply_fault_text.h"
#include "app/result_outputs.h"
#include "app/shown_report.h"
#include "app/shown_steps.h"
#include "app/step_failure.h"
#include "clock/time_of_day.h"
#include "text/string_printf.h"

namespace tolvane {

namespace {

constexpr ViStatus LOW_BYTE_MASK = 0xFF;

// The status of closing the resource manager as an exit status that is never 0 for a failure.
int closeExitStatus(ViStatus closeStatus) {
    if (closeStatus != VI_SUCCESS && (closeStatus & LOW_BYTE_MASK) == 0) {
        return EXIT_CLOSE_FAILED;
    }
    return closeStatus;
}

int blockExitStatus(BlockStatus status) {
    switch (status) {
        case BlockStatus::Complete:
            return EXIT_MEASURED;
        case BlockStatus::ValuesDropped:
            return EXIT_VALUES_DROPPED;
        case BlockStatus::Short:
            return EXIT_BLOCK_SHORT;
        case BlockStatus::Refused:
            return EXIT_BLOCK_REFUSED;
        case BlockStatus::NotReceived:
            return EXIT_BLOCK_NOT_RECEIVED;
    }
    return EXIT_BLOCK_REFUSED;
}

// The failure line of an open: the sentence the program has always shown for its built-in
// resource, the same sentence naming any other.
std::string noSessionLine(const std::string& resource) {
    if (resource == INSTRUMENT_RESOURCE) {
        return "Could not open a session to GPIB device at address 18!\n";
    }
    return formattedText("Could not open a session to the device at %s!\n", resource.c_str());
}

// A block that arrived whole with a number of values other than the bursts asked, when the
// count asked lies within the prompt's range. A count outside it is the operator's own choice,
// and a block cut short is already its own fault.
bool valueCountDiffers(const BlockRead& block, std::int32_t requestedBursts) {
    const bool arrivedWhole =
        block.status == BlockStatus::Complete || block.status == BlockStatus::ValuesDropped;
    return arrivedWhole && requestedBursts >= 0 && requestedBursts <= MOST_BURSTS &&
           block.receivedBytes / BYTES_PER_VALUE != static_cast<std::uint32_t>(requestedBursts);
}

// The analyzer's input as the settings set it up.
InputSetup inputSetup(const RunSettings& settings) {
    return InputSetup{settings.centreFrequencyMhz, settings.attenuationDb,
                      settings.referenceLevelDbm, settings.ifTriggerLevelDbm};
}

// The longest the prompt waits, once its input has ended at a console, for an interrupt to be
// raised, and how often it looks. A console read can end at the operator's Ctrl+C before the
// handler has raised its flag (Windows calls the handler on a thread of its own): the end of
// input is then the interrupt, not an ended input. Input from a file or a pipe ends at once.
constexpr std::chrono::milliseconds INTERRUPT_GRACE{200};
constexpr std::chrono::milliseconds INTERRUPT_GRACE_STEP{10};

void awaitPendingInterrupt(const InterruptFlag* interruption, Clock& clock) {
    if (interruption == nullptr) {
        return;
    }
    for (auto waited = std::chrono::milliseconds{0};
         waited < INTERRUPT_GRACE && !interrupted(interruption); waited += INTERRUPT_GRACE_STEP) {
        clock.sleepFor(INTERRUPT_GRACE_STEP);
    }
}

// The line that says no report was written and the earlier one is kept, after `why`.
std::string earlierReportKeptLine(const char* why, const RunSettings& settings) {
    return formattedText(
        "%s, so no report was written: an earlier report at %s is left as it "
        "was.\n\n",
        why, settings.reportPath.c_str());
}

// Keeps the first fault of the run.
void noteFault(int& fault, int status) {
    if (fault == EXIT_MEASURED) {
        fault = status;
    }
}

// Keeps the status of an output file that was asked for and not written, unless an earlier
// fault is kept.
void noteOutputFault(int& fault, const std::optional<FileWriteOutcome>& outcome, int status) {
    if (outcome && !outcome->written) {
        noteFault(fault, status);
    }
}

// An interrupt met before the values were read ends the measurement there: the display is
// given its one chance to come back on when the setup turned it off, and no report is
// written.
void stopInterrupted(const InstrumentLink* displayOff, const RunSettings& settings,
                     std::ostream& console, int& fault) {
    noteFault(fault, EXIT_INTERRUPTED);
    if (displayOff != nullptr) {
        const StepResult display = enableDisplay(*displayOff);
        if (display.failed()) {
            console << "\n" << stepFailureLine(display);
        }
    }
    console << "\n" << earlierReportKeptLine("Interrupted: the measurement stopped", settings);
    showResultOutputsNotWritten(settings, console);
}

void stopInterrupted(const InstrumentLink& link, const RunSettings& settings, std::ostream& console,
                     int& fault) {
    stopInterrupted(&link, settings, console, fault);
}

// The reply's wait and read, the error queue, the display and the report, once every step
// before them succeeded.
void collectAndReport(const InstrumentLink& link, const RunEnvironment& environment,
                      const RunSettings& settings, std::int32_t requestedBursts,
                      const std::optional<std::tm>& measuredAt, int& fault, bool& limitsFailed) {
    std::ostream& console = *environment.out;
    Clock& clock = *environment.clock;
    const InterruptFlag* interruption = environment.interruption;
    const MessageWait wait =
        waitForMessageAvailableShown(link, console, clock, environment.terminal,
                                     [interruption] { return !interrupted(interruption); });
    if (wait.stopped) {
        stopInterrupted(link, settings, console, fault);
        return;
    }

    BurstValues burstValues;
    bool valuesUsable = false;
    if (wait.available) {
        const BlockRead block = readBurstBlockShown(link, burstValues, console, clock);
        // An interrupt that came while the block was read was met before whatever the read
        // then ran into (a timeout, a block cut short).
        if (interrupted(interruption)) {
            noteFault(fault, EXIT_INTERRUPTED);
        }
        noteFault(fault, blockExitStatus(block.status));
        if (block.valuesWholeEndUnread()) {
            noteFault(fault, EXIT_BLOCK_END_UNREAD);
        }
        if (valueCountDiffers(block, requestedBursts)) {
            console << valueCountText(block.receivedBytes / BYTES_PER_VALUE, requestedBursts);
            noteFault(fault, EXIT_VALUE_COUNT_DIFFERS);
        }
        // An empty block that the header announced is a result; a refused, missing or
        // emptied one is not.
        valuesUsable = block.status == BlockStatus::Complete ||
                       block.status == BlockStatus::ValuesDropped ||
                       (block.status == BlockStatus::Short && burstValues.count > 0);
    } else {
        noteFault(fault, EXIT_NO_REPLY_READY);
    }

    // The values read are kept whatever comes now: an interrupt ends the drain, and the
    // report is still written.
    const ErrorQueueDrain drain = drainErrorQueueShown(
        link, console, clock, [interruption] { return !interrupted(interruption); });
    if (drain.end == DrainEnd::Stopped) {
        noteFault(fault, EXIT_INTERRUPTED);
    } else if (drain.end != DrainEnd::EmptyQueue) {
        noteFault(fault, EXIT_ERROR_QUEUE_UNREAD);
    }
    if (drain.queuedErrors > 0) {
        noteFault(fault, EXIT_ANALYZER_ERRORS);
    }
    // The values already read are a result whether or not the display comes back on.
    const StepResult display = enableDisplay(link);
    if (display.failed()) {
        console << stepFailureLine(display) << "\n";
        noteFault(fault, EXIT_ANALYZER_STEP_FAILED);
    }

    if (valuesUsable) {
        if (!writeBurstReportShown(burstValues, settings.reportPath, console,
                                   powerReading(settings))
                 .written) {
            noteFault(fault, EXIT_REPORT_NOT_WRITTEN);
        }
        const ResultOutputsWritten outputs =
            writeResultOutputs(burstValues, settings,
                               PlotCaption{timeOfDayText(measuredAt), settings.resource}, console);
        noteOutputFault(fault, outputs.csv, EXIT_CSV_NOT_WRITTEN);
        noteOutputFault(fault, outputs.plot, EXIT_PLOT_NOT_WRITTEN);
        limitsFailed = outputs.limitsFailed;
    } else {
        console << earlierReportKeptLine("No burst values were received", settings);
        showResultOutputsNotWritten(settings, console);
    }
}

// A step that failed ends the measurement there: it is named, the display is given its one
// chance to come back on, and no report is written.
void stopAtFailedStep(const InstrumentLink& link, const StepResult& failed,
                      const RunSettings& settings, std::ostream& console) {
    console << "\n" << stepFailureLine(failed);
    const StepResult display = enableDisplay(link);
    if (display.failed()) {
        console << stepFailureLine(display);
    }
    console << earlierReportKeptLine("The measurement stopped there", settings);
    showResultOutputsNotWritten(settings, console);
}

}  // namespace

int runMeasurement(const RunEnvironment& environment, const RunSettings& settings) {
    const VisaOperations& visa = environment.visa;
    std::ostream& console = *environment.out;

    ViSession rm = VI_NULL;
    const ViStatus rmStatus = visa.viOpenDefaultRM(&rm);

    ViSession instrument = VI_NULL;
    // rmStatus is left unchecked on purpose: viOpen on a manager that failed fails as well.
    ViStatus status = visa.viOpen(rm, settings.resource.c_str(), VI_NULL, 0, &instrument);
    if (status != VI_SUCCESS) {
        console << noSessionLine(settings.resource);
        if (status > VI_SUCCESS) {
            // Opened with a warning: the session exists and is released.
            visa.viClose(instrument);
        }
        if (rmStatus >= VI_SUCCESS) {
            visa.viClose(rm);
        }
        return EXIT_NO_INSTRUMENT_SESSION;
    }

    const InstrumentLink link{visa, instrument, settings.timeout};
    const InterruptFlag* interruption = environment.interruption;
    int fault = EXIT_MEASURED;
    bool limitsFailed = false;
    StepResult step = prepareSession(link);
    if (!step.failed() && interrupted(interruption)) {
        stopInterrupted(nullptr, settings, console, fault);
    } else if (!step.failed()) {
        const std::optional<std::int32_t> requestedBursts =
            settings.bursts ? settings.bursts
                            : askForBursts(*environment.in, console, interruption);
        if (!requestedBursts && environment.terminal) {
            awaitPendingInterrupt(interruption, *environment.clock);
        }
        if (interrupted(interruption)) {
            stopInterrupted(nullptr, settings, console, fault);
        } else if (!requestedBursts) {
            noteFault(fault, EXIT_NO_BURST_COUNT);
        } else {
            // The measurement is dated when it starts, its capture a few milliseconds later.
            const std::optional<std::tm> measuredAt = environment.timeOfDay();
            const MeasurementSteps made = prepareMeasurementWatched(link, inputSetup(settings),
                                                                    *requestedBursts, environment);
            step = made.step;
            if (!step.failed() && made.interrupted) {
                stopInterrupted(link, settings, console, fault);
            } else if (!step.failed()) {
                collectAndReport(link, environment, settings, *requestedBursts, measuredAt, fault,
                                 limitsFailed);
            }
        }
    }
    if (step.failed()) {
        // An interrupt raised while the failing call was under way (a capture that never
        // ends, its *OPC? timing out) was met first: the operator stopped the run.
        if (interrupted(interruption)) {
            noteFault(fault, EXIT_INTERRUPTED);
        }
        stopAtFailedStep(link, step, settings, console);
        noteFault(fault, EXIT_ANALYZER_STEP_FAILED);
    }

    visa.viClose(instrument);
    status = visa.viClose(rm);
    // An interrupt that came after the values were in, or at the very end, still ends the
    // run as interrupted, unless an earlier fault is kept.
    if (interrupted(interruption)) {
        noteFault(fault, EXIT_INTERRUPTED);
    }
    if (fault != EXIT_MEASURED) {
        return fault;
    }
    // A verdict of FAIL is decided once everything else went well, down to the closing.
    if (status == VI_SUCCESS && limitsFailed) {
        return EXIT_LIMITS_FAILED;
    }
    return closeExitStatus(status);
}

}  // namespace tolvane
