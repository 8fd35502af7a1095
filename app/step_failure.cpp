/*
 * Turns a failed analyzer step into the one console line that names it. The step is looked up in a
 * table of actions that read after "Could not", and the VISA status's text follows. For example, a
 * failed SendSetup gives "Could not send the measurement setup to the analyzer: " followed by the
 * status text, a full stop and a line feed.
 */
#include "app/step_failure.h"

#include <iterator>

#include "instrument_io/visa_status.h"
#include "text/string_printf.h"

namespace tolvane {

namespace {

struct StepRow {
    AnalyzerStep step;
    const char* action;  // what the step does, as it reads after "Could not"
};

const StepRow STEP_TABLE[] = {
    {AnalyzerStep::SetTimeout, "set the I/O timeout of the analyzer's session"},
    {AnalyzerStep::ClearDevice, "clear the analyzer (device clear)"},
    {AnalyzerStep::SendSetup, "send the measurement setup to the analyzer"},
    {AnalyzerStep::SendSweepTime, "send the sweep time to the analyzer"},
    {AnalyzerStep::ReadOperationEvents, "read the analyzer's operation event register"},
    {AnalyzerStep::StartCapture, "start the capture"},
    {AnalyzerStep::WaitForCapture, "wait for the end of the capture"},
    {AnalyzerStep::RequestBurstRms, "ask the analyzer for the burst rms values"},
    {AnalyzerStep::EnableDisplay, "turn the analyzer's display back on"},
};

const char* stepAction(AnalyzerStep step) {
    for (const StepRow& row : STEP_TABLE) {
        if (row.step == step) {
            return row.action;
        }
    }
    // A step with no row in the table still gets a readable line from this general action.
    return "talk with the analyzer";
}

}  // namespace

std::string stepFailureLine(const StepResult& result) {
    return formattedText("Could not %s: %s.\n", stepAction(result.step),
                         statusText(result.status).c_str());
}

}  // namespace tolvane
