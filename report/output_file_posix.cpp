// The output file rules (report/output_file.h) with the POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "report/output_file.h"
#include "report/temporary_file_table.h"

namespace tolvane {
namespace {

// Links followed to find where a file yet to be made will be (the system's own limit).
constexpr int MOST_LINKS_FOLLOWED = 40;
// Names tried for a temporary file when one is taken.
constexpr int TEMPORARY_NAMES_TRIED = 16;
// The permission bits that let anyone write a file.
constexpr mode_t ANY_WRITE_BITS = S_IWUSR | S_IWGRP | S_IWOTH;
// A new file's bits before the umask, as any program makes them.
constexpr mode_t NEW_FILE_BITS = 0666;
// The temporary file of a file being replaced: the owner's alone until it gets the file's.
constexpr mode_t TEMPORARY_FILE_BITS = 0600;

std::string reasonOf(int error) {
    if (error == ENOTDIR) {
        return REASON_NOT_A_FOLDER;
    }
    if (error == EISDIR) {
        return REASON_IS_A_FOLDER;
    }
    if (error == ENXIO) {
        return REASON_NO_READER;
    }
    return std::generic_category().message(error);
}

// A path's folder, with its final slash ("" for the current folder), and its name.
struct Place {
    std::string folder;
    std::string name;
};

Place placeOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {std::string(), path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string folderToOpen(const Place& place) {
    return place.folder.empty() ? std::string(".") : place.folder;
}

// What stands at an output path, followed through its links.
enum class Found {
    NewFile,      // nothing yet: `path` is where the file will be made
    RegularFile,  // `path` is the file itself, its links resolved
    NotRegular,   // a device, a FIFO, a socket: written at the operator's path
    Refused,      // `reason` says why
};

struct Target {
    Found found = Found::Refused;
    std::string path;
    struct stat status = {};
    std::string reason;
};

// The target of a link, or nothing when `path` is not a link.
bool readLink(const std::string& path, std::string& target) {
    struct stat status = {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return false;
    }
    char text[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), text, sizeof text);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) {
        return false;
    }
    target.assign(text, static_cast<std::size_t>(length));
    return true;
}

// Where a file yet to be made at `path` will be: at the end of any links that point where
// nothing is yet.
std::string whereNewFileGoes(std::string path) {
    std::string to;
    for (int links = 0; links < MOST_LINKS_FOLLOWED && readLink(path, to); ++links) {
        path = to[0] == '/' ? to : placeOf(path).folder + to;
    }
    return path;
}

// True when `status` is the file that this process's standard output or standard error is
// redirected to (/dev/stdout, /dev/fd/2 and the like): replacing it would throw away the
// dialogue written so far.
bool isOwnRedirectedOutput(const struct stat& status) {
    for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat own = {};
        if (fstat(descriptor, &own) == 0 && S_ISREG(own.st_mode) && own.st_dev == status.st_dev &&
            own.st_ino == status.st_ino) {
            return true;
        }
    }
    return false;
}

Target findTarget(const std::string& path) {
    Target target;
    target.path = path;
    if (stat(path.c_str(), &target.status) == 0) {
        if (S_ISDIR(target.status.st_mode)) {
            target.reason = REASON_IS_A_FOLDER;
        } else if (!S_ISREG(target.status.st_mode)) {
            target.found = Found::NotRegular;
        } else if (isOwnRedirectedOutput(target.status)) {
            target.reason = REASON_OWN_OUTPUT;
        } else {
            target.found = Found::RegularFile;
            // The file itself, so that its temporary file is made in its own folder.
            if (char* resolved = realpath(path.c_str(), nullptr)) {
                target.path = resolved;
                std::free(resolved);
            }
        }
        return target;
    }
    const int error = errno;
    if (error != ENOENT) {
        target.reason = reasonOf(error);
        return target;
    }
    target.path = whereNewFileGoes(path);
    const Place place = placeOf(target.path);
    struct stat folder = {};
    if (stat(folderToOpen(place).c_str(), &folder) != 0) {
        target.reason = reasonOf(errno);
    } else if (!S_ISDIR(folder.st_mode)) {
        target.reason = REASON_NOT_A_FOLDER;
    } else if (place.name.empty()) {
        // "sub/" where there is no "sub": a folder's name, not a file's.
        target.reason = std::generic_category().message(ENOENT);
    } else {
        target.found = Found::NewFile;
    }
    return target;
}

// Refuses a regular file that may not be written: one without any write bit (which even the
// superuser, who may write anything, must not replace), or one this process may not write.
bool mayWrite(const Target& target, std::string& reason) {
    if ((target.status.st_mode & ANY_WRITE_BITS) == 0) {
        reason = REASON_READ_ONLY;
        return false;
    }
    if (access(target.path.c_str(), W_OK) != 0) {
        reason = reasonOf(errno);
        return false;
    }
    return true;
}

bool writeAll(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Opens something that is not a regular file for writing without waiting: a FIFO that no
// program reads from is refused at once rather than waited on.
int openNotRegular(const std::string& path) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        const int flags = fcntl(descriptor, F_GETFL);
        if (flags != -1) {
            fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
        }
    }
    return descriptor;
}

