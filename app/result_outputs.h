// The results to look at besides the report, as the command line asked for them: the
// summary of the burst powers on the console, the CSV file and the plot. Each file is
// written on its own, as the report is (whole or not at all), and one that cannot be
// written leaves the others as they are.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "analyzer/burst_values.h"
#include "report/atomic_file.h"
#include "report/burst_plot.h"

namespace tolvane {

// What the command line asked for besides the report. Nothing, by default.
struct ResultOutputsAsked {
    bool summary = false;                 // the summary on the console
    std::optional<std::string> csvPath;   // the CSV file
    std::optional<std::string> plotPath;  // the plot
};

// What became of each file asked for; nothing for one that was not asked for.
struct ResultOutputsWritten {
    std::optional<FileWriteOutcome> csv;
    std::optional<FileWriteOutcome> plot;
};

// Shows the summary when asked, then writes the CSV file and the plot when asked, and says
// on the console where each file was saved, or its path and the system's reason when it
// could not be written. Writes nothing, and shows nothing, when none of them is asked for.
ResultOutputsWritten writeResultOutputs(const BurstValues& burstValues,
                                        const ResultOutputsAsked& asked, const PlotCaption& caption,
                                        std::ostream& console);

// When no burst values arrived: says of each file asked for that it was not written and that
// an earlier file at its path is left as it was.
void showResultOutputsNotWritten(const ResultOutputsAsked& asked, std::ostream& console);

}  // namespace tolvane
