/*
 * Produces the outputs the run's settings ask for from the burst values: the verdict against the
 * limits, the console summary, the CSV file and the plot. Each file's outcome is reported on the
 * console. A table of pointers to members ties each file's console name to its optional path in
 * RunSettings, so the outcome lines and the not-written notices use the same names. Each file is
 * written whether or not the one before it succeeded.
 */
#include "app/result_outputs.h"

#include <ostream>
#include <string>

#include "app/summary_text.h"
#include "app/verdict_text.h"
#include "report/burst_csv.h"
#include "text/string_printf.h"

namespace tolvane {
namespace {

// One file output: what the console calls it and where it was asked for.
struct FileOutputRow {
    const char* what;
    // A pointer to a member, read as asked.*path, so one row serves any RunSettings.
    const std::optional<std::string> RunSettings::*path;
};

const FileOutputRow CSV_FILE = {"CSV file", &RunSettings::csvPath};
const FileOutputRow PLOT_FILE = {"plot", &RunSettings::plotPath};
// This order sets the order of the not-written notices: the CSV file first, then the plot.
const FileOutputRow FILE_OUTPUTS[] = {CSV_FILE, PLOT_FILE};

void showOutcome(const FileOutputRow& row, const FileWriteOutcome& outcome, std::int32_t burstCount,
                 std::ostream& console) {
    if (outcome.written) {
        // burstsWord picks the word for the count, as in "of the 3 bursts" or "of the 1 burst".
        console << formattedText("The %s of the %d %s was saved to %s.\n", row.what,
                                 static_cast<int>(burstCount), burstsWord(burstCount),
                                 outcome.path.c_str());
        return;
    }
    console << formattedText(
        "The %s could not be written to %s: %s.\nNo %s was written; an earlier file there is "
        "left as it was.\n",
        row.what, outcome.path.c_str(), outcome.reason.c_str(), row.what);
}

}  // namespace

PowerReading powerReading(const RunSettings& settings) {
    return PowerReading{settings.lossDb, settings.limits};
}

ResultOutputsWritten writeResultOutputs(const BurstValues& burstValues, const RunSettings& asked,
                                        const PlotCaption& caption, std::ostream& console) {
    const PowerReading reading = powerReading(asked);
    ResultOutputsWritten written;
    std::string verdict;
    if (asked.limits) {
        // The verdict is judged before anything is shown, so that it can be placed inside the
        // summary.
        const BurstVerdict judged = judgeBursts(burstValues, reading, *asked.limits);
        written.limitsFailed = !judged.passed;
        verdict = verdictLine(judged, *asked.limits);
    }
    // With a summary, the verdict goes inside it. With limits but no summary, the verdict stands
    // alone. With neither, nothing is printed here.
    if (asked.summary) {
        console << burstSummaryText(summarizeBursts(burstValues, reading), asked.lossDb, verdict)
                << "\n";
    } else if (asked.limits) {
        console << verdict << "\n\n";
    }
    if (asked.csvPath) {
        written.csv = writeBurstCsv(burstValues, *asked.csvPath, reading);
        showOutcome(CSV_FILE, *written.csv, burstValues.count, console);
    }
    if (asked.plotPath) {
        written.plot = writeBurstPlot(burstValues, caption, *asked.plotPath, reading);
        showOutcome(PLOT_FILE, *written.plot, burstValues.count, console);
    }
    // One blank line closes the lines for the files, whatever their outcomes.
    if (asked.csvPath || asked.plotPath) {
        console << "\n";
    }
    return written;
}

void showResultOutputsNotWritten(const RunSettings& asked, std::ostream& console) {
    bool shown = false;
    for (const FileOutputRow& row : FILE_OUTPUTS) {
        const std::optional<std::string>& path = asked.*row.path;
        if (path) {
            console << formattedText(
                "No %s was written either: an earlier file at %s is left "
                "as it was.\n",
                row.what, path->c_str());
            shown = true;
        }
    }
    // The closing blank line comes only after at least one notice.
    if (shown) {
        console << "\n";
    }
}

}  // namespace tolvane
