/*
 * Turns a BurstVerdict and its limits into the operator's one-line result, with the limits printed
 * by powerText. A PASS gives the burst count and the range. A FAIL counts the bursts outside, then
 * names up to NAMED_OUTSIDE of them through outsideText, each with its distance below or above, or
 * with its power when that is not finite. The list is cut short with a count of the rest.
 */
#include "app/verdict_text.h"

#include "report/burst_summary.h"
#include "report/power_text.h"
#include "text/string_printf.h"

namespace tolvane {
namespace {

// Bursts outside named in full up to this many; after them, how many more.
constexpr std::size_t NAMED_OUTSIDE = 8;

std::string distanceText(double byDb) {
    return formattedText("%.2f dB", byDb);
}

std::string outsideText(const BurstOutside& burst) {
    const int number = static_cast<int>(burst.burstNumber);
    // NotFinite breaks out to the return after the switch, as does any other value of how. That
    // return prints the power itself, because a distance means nothing there.
    switch (burst.how) {
        case OutsideHow::Below:
            return formattedText("burst %d %s below", number, distanceText(burst.byDb).c_str());
        case OutsideHow::Above:
            return formattedText("burst %d %s above", number, distanceText(burst.byDb).c_str());
        case OutsideHow::NotFinite:
            break;
    }
    return formattedText("burst %d power not finite (%s)", number,
                         powerText(burst.powerDbm).c_str());
}

}  // namespace

std::string verdictLine(const BurstVerdict& verdict, const PowerLimits& limits) {
    const std::string range =
        powerText(limits.lowDbm) + " to " + powerText(limits.highDbm) + " dBm";
    const int count = static_cast<int>(verdict.burstCount);
    if (verdict.passed) {
        return formattedText("PASS: all %d %s within the limits of %s.", count,
                             burstsWord(verdict.burstCount), range.c_str());
    }
    std::string line = formattedText(
        "FAIL: %d of %d %s outside the limits of %s: ", static_cast<int>(verdict.outside.size()),
        count, burstsWord(verdict.burstCount), range.c_str());
    for (std::size_t i = 0; i < verdict.outside.size(); ++i) {
        // As in the summary, the number after eight is the count of bursts not yet named: 11
        // outside gives eight names and "and 3 more", still ending with the period.
        if (i == NAMED_OUTSIDE) {
            line += formattedText(" and %d more", static_cast<int>(verdict.outside.size() - i));
            break;
        }
        line += (i == 0 ? "" : ", ") + outsideText(verdict.outside[i]);
    }
    return line + ".";
}

}  // namespace tolvane
