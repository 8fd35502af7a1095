// A picture of the measurement: the power of each burst against its number, as a plain SVG
// 1.1 file (no scripts, no style sheets, no external references, generic font families) that
// any browser or image viewer opens. It shows the grid and ticked axes, the mean power as a
// line, the lowest and the highest burst, and marks bursts whose power is not finite on the
// edge of the chart instead of plotting them. With a loss the powers are the transmitter's and
// the caption says what was added; with limits, both are drawn and the bursts outside marked.
#pragma once

#include <string>

#include "analyzer/burst_values.h"
#include "report/output_file.h"
#include "report/power_reading.h"

namespace tolvane {

// What the title tells of the measurement besides its burst count, as it is to be shown.
struct PlotCaption {
    std::string measuredAt;  // the measurement's date and time, e.g. "2024-05-17 14:03:21"
    std::string resource;    // the instrument resource, e.g. "GPIB0::18"
};

// The whole SVG document for the values.
std::string burstPlotSvg(const BurstValues& burstValues, const PlotCaption& caption,
                         const PowerReading& reading = {});

// Writes the SVG file whole or not at all (see replaceFileWhole).
FileWriteOutcome writeBurstPlot(const BurstValues& burstValues, const PlotCaption& caption,
                                const std::string& plotPath, const PowerReading& reading = {});

}  // namespace tolvane
