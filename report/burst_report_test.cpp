// The report file: its bytes, its atomic replacement and the outcome when it cannot be written.
#include "report/burst_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace tolvane {
namespace {

// The list holds raw burst values, not powers: in the report 1.0 reads 10.00 dBm and 0.0 reads
// -inf dBm.
BurstValues valuesOf(std::initializer_list<double> list) {
    BurstValues values;
    for (const double value : list) {
        values.values[static_cast<std::size_t>(values.count++)] = value;
    }
    return values;
}

// Binary mode returns CR LF as stored, so no platform's line-end translation hides or adds a byte.
std::string fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Binary for the same reason: the old report's bytes land unchanged.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

class BurstReportTest : public ::testing::Test {
  protected:
    // The directory is named after the running test so tests never share files, and it is removed
    // first to clear what an interrupted run left.
    void SetUp() override {
        directory = fs::temp_directory_path() /
                    ("tolvane-report-" +
                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(directory);
        fs::create_directories(directory);
        reportPath = (directory / "tolvane.txt").string();
    }
    void TearDown() override { fs::remove_all(directory); }

    // Counting entries shows whether a temporary file was left beside the report.
    std::size_t filesInDirectory() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
    }

    fs::path directory;
    std::string reportPath;
};

// The exact bytes expected for values 1.0 and 0.0, header and count included, each line ended by
// CR LF.
const char* const TWO_BURST_REPORT =
    "Tolvane.exe Output\r\n"
    "\r\n"
    "\r\n"
    "Power of 2 GSM/EDGE bursts:\r\n"
    "\r\n"
    "\tPower of burst[1] = 10.00 dBm\r\n"
    "\tPower of burst[2] = -inf dBm\r\n";

TEST_F(BurstReportTest, WritesTheReportLinesWithCrLf) {
    const FileWriteOutcome outcome = writeBurstReport(valuesOf({1.0, 0.0}), reportPath);

    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.path, reportPath);
    EXPECT_EQ(outcome.reason, "");
    EXPECT_EQ(fileBytes(reportPath), TWO_BURST_REPORT);
    // One file means the temporary file was renamed over the report and nothing else remains.
    EXPECT_EQ(filesInDirectory(), 1U);
}

TEST_F(BurstReportTest, NoBurstsGiveTheHeaderAndCountOnly) {
    EXPECT_TRUE(writeBurstReport(BurstValues{}, reportPath).written);

    EXPECT_EQ(fileBytes(reportPath),
              "Tolvane.exe Output\r\n\r\n\r\nPower of 0 GSM/EDGE bursts:\r\n\r\n");
}

TEST_F(BurstReportTest, AnExistingReportIsReplacedWhole) {
    // The old file is much longer than the new report, so any of its tail that survived would show
    // in the comparison.
    writeFile(reportPath, std::string(5000, 'o') + "an old and much longer report\r\n");

    EXPECT_TRUE(writeBurstReport(valuesOf({1.0, 0.0}), reportPath).written);

    EXPECT_EQ(fileBytes(reportPath), TWO_BURST_REPORT);
}

TEST_F(BurstReportTest, AReportThatCannotBeWrittenLeavesTheOldOneAndNamesTheReason) {
    struct Case {
        const char* name;
        void (*arrange)(const std::string& reportPath);
        std::string path;
        bool oldReportKept;
    };
    const std::string missingDirectory = (directory / "no-such-folder" / "tolvane.txt").string();
    const Case cases[] = {
        {"the folder does not exist", [](const std::string&) {}, missingDirectory, false},
        {"the old report is read-only",
         [](const std::string& path) {
             writeFile(path, "old report\r\n");
             fs::permissions(path, fs::perms::owner_read);
         },
         reportPath, true},
        {"the report's name is taken by a folder",
         [](const std::string& path) { fs::create_directory(path); }, reportPath, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty directory, so a folder or read-only file left by one case
        // cannot change the next.
        fs::remove_all(directory);
        fs::create_directories(directory);
        c.arrange(c.path);

        const FileWriteOutcome outcome = writeBurstReport(valuesOf({1.0, 0.0}), c.path);

        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.path, c.path);
        // The system's reason, in the platform's words.
        EXPECT_NE(outcome.reason, "");
        // Only the missing folder has a reason the same on every platform, ENOENT's message; the
        // other cases only require a reason at all.
        if (c.path == missingDirectory) {
            EXPECT_EQ(outcome.reason, std::generic_category().message(ENOENT));
        }
        if (c.oldReportKept) {
            EXPECT_EQ(fileBytes(c.path), "old report\r\n");
            // Write permission is restored so remove_all can clear the file afterwards.
            fs::permissions(c.path, fs::perms::owner_all);
        }
        // Nothing is left beside the report.
        EXPECT_LE(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
    }
}

}  // namespace
}  // namespace tolvane
