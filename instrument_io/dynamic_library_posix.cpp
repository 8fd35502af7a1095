/*
 * The POSIX side of run-time loading: dlopen resolves every symbol at load time, dlsym looks up
 * functions, and a load failure carries dlerror's text with the file name removed.
 */
#include <dlfcn.h>

#include <cstring>

#include "instrument_io/dynamic_library.h"

namespace tolvane {

namespace {

// dlerror names the file before its reason; the caller names the file already.
std::string reasonWithoutName(const char* message, const std::string& name) {
    // dlerror returns null when no error is pending.
    if (message == nullptr) {
        return "unknown reason";
    }
    std::string reason = message;
    const std::string prefix = name + ": ";
    // With name libx.so and message "libx.so: cannot open shared object file", what is left is
    // "cannot open shared object file"; a message that starts with another path stays whole.
    if (reason.compare(0, prefix.size(), prefix) == 0) {
        reason.erase(0, prefix.size());
    }
    return reason;
}

}  // namespace

DynamicLibraryLoad loadDynamicLibrary(const std::string& name) {
    DynamicLibraryLoad load;
    // Clears any earlier pending error, so that the dlerror read after a failed dlopen reports
    // this call.
    dlerror();
    // RTLD_NOW makes the load fail at once when a symbol cannot be resolved, not at the first
    // call; RTLD_LOCAL keeps the library's symbols out of lookups for libraries loaded later.
    load.library.handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (load.library.handle == nullptr) {
        load.failure = reasonWithoutName(dlerror(), name);
    }
    return load;
}

LibraryFunction findLibraryFunction(const DynamicLibrary& library, const char* name) {
    if (library.handle == nullptr) {
        return nullptr;
    }
    void* symbol = dlsym(library.handle, name);
    LibraryFunction function = nullptr;
    static_assert(sizeof(function) == sizeof(symbol), "function and object pointers differ");
    // dlsym gives an object pointer, and a direct cast from it to a function pointer is only
    // conditionally supported, so the bits are copied instead.
    std::memcpy(&function, &symbol, sizeof(function));
    return function;
}

void unloadDynamicLibrary(DynamicLibrary& library) {
    if (library.handle != nullptr) {
        dlclose(library.handle);
        // Reset so that a second unload does nothing.
        library.handle = nullptr;
    }
}

}  // namespace tolvane
