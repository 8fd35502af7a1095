// The trace's place, opened when the run starts: a file created anew, standard error for "-",
// nothing when none is asked for, and a file that cannot be created named with the reason.
#include "app/trace_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace tolvane {
namespace {

// Each test starts in an empty folder of its own under the test framework's temporary directory
// and removes it afterwards, so files left by an earlier run cannot change a result.
class TraceOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) / "tolvane_trace_output_test";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::ostringstream standardError;
};

TEST_F(TraceOutputTest, TheTraceFileIsCreatedAnewAndWrittenThrough) {
    const std::string path = (folder / "trace.txt").string();
    {
        // An older trace is written first, so the test shows the file is emptied rather than
        // appended to.
        std::ofstream earlier(path);
        earlier << "an earlier trace\n";
    }
    TraceOutput trace = openTraceOutput(path, standardError);
    ASSERT_EQ(trace.problem, "");
    ASSERT_NE(trace.stream, nullptr);
    *trace.stream << "one line\n" << std::flush;
    // The stream was flushed above, so the line is in the file before it is read back whole.
    std::ifstream written(path);
    const std::string text((std::istreambuf_iterator<char>(written)), {});
    EXPECT_EQ(text, "one line\n");
}

TEST_F(TraceOutputTest, NoneIsNoTraceAndADashIsStandardError) {
    EXPECT_EQ(openTraceOutput(std::nullopt, standardError).stream, nullptr);
    const TraceOutput toStandardError = openTraceOutput(std::string("-"), standardError);
    EXPECT_EQ(toStandardError.stream, &standardError);
    // "-" opens no file of its own; the stream is simply the standardError that was handed in.
    EXPECT_EQ(toStandardError.file, nullptr);
    EXPECT_EQ(toStandardError.problem, "");
}

TEST_F(TraceOutputTest, ATraceFileThatCannotBeCreatedIsNamedWithTheReason) {
    // The parent folder does not exist, so creating the file fails with the system's reason.
    const std::string path = (folder / "no such folder" / "trace.txt").string();
    const TraceOutput trace = openTraceOutput(path, standardError);
    EXPECT_EQ(trace.stream, nullptr);
    EXPECT_EQ(trace.problem,
              "the trace file \"" + path + "\" cannot be created: No such file or directory");
    // A failed open must not create the missing folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(folder / "no such folder"));
}

}  // namespace
}  // namespace tolvane
