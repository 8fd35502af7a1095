#include "app/measurement_run.h"

#include <optional>
#include <ostream>

#include "analyzer/analyzer_commands.h"
#include "analyzer/burst_block.h"
#include "analyzer/burst_values.h"
#include "analyzer/error_queue.h"
#include "analyzer/io_timeout.h"
#include "analyzer/message_available.h"
#include "app/burst_answer.h"
#include "app/exit_status.h"
#include "app/shown_steps.h"
#include "report/burst_report.h"
#include "text/formatted_text.h"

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

// Keeps the first fault of the run.
void noteFault(int& fault, int status) {
    if (fault == EXIT_MEASURED) {
        fault = status;
    }
}

}  // namespace

int runMeasurement(const RunEnvironment& environment) {
    const VisaOperations& visa = environment.visa;
    std::ostream& console = *environment.out;
    Clock& clock = *environment.clock;

    ViSession rm = VI_NULL;
    const ViStatus rmStatus = visa.viOpenDefaultRM(&rm);

    ViSession instrument = VI_NULL;
    ViStatus status = visa.viOpen(rm, INSTRUMENT_RESOURCE, VI_NULL, 0, &instrument);
    if (status != VI_SUCCESS) {
        console << "Could not open a session to GPIB device at address 18!\n";
        if (status > VI_SUCCESS) {
            // Opened with a warning: the session exists and is released.
            visa.viClose(instrument);
        }
        if (rmStatus >= VI_SUCCESS) {
            visa.viClose(rm);
        }
        return EXIT_NO_INSTRUMENT_SESSION;
    }

    visa.viSetAttribute(instrument, VI_ATTR_TMO_VALUE,
                        static_cast<ViAttrState>(IO_TIMEOUT_MS.count()));
    visa.viClear(instrument);

    int fault = EXIT_MEASURED;
    const std::optional<std::int32_t> requestedBursts = askForBursts(*environment.in, console);
    if (!requestedBursts) {
        noteFault(fault, EXIT_NO_BURST_COUNT);
    } else {
        const InstrumentLink link{visa, instrument};
        configureAnalyzer(link, *requestedBursts);
        clearOperationEvents(link);
        triggerAndWait(link);
        requestBurstRms(link);
        const MessageWait wait = waitForMessageAvailableShown(link, console, clock);

        BurstValues burstValues;
        bool valuesUsable = false;
        if (wait.available) {
            const BlockRead block = readBurstBlockShown(link, burstValues, console, clock);
            noteFault(fault, blockExitStatus(block.status));
            // An empty block that the header announced is a result; a refused, missing or
            // emptied one is not.
            valuesUsable = block.status == BlockStatus::Complete ||
                           block.status == BlockStatus::ValuesDropped ||
                           (block.status == BlockStatus::Short && burstValues.count > 0);
        } else {
            noteFault(fault, EXIT_NO_REPLY_READY);
        }

        if (drainErrorQueueShown(link, console, clock).end != DrainEnd::EmptyQueue) {
            noteFault(fault, EXIT_ERROR_QUEUE_UNREAD);
        }
        enableDisplay(link);

        if (valuesUsable) {
            if (!writeBurstReport(burstValues, environment.reportPath, console)) {
                noteFault(fault, EXIT_REPORT_NOT_WRITTEN);
            }
        } else {
            console << formattedText(
                "No burst values were received, so no report was written: an earlier report "
                "at %s is left as it was.\n\n",
                environment.reportPath.c_str());
        }
    }

    visa.viClose(instrument);
    status = visa.viClose(rm);
    if (fault != EXIT_MEASURED) {
        return fault;
    }
    return closeExitStatus(status);
}

}  // namespace tolvane
