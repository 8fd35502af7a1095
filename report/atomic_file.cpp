/*
 * Writes bytes to a temporary file beside the target and renames it over the target, so the target
 * is replaced whole or left as it was. writeWholeFile tells a file that was never created from one
 * that was created but failed to write, flush or close. replaceFileWhole removes the temporary
 * only in that second case or after a failed rename. The reason holds the system's message, and
 * written is set only once the rename has succeeded.
 */
#include "report/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tolvane {
namespace {

enum class FileWrite { Written, NotCreated, Failed };

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

// Writes the text to a new file and closes it; on failure gives the system's reason.
FileWrite writeWholeFile(const std::string& path, const std::string& text, std::string& reason) {
    // Cleared first, so an earlier call's errno is not given as this failure's reason.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        reason = systemReason(errno);
        return FileWrite::NotCreated;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = written && std::fflush(file) == 0;
    if (!written) {
        reason = systemReason(errno);
    }
    // The file is closed in every case, but a close failure replaces the reason only when writing
    // had succeeded, so the first failure's reason is kept.
    if (std::fclose(file) != 0 && written) {
        reason = systemReason(errno);
        written = false;
    }
    return written ? FileWrite::Written : FileWrite::Failed;
}

}  // namespace

FileWriteOutcome replaceFileWhole(const std::string& path, const std::string& bytes) {
    FileWriteOutcome outcome;
    outcome.path = path;
    const std::string temporaryPath = path + TEMPORARY_FILE_SUFFIX;
    const FileWrite write = writeWholeFile(temporaryPath, bytes, outcome.reason);
    if (write != FileWrite::Written) {
        // A temporary path that could not be created may be someone else's: it is left alone.
        if (write == FileWrite::Failed) {
            std::error_code ignored;
            std::filesystem::remove(temporaryPath, ignored);
        }
        return outcome;
    }
    std::error_code renameError;
    std::filesystem::rename(temporaryPath, path, renameError);
    if (renameError) {
        std::error_code ignored;
        std::filesystem::remove(temporaryPath, ignored);
        outcome.reason = renameError.message();
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

}  // namespace tolvane
