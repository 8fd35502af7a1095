// Writes the report, the CSV file and the plot of one set of burst values, for the tests that
// read those files with other programs.
//
//   write_burst_outputs VALUES_FILE OUTPUT_FOLDER [MEASURED_AT RESOURCE]
//
// VALUES_FILE holds one value per line in any form that strtod reads (decimal, hexadecimal
// floating point, "inf", "-inf", "nan"). The folder receives tolvane.txt, bursts.csv and
// bursts.svg. Exit status 0 when all three were written.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "report/burst_csv.h"
#include "report/burst_plot.h"
#include "report/burst_report.h"

namespace {

using namespace tolvane;

bool readValues(const char* path, BurstValues& burstValues) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (burstValues.count == MAX_BURST_VALUES) {
            std::cerr << path << ": more than " << MAX_BURST_VALUES << " values\n";
            return false;
        }
        char* end = nullptr;
        const double value = std::strtod(line.c_str(), &end);
        if (end == line.c_str() || *end != '\0') {
            std::cerr << path << ": not a value: \"" << line << "\"\n";
            return false;
        }
        burstValues.values[static_cast<std::size_t>(burstValues.count++)] = value;
    }
    return file.eof();
}

bool reported(const tolvane::FileWriteOutcome& outcome) {
    if (!outcome.written) {
        std::cerr << outcome.path << ": " << outcome.reason << "\n";
    }
    return outcome.written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: write_burst_outputs VALUES_FILE OUTPUT_FOLDER [MEASURED_AT "
                     "RESOURCE]\n";
        return 2;
    }
    BurstValues burstValues;
    if (!readValues(argv[1], burstValues)) {
        return 2;
    }
    const std::string folder = argv[2];
    tolvane::PlotCaption caption{"2024-05-17 14:03:21", "GPIB0::18"};
    if (argc == 5) {
        caption = tolvane::PlotCaption{argv[3], argv[4]};
    }
    bool written = reported(tolvane::writeBurstReport(burstValues, folder + "/tolvane.txt"));
    written = reported(tolvane::writeBurstCsv(burstValues, folder + "/bursts.csv")) && written;
    written =
        reported(tolvane::writeBurstPlot(burstValues, caption, folder + "/bursts.svg")) && written;
    return written ? 0 : 1;
}
