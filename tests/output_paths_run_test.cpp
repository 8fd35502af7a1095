// Whole programs in-process, as tolvane-sim in virtual time, with their outputs at paths that
// are not plain new files: a link, a device, a FIFO, a read-only file, a folder, a file where
// a folder should be, a long name, names that look like temporary files, and two outputs that
// name one file by another spelling. Each run is judged by its exit status, the line that
// names the path, and what is on disk afterwards.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "report/output_file.h"
#include "report/temporary_file_table.h"
#include "simulated_analyzer/simulated_setup.h"
#include "tests/support/expected_output.h"
#include "tests/support/report_folder.h"
#include "tests/support/whole_run.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using whole_run::RunOutcome;

// What a path in the test's folder holds after the run.
enum class Holds {
    Report,    // this run's report of three bursts
    Earlier,   // the file laid there before the run, as it was
    Written,   // something this run wrote (the CSV file, the plot, the trace)
    Link,      // a symbolic link, still a link
    Fifo,      // a FIFO, still a FIFO
    Folder,    // a folder
    // ReadOnly checks the same bytes as Earlier and also that the owner write bit is still clear;
    // at the end of the test the owner's permissions are added back to every path marked this way.
    ReadOnly,  // the earlier file, still without a write bit
};

// A text no run writes, so an Earlier or ReadOnly check can tell an untouched file from one the
// run overwrote or emptied.
const std::string EARLIER = "an earlier file of the operator's\n";
// Where "{folder}" stands in an argument or a line: the test's folder.
const std::string FOLDER_MARK = "{folder}";
// 246 copies of 'n' plus ".txt" make a 250-character file name, the length the run of that name
// promises.
const std::string LONG_NAME = std::string(246, 'n') + ".txt";
// Filled by refusedSameFile: the first %s takes the options, the second the path as the operator
// spelled it.
const char* const REFUSED_SAME_FILE =
    "Bad command line: %s name the same file, \"%s\". See --help.";

// One row of the table. arrange prepares the folder, then the program runs with the folder as the
// current directory, so relative arguments resolve inside it.
struct OutputPathRun {
    const char* name;
    void (*arrange)(const fs::path& folder);
    // Arguments may hold FOLDER_MARK, which withFolder expands before the run.
    std::vector<std::string> arguments;  // run in the folder, after --bursts 3
    int exitStatus;
    // Matched as a substring of the console text followed by standard error, after FOLDER_MARK is
    // expanded.
    std::string line;                         // a line that the console, or standard error, holds
    // Keys are paths relative to the folder with forward slashes, such as "real/r.txt"; an empty
    // map means the folder must end empty.
    std::map<std::string, Holds> afterwards;  // every path in the folder, and what it holds
};

// gtest finds this overload by argument-dependent lookup and prints a failing parameter by its
// name instead of as raw bytes.
void PrintTo(const OutputPathRun& run, std::ostream* out) {
    *out << run.name;
}

// Binary mode keeps the newline one byte on every platform, so fileBytes compares equal to
// EARLIER.
void writeEarlier(const fs::path& path) {
    std::ofstream(path, std::ios::binary) << EARLIER;
}

// The arrange step for runs that start in an empty folder.
void nothing(const fs::path&) {}

// For example, ("--csv and --report", "./a.txt") gives: Bad command line: --csv and --report name
// the same file, "./a.txt". See --help.
std::string refusedSameFile(const std::string& options, const std::string& path) {
    std::string line = REFUSED_SAME_FILE;
    line.replace(line.find("%s"), 2, options);
    line.replace(line.find("%s"), 2, path);
    return line;
}

// Each pass searches again from the start. With folder /tmp/x, "{folder}/a.txt" becomes
// "/tmp/x/a.txt".
std::string withFolder(std::string text, const fs::path& folder) {
    for (std::size_t at = text.find(FOLDER_MARK); at != std::string::npos;
         at = text.find(FOLDER_MARK)) {
        text.replace(at, FOLDER_MARK.size(), folder.string());
    }
    return text;
}

