// The results to look at besides the report, as the run's settings ask for them: the
// summary of the burst powers on the console, the CSV file and the plot. Each file is
// written on its own, as the report is (whole or not at all), and one that cannot be
// written leaves the others as they are.
#pragma once

#include <iosfwd>
#include <optional>

#include "analyzer/burst_values.h"
#include "app/run_settings.h"
#include "report/burst_plot.h"
#include "report/output_file.h"

namespace tolvane {

// What became of each file asked for; nothing for one that was not asked for.
struct ResultOutputsWritten {
    std::optional<FileWriteOutcome> csv;
    std::optional<FileWriteOutcome> plot;
    bool limitsFailed = false;  // limits were given and a burst lies outside them
};

// Shows the verdict line when `settings` give limits, within the summary when they ask for it,
// then writes the CSV file and the plot when asked, and says on the console where each file
// was saved, or its path and the system's reason when it could not be written. Writes
// nothing, and shows nothing, when none of them is asked for. The powers are the
// transmitter's when a loss is given.
ResultOutputsWritten writeResultOutputs(const BurstValues& burstValues, const RunSettings& settings,
                                        const PlotCaption& caption, std::ostream& console);

// How the run's powers are read: the loss and the limits its settings give.
PowerReading powerReading(const RunSettings& settings);

// When no burst values arrived: says of each file asked for that it was not written and that
// an earlier file at its path is left as it was.
void showResultOutputsNotWritten(const RunSettings& settings, std::ostream& console);

}  // namespace tolvane
