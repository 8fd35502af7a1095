// Opening a shared library at run time and looking up its exported functions: dlopen and
// dlsym on POSIX systems, LoadLibrary and GetProcAddress on Windows.
#pragma once

#include <string>

namespace tolvane {

// An exported function, in the one pointer type that every function pointer converts from
// and back to without loss. The caller converts it to the function's own type.
using LibraryFunction = void (*)();

struct DynamicLibrary {
    void* handle = nullptr;  // null: not loaded
};

struct DynamicLibraryLoad {
    DynamicLibrary library;
    std::string failure;  // the system's reason when the library did not load
};

// Loads the library by the platform's own search rules (the library search path on POSIX,
// the application folder, system folders and PATH on Windows).
DynamicLibraryLoad loadDynamicLibrary(const std::string& name);

// The exported function of that name, or null when the library has none.
LibraryFunction findLibraryFunction(const DynamicLibrary& library, const char* name);

void unloadDynamicLibrary(DynamicLibrary& library);

}  // namespace tolvane
