#include <windows.h>

#include "instrument_io/dynamic_library.h"

namespace tolvane {

namespace {

// The system's text for an error code, on one line and without its final period.
std::string systemMessage(DWORD code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message;
    if (length > 0 && text != nullptr) {
        message.assign(text, length);
    }
    LocalFree(text);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' ||
                                message.back() == '.' || message.back() == ' ')) {
        message.pop_back();
    }
    if (message.empty()) {
        message = "system error " + std::to_string(code);
    }
    return message;
}

HMODULE moduleOf(const DynamicLibrary& library) {
    return static_cast<HMODULE>(library.handle);
}

}  // namespace

DynamicLibraryLoad loadDynamicLibrary(const std::string& name) {
    DynamicLibraryLoad load;
    // No error dialog box if the file is damaged or built for another machine: the caller
    // reports the reason on the console.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(name.c_str());
    const DWORD error = GetLastError();
    SetErrorMode(previousMode);
    if (module == nullptr) {
        load.failure = systemMessage(error);
    }
    load.library.handle = module;
    return load;
}

LibraryFunction findLibraryFunction(const DynamicLibrary& library, const char* name) {
    if (library.handle == nullptr) {
        return nullptr;
    }
    // GetProcAddress gives a generic function pointer; void (*)() takes any function type.
    return reinterpret_cast<LibraryFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(moduleOf(library), name)));
}

void unloadDynamicLibrary(DynamicLibrary& library) {
    if (library.handle != nullptr) {
        FreeLibrary(moduleOf(library));
        library.handle = nullptr;
    }
}

}  // namespace tolvane
