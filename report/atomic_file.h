// The one way every output file of a run is written: the whole text goes to a temporary file
// beside the target, which is then renamed over it. A reader of the target sees either the
// earlier file or the new one, never a part of either.
#pragma once

#include <string>

namespace tolvane {

// Appended to the target's path to name the temporary file beside it.
constexpr const char* TEMPORARY_FILE_SUFFIX = ".partial";

// What became of one file write. On failure, `reason` is the system's reason and the target
// is left as it was.
struct FileWriteOutcome {
    bool written = false;
    std::string path;    // the target, as it was asked for
    std::string reason;  // empty when written
};

// Writes `bytes` (as they are: no line-end translation) to `path` + TEMPORARY_FILE_SUFFIX,
// closes it and renames it over `path`. When a step fails, a temporary file that this write
// created is removed, and the outcome names the path and the reason.
FileWriteOutcome replaceFileWhole(const std::string& path, const std::string& bytes);

}  // namespace tolvane
