// The output file rules (report/output_file.h) with the Win32 wide-character calls of
// kernel32 alone. The program's paths are narrow, in the system's code page, as its command
// line gave them; they are widened for every call.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "report/output_file.h"
#include "report/temporary_file_table.h"

namespace tolvane {
namespace {

// Names tried for a temporary file when one is taken.
constexpr int TEMPORARY_NAMES_TRIED = 16;
// The prefixes of a final path as GetFinalPathNameByHandleW gives it.
constexpr const wchar_t* LONG_PATH_PREFIX = L"\\\\?\\";
constexpr const wchar_t* LONG_UNC_PREFIX = L"\\\\?\\UNC\\";
// The names Windows keeps for devices in every folder, with or without an extension.
constexpr const char* DEVICE_NAMES[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr const char* NUMBERED_DEVICE_NAMES[] = {"COM", "LPT"};

std::wstring widened(const std::string& path) {
    if (path.empty()) {
        return std::wstring();
    }
    const int length =
        MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), &wide[0], length);
    return wide;
}

// The reason of a Win32 error, in the same words as on POSIX where there are such words.
std::string reasonOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return std::generic_category().message(ENOENT);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::generic_category().message(EACCES);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::generic_category().message(ENOSPC);
        case ERROR_DIRECTORY:
            return REASON_NOT_A_FOLDER;
        case ERROR_FILENAME_EXCED_RANGE:
            return std::generic_category().message(ENAMETOOLONG);
        case ERROR_WRITE_PROTECT:
            return std::generic_category().message(EROFS);
        default:
            return "Windows error " + std::to_string(error);
    }
}

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// A path's folder, with its final separator ("" for the current folder), and its name.
struct Place {
    std::wstring folder;
    std::wstring name;
};

Place placeOf(const std::wstring& path) {
    std::size_t end = path.size();
    while (end > 0 && !isSeparator(path[end - 1]) && path[end - 1] != L':') {
        --end;
    }
    return {path.substr(0, end), path.substr(end)};
}

bool sameLetters(const std::string& text, const char* upper) {
    if (text.size() != std::strlen(upper)) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
        if (c != upper[i]) {
            return false;
        }
    }
    return true;
}

// NUL, CON, COM1, "nul.txt", "C:\x\nul" or a \\.\ device path: a device, not a file.
bool namesADevice(const std::string& path) {
    if (path.rfind("\\\\.\\", 0) == 0) {
        return true;
    }
    std::size_t start = path.find_last_of("\\/:");
    start = start == std::string::npos ? 0 : start + 1;
    std::string name = path.substr(start, path.find('.', start) - start);
    while (!name.empty() && (name.back() == ' ')) {
        name.pop_back();
    }
    for (const char* device : DEVICE_NAMES) {
        if (sameLetters(name, device)) {
            return true;
        }
    }
    for (const char* device : NUMBERED_DEVICE_NAMES) {
        if (name.size() == 4 && name[3] >= '1' && name[3] <= '9' &&
            sameLetters(name.substr(0, 3), device)) {
            return true;
        }
    }
    return false;
}

