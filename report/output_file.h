// The one way every output file of a run is written, by the rules an operator can rely on:
//
// - A regular file (or a name where nothing is yet) is written whole to a temporary file of
//   its own beside it, synced to the disk, then renamed over it, and its folder synced: a
//   reader sees the earlier file or the new one, never a part of either. A replaced file
//   keeps its permission bits and, where the system lets us, its owner.
// - A symbolic link (on Windows also a junction or a file symlink) is written through: its
//   target is replaced in the target's own folder and the link stays.
// - Something that exists and is not a regular file (a character device such as /dev/null or
//   NUL, a FIFO, /dev/stdout on a terminal or a pipe) is written directly, with no temporary
//   file and no rename.
// - A folder is refused ("it is a folder"), and so is a file nobody may write ("the file is
//   read-only"): no permission bit for writing on POSIX, the read-only attribute on Windows.
// - Every message names the operator's path and the reason that applies to it, never the
//   temporary file's.
#pragma once

#include <fstream>
#include <memory>
#include <string>

namespace tolvane {

// The reasons of this writer's own refusals; any other reason is the system's.
constexpr const char* REASON_IS_A_FOLDER = "it is a folder";
constexpr const char* REASON_READ_ONLY = "the file is read-only";
constexpr const char* REASON_NOT_A_FOLDER = "a part of the path is a file, not a folder";
constexpr const char* REASON_NO_READER = "no program is reading from it";
constexpr const char* REASON_OWN_OUTPUT =
    "it is the program's own standard output or error, here a file that the dialogue is "
    "written to";

// What became of one file write. On failure, `reason` is why, and the file at the path is
// left as it was.
struct FileWriteOutcome {
    bool written = false;
    std::string path;    // the target, as it was asked for
    std::string reason;  // empty when written
};

// Writes `bytes` (as they are: no line-end translation) to `path` by the rules above. When a
// step fails, the temporary file of this write is removed, and the outcome names the path and
// the reason.
FileWriteOutcome replaceFileWhole(const std::string& path, const std::string& bytes);

// A file that is written while the run goes (the I/O trace), so not through a temporary
// file: it is opened by the same rules as to links, devices, folders and read-only files,
// and a regular file is emptied. The stream is null when it cannot be opened, and `reason`
// says why.
struct StreamedOutputFile {
    std::unique_ptr<std::ofstream> stream;
    std::string reason;
};
StreamedOutputFile openStreamedOutputFile(const std::string& path);

// Whether two paths name one output file by any spelling: "./a.txt", "sub/../a.txt", an
// absolute path, a symbolic link, a hard link (POSIX), another case of the name (Windows).
// A file yet to be made is known by its folder and its name. Something that exists and is not
// a regular file (a device, a FIFO) is written directly and replaces nothing, so two outputs
// may share it. Only looks: nothing is created or opened for writing.
bool namesOneOutputFile(const std::string& first, const std::string& second);

// Removes the temporary files that output writes have open at this moment, for a program that
// is ending at once (a second Ctrl+C): afterwards no temporary file of this process is left.
// The files are kept in a fixed table of character arrays, filled and emptied by the writes;
// this function only reads it and allocates nothing. On POSIX it calls unlink() alone and is
// async-signal-safe: it may be called from a signal handler. On Windows it calls DeleteFileW
// alone and may be called from a console control handler, on its own thread (the temporary
// files are opened so that they can be deleted while open).
void removeTemporaryOutputFiles();

}  // namespace tolvane
