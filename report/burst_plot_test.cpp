// The plot's content: what it says of the measurement, where it draws the bursts, and how it
// marks powers that are not finite. Its validity as SVG is checked by an XML parser and an SVG
// renderer (tests/output_readers/plot_render_test.py).
#include "report/burst_plot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace tolvane {
namespace {

constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
constexpr double INF_VALUE = std::numeric_limits<double>::infinity();
// The caption shared by tests that do not check its text.
const PlotCaption CAPTION{"2024-05-17 14:03:21", "GPIB0::18"};

// Values are raw burst values: 0.1 gives -10 dBm and 1.0 gives 10 dBm.
BurstValues valuesOf(std::initializer_list<double> list) {
    BurstValues values;
    for (const double value : list) {
        values.values[static_cast<std::size_t>(values.count++)] = value;
    }
    return values;
}

// Expected text is matched with its closing tag, so the value is found in the element that shows
// it and not elsewhere.
bool holds(const std::string& svg, const std::string& part) {
    return svg.find(part) != std::string::npos;
}

// SVG coordinates: y grows downward, so top is less than bottom.
struct Box {
    double left, top, right, bottom;
};

// The chart: the one unfilled rectangle.
Box chartBox(const std::string& svg) {
    // regex_search takes the first match, so the chart's rectangle must come before any other
    // unfilled rect with attributes in this order.
    const std::regex rect(
        "<rect x=\"([0-9.]+)\" y=\"([0-9.]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\" "
        "fill=\"none\"");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(svg, m, rect));
    const double left = std::stod(m[1]);
    const double top = std::stod(m[2]);
    // Width and height are added to turn the rectangle into right and bottom edges.
    return Box{left, top, left + std::stod(m[3]), top + std::stod(m[4])};
}

TEST(BurstPlotSvg, TheTitleNamesTheCountTheTimeAndTheResource) {
    const std::string svg =
        burstPlotSvg(valuesOf({0.1, 1.0}), PlotCaption{"2024-05-17 14:03:21", "TCPIP0::a&b<1>"});
    EXPECT_TRUE(holds(svg, ">Power of 2 GSM/EDGE bursts</text>"));
    EXPECT_TRUE(holds(svg, ">Measured 2024-05-17 14:03:21 on TCPIP0::a&amp;b&lt;1&gt;</text>"));
    EXPECT_TRUE(holds(svg, ">Burst number</text>"));
    EXPECT_TRUE(holds(svg, ">Power (dBm)</text>"));
}

TEST(BurstPlotSvg, TheMeanTheLowestAndTheHighestAreLabelled) {
    // 0.1 mW and 10 mW: mean 5.05 mW = 7.03 dBm.
    const std::string svg = burstPlotSvg(valuesOf({0.1, 1.0}), CAPTION);
    EXPECT_TRUE(holds(svg, ">7.03 dBm</text>"));
    EXPECT_TRUE(holds(svg, ">Lowest: -10.00 dBm, burst 1</text>"));
    EXPECT_TRUE(holds(svg, ">Highest: 10.00 dBm, burst 2</text>"));
}

// Through a 20 dB pad the powers are the transmitter's and the caption says so; the limits are
// drawn on the chart, though they lie beyond every power, and the burst outside is marked.
TEST(BurstPlotSvg, TheLossIsNamedAndTheLimitsDrawnWithTheBurstsOutside) {
    // With 20 dB of loss, values 0.1, 0.2 and 1.0 read 10.00, 16.02 and 30.00 dBm, so only burst 3
    // is above the 25 dBm limit.
    const PowerReading reading{20.0, PowerLimits{5.0, 25.0}};
    const std::string svg = burstPlotSvg(valuesOf({0.1, 0.2, 1.0}), CAPTION, reading);
    EXPECT_TRUE(holds(svg,
                      ">Measured 2024-05-17 14:03:21 on GPIB0::18, powers at the "
                      "transmitter: 20.00 dB of loss added</text>"));
    EXPECT_TRUE(holds(svg, ">Lowest: 10.00 dBm, burst 1</text>"));
    EXPECT_TRUE(holds(svg, ">High limit 25.00 dBm</text>"));
    EXPECT_TRUE(holds(svg, ">Low limit 5.00 dBm</text>"));
    EXPECT_TRUE(holds(svg, ">Outside the limits: 1</text>"));
    const Box chart = chartBox(svg);
    const std::regex limitLine(
        "<line x1=\"[0-9.]+\" y1=\"([0-9.]+)\" x2=\"[0-9.]+\" "
        "y2=\"[0-9.]+\" stroke=\"#c1121f\"");
    int limitLines = 0;
    // Every line in the limit colour is counted, so no other line may use that colour.
    for (std::sregex_iterator m(svg.begin(), svg.end(), limitLine), end; m != end; ++m) {
        const double y = std::stod((*m)[1]);
        // Each limit line must lie within the chart's vertical range, so the axis is widened to
        // take in the limits as well as the powers.
        EXPECT_GE(y, chart.top);
        EXPECT_LE(y, chart.bottom);
        ++limitLines;
    }
    EXPECT_EQ(limitLines, 2);
    // The square around burst 3 (30 dBm) only: the legend's sample is drawn at the origin.
    const std::regex square(
        "<rect x=\"([-0-9.]+)\" y=\"[-0-9.]+\" width=\"[0-9.]+\" "
        "height=\"[0-9.]+\" fill=\"none\" stroke=\"#c1121f\"");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(svg.begin(), svg.end(), square), std::sregex_iterator()),
        2);

    // Without a reading, neither the limit colour nor the loss caption may appear anywhere.
    const std::string plain = burstPlotSvg(valuesOf({0.1, 0.2, 1.0}), CAPTION);
    EXPECT_FALSE(holds(plain, "#c1121f"));
    EXPECT_FALSE(holds(plain, "loss added"));
}