// Built once, on the first call, which comes from INSTANTIATE_TEST_SUITE_P. Twelve runs are
// shared; Windows adds two and other systems add six.
const std::vector<OutputPathRun>& runs() {
    static const std::vector<OutputPathRun> all = {
        {"a missing folder is the operator's path's reason",
         nothing,
         {"--report", "none/r.txt"},
         tolvane::EXIT_REPORT_NOT_WRITTEN,
         "The report could not be written to none/r.txt: No such file or directory.",
         {}},
        {"a folder is refused as a folder",
         nothing,
         {"--report", "./"},
         tolvane::EXIT_REPORT_NOT_WRITTEN,
         std::string("The report could not be written to ./: ") + tolvane::REASON_IS_A_FOLDER,
         {}},
        {"a read-only report is left as it was",
         [](const fs::path& folder) {
             // The file is written before its write bits go, since afterwards it could not be
             // opened for writing.
             writeEarlier(folder / "r.txt");
             // Without perm_options this replaces the whole set, leaving no write bit for anyone.
             fs::permissions(folder / "r.txt", fs::perms::owner_read | fs::perms::group_read);
         },
         {"--report", "r.txt"},
         tolvane::EXIT_REPORT_NOT_WRITTEN,
         std::string("The report could not be written to r.txt: ") + tolvane::REASON_READ_ONLY,
         {{"r.txt", Holds::ReadOnly}}},
        {"a CSV file named as a folder where a file is",
         [](const fs::path& folder) { writeEarlier(folder / "sub"); },
         {"--report", "r.txt", "--csv", "sub/"},
         tolvane::EXIT_CSV_NOT_WRITTEN,
         std::string("The CSV file could not be written to sub/: ") + tolvane::REASON_NOT_A_FOLDER,
         {{"r.txt", Holds::Report}, {"sub", Holds::Earlier}}},
        {"a 250-character name",
         nothing,
         {"--report", LONG_NAME},
         tolvane::EXIT_MEASURED,
         "The 3 burst powers were saved to " + LONG_NAME + " file.",
         {{LONG_NAME, Holds::Report}}},
        {"names that look like temporary files are the operator's",
         [](const fs::path& folder) {
             // These names resemble temporary names but were laid by the operator; being listed as
             // Earlier, any deletion or overwrite of them fails the run.
             writeEarlier(folder / "x.partial.partial");
             writeEarlier(folder / ".partial");
             writeEarlier(folder / (std::string(tolvane::TEMPORARY_FILE_PREFIX) + "1-1-1"));
         },
         {"--report", "x.partial", "--csv", "x"},
         tolvane::EXIT_MEASURED,
         "The CSV file of the 3 bursts was saved to x.",
         {{"x.partial", Holds::Report},
          {"x", Holds::Written},
          {"x.partial.partial", Holds::Earlier},
          {".partial", Holds::Earlier},
          {std::string(tolvane::TEMPORARY_FILE_PREFIX) + "1-1-1", Holds::Earlier}}},
        {"a dash for the trace is standard error, not a file named -",
         nothing,
         {"--report", "r.txt", "--trace", "-"},
         tolvane::EXIT_MEASURED,
         "viOpenDefaultRM()",
         {{"r.txt", Holds::Report}}},
        {"the report and the CSV file by two spellings",
         [](const fs::path& folder) { writeEarlier(folder / "a.txt"); },
         {"--report", "a.txt", "--csv", "./a.txt"},
         tolvane::EXIT_BAD_COMMAND_LINE,
         refusedSameFile("--csv and --report", "./a.txt"),
         {{"a.txt", Holds::Earlier}}},
        {"the report and the plot by an absolute path",
         [](const fs::path& folder) { writeEarlier(folder / "a.txt"); },
         {"--report", "a.txt", "--plot", "{folder}/a.txt"},
         tolvane::EXIT_BAD_COMMAND_LINE,
         refusedSameFile("--plot and --report", "{folder}/a.txt"),
         {{"a.txt", Holds::Earlier}}},
        {"a file yet to be made, through a folder and back",
         [](const fs::path& folder) { fs::create_directory(folder / "sub"); },
         {"--report", "a.txt", "--csv", "sub/../a.txt"},
         tolvane::EXIT_BAD_COMMAND_LINE,
         refusedSameFile("--csv and --report", "sub/../a.txt"),
         {{"sub", Holds::Folder}}},
        {"the trace and the report",
         nothing,
         {"--report", "r.txt", "--trace", "./r.txt"},
         tolvane::EXIT_BAD_COMMAND_LINE,
         refusedSameFile("--trace and --report", "./r.txt"),
         {}},
        {"the report and a hard link to it",
         [](const fs::path& folder) {
             writeEarlier(folder / "a.txt");
             // Two names for one file. Both must still hold EARLIER, so a write through either
             // name would show under both.
             fs::create_hard_link(folder / "a.txt", folder / "b.txt");
         },
         {"--report", "a.txt", "--plot", "b.txt"},
         tolvane::EXIT_BAD_COMMAND_LINE,
         refusedSameFile("--plot and --report", "b.txt"),
         {{"a.txt", Holds::Earlier}, {"b.txt", Holds::Earlier}}},
#if defined(_WIN32)
        {"the same name in another case",
         [](const fs::path& folder) { writeEarlier(folder / "a.txt"); },
         {"--report", "a.txt", "--csv", "A.TXT"},
         tolvane::EXIT_BAD_COMMAND_LINE,
         refusedSameFile("--csv and --report", "A.TXT"),
         {{"a.txt", Holds::Earlier}}},
        {"a device is written directly",
         nothing,
         {"--report", "NUL"},
         tolvane::EXIT_MEASURED,
         "The 3 burst powers were saved to NUL file.",
         {}},
#else
        {"a link is written through to its target and stays",
         [](const fs::path& folder) {
             fs::create_directory(folder / "real");
             writeEarlier(folder / "real" / "r.txt");
             // The target is relative to the link's own folder, so it resolves to
             // folder/real/r.txt whatever the current directory.
             fs::create_symlink("real/r.txt", folder / "link.txt");
         },
         {"--report", "link.txt"},
         tolvane::EXIT_MEASURED,
         "The 3 burst powers were saved to link.txt file.",
         {{"link.txt", Holds::Link}, {"real", Holds::Folder}, {"real/r.txt", Holds::Report}}},
        {"a device is written directly",
         nothing,
         {"--report", "/dev/null", "--csv", "/dev/null"},
         tolvane::EXIT_MEASURED,
         "The CSV file of the 3 bursts was saved to /dev/null.",
         {}},
        {"a FIFO without a reader is refused at once",
         [](const fs::path& folder) { mkfifo((folder / "fifo").c_str(), 0600); },
         {"--report", "fifo"},
         tolvane::EXIT_REPORT_NOT_WRITTEN,
         std::string("The report could not be written to fifo: ") + tolvane::REASON_NO_READER,
         {{"fifo", Holds::Fifo}}},
        {"a trace through a FIFO without a reader",
         [](const fs::path& folder) { mkfifo((folder / "fifo").c_str(), 0600); },
         {"--report", "r.txt", "--trace", "fifo"},
         tolvane::EXIT_BAD_COMMAND_LINE,
         std::string("the trace file \"fifo\" cannot be created: ") + tolvane::REASON_NO_READER,
         {{"fifo", Holds::Fifo}}},
        {"a read-only trace file is refused",
         [](const fs::path& folder) {
             writeEarlier(folder / "t.txt");
             fs::permissions(folder / "t.txt", fs::perms::owner_read);
         },
         {"--report", "r.txt", "--trace", "t.txt"},
         tolvane::EXIT_BAD_COMMAND_LINE,
         std::string("the trace file \"t.txt\" cannot be created: ") + tolvane::REASON_READ_ONLY,
         {{"t.txt", Holds::ReadOnly}}},
        {"the report and a link to it",
         [](const fs::path& folder) {
             writeEarlier(folder / "a.txt");
             // Here the link names the report's own file, so the CSV output and the report would
             // be one file.
             fs::create_symlink("a.txt", folder / "link.txt");
         },
         {"--report", "a.txt", "--csv", "link.txt"},
         tolvane::EXIT_BAD_COMMAND_LINE,
         refusedSameFile("--csv and --report", "link.txt"),
         {{"a.txt", Holds::Earlier}, {"link.txt", Holds::Link}}},
#endif
    };
    // ValuesIn copies each entry into the generated tests.
    return all;
}

