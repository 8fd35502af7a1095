// The CSV file: exact numbers, its bytes, and its write.
#include "report/burst_csv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

namespace fs = std::filesystem;

namespace tolvane {
namespace {

TEST(ExactNumberText, ShortestTextAndFixedWordsForValuesThatAreNotFinite) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.30000000000000004, "0.30000000000000004"},
        {1.0, "1"},
        {-0.5, "-0.5"},
        {0.0, "0"},
        {-0.0, "-0"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(exactNumberText(c.value), c.text);
    }
}

TEST(ExactNumberText, EveryFiniteBinary64ReadsBackToItself) {
    // A fixed seed gives the same 100000 bit patterns on each run; patterns that are inf or NaN
    // are skipped.
    std::mt19937_64 bits(12);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t pattern = bits();
        double value;
        // Copying raw bits lets any sign, exponent or subnormal turn up.
        std::memcpy(&value, &pattern, sizeof value);
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string text = exactNumberText(value);
        const double back = std::strtod(text.c_str(), nullptr);
        // Bytes are compared rather than values, so a -0 that came back as 0 would fail.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
}

TEST(BurstCsvText, AHeaderAndOneRowPerBurstEndedByCrLf) {
    BurstValues values;
    values.values[0] = 1.0;
    values.values[1] = 0.0;
    values.values[2] = 0.1;
    values.count = 3;
    // A value of 1 gives 10 x log10(10) = 10, a value of 0.1 gives 10 x log10(0.1) = -10, and 0
    // gives -inf.
    EXPECT_EQ(burstCsvText(values),
              "burst,rms_value,power_dbm\r\n"
              "1,1,10\r\n"
              "2,0,-inf\r\n"
              "3,0.1,-10\r\n");
    // With no bursts, only the header line is written.
    EXPECT_EQ(burstCsvText(BurstValues{}), "burst,rms_value,power_dbm\r\n");
}

// The loss gets its own column, before the power it was added to; the verdict column comes only
// with limits, and a burst not finite fails.
TEST(BurstCsvText, TheLossAndTheVerdictColumnsOnlyWhenGiven) {
    BurstValues values;
    values.values[0] = 1.0;
    values.values[1] = 0.0;
    values.values[2] = 0.1;
    values.count = 3;
    const PowerLimits limits{-10.0, 0.0};
    struct Case {
        PowerReading reading;
        const char* text;
    };
    // Each reading is {loss, limits}. In the last case a loss of -10 dB makes the powers 0, -inf
    // and -20, and only 0 lies within -10 to 0. Without a loss, 10 dBm fails and -10 passes at the
    // low limit, so the limits include their ends. A value that is not finite always fails.
    const Case cases[] = {
        {{30.0, std::nullopt},
         "burst,rms_value,loss_db,power_dbm\r\n1,1,30,40\r\n2,0,30,-inf\r\n3,0.1,30,20\r\n"},
        {{-2.5, std::nullopt},
         "burst,rms_value,loss_db,power_dbm\r\n1,1,-2.5,7.5\r\n2,0,-2.5,-inf\r\n"
         "3,0.1,-2.5,-12.5\r\n"},
        {{std::nullopt, limits},
         "burst,rms_value,power_dbm,verdict\r\n1,1,10,fail\r\n2,0,-inf,fail\r\n"
         "3,0.1,-10,pass\r\n"},
        {{-10.0, limits},
         "burst,rms_value,loss_db,power_dbm,verdict\r\n1,1,-10,0,pass\r\n2,0,-10,-inf,fail\r\n"
         "3,0.1,-10,-20,fail\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(burstCsvText(values, c.reading), c.text);
    }
    // A loss of 0 is present, not absent, so it still adds its column.
    EXPECT_EQ(burstCsvText(BurstValues{}, {0.0, limits}),
              "burst,rms_value,loss_db,power_dbm,verdict\r\n");
}

TEST(WriteBurstCsv, WritesTheTextToThePath) {
    // A fixed folder, removed before the test and after it.
    const fs::path directory = fs::temp_directory_path() / "tolvane-csv-write";
    fs::remove_all(directory);
    fs::create_directories(directory);
    BurstValues values;
    values.values[0] = 0.5;
    values.count = 1;
    const std::string path = (directory / "bursts.csv").string();

    const FileWriteOutcome outcome = writeBurstCsv(values, path);

    EXPECT_TRUE(outcome.written);
    {
        // The file must hold exactly burstCsvText's bytes; the braces close the stream before the
        // folder is removed.
        std::ifstream file(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), burstCsvText(values));
    }
    fs::remove_all(directory);
}

}  // namespace
}  // namespace tolvane