TEST(BurstPlotSvg, EveryBurstWithAFinitePowerIsDrawnInsideTheChart) {
    // The optional second space before /> lets the pattern match either spacing of the circle
    // element.
    const std::regex dot("<circle cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\" r=\"[0-9.]+\"  ?/>");
    // One burst and three equal bursts give a range of zero that the axis must still open; the
    // third train mixes -170 dBm, -inf, nan, 130 dBm and inf.
    for (const BurstValues& values : {valuesOf({0.079}), valuesOf({0.079, 0.079, 0.079}),
                                      valuesOf({1e-9, 0.0, 0.079, NAN_VALUE, 1e6, INF_VALUE})}) {
        SCOPED_TRACE(values.count);
        const std::string svg = burstPlotSvg(values, CAPTION);
        const Box chart = chartBox(svg);
        int dots = 0;
        for (std::sregex_iterator m(svg.begin(), svg.end(), dot), end; m != end; ++m) {
            const double x = std::stod((*m)[1]);
            const double y = std::stod((*m)[2]);
            // Strict bounds: a finite burst is never placed on the chart's border.
            EXPECT_GT(x, chart.left);
            EXPECT_LT(x, chart.right);
            EXPECT_GT(y, chart.top);
            EXPECT_LT(y, chart.bottom);
            ++dots;
        }
        // At least one dot, so the bounds checks above did run.
        EXPECT_GE(dots, 1);
        // No attribute may begin with printf's spelling of a non-finite number, which SVG cannot
        // read.
        EXPECT_FALSE(holds(svg, "=\"nan") || holds(svg, "=\"inf") || holds(svg, "=\"-inf"));
    }
}

TEST(BurstPlotSvg, PowersThatAreNotFiniteAreCountedInTheLegend) {
    struct Case {
        const char* name;
        BurstValues values;
        std::vector<const char*> entries;
        std::vector<const char*> absent;
    };
    // Absent entries check that no legend line is written for a kind that did not occur.
    const Case cases[] = {
        {"all finite", valuesOf({0.079, 0.08}), {}, {"-inf (no signal)", "nan, at", "inf, at"}},
        {"one of each",
         valuesOf({0.079, 0.0, NAN_VALUE, INF_VALUE, 0.0}),
         {">-inf (no signal), at the bottom edge: 2</text>", ">nan, at the bottom edge: 1</text>",
          ">inf, at the top edge: 1</text>"},
         {}},
        {"none finite",
         valuesOf({0.0, NAN_VALUE}),
         {">No burst has a finite power</text>", ">-inf (no signal), at the bottom edge: 1</text>",
          ">nan, at the bottom edge: 1</text>"},
         {"Mean of the linear powers", "inf, at"}},
        {"no bursts", BurstValues{}, {">No burst was measured</text>"}, {"Mean", "edge"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = burstPlotSvg(c.values, CAPTION);
        for (const char* entry : c.entries) {
            EXPECT_TRUE(holds(svg, entry)) << entry;
        }
        for (const char* entry : c.absent) {
            EXPECT_FALSE(holds(svg, entry)) << entry;
        }
    }
}

TEST(WriteBurstPlot, WritesTheDocumentToThePath) {
    // A fixed folder under the system's temporary directory, removed first to clear what an
    // earlier run left.
    const fs::path directory = fs::temp_directory_path() / "tolvane-plot-write";
    fs::remove_all(directory);
    fs::create_directories(directory);
    const std::string path = (directory / "bursts.svg").string();
    const BurstValues values = valuesOf({0.079, 0.08});

    EXPECT_TRUE(writeBurstPlot(values, CAPTION, path).written);

    {
        std::ifstream file(path, std::ios::binary);
        // The written bytes must equal burstPlotSvg's output for the same inputs, so the writer
        // adds and changes nothing; binary mode keeps line ends as stored.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}),
                  burstPlotSvg(values, CAPTION));
    }
    fs::remove_all(directory);
}

}  // namespace
}  // namespace tolvane
