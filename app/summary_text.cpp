/*
 * Builds the operator's console summary from a BurstSummary. It writes a heading with the burst
 * count, then the loss line if one is given. Next comes either a note that there are no figures or
 * five aligned figure lines, then the non-finite bursts shown as runs, and the verdict line last.
 * figureLine keeps labels, values and units in fixed columns. burstNumberList merges consecutive
 * burst numbers into ranges and stops naming them after LISTED_RUNS runs.
 */
#include "app/summary_text.h"

#include "report/power_text.h"
#include "text/string_printf.h"

namespace tolvane {
namespace {

// Burst numbers listed in full up to this many runs; after them, how many more.
constexpr std::size_t LISTED_RUNS = 8;

// Burst numbers as runs: "3", "5-9"; past LISTED_RUNS runs, "and N more" bursts.
std::string burstNumberList(const std::vector<std::int32_t>& numbers) {
    std::string text;
    std::size_t runs = 0;
    std::size_t i = 0;
    while (i < numbers.size()) {
        std::size_t last = i;
        // A run grows only while the next entry is exactly one more than the last, so {2, 3, 5}
        // becomes "2-3, 5"; out-of-order input just gives more runs.
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) {
            ++last;
        }
        // The check comes before a ninth run is written, and it counts the numbers left from i on,
        // not the runs: 225 single-number runs give eight listed and "and 217 more".
        if (runs == LISTED_RUNS) {
            text += formattedText(" and %d more", static_cast<int>(numbers.size() - i));
            break;
        }
        text += runs == 0 ? "" : ", ";
        text += last == i ? formattedText("%d", static_cast<int>(numbers[i]))
                          : formattedText("%d-%d", static_cast<int>(numbers[i]),
                                          static_cast<int>(numbers[last]));
        ++runs;
        i = last + 1;
    }
    return text;
}

// "  Label:      value unit  (note)" with the labels and the values aligned.
std::string figureLine(const char* label, double figure, const char* unit, const char* note) {
    // %8s right-aligns the two-decimal power, so -10.00 and 7.03 end in the same column, and %-4s
    // pads "dB" to the width of "dBm" so the notes line up.
    return formattedText("  %-20s %8s %-4s %s\n", label, powerText(figure).c_str(), unit, note);
}

}  // namespace

std::string burstSummaryText(const BurstSummary& summary, const std::optional<double>& lossDb,
                             const std::string& verdictLine) {
    std::string text = formattedText("Summary of %d %s:\n", static_cast<int>(summary.burstCount),
                                     burstsWord(summary.burstCount));
    if (lossDb) {
        text += figureLine("Loss added:", *lossDb, "dB", "(the powers are the transmitter's)");
    }
    // The verdict is built before the early return below, so the zero-burst text still ends with
    // it; an empty verdictLine adds nothing.
    const std::string verdict = verdictLine.empty() ? "" : "  " + verdictLine + "\n";
    // Returns before the non-finite line, since with no bursts there is nothing to leave out.
    if (summary.burstCount == 0) {
        return text + "  No burst was measured: there are no figures.\n" + verdict;
    }
    // There are bursts, but none has a finite power: no figures are printed, while the list below
    // still names every burst.
    if (summary.finiteCount == 0) {
        text += "  No burst has a finite power: there are no figures.\n";
    } else {
        const std::string lowestNote =
            formattedText("(burst %d)", static_cast<int>(summary.lowest.burstNumber));
        const std::string highestNote =
            formattedText("(burst %d)", static_cast<int>(summary.highest.burstNumber));
        text +=
            figureLine("Mean power:", summary.meanPowerDbm, "dBm", "(mean of the linear powers)");
        text += figureLine("Lowest burst:", summary.lowest.powerDbm, "dBm", lowestNote.c_str());
        text += figureLine("Highest burst:", summary.highest.powerDbm, "dBm", highestNote.c_str());
        text += figureLine("Spread:", summary.spreadDb, "dB", "(highest minus lowest)");
        text += figureLine("Standard deviation:", summary.standardDeviationDb, "dB",
                           "(population, of the dBm values)");
    }
    const auto nonFinite = static_cast<std::int32_t>(summary.nonFiniteBursts.size());
    if (nonFinite > 0) {
        text += formattedText("  %-20s %d of %d %s, left out of the figures: %s\n",
                              "Power not finite:", static_cast<int>(nonFinite),
                              static_cast<int>(summary.burstCount), burstsWord(summary.burstCount),
                              burstNumberList(summary.nonFiniteBursts).c_str());
    }
    return text + verdict;
}

}  // namespace tolvane
