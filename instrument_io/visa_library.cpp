/*
 * Binds the nine operations by trying the candidate library names in order. Each library is loaded
 * and all nine operations are looked up through the operation list; the first library that has all
 * nine is used and stays loaded in the binding. A library that loads but lacks an operation is
 * unloaded before the next name is tried. The binding starts out with the missing-library table,
 * so a failed bind still returns callable operations, together with a problem line that lists each
 * attempt.
 */
#include "instrument_io/visa_library.h"

#include <cstring>
#include <iterator>

#include "instrument_io/missing_visa_library.h"

namespace tolvane {

namespace {

// The platform's library files, in the order tried (cmake/TolvaneVisaLibrary.cmake).
const char* const VISA_LIBRARY_NAMES[] = {TOLVANE_VISA_LIBRARY_FILES};

// Writes to entry only when the name is found, so a failed lookup leaves it as it was.
template <typename Function>
bool lookUp(const DynamicLibrary& library, const char* name, Function& entry) {
    const LibraryFunction found = findLibraryFunction(library, name);
    if (found == nullptr) {
        return false;
    }
    // Back from the generic function pointer to the operation's own type and convention.
    static_assert(sizeof(entry) == sizeof(found), "function pointers differ in size");
    std::memcpy(&entry, &found, sizeof(entry));
    return true;
}

// Looks up the nine operations; the name of the first one missing, or null when all are there.
const char* lookUpOperations(const DynamicLibrary& library, VisaOperations& operations) {
// Each expansion returns at the first missing name, so the operations after it are never looked up
// and the table is left partly filled; the caller discards that table.
#define TOLVANE_LOOK_UP(Stem, convention, parameters, arguments) \
    if (!lookUp(library, "vi" #Stem, operations.vi##Stem)) {     \
        return "vi" #Stem;                                       \
    }
    TOLVANE_VISA_OPERATIONS(TOLVANE_LOOK_UP)
#undef TOLVANE_LOOK_UP
    return nullptr;
}

}  // namespace

std::vector<std::string> platformVisaLibraryNames() {
    return std::vector<std::string>(std::begin(VISA_LIBRARY_NAMES), std::end(VISA_LIBRARY_NAMES));
}

VisaLibraryBinding bindVisaLibrary(const std::vector<std::string>& candidateNames) {
    VisaLibraryBinding binding;
    // Set first, so that every failing return still holds callable operations.
    binding.operations = missingVisaLibraryOperations();
    std::string tried;
    for (const std::string& name : candidateNames) {
        // Entries are joined with "; ", for example "a.so: reason; b.so: has no operation
        // viReadSTB".
        if (!tried.empty()) {
            tried += "; ";
        }
        DynamicLibraryLoad load = loadDynamicLibrary(name);
        if (load.library.handle == nullptr) {
            tried += name + ": " + load.failure;
            continue;
        }
        VisaOperations operations;
        const char* missing = lookUpOperations(load.library, operations);
        if (missing != nullptr) {
            tried += name + ": has no operation " + missing;
            // Unloaded here, because only the bound library is kept loaded.
            unloadDynamicLibrary(load.library);
            continue;
        }
        binding.operations = operations;
        binding.bound = true;
        binding.libraryName = name;
        // The handle passes to the binding, which keeps the library loaded from here on.
        binding.library = load.library;
        return binding;
    }
    if (candidateNames.empty()) {
        // With no names the loop never ran, so this gives the problem line its text.
        tried = "no library name given";
    }
    binding.problem = "No usable VISA library (tried " + tried + ").";
    return binding;
}

}  // namespace tolvane
