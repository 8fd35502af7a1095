/*
 * Draws the burst powers as an SVG chart and writes it as one file. burstPlotSvg turns each value
 * into a power with readPowerDbm and summarises the powers. It scales a burst axis and a power
 * axis into a Chart, and judges the bursts when there are limits. It then appends, in this order,
 * the title and caption, grid and axes, limits, mean, trace, extreme rings, outside squares, edge
 * marks and legend, so later parts are drawn over earlier ones. Each helper returns SVG text and
 * places bursts and powers through Chart's x and y.
 */
#include "report/burst_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "report/burst_summary.h"
#include "report/burst_verdict.h"
#include "report/plot_axis.h"
#include "report/power_text.h"
#include "text/string_printf.h"

namespace tolvane {
namespace {

// The picture and the chart within it, in pixels.
constexpr double WIDTH = 960.0;
constexpr double HEIGHT = 540.0;
// The box leaves 84 px on the left for the power numbers and axis title, 128 px on the right for
// the mean's label, 76 px above for the title and caption, and 100 px below for the burst numbers
// and legend.
constexpr double CHART_LEFT = 84.0;
constexpr double CHART_RIGHT = 832.0;  // the mean's label sits to the right of the chart
constexpr double CHART_TOP = 76.0;
constexpr double CHART_BOTTOM = 440.0;
constexpr double CHART_WIDTH = CHART_RIGHT - CHART_LEFT;
constexpr double CHART_HEIGHT = CHART_BOTTOM - CHART_TOP;

constexpr double TEXT_SIZE = 13.0;
constexpr double TITLE_SIZE = 18.0;
constexpr double LABEL_SIZE = 12.0;
// The width of an average character of the sans-serif font, in ems, to lay out the legend.
constexpr double CHARACTER_WIDTH_EM = 0.56;

constexpr const char* POWER_COLOUR = "#1f5fa8";
constexpr const char* MEAN_COLOUR = "#2a8c3c";
constexpr const char* EXTREME_COLOUR = "#d9480f";
constexpr const char* NOT_FINITE_COLOUR = "#b0006a";
constexpr const char* GRID_COLOUR = "#d8d8d8";
constexpr const char* LIMIT_COLOUR = "#c1121f";

// Marks and lines grow with the room each burst has, within these bounds.
constexpr double MIN_MARKER_RADIUS = 1.4;
// Each size comes from burstWidth: 0.3 of it for dots, 0.25 for lines and 0.45 for edge marks,
// clamped to these bounds.
constexpr double MAX_MARKER_RADIUS = 4.5;
constexpr double MIN_LINE_WIDTH = 0.8;
constexpr double MAX_LINE_WIDTH = 1.6;
constexpr double MIN_EDGE_MARK = 4.5;
constexpr double MAX_EDGE_MARK = 6.0;

enum class NotFinite { MinusInfinity, PlusInfinity, NotANumber };

// How a power that is not finite is marked: on which edge, how, and under what name.
struct EdgeMark {
    NotFinite kind;
    const char* name;
    // True only for +inf; legendEntries also uses it to put the symbol's tip at y = -5 or 5,
    // centring the symbol on the legend's origin.
    bool onTopEdge;
};

const EdgeMark EDGE_MARKS[] = {
    {NotFinite::MinusInfinity, "-inf (no signal), at the bottom edge", false},
    {NotFinite::NotANumber, "nan, at the bottom edge", false},
    {NotFinite::PlusInfinity, "inf, at the top edge", true},
};

// Callers pass only powers that are not finite: a finite negative power would come back as -inf
// and a finite positive one as +inf.
NotFinite kindOf(double power) {
    if (std::isnan(power)) {
        return NotFinite::NotANumber;
    }
    return power < 0 ? NotFinite::MinusInfinity : NotFinite::PlusInfinity;
}

// Escapes &, <, > and the double quote; every other byte is copied unchanged.
std::string xmlText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// A coordinate or a length, in pixels.
std::string px(double value) {
    return formattedText("%.2f", value);
}

// Maps burst numbers to x and powers to y, linearly between each axis's low and high. Because y
// grows downward, the power axis's low lands on 440 and its high on 76. x, y and burstWidth divide
// by an axis's span, so high must differ from low.
struct Chart {
    AxisScale burstAxis;
    AxisScale powerAxis;

