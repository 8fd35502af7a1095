// What one measurement run is asked to do, with the default and the limits of every setting:
// the one place where they are written. The command line (app/command_line.cpp) fills a
// RunSettings, starting from these defaults, and the run reads it as it is; with no option
// given it is exactly the built-in run.
//
// A new option: its field here, with its default (and its limits as constants beside the
// others); its row in OPTION_TABLE in app/command_line.cpp, which reads and checks its value
// and shows its default in the help; then the run reads the field where it needs it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "report/power_reading.h"

namespace tolvane {

// GPIB interface board 0, primary address 18.
constexpr const char* INSTRUMENT_RESOURCE = "GPIB0::18";

// The prompt's range of burst counts, which --bursts keeps to. The operator's answer at the
// prompt is passed on as typed, even outside it.
constexpr std::int32_t MOST_BURSTS = 450;

// The I/O timeout of the instrument session, in milliseconds. Every read and query on the
// session gives up after it, and the program's own waits on the analyzer (the serial-poll
// wait, dropping the rest of an unwanted reply) are bounded by the same time.
constexpr std::int64_t IO_TIMEOUT_MS = 10000;
constexpr std::chrono::milliseconds IO_TIMEOUT{IO_TIMEOUT_MS};
// The longest I/O timeout --timeout takes, in milliseconds: ten minutes. Every wait of the
// run is bounded by it, so a longer one would leave an operator before a silent analyzer for
// too long.
constexpr std::int64_t LONGEST_TIMEOUT_MS = 600000;
constexpr std::chrono::milliseconds LONGEST_TIMEOUT{LONGEST_TIMEOUT_MS};

// Where the report goes on a bench: the root of drive C on Windows; elsewhere, where there
// is no drive C, the current directory.
#if defined(_WIN32)
constexpr const char* REPORT_PATH = "C:\\tolvane.txt";
#else
constexpr const char* REPORT_PATH = "tolvane.txt";
#endif

// The analyzer's input as the setup string sets it by default: ARFCN 1 of GSM 900 on the base
// station's side, and the input's levels. --frequency (or --arfcn), --attenuation, --ref-level
// and --trigger-level replace them within the ranges the analyzer takes, to the resolution
// given (1 Hz of a frequency, a hundredth of a dB of a level).
constexpr double CENTRE_FREQUENCY_MHZ = 935.2;
constexpr double LOWEST_CENTRE_FREQUENCY_MHZ = 0.000001;
constexpr double HIGHEST_CENTRE_FREQUENCY_MHZ = 26500.0;
constexpr int FREQUENCY_DECIMALS = 6;
constexpr double INPUT_ATTENUATION_DB = 5.0;
constexpr double LEAST_ATTENUATION_DB = 0.0;
constexpr double MOST_ATTENUATION_DB = 70.0;
constexpr double REFERENCE_LEVEL_DBM = 5.0;
constexpr double LOWEST_REFERENCE_LEVEL_DBM = -170.0;
constexpr double HIGHEST_REFERENCE_LEVEL_DBM = 30.0;
constexpr double IF_TRIGGER_LEVEL_DBM = -20.0;
constexpr double LOWEST_IF_TRIGGER_LEVEL_DBM = -200.0;
constexpr double HIGHEST_IF_TRIGGER_LEVEL_DBM = 50.0;
constexpr int LEVEL_DECIMALS = 2;
// The loss between the transmitter and the analyzer's input (--loss), negative for a gain,
// and the powers --limits takes, which are the transmitter's.
constexpr double MOST_LOSS_DB = 200.0;
constexpr double MOST_LIMIT_DBM = 200.0;

// The trace file name that stands for standard error.
constexpr const char* TRACE_TO_STANDARD_ERROR = "-";

struct RunSettings {
    std::string resource = INSTRUMENT_RESOURCE;      // passed to viOpen as given
    std::optional<std::int32_t> bursts;              // none: the operator is asked
    std::string reportPath = REPORT_PATH;            // the report file
    std::chrono::milliseconds timeout = IO_TIMEOUT;  // the session's I/O timeout
    std::optional<std::string> traceFile;            // none: no trace; "-": standard error
    // The results to look at besides the report: the summary on the console after the
    // confirmation line, the CSV file and the plot. None of them is made unless asked for.
    bool summary = false;
    std::optional<std::string> csvPath;
    std::optional<std::string> plotPath;
    // The analyzer's input (sent in the setup string) and the bench around it.
    double centreFrequencyMhz = CENTRE_FREQUENCY_MHZ;
    double attenuationDb = INPUT_ATTENUATION_DB;
    double referenceLevelDbm = REFERENCE_LEVEL_DBM;
    double ifTriggerLevelDbm = IF_TRIGGER_LEVEL_DBM;
    // None: the powers are those at the analyzer's input and nothing is said of a loss.
    std::optional<double> lossDb;
    // None: no burst is judged and no verdict is shown.
    std::optional<PowerLimits> limits;
};

}  // namespace tolvane