// The final path of an open handle, its \\?\ prefix taken off where a plain path says the
// same (\\?\C:\x is C:\x, \\?\UNC\host\share is \\host\share).
bool finalPathOf(HANDLE handle, std::wstring& path) {
    wchar_t text[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleW(handle, text, MAX_PATH * 4, 0);
    if (length == 0 || length >= MAX_PATH * 4) {
        return false;
    }
    path.assign(text, length);
    if (path.rfind(LONG_UNC_PREFIX, 0) == 0) {
        path = L"\\\\" + path.substr(std::wcslen(LONG_UNC_PREFIX));
    } else if (path.rfind(LONG_PATH_PREFIX, 0) == 0 && path.size() >= 6 && path[5] == L':') {
        path = path.substr(std::wcslen(LONG_PATH_PREFIX));
    }
    return true;
}

// The final path of an existing file or folder, through its links and junctions.
bool finalPathOf(const std::wstring& path, std::wstring& finalPath) {
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool found = finalPathOf(handle, finalPath);
    CloseHandle(handle);
    return found;
}

enum class Found { NewFile, RegularFile, Device, Refused };

struct Target {
    Found found = Found::Refused;
    std::wstring path;  // the file itself, its links resolved, or where it will be made
    std::string reason;
};

Target findTarget(const std::string& narrowPath) {
    Target target;
    if (namesADevice(narrowPath)) {
        target.found = Found::Device;
        return target;
    }
    target.path = widened(narrowPath);
    if (!target.path.empty() && isSeparator(target.path.back())) {
        // "sub\": a folder's name, whatever stands at "sub".
        std::wstring named = target.path;
        while (named.size() > 1 && isSeparator(named.back())) {
            named.pop_back();
        }
        const DWORD namedAttributes = GetFileAttributesW(named.c_str());
        if (namedAttributes == INVALID_FILE_ATTRIBUTES) {
            target.reason = reasonOf(ERROR_PATH_NOT_FOUND);
        } else {
            target.reason = (namedAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? REASON_IS_A_FOLDER
                                                                              : REASON_NOT_A_FOLDER;
        }
        return target;
    }
    DWORD attributes = GetFileAttributesW(target.path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        const Place place = placeOf(target.path);
        const DWORD folder = GetFileAttributesW(place.folder.empty() ? L"." : place.folder.c_str());
        if (error != ERROR_FILE_NOT_FOUND || folder == INVALID_FILE_ATTRIBUTES) {
            target.reason = reasonOf(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
        } else if ((folder & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            target.reason = REASON_NOT_A_FOLDER;
        } else {
            target.found = Found::NewFile;
        }
        return target;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A symbolic link or a junction: what it leads to is the file written.
        std::wstring finalPath;
        if (!finalPathOf(target.path, finalPath)) {
            target.reason = reasonOf(GetLastError());
            return target;
        }
        target.path = finalPath;
        attributes = GetFileAttributesW(target.path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            target.reason = reasonOf(GetLastError());
            return target;
        }
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        target.reason = REASON_IS_A_FOLDER;
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        target.reason = REASON_READ_ONLY;
    } else {
        target.found = Found::RegularFile;
    }
    return target;
}

bool writeAll(HANDLE handle, const std::string& bytes, DWORD& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t rest = bytes.size() - done;
        const DWORD piece = rest > 0x10000000U ? 0x10000000U : static_cast<DWORD>(rest);
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, piece, &written, nullptr) || written == 0) {
            error = GetLastError();
            return false;
        }
        done += written;
    }
    return true;
}

FileWriteOutcome writeDirectly(const std::string& path, const std::string& bytes) {
    FileWriteOutcome outcome;
    outcome.path = path;
    const HANDLE handle =
        CreateFileW(widened(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        outcome.reason = reasonOf(GetLastError());
        return outcome;
    }
    DWORD error = 0;
    const bool written = writeAll(handle, bytes, error);
    CloseHandle(handle);
    if (!written) {
        outcome.reason = reasonOf(error);
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

// Creates a temporary file of its own beside the target. It may be deleted while open, so
// that removeTemporaryOutputFiles() removes it from a console control handler.
HANDLE createTemporaryFile(const Place& place, std::wstring& temporaryPath) {
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int tried = 0; tried < TEMPORARY_NAMES_TRIED && handle == INVALID_HANDLE_VALUE; ++tried) {
        temporaryPath = place.folder + widened(newTemporaryFileName());
        handle = CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    return handle;
}

FileWriteOutcome replaceThroughTemporaryFile(const std::string& path, const Target& target,
                                             const std::string& bytes) {
    FileWriteOutcome outcome;
    outcome.path = path;
    std::wstring temporaryPath;
    const HANDLE handle = createTemporaryFile(placeOf(target.path), temporaryPath);
    if (handle == INVALID_HANDLE_VALUE) {
        outcome.reason = reasonOf(GetLastError());
        return outcome;
    }
    const int entry = holdTemporaryFile(temporaryPath.c_str());
    DWORD error = 0;
    bool written = writeAll(handle, bytes, error);
    // The contents reach the disk before the name does.
    if (written && !FlushFileBuffers(handle)) {
        written = false;
        error = GetLastError();
    }
    CloseHandle(handle);
    if (written && !MoveFileExW(temporaryPath.c_str(), target.path.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = false;
        error = GetLastError();
    }
    if (!written) {
        DeleteFileW(temporaryPath.c_str());
        releaseTemporaryFile(entry);
        outcome.reason = reasonOf(error);
        return outcome;
    }
    releaseTemporaryFile(entry);
    outcome.written = true;
    return outcome;
}

// ntdll's query of a file's information, for the file's index on its volume: the one thing
// two hard links of a file share. Loaded by name, so that the program imports kernel32 alone;
// the volume itself is told by the final path's root, not asked of the volume.
struct IoStatus {
    union {
        LONG status;
        void* pointer;
    };
    ULONG_PTR information;
};
using QueryInformationFile = LONG(WINAPI*)(HANDLE, IoStatus*, void*, ULONG, int);
constexpr int FILE_INTERNAL_INFORMATION = 6;

QueryInformationFile queryInformationFile() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) {
        return nullptr;
    }
    // GetProcAddress gives a generic function pointer; void (*)() takes any function type.
    return reinterpret_cast<QueryInformationFile>(
        reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "NtQueryInformationFile")));
}

// How a file is known for the same-file check: its full path, through links where it exists,
// and the index of an existing file on its volume.
struct FileIdentity {
    std::wstring path;
    bool shareable = false;  // a device, which replaces nothing
    bool indexed = false;
    LONGLONG index = 0;
};

// The root of a full path, "C:\" or "\\host\share\", which tells its volume.
std::wstring rootOf(const std::wstring& path) {
    if (path.size() >= 3 && path[1] == L':') {
        return path.substr(0, 3);
    }
    std::size_t separators = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (isSeparator(path[i]) && ++separators == 4) {
            return path.substr(0, i + 1);
        }
    }
    return path;
}

