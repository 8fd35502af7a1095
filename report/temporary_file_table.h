// The temporary output files this process has open, in a fixed table that a signal handler or
// a console control handler may read (removeTemporaryOutputFiles, report/output_file.h): each
// entry a character array in the system's own path characters, and a state that is changed
// atomically. Filling an entry allocates nothing either.
#pragma once

#include <cstddef>
#include <string>

namespace tolvane {

#if defined(_WIN32)
using SystemPathChar = wchar_t;  // the wide paths of the Win32 calls
#else
using SystemPathChar = char;
#endif

// Temporary files open at once: a run writes its outputs one after another, so one is in use
// at a time; the rest is room.
constexpr std::size_t TEMPORARY_FILE_ENTRIES = 8;
// The longest path an entry holds, its terminating zero included. A longer one is not held,
// and is still removed by the write itself on a failure.
constexpr std::size_t TEMPORARY_PATH_CAPACITY = 4096;

// The start of every temporary file's name; the rest is the process id, a count of the
// process's writes and random digits, so that no two writes, of one run or of two, share one
// (the file is also created exclusively). The name does not grow with the final file's: a
// final name the system accepts never fails for its temporary file's sake.
constexpr const char* TEMPORARY_FILE_PREFIX = ".tolvane-";

// A new name for a temporary file, without its folder.
std::string newTemporaryFileName();

// Puts a temporary file that this process has just created in the table. Returns its entry,
// or -1 when the table is full or the path too long.
int holdTemporaryFile(const SystemPathChar* path);

// Takes the entry out of the table: its file has been renamed or removed. -1 is ignored.
void releaseTemporaryFile(int entry);

}  // namespace tolvane
