#include "instrument_io/missing_visa_library.h"

namespace tolvane {

namespace {

// What a failed call hands back: no session, a status byte of 0, no bytes read. A query's
// out value is left untouched, as with any query that got no reply; a buffer too.
void clearHandedBack(ViUInt32* sessionOrCount) {
    if (sessionOrCount != nullptr) {
        *sessionOrCount = VI_NULL;
    }
}

void clearHandedBack(ViUInt16* statusByte) {
    if (statusByte != nullptr) {
        *statusByte = 0;
    }
}

template <typename Argument>
void clearHandedBack(const Argument&) {}

}  // namespace

// With the library's own language linkage and conventions, and private to this file.
extern "C" {
#define TOLVANE_MISSING_OPERATION(Stem, convention, parameters, arguments)          \
    static ViStatus convention missing##Stem parameters {                           \
        [](auto&&... handedBack) { (clearHandedBack(handedBack), ...); } arguments; \
        return VI_ERROR_LIBRARY_NFOUND;                                             \
    }
TOLVANE_VISA_OPERATIONS(TOLVANE_MISSING_OPERATION)
#undef TOLVANE_MISSING_OPERATION
}  // extern "C"

const VisaOperations& missingVisaLibraryOperations() {
    static const VisaOperations operations = [] {
        VisaOperations table;
#define TOLVANE_MISSING_ENTRY(Stem, convention, parameters, arguments) \
    table.vi##Stem = missing##Stem;
        TOLVANE_VISA_OPERATIONS(TOLVANE_MISSING_ENTRY)
#undef TOLVANE_MISSING_ENTRY
        return table;
    }();
    return operations;
}

}  // namespace tolvane