FileWriteOutcome writeDirectly(const std::string& path, const std::string& bytes) {
    FileWriteOutcome outcome;
    outcome.path = path;
    const int descriptor = openNotRegular(path);
    if (descriptor < 0) {
        outcome.reason = reasonOf(errno);
        return outcome;
    }
    bool written = writeAll(descriptor, bytes);
    int error = errno;
    if (close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        outcome.reason = reasonOf(error);
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

// Syncs a folder, so that a rename in it reaches the disk. The new file is in place whatever
// this says; a folder that cannot be synced (some file systems refuse) is no failure of the
// write.
void syncFolder(const Place& place) {
    const int descriptor = open(folderToOpen(place).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

// Creates a temporary file of its own beside `target`, with `bits`; -1 and errno on failure.
int createTemporaryFile(const Place& place, mode_t bits, std::string& temporaryPath) {
    int descriptor = -1;
    for (int tried = 0; tried < TEMPORARY_NAMES_TRIED && descriptor < 0; ++tried) {
        temporaryPath = place.folder + newTemporaryFileName();
        descriptor = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bits);
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    return descriptor;
}

// Gives the temporary file the replaced file's owner (where this process may) and its bits.
bool takeOverPermissions(int descriptor, const struct stat& replaced) {
    if (fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
        // Only the superuser may give a file away: the new file stays this process's.
    }
    return fchmod(descriptor, replaced.st_mode & 07777) == 0;
}

FileWriteOutcome replaceThroughTemporaryFile(const std::string& path, const Target& target,
                                             const std::string& bytes) {
    FileWriteOutcome outcome;
    outcome.path = path;
    const bool replacing = target.found == Found::RegularFile;
    const Place place = placeOf(target.path);
    std::string temporaryPath;
    const int descriptor =
        createTemporaryFile(place, replacing ? TEMPORARY_FILE_BITS : NEW_FILE_BITS, temporaryPath);
    if (descriptor < 0) {
        outcome.reason = reasonOf(errno);
        return outcome;
    }
    const int entry = holdTemporaryFile(temporaryPath.c_str());
    bool written = writeAll(descriptor, bytes);
    written = written && (!replacing || takeOverPermissions(descriptor, target.status));
    // The contents reach the disk before the name does.
    written = written && fsync(descriptor) == 0;
    int error = errno;
    if (close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temporaryPath.c_str(), target.path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temporaryPath.c_str());
        releaseTemporaryFile(entry);
        outcome.reason = reasonOf(error);
        return outcome;
    }
    releaseTemporaryFile(entry);
    syncFolder(place);
    outcome.written = true;
    return outcome;
}

// How a file is known for the same-file check.
struct FileIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;        // of a file yet to be made, in the folder known by device and inode
    bool shareable = false;  // a device or a FIFO, which replaces nothing
};

FileIdentity identityOf(const std::string& path) {
    FileIdentity identity;
    struct stat status = {};
    if (stat(path.c_str(), &status) == 0) {
        identity.known = true;
        identity.shareable = !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
    } else {
        const Place place = placeOf(whereNewFileGoes(path));
        identity.known = stat(folderToOpen(place).c_str(), &status) == 0;
        identity.name = place.name;
    }
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
}

}  // namespace

FileWriteOutcome replaceFileWhole(const std::string& path, const std::string& bytes) {
    Target target = findTarget(path);
    if (target.found == Found::RegularFile && !mayWrite(target, target.reason)) {
        target.found = Found::Refused;
    }
    switch (target.found) {
        case Found::NotRegular:
            return writeDirectly(path, bytes);
        case Found::NewFile:
        case Found::RegularFile:
            return replaceThroughTemporaryFile(path, target, bytes);
        case Found::Refused:
            break;
    }
    FileWriteOutcome outcome;
    outcome.path = path;
    outcome.reason = target.reason;
    return outcome;
}

StreamedOutputFile openStreamedOutputFile(const std::string& path) {
    StreamedOutputFile opened;
    Target target = findTarget(path);
    if (target.found == Found::RegularFile && !mayWrite(target, target.reason)) {
        target.found = Found::Refused;
    }
    if (target.found == Found::Refused) {
        opened.reason = target.reason;
        return opened;
    }
    // A FIFO is opened once without waiting first, and held open while the stream opens it:
    // the stream's open then finds its reader, which does not see the end of its input
    // between the two.
    int held = -1;
    if (target.found == Found::NotRegular) {
        held = openNotRegular(path);
        if (held < 0) {
            opened.reason = reasonOf(errno);
            return opened;
        }
    }
    // Opened at the operator's path, which the system follows through its links.
    errno = 0;
    auto stream = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    const int error = errno;
    if (held >= 0) {
        close(held);
    }
    if (!stream->is_open()) {
        opened.reason = error != 0 ? reasonOf(error) : std::string("it cannot be opened");
        return opened;
    }
    opened.stream = std::move(stream);
    return opened;
}

bool namesOneOutputFile(const std::string& first, const std::string& second) {
    const FileIdentity one = identityOf(first);
    const FileIdentity other = identityOf(second);
    if (!one.known || !other.known) {
        // Neither is there nor its folder: the writes will fail; only the same spelling meets.
        namespace fs = std::filesystem;
        std::error_code ignored;
        return fs::absolute(first, ignored).lexically_normal() ==
               fs::absolute(second, ignored).lexically_normal();
    }
    if (one.shareable || other.shareable) {
        return false;
    }
    return one.device == other.device && one.inode == other.inode && one.name == other.name;
}

}  // namespace tolvane