// A path that cannot be opened yields an empty string, which fails the Report, Earlier and Written
// checks.
std::string fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void expectHolds(const fs::path& path, Holds holds, const std::string& report) {
    // Every failure below names the path it concerns.
    SCOPED_TRACE(path.string());
    switch (holds) {
        case Holds::Report:
            // symlink_status does not follow links, so the report must lie in a real file at this
            // name, not behind a link.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
            EXPECT_EQ(fileBytes(path), report);
            break;
        case Holds::Earlier:
            EXPECT_EQ(fileBytes(path), EARLIER);
            break;
        case Holds::Written:
            // Only non-empty is required; the CSV file, plot and trace are not compared byte for
            // byte.
            EXPECT_NE(fileBytes(path), "");
            break;
        case Holds::Link:
            EXPECT_TRUE(fs::is_symlink(path));
            break;
        case Holds::Fifo:
            EXPECT_TRUE(fs::is_fifo(path));
            break;
        case Holds::Folder:
            // A link to a folder does not count as a Folder.
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(path)));
            break;
        case Holds::ReadOnly:
            EXPECT_EQ(fileBytes(path), EARLIER);
            // status follows links; only the owner's write bit is checked.
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
            break;
    }
}

class OutputPathRunTest : public ::testing::TestWithParam<OutputPathRun> {};

