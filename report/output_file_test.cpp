// The writer of every output file: the bytes as they are, nothing left beside the file, links
// written through, devices written directly, folders and read-only files refused with a reason
// that is the operator's path's, names of its own for each temporary file, the remover of the
// temporary files open, and the same-file check by any spelling.
#include "report/output_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "report/temporary_file_table.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#endif

namespace fs = std::filesystem;

namespace tolvane {
namespace {

std::string fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void makeReadOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class OutputFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) /
                 ("tolvane-output-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        target = (folder / "bursts.csv").string();
    }
    void TearDown() override {
        // A read-only file left by a case must not keep the folder.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_symlink()) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
            }
        }
        fs::remove_all(folder);
    }

    fs::path folder;
    std::string target;
};

TEST_F(OutputFileTest, ReplacesAnEarlierFileWithTheBytesAsTheyAreAndLeavesNothingBeside) {
    writeFile(target, std::string(3000, 'x'));
    const std::string bytes = std::string("a\r\nb\nc\0d", 8);

    const FileWriteOutcome outcome = replaceFileWhole(target, bytes);

    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.path, target);
    EXPECT_EQ(outcome.reason, "");
    EXPECT_EQ(fileBytes(target), bytes);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"bursts.csv"});
}

TEST_F(OutputFileTest, FilesThatMayNotBeReplacedAreLeftAsTheyWereWithTheReasonOfTheirPath) {
    struct Case {
        const char* name;
        std::string path;  // in `folder`
        void (*arrange)(const fs::path& folder);
        std::string reason;
    };
    const Case cases[] = {
        {"the folder does not exist", "no-such-folder/x.svg", [](const fs::path&) {},
         std::generic_category().message(ENOENT)},
        {"a folder at the path", "bursts.csv",
         [](const fs::path& in) { fs::create_directory(in / "bursts.csv"); }, REASON_IS_A_FOLDER},
        {"the current folder's name", "sub/.",
         [](const fs::path& in) { fs::create_directory(in / "sub"); }, REASON_IS_A_FOLDER},
        {"a read-only file", "bursts.csv",
         [](const fs::path& in) {
             writeFile(in / "bursts.csv", "earlier");
             makeReadOnly(in / "bursts.csv");
         },
         REASON_READ_ONLY},
        {"a file named as a folder", "sub/",
         [](const fs::path& in) { writeFile(in / "sub", "earlier"); }, REASON_NOT_A_FOLDER},
#if !defined(_WIN32)
        {"a file in the middle of the path", "sub/x.csv",
         [](const fs::path& in) { writeFile(in / "sub", "earlier"); }, REASON_NOT_A_FOLDER},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(folder);
        const std::set<std::string> before = namesIn(folder);
        const std::string path = (folder / c.path).string();

        const FileWriteOutcome outcome = replaceFileWhole(path, "new");

        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.path, path);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(namesIn(folder), before);
        if (fs::is_regular_file(folder / "bursts.csv")) {
            EXPECT_EQ(fileBytes(folder / "bursts.csv"), "earlier");
        }
        if (fs::is_regular_file(folder / "sub")) {
            EXPECT_EQ(fileBytes(folder / "sub"), "earlier");
        }
    }
}

TEST_F(OutputFileTest, NamesBesideTheFileAreLeftAloneAndALongNameStillWorks) {
    // What an earlier writer, or another program, may have left beside the outputs.
    const std::vector<std::string> others = {"bursts.csv.partial", ".partial",
                                             std::string(TEMPORARY_FILE_PREFIX) + "1-1-1"};
    for (const std::string& other : others) {
        writeFile(folder / other, "not ours");
    }
    const std::string longName = (folder / (std::string(246, 'n') + ".txt")).string();

    EXPECT_TRUE(replaceFileWhole(target, "new").written);
    const FileWriteOutcome longOne = replaceFileWhole(longName, "long");

    EXPECT_TRUE(longOne.written) << longOne.reason;
    EXPECT_EQ(fileBytes(longName), "long");
    for (const std::string& other : others) {
        EXPECT_EQ(fileBytes(folder / other), "not ours") << other;
    }
    EXPECT_EQ(namesIn(folder).size(), others.size() + 2);
}