bool sameText(const std::wstring& one, const std::wstring& other) {
    return CompareStringOrdinal(one.c_str(), static_cast<int>(one.size()), other.c_str(),
                                static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

FileIdentity identityOf(const std::string& narrowPath) {
    FileIdentity identity;
    if (namesADevice(narrowPath)) {
        identity.shareable = true;
        return identity;
    }
    const std::wstring path = widened(narrowPath);
    wchar_t full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    identity.path = length > 0 && length < MAX_PATH * 4 ? std::wstring(full, length) : path;
    const HANDLE handle = CreateFileW(identity.path.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return identity;
    }
    std::wstring finalPath;
    if (finalPathOf(handle, finalPath)) {
        identity.path = finalPath;
    }
    if (const QueryInformationFile query = queryInformationFile()) {
        IoStatus status = {};
        LARGE_INTEGER index = {};
        if (query(handle, &status, &index, sizeof index, FILE_INTERNAL_INFORMATION) >= 0) {
            identity.indexed = index.QuadPart != 0;
            identity.index = index.QuadPart;
        }
    }
    CloseHandle(handle);
    return identity;
}

}  // namespace

FileWriteOutcome replaceFileWhole(const std::string& path, const std::string& bytes) {
    const Target target = findTarget(path);
    switch (target.found) {
        case Found::Device:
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
    const Target target = findTarget(path);
    if (target.found == Found::Refused) {
        opened.reason = target.reason;
        return opened;
    }
    errno = 0;
    auto stream = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    const int error = errno;
    if (!stream->is_open()) {
        opened.reason = error != 0 ? std::generic_category().message(error) : "it cannot be opened";
        return opened;
    }
    opened.stream = std::move(stream);
    return opened;
}

bool namesOneOutputFile(const std::string& first, const std::string& second) {
    const FileIdentity one = identityOf(first);
    const FileIdentity other = identityOf(second);
    if (one.shareable || other.shareable) {
        return false;
    }
    if (sameText(one.path, other.path)) {
        return true;
    }
    // Two hard links of one file: one volume, one index.
    return one.indexed && other.indexed && one.index == other.index &&
           sameText(rootOf(one.path), rootOf(other.path));
}

}  // namespace tolvane
