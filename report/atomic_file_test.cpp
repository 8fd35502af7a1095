// Replacing a file whole: the bytes as they are, no file left half written, and an outcome
// that names the path and the reason when a step fails.
#include "report/atomic_file.h"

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

// Reads the bytes without line-end translation; a file that cannot be opened gives an empty
// string.
std::string fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class ReplaceFileWholeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test has its own folder named after it, emptied before the test and removed after
        // it.
        directory = fs::temp_directory_path() /
                    ("tolvane-atomic-" +
                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(directory);
        fs::create_directories(directory);
        target = (directory / "bursts.csv").string();
    }
    void TearDown() override { fs::remove_all(directory); }

    fs::path directory;
    std::string target;
};

TEST_F(ReplaceFileWholeTest, ReplacesAnEarlierFileWithTheBytesAsTheyAre) {
    // A 3000-byte earlier file shows that the 8 new bytes replace it rather than overwrite its
    // start.
    std::ofstream(target, std::ios::binary) << std::string(3000, 'x');
    // CR LF, a lone LF and a NUL; the explicit length keeps the NUL and what follows it.
    const std::string bytes = std::string("a\r\nb\nc\0d", 8);

    const FileWriteOutcome outcome = replaceFileWhole(target, bytes);

    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.path, target);
    EXPECT_EQ(outcome.reason, "");
    EXPECT_EQ(fileBytes(target), bytes);
    EXPECT_FALSE(fs::exists(target + TEMPORARY_FILE_SUFFIX));
}

TEST_F(ReplaceFileWholeTest, AFailedStepLeavesTheTargetAsItWasAndSaysWhy) {
    struct Case {
        const char* name;
        std::string path;
        void (*arrange)(const std::string& path);
        bool temporaryLeftAlone;  // a folder in the temporary file's place is not ours
    };
    // The missing folder and the folder in the temporary's place both fail while creating the
    // temporary; the folder in the target's place fails at the rename, after which the temporary
    // that was created is removed.
    const Case cases[] = {
        {"the folder does not exist", (directory / "no-such-folder" / "x.svg").string(),
         [](const std::string&) {}, false},
        {"the temporary file's name is taken by a folder", target,
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary) << "earlier";
             fs::create_directory(path + TEMPORARY_FILE_SUFFIX);
         },
         true},
        {"the target's name is taken by a folder", target,
         [](const std::string& path) { fs::create_directory(path); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case so that one case's arrangement does not reach the next.
        fs::remove_all(directory);
        fs::create_directories(directory);
        c.arrange(c.path);

        const FileWriteOutcome outcome = replaceFileWhole(c.path, "new");

        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.path, c.path);
        EXPECT_NE(outcome.reason, "");
        // A target that is not a regular file counts as empty; either way it must not hold the new
        // bytes.
        EXPECT_NE(fs::is_regular_file(c.path) ? fileBytes(c.path) : "", "new");
        EXPECT_EQ(fs::exists(c.path + TEMPORARY_FILE_SUFFIX), c.temporaryLeftAlone);
    }
    // The reason is the generic message of the errno that fopen leaves, here ENOENT for a missing
    // folder.
    EXPECT_EQ(replaceFileWhole((directory / "none" / "x").string(), "").reason,
              std::generic_category().message(ENOENT));
}

}  // namespace
}  // namespace tolvane