TEST_F(OutputFileTest, EachTemporaryFileHasAShortNameOfItsOwn) {
    std::set<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        const std::string name = newTemporaryFileName();
        EXPECT_EQ(name.rfind(TEMPORARY_FILE_PREFIX, 0), 0U) << name;
        EXPECT_LE(name.size(), 40U) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 1000U);
}

TEST_F(OutputFileTest, TheRemoverTakesTheTemporaryFilesHeldAndNoOther) {
    const fs::path held = folder / "held";
    const fs::path released = folder / "released";
    writeFile(held, "");
    writeFile(released, "");
    const int heldEntry = holdTemporaryFile(held.c_str());
    const int releasedEntry = holdTemporaryFile(released.c_str());
    ASSERT_GE(heldEntry, 0);
    ASSERT_GE(releasedEntry, 0);
    releaseTemporaryFile(releasedEntry);

    removeTemporaryOutputFiles();

    EXPECT_FALSE(fs::exists(held));
    EXPECT_TRUE(fs::exists(released));
    releaseTemporaryFile(heldEntry);
    // A path too long for an entry is not held.
    const std::basic_string<SystemPathChar> tooLong(TEMPORARY_PATH_CAPACITY, 'x');
    EXPECT_EQ(holdTemporaryFile(tooLong.c_str()), -1);
}

TEST_F(OutputFileTest, ADeviceIsWrittenDirectly) {
#if defined(_WIN32)
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    const FileWriteOutcome outcome = replaceFileWhole(device, "discarded");

    EXPECT_TRUE(outcome.written) << outcome.reason;
#if !defined(_WIN32)
    EXPECT_TRUE(fs::is_character_file(device));
#endif
}

TEST_F(OutputFileTest, TheStreamedFileFollowsTheSameRules) {
    const std::string earlier = (folder / "trace.txt").string();
    writeFile(earlier, "an earlier trace\n");
    StreamedOutputFile opened = openStreamedOutputFile(earlier);
    ASSERT_NE(opened.stream, nullptr) << opened.reason;
    *opened.stream << "line" << std::flush;  // no line end: the trace is text
    EXPECT_EQ(fileBytes(earlier), "line");

    fs::create_directory(folder / "sub");
    EXPECT_EQ(openStreamedOutputFile((folder / "sub").string()).reason, REASON_IS_A_FOLDER);
    writeFile(folder / "kept.txt", "kept");
    makeReadOnly(folder / "kept.txt");
    EXPECT_EQ(openStreamedOutputFile((folder / "kept.txt").string()).reason, REASON_READ_ONLY);
    EXPECT_EQ(fileBytes(folder / "kept.txt"), "kept");
}

TEST_F(OutputFileTest, OneFileIsKnownByAnySpelling) {
    writeFile(folder / "a.txt", "a");
    writeFile(folder / "b.txt", "b");
    fs::create_directory(folder / "sub");
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    struct Case {
        const char* first;
        std::string second;
        bool same;
    };
    const std::vector<Case> cases = {
        {"a.txt", "./a.txt", true},
        {"a.txt", (folder / "a.txt").string(), true},
        {"a.txt", "sub/../a.txt", true},
        {"new.txt", "./sub/../new.txt", true},  // yet to be made: its folder and its name
        {"a.txt", "b.txt", false},
        {"new.txt", "sub/new.txt", false},
        {"none/x.txt", "./none/x.txt", true},  // not even its folder is there
#if defined(_WIN32)
        {"a.txt", "A.TXT", true},
        {"sub\\new.txt", "SUB/NEW.txt", true},
        {"NUL", "nul", false},  // a device replaces nothing
#else
        {"/dev/null", "/dev/null", false},  // a device replaces nothing
#endif
    };
#if !defined(_WIN32)
    fs::create_symlink("a.txt", "link-to-a");
    fs::create_hard_link("a.txt", "hard-a");
    fs::create_symlink("sub/later.txt", "link-to-later");
    const std::vector<Case> links = {
        {"a.txt", "link-to-a", true},
        {"a.txt", "hard-a", true},
        {"sub/later.txt", "link-to-later", true},  // a link to a file yet to be made
        {"b.txt", "link-to-a", false},
    };
#else
    fs::create_hard_link("a.txt", "hard-a");
    const std::vector<Case> links = {
        {"a.txt", "hard-a", true},
        {"b.txt", "hard-a", false},
    };
#endif
    for (const std::vector<Case>* table : {&cases, &links}) {
        for (const Case& c : *table) {
            EXPECT_EQ(namesOneOutputFile(c.first, c.second), c.same)
                << c.first << " and " << c.second;
        }
    }
    fs::current_path(here);
    // Only looked at: nothing was made.
    EXPECT_FALSE(fs::exists(folder / "new.txt"));
    EXPECT_FALSE(fs::exists(folder / "sub" / "later.txt"));
}