TEST_P(OutputPathRunTest, StatusLineAndWhatIsOnDisk) {
    const OutputPathRun& run = GetParam();
    const whole_run::ReportFolder place;
    const fs::path folder = place.path();
    // arrange gets the absolute folder, because the current directory is not yet changed.
    run.arrange(folder);
    // Every run asks for 3 bursts, which is why the expected lines and the expected report speak
    // of 3.
    std::vector<std::string> arguments = {"--bursts", "3"};
    for (const std::string& argument : run.arguments) {
        arguments.push_back(withFolder(argument, folder));
    }
    const fs::path here = fs::current_path();
    // Relative names such as "r.txt" or "sub/../a.txt" now resolve inside the test's folder.
    fs::current_path(folder);
    sim::SimulatedSetup setup;

    const RunOutcome outcome = whole_run::runWholeProgram(setup, arguments, "", "r.txt");
    // Restored before any check, so the rest of the test and later tests see the original
    // directory.
    fs::current_path(here);

    EXPECT_EQ(outcome.exitStatus, run.exitStatus);
    const std::string line = withFolder(run.line, folder);
    // On failure both streams are printed in full, to show what the run did say.
    EXPECT_NE((outcome.console + outcome.errors).find(line), std::string::npos)
        << "missing: " << line << "\nconsole:\n"
        << outcome.console << "standard error:\n"
        << outcome.errors;
    if (run.exitStatus == tolvane::EXIT_BAD_COMMAND_LINE) {
        // A command line refused for naming one file twice must be rejected before the library is
        // bound.
        EXPECT_FALSE(outcome.libraryBound) << "a refused command line bound its library";
    }
    std::map<std::string, Holds> found;
    // Descends into subfolders, so entries like real/r.txt are visited; the order is unspecified,
    // hence the lookups by name.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // generic_string gives forward slashes on Windows too, matching the table's keys.
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        const auto expected = run.afterwards.find(name);
        if (expected == run.afterwards.end()) {
            ADD_FAILURE() << "left in the folder: " << name;
            continue;
        }
        expectHolds(entry.path(), expected->second, whole_run::expectedReport(setup.signal, 3));
        // Keys are unique and each entry is matched at most once, so equal sizes below mean every
        // listed path was seen.
        found.insert(*expected);
    }
    EXPECT_EQ(found.size(), run.afterwards.size()) << "a file expected is not in the folder";
    for (const auto& kept : run.afterwards) {
        if (kept.second == Holds::ReadOnly) {
            // add keeps the existing bits and sets the owner's read, write and execute.
            fs::permissions(folder / kept.first, fs::perms::owner_all, fs::perm_options::add);
        }
    }
}

// gtest test names allow only letters, digits and underscores; "a 250-character name" becomes
// "a_250_character_name". The run name "a device is written directly" is used twice, but in
// branches that are never both compiled.
std::string testName(const char* name) {
    std::string text;
    for (const char* c = name; *c != '\0'; ++c) {
        // The cast avoids passing a negative char to isalnum, which is undefined.
        text += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(OutputPaths, OutputPathRunTest, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<OutputPathRun>& run) {
                             return testName(run.param.name);
                         });

}  // namespace