    double x(double burstNumber) const {
        return CHART_LEFT +
               (burstNumber - burstAxis.low) / (burstAxis.high - burstAxis.low) * CHART_WIDTH;
    }
    double y(double powerDbm) const {
        return CHART_BOTTOM -
               (powerDbm - powerAxis.low) / (powerAxis.high - powerAxis.low) * CHART_HEIGHT;
    }
    // Pixels per unit of burst number; dots, lines and marks take their size from it.
    double burstWidth() const { return CHART_WIDTH / (burstAxis.high - burstAxis.low); }
};

double within(double value, double low, double high) {
    return std::min(high, std::max(low, value));
}

// content is escaped, but extra is raw attribute text written after font-size and must start with
// a space.
std::string text(double x, double y, const std::string& content, const char* anchor, double size,
                 const char* extra = "") {
    return "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" text-anchor=\"" + anchor +
           "\" font-size=\"" + px(size) + "\"" + extra + ">" + xmlText(content) + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, const char* colour, double width,
                 const char* extra = "") {
    return "<line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" +
           px(y2) + "\" stroke=\"" + colour + "\" stroke-width=\"" + px(width) + "\"" + extra +
           "/>\n";
}

// An empty paint leaves the fill to an enclosing group, which powerTrace's dots rely on.
std::string circle(double cx, double cy, double r, const std::string& paint) {
    return "<circle cx=\"" + px(cx) + "\" cy=\"" + px(cy) + "\" r=\"" + px(r) + "\" " + paint +
           "/>\n";
}

std::string outsideSquare(double cx, double cy, double half) {
    return "<rect x=\"" + px(cx - half) + "\" y=\"" + px(cy - half) + "\" width=\"" +
           px(2.0 * half) + "\" height=\"" + px(2.0 * half) + "\" fill=\"none\" stroke=\"" +
           LIMIT_COLOUR + "\" stroke-width=\"2\"/>\n";
}

std::string ring(double cx, double cy, double r) {
    return circle(
        cx, cy, r,
        std::string("fill=\"none\" stroke=\"") + EXTREME_COLOUR + "\" stroke-width=\"2\"");
}

// A triangle pointing at the edge it sits on, or a diamond for a power that is not a number,
// with its tip at (x, edgeY).
std::string edgeMark(NotFinite kind, double x, double edgeY, double size) {
    std::string points;
    if (kind == NotFinite::NotANumber) {
        // The diamond stands on its tip at edgeY and reaches 2 x size upward; for example, size 5
        // at 440 puts its points at y 440, 435, 430 and 435.
        const double mid = edgeY - size;
        points = px(x) + "," + px(edgeY) + " " + px(x + size * 0.8) + "," + px(mid) + " " + px(x) +
                 "," + px(mid - size) + " " + px(x - size * 0.8) + "," + px(mid);
    } else {
        // The base lies 1.7 x size inward from the edge, so only the tip touches the edge.
        const double base =
            kind == NotFinite::PlusInfinity ? edgeY + 1.7 * size : edgeY - 1.7 * size;
        points = px(x) + "," + px(edgeY) + " " + px(x + size) + "," + px(base) + " " +
                 px(x - size) + "," + px(base);
    }
    return std::string("<polygon points=\"") + points + "\" fill=\"" + NOT_FINITE_COLOUR + "\"/>\n";
}

// An estimate used to lay out the legend: for example, 16 characters at 12 px come to 107.52 px.
double textWidth(const std::string& content, double size) {
    return static_cast<double>(content.size()) * size * CHARACTER_WIDTH_EM;
}

// Without a finite power, the power axis has grid lines but no numbers: there is no level to
// read off it.
std::string gridAndAxes(const Chart& chart, bool powerNumbers) {
    // Each burst tick gets a grid line, a 5 px tick and a number with no decimals. Each power tick
    // gets a grid line and, only with powerNumbers, a tick and a number with the axis's decimals.
    std::string svg = "<g font-size=\"" + px(LABEL_SIZE) + "\" fill=\"#333333\">\n";
    for (const double tick : axisTicks(chart.burstAxis)) {
        const double x = chart.x(tick);
        svg += line(x, CHART_TOP, x, CHART_BOTTOM, GRID_COLOUR, 1.0);
        svg += line(x, CHART_BOTTOM, x, CHART_BOTTOM + 5.0, "#333333", 1.0);
        svg += text(x, CHART_BOTTOM + 19.0, formattedText("%.0f", tick), "middle", LABEL_SIZE);
    }
    for (const double tick : axisTicks(chart.powerAxis)) {
        const double y = chart.y(tick);
        svg += line(CHART_LEFT, y, CHART_RIGHT, y, GRID_COLOUR, 1.0);
        if (!powerNumbers) {
            continue;
        }
        svg += line(CHART_LEFT - 5.0, y, CHART_LEFT, y, "#333333", 1.0);
        // Lowered 4 px so that the number sits about centred on its line.
        svg += text(CHART_LEFT - 8.0, y + 4.0,
                    formattedText("%.*f", chart.powerAxis.decimals, tick), "end", LABEL_SIZE);
    }
    svg += "</g>\n";
    svg += "<rect x=\"" + px(CHART_LEFT) + "\" y=\"" + px(CHART_TOP) + "\" width=\"" +
           px(CHART_WIDTH) + "\" height=\"" + px(CHART_HEIGHT) +
           "\" fill=\"none\" stroke=\"#333333\" stroke-width=\"1\"/>\n";
    svg += text(CHART_LEFT + CHART_WIDTH / 2.0, CHART_BOTTOM + 40.0, "Burst number", "middle",
                TEXT_SIZE);
    const double middle = CHART_TOP + CHART_HEIGHT / 2.0;
    // Rotated -90 degrees about its own anchor, so it reads from bottom to top.
    svg += text(24.0, middle, "Power (dBm)", "middle", TEXT_SIZE,
                (" transform=\"rotate(-90 24 " + px(middle) + ")\"").c_str());
    return svg;
}

// The powers as a line through one dot per burst, broken where a power is not finite.
std::string powerTrace(const Chart& chart, const std::vector<double>& powers) {
    const double radius = within(chart.burstWidth() * 0.3, MIN_MARKER_RADIUS, MAX_MARKER_RADIUS);
    const double width = within(chart.burstWidth() * 0.25, MIN_LINE_WIDTH, MAX_LINE_WIDTH);
    std::string lines;
    std::string dots;
    // run holds the points of the current stretch of consecutive finite powers, and endRun draws
    // it only when it has two or more points. For example, powers finite, inf, finite, finite give
    // a lone dot and then a two-point polyline.
    std::string run;
    std::size_t runLength = 0;
    const auto endRun = [&] {
        if (runLength > 1) {
            lines += "<polyline points=\"" + run + "\"/>\n";
        }
        run.clear();
        runLength = 0;
    };
    for (std::size_t i = 0; i < powers.size(); ++i) {
        // A power that is not finite gets no dot and no line; edgeMarks marks it instead.
        if (!std::isfinite(powers[i])) {
            endRun();
            continue;
        }
        const double x = chart.x(static_cast<double>(i + 1));
        const double y = chart.y(powers[i]);
        run += (runLength == 0 ? "" : " ") + px(x) + "," + px(y);
        ++runLength;
        dots += circle(x, y, radius, "");
    }
    endRun();
    // The lines come first, so the dots are drawn over them.
    return std::string("<g fill=\"none\" stroke=\"") + POWER_COLOUR + "\" stroke-width=\"" +
           px(width) + "\" stroke-opacity=\"0.6\" stroke-linejoin=\"round\">\n" + lines +
           "</g>\n<g fill=\"" + POWER_COLOUR + "\">\n" + dots + "</g>\n";
}

std::string edgeMarks(const Chart& chart, const std::vector<double>& powers) {
    const double size = within(chart.burstWidth() * 0.45, MIN_EDGE_MARK, MAX_EDGE_MARK);
    std::string svg;
    for (std::size_t i = 0; i < powers.size(); ++i) {
        if (std::isfinite(powers[i])) {
            continue;
        }
        const NotFinite kind = kindOf(powers[i]);
        // Only +inf goes on the top edge; -inf and nan go on the bottom edge.
        const bool top = kind == NotFinite::PlusInfinity;
        svg += edgeMark(kind, chart.x(static_cast<double>(i + 1)), top ? CHART_TOP : CHART_BOTTOM,
                        size);
    }
    return svg;
}

// The mean as a dashed line across the chart, its value in the margin to the right.
std::string meanLine(const Chart& chart, double meanDbm) {
    const double y = chart.y(meanDbm);
    std::string svg =
        line(CHART_LEFT, y, CHART_RIGHT, y, MEAN_COLOUR, 1.5, " stroke-dasharray=\"8 4\"");
    const std::string fill = std::string(" fill=\"") + MEAN_COLOUR + "\"";
    // In the right margin, "Mean" sits 4 px above the line and its value 11 px below it.
    svg += text(CHART_RIGHT + 8.0, y - 4.0, "Mean", "start", LABEL_SIZE, fill.c_str());
    svg += text(CHART_RIGHT + 8.0, y + 11.0, powerText(meanDbm) + " dBm", "start", LABEL_SIZE,
                fill.c_str());
    return svg;
}

// The lowest or the highest burst ringed, its power and number written below or above it.
std::string extremeMark(const Chart& chart, const BurstPick& pick, const char* name, bool above,
                        double ringRadius) {
    const double x = chart.x(pick.burstNumber);
    const double y = chart.y(pick.powerDbm);
    const char* anchor = "middle";
    double labelX = x;
    // In the chart's outer fifths the label is anchored at the ring's outer side and runs inward;
    // the left fifth ends at 84 + 149.6 = 233.6 px, and the right fifth begins at 682.4 px.
    if (x < CHART_LEFT + CHART_WIDTH * 0.2) {
        anchor = "start";
        labelX = x - ringRadius;
    } else if (x > CHART_LEFT + CHART_WIDTH * 0.8) {
        anchor = "end";
        labelX = x + ringRadius;
    }
    // Above the ring, the baseline is 5 px over it; below, one 12 px line plus 2 px more is added,
    // because the baseline is at the foot of the text.
    const double labelY = above ? y - ringRadius - 5.0 : y + ringRadius + LABEL_SIZE + 2.0;
    const std::string label =
        formattedText("%s: %s dBm, burst %d", name, powerText(pick.powerDbm).c_str(),
                      static_cast<int>(pick.burstNumber));
    const std::string fill = std::string(" fill=\"") + EXTREME_COLOUR + "\"";
    return ring(x, y, ringRadius) + text(labelX, labelY, label, anchor, LABEL_SIZE, fill.c_str());
}

// The low and the high limit as lines across the chart, each named at its right end.
std::string limitLines(const Chart& chart, const PowerLimits& limits) {
    std::string svg;
    const std::string fill = std::string(" fill=\"") + LIMIT_COLOUR + "\"";
    const struct {
        const char* name;
        double dbm;
        double labelOffset;
    } LIMITS[] = {{"High limit", limits.highDbm, -4.0}, {"Low limit", limits.lowDbm, 13.0}};
    for (const auto& limit : LIMITS) {
        const double y = chart.y(limit.dbm);
        svg += line(CHART_LEFT, y, CHART_RIGHT, y, LIMIT_COLOUR, 1.5, " stroke-dasharray=\"3 3\"");
        svg += text(CHART_RIGHT - 4.0, y + limit.labelOffset,
                    formattedText("%s %s dBm", limit.name, powerText(limit.dbm).c_str()), "end",
                    LABEL_SIZE, fill.c_str());
    }
    return svg;
}

// A square around each burst with a finite power outside the limits.
std::string outsideMarks(const Chart& chart, const BurstVerdict& verdict) {
    const double half =
        within(chart.burstWidth() * 0.3, MIN_MARKER_RADIUS, MAX_MARKER_RADIUS) + 3.0;
    std::string svg;
    for (const BurstOutside& burst : verdict.outside) {
        // A burst that is outside for not being finite has no y; its edge mark stands for it.
        if (burst.how == OutsideHow::NotFinite) {
            continue;
        }
        svg += outsideSquare(chart.x(burst.burstNumber), chart.y(burst.powerDbm), half);
    }
    return svg;
}

// One entry of the legend: its symbol and its words.
struct LegendEntry {
    std::string symbol;  // drawn around (0, 0)
    std::string words;
};

// Lays entries out left to right, 66 px below the chart, and wraps to a new 20 px row when an
// entry would come within 10 px of the right edge; the first entry of a row never wraps.
std::string legend(const std::vector<LegendEntry>& entries) {
    constexpr double SYMBOL_WIDTH = 26.0;
    constexpr double GAP = 28.0;
    constexpr double ROW_HEIGHT = 20.0;
    double x = CHART_LEFT;
    double y = CHART_BOTTOM + 66.0;
    std::string svg;
    for (const LegendEntry& entry : entries) {
        const double width = SYMBOL_WIDTH + textWidth(entry.words, LABEL_SIZE);
        if (x > CHART_LEFT && x + width > WIDTH - 10.0) {
            x = CHART_LEFT;
            y += ROW_HEIGHT;
        }
        // The symbol, drawn around (0, 0), is moved 10 px into its 26 px slot and 4 px above the
        // text baseline.
        svg += "<g transform=\"translate(" + px(x + 10.0) + " " + px(y - 4.0) + ")\">\n" +
               entry.symbol + "</g>\n";
        svg += text(x + SYMBOL_WIDTH, y, entry.words, "start", LABEL_SIZE);
        x += width + GAP;
    }
    return svg;
}

std::vector<LegendEntry> legendEntries(const BurstSummary& summary,
                                       const std::vector<double>& powers,
                                       const PowerReading& reading, std::size_t outsideCount) {
    // Entries cover only what the chart shows: the trace, mean and extremes need a finite power,
    // the limit and outside-count entries need limits, and each kind that is not finite appears
    // only when some burst has it.
    std::vector<LegendEntry> entries;
    if (summary.finiteCount > 0) {
        entries.push_back({line(-10.0, 0.0, 10.0, 0.0, POWER_COLOUR, 1.5) +
                               circle(0.0, 0.0, 3.0, std::string("fill=\"") + POWER_COLOUR + "\""),
                           "Power of a burst"});
        entries.push_back(
            {line(-10.0, 0.0, 10.0, 0.0, MEAN_COLOUR, 1.5, " stroke-dasharray=\"8 4\""),
             "Mean of the linear powers"});
        entries.push_back({ring(0.0, 0.0, 5.0), "Lowest and highest burst"});
    }
    if (reading.limits) {
        entries.push_back(
            {line(-10.0, 0.0, 10.0, 0.0, LIMIT_COLOUR, 1.5, " stroke-dasharray=\"3 3\""),
             formattedText("Limits %s to %s dBm", powerText(reading.limits->lowDbm).c_str(),
                           powerText(reading.limits->highDbm).c_str())});
        entries.push_back(
            {outsideSquare(0.0, 0.0, 5.0),
             formattedText("Outside the limits: %d", static_cast<int>(outsideCount))});
    }
    for (const EdgeMark& mark : EDGE_MARKS) {
        const auto count = std::count_if(powers.begin(), powers.end(), [&](double power) {
            return !std::isfinite(power) && kindOf(power) == mark.kind;
        });
        if (count > 0) {
            entries.push_back({edgeMark(mark.kind, 0.0, mark.onTopEdge ? -5.0 : 5.0, 5.0),
                               formattedText("%s: %d", mark.name, static_cast<int>(count))});
        }
    }
    return entries;
}

// The power axis spans the finite powers and the limits, so that both lines are on the chart.
AxisScale powerAxisFor(const BurstSummary& summary, const PowerReading& reading) {
    // With neither finite powers nor limits, powerAxis is asked for a span of 0 to 0.
    if (summary.finiteCount == 0 && !reading.limits) {
        return powerAxis(0.0, 0.0);
    }
    // For example, finite powers from -12 to -3 dBm with limits of -10 to 0 dBm give an axis from
    // -12 to 0 dBm.
    double lowest = summary.finiteCount > 0 ? summary.lowest.powerDbm : reading.limits->lowDbm;
    double highest = summary.finiteCount > 0 ? summary.highest.powerDbm : reading.limits->highDbm;
    if (reading.limits) {
        lowest = std::min(lowest, reading.limits->lowDbm);
        highest = std::max(highest, reading.limits->highDbm);
    }
    return powerAxis(lowest, highest);
}

}  // namespace

std::string burstPlotSvg(const BurstValues& burstValues, const PlotCaption& caption,
                         const PowerReading& reading) {
    std::vector<double> powers;
    for (std::int32_t i = 0; i < burstValues.count; ++i) {
        // Every burst gets a power, including those that are not finite, so index i is burst i +
        // 1.
        powers.push_back(readPowerDbm(burstValues.values[static_cast<std::size_t>(i)], reading));
    }
    const BurstSummary summary = summarizeBursts(burstValues, reading);
    const bool anyFinite = summary.finiteCount > 0;
    Chart chart;
    chart.burstAxis = burstNumberAxis(burstValues.count);
    chart.powerAxis = powerAxisFor(summary, reading);
    // Without limits no burst is outside.
    const BurstVerdict verdict =
        reading.limits ? judgeBursts(burstValues, reading, *reading.limits) : BurstVerdict{};

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + px(WIDTH) +
           "\" height=\"" + px(HEIGHT) + "\" viewBox=\"0 0 " + px(WIDTH) + " " + px(HEIGHT) +
           "\" font-family=\"sans-serif\">\n";
    // The count includes every burst, whether its power is finite or not.
    const std::string title =
        formattedText("Power of %d GSM/EDGE %s", static_cast<int>(burstValues.count),
                      burstsWord(burstValues.count));
    svg += "<title>" + xmlText(title) + "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += text(CHART_LEFT, 30.0, title, "start", TITLE_SIZE, " font-weight=\"bold\"");
    std::string measured = "Measured " + caption.measuredAt + " on " + caption.resource;
    if (reading.lossDb) {
        measured += formattedText(", powers at the transmitter: %s dB of loss added",
                                  powerText(*reading.lossDb).c_str());
    }
    svg += text(CHART_LEFT, 52.0, measured, "start", TEXT_SIZE, " fill=\"#333333\"");
    // Limits alone still give the power axis a level to number.
    svg += gridAndAxes(chart, anyFinite || reading.limits.has_value());
    if (reading.limits) {
        svg += limitLines(chart, *reading.limits);
    }
    if (anyFinite) {
        svg += meanLine(chart, summary.meanPowerDbm);
        svg += powerTrace(chart, powers);
        const double ringRadius =
            within(chart.burstWidth() * 0.3, MIN_MARKER_RADIUS, MAX_MARKER_RADIUS) + 4.0;
        svg += extremeMark(chart, summary.highest, "Highest", true, ringRadius);
        svg += extremeMark(chart, summary.lowest, "Lowest", false, ringRadius);
        svg += outsideMarks(chart, verdict);
    } else {
        // The message tells a run with no bursts apart from one in which no burst has a finite
        // power.
        svg +=
            text(CHART_LEFT + CHART_WIDTH / 2.0, CHART_TOP + CHART_HEIGHT / 2.0,
                 burstValues.count == 0 ? "No burst was measured" : "No burst has a finite power",
                 "middle", TITLE_SIZE, " fill=\"#555555\"");
    }
    // Drawn in either case, so powers that are not finite always show on the edges.
    svg += edgeMarks(chart, powers);
    svg += legend(legendEntries(summary, powers, reading, verdict.outside.size()));
    svg += "</svg>\n";
    return svg;
}

// The picture replaces the file whole or leaves it as it was.
FileWriteOutcome writeBurstPlot(const BurstValues& burstValues, const PlotCaption& caption,
                                const std::string& plotPath, const PowerReading& reading) {
    return replaceFileWhole(plotPath, burstPlotSvg(burstValues, caption, reading));
}

}  // namespace tolvane
