/*
 * Gives each test a fresh temporary folder named after it, and reads and writes whole files in
 * binary mode.
 */
#include "tests/support/report_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace whole_run {

// Named "tolvane-<suite>-<test>", with slashes replaced. current_test_info is null outside a
// running test, so this must be built inside one.
ReportFolder::ReportFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tolvane-") + test->test_suite_name() + "-" + test->name();
    for (char& c : name) {
        if (c == '/') {
            c = '-';  // parameterised test names hold slashes
        }
    }
    folder_ = (fs::temp_directory_path() / name).string();
    // Clears any folder of the same name so its files do not reach the test. These calls throw
    // when they fail.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
}

// The error_code overload keeps the destructor from throwing.
ReportFolder::~ReportFolder() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

// nullopt for a missing path and for a folder. Otherwise the bytes are read unchanged.
std::optional<std::string> fileBytes(const std::string& path) {
    if (!fs::is_regular_file(path)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

}  // namespace whole_run