#if !defined(_WIN32)

TEST_F(OutputFileTest, ALinkIsWrittenThroughAndStays) {
    fs::create_directory(folder / "elsewhere");
    const fs::path real = folder / "elsewhere" / "report.txt";
    writeFile(real, "earlier");
    fs::create_symlink(real, target);
    const fs::path dangling = folder / "to-be-made";
    fs::create_symlink("elsewhere/new.txt", dangling);

    EXPECT_TRUE(replaceFileWhole(target, "new").written);
    EXPECT_TRUE(replaceFileWhole(dangling.string(), "made").written);

    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(fs::read_symlink(target), real);
    EXPECT_EQ(fileBytes(real), "new");
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(fileBytes(folder / "elsewhere" / "new.txt"), "made");
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"bursts.csv", "elsewhere", "to-be-made"}));
    EXPECT_EQ(namesIn(folder / "elsewhere"), (std::set<std::string>{"report.txt", "new.txt"}));
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissionBitsAndANewOneTakesTheUmask) {
    writeFile(target, "earlier");
    chmod(target.c_str(), 0640);
    const mode_t mask = umask(022);
    umask(mask);

    ASSERT_TRUE(replaceFileWhole(target, "new").written);
    ASSERT_TRUE(replaceFileWhole((folder / "new.csv").string(), "new").written);

    struct stat replaced = {};
    struct stat made = {};
    stat(target.c_str(), &replaced);
    stat((folder / "new.csv").c_str(), &made);
    EXPECT_EQ(replaced.st_mode & 07777, 0640U);
    EXPECT_EQ(made.st_mode & 07777, 0666U & ~mask);
}

TEST_F(OutputFileTest, AFifoIsWrittenDirectlyToItsReaderAndRefusedWithoutOne) {
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    const FileWriteOutcome unread = replaceFileWhole(fifo.string(), "lost");
    EXPECT_FALSE(unread.written);
    EXPECT_EQ(unread.reason, REASON_NO_READER);
    EXPECT_EQ(openStreamedOutputFile(fifo.string()).reason, REASON_NO_READER);

    std::string read;
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const FileWriteOutcome outcome = replaceFileWhole(fifo.string(), "through the fifo");
    char buffer[64];
    const ssize_t length = ::read(reader, buffer, sizeof buffer);
    close(reader);

    EXPECT_TRUE(outcome.written) << outcome.reason;
    EXPECT_EQ(std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0U),
              "through the fifo");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"fifo"});
}

// Standard output redirected to a file: /dev/stdout and /dev/fd/1 name the file the dialogue
// is written to, which is never replaced (the dialogue so far would be lost) but refused.
TEST_F(OutputFileTest, TheProgramsOwnRedirectedOutputIsRefusedAndKept) {
    const fs::path log = folder / "dialogue.txt";
    writeFile(log, "the dialogue so far\n");
    std::fflush(stdout);
    const int savedOutput = dup(STDOUT_FILENO);
    ASSERT_GE(savedOutput, 0);
    const int logFile = open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(logFile, 0);
    ASSERT_GE(dup2(logFile, STDOUT_FILENO), 0);
    close(logFile);

    const FileWriteOutcome outcomes[] = {replaceFileWhole("/dev/stdout", "bytes"),
                                         replaceFileWhole("/dev/fd/1", "bytes")};

    std::fflush(stdout);
    dup2(savedOutput, STDOUT_FILENO);
    close(savedOutput);
    for (const FileWriteOutcome& outcome : outcomes) {
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.reason, REASON_OWN_OUTPUT);
    }
    EXPECT_EQ(fileBytes(log), "the dialogue so far\n");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"dialogue.txt"});
}

#endif

}  // namespace
}  // namespace tolvane
