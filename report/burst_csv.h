// The measurement as a CSV file (RFC 4180) for a spreadsheet or a data-analysis tool: a header
// row, then one row per burst with its number, the rms value the analyzer sent and its power
// in dBm. With a loss, a loss_db column before the power says what was added to it; with
// limits, a verdict column after it says "pass" or "fail". Every line ends with CR LF. No field
// ever holds a comma, a quote or a line end, so none is quoted.
#pragma once

#include <string>

#include "analyzer/burst_values.h"
#include "report/output_file.h"
#include "report/power_reading.h"

namespace tolvane {

constexpr const char* BURST_CSV_HEADER = "burst,rms_value,power_dbm";

// A binary64 as the shortest decimal text that reads back to the same value; not-finite
// values as "inf", "-inf" and "nan", which spreadsheets, pandas and Python's float() read.
std::string exactNumberText(double value);

// The whole CSV file for the values, as its bytes.
std::string burstCsvText(const BurstValues& burstValues, const PowerReading& reading = {});

// Writes the CSV file whole or not at all (see replaceFileWhole).
FileWriteOutcome writeBurstCsv(const BurstValues& burstValues, const std::string& csvPath,
                               const PowerReading& reading = {});

}  // namespace tolvane
