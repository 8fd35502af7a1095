#include "instrument_io/missing_visa_library.h"

namespace tolvane {

// With the library's own language linkage and conventions, and private to this file.
extern "C" {

static ViStatus TOLVANE_VISA_API missingOpenDefaultRM(ViSession* resourceManager) {
    if (resourceManager != nullptr) {
        *resourceManager = VI_NULL;
    }
    return VI_ERROR_LIBRARY_NFOUND;
}

static ViStatus TOLVANE_VISA_API missingOpen(ViSession, const char*, ViAccessMode, ViUInt32,
                                             ViSession* instrument) {
    if (instrument != nullptr) {
        *instrument = VI_NULL;
    }
    return VI_ERROR_LIBRARY_NFOUND;
}

static ViStatus TOLVANE_VISA_API missingSetAttribute(ViSession, ViAttr, ViAttrState) {
    return VI_ERROR_LIBRARY_NFOUND;
}

static ViStatus TOLVANE_VISA_API missingClear(ViSession) {
    return VI_ERROR_LIBRARY_NFOUND;
}

static ViStatus TOLVANE_VISA_VARARGS missingPrintf(ViSession, const char*, ...) {
    return VI_ERROR_LIBRARY_NFOUND;
}

// The out value is left untouched, as with any query that got no reply.
static ViStatus TOLVANE_VISA_VARARGS missingQueryf(ViSession, const char*, const char*, ...) {
    return VI_ERROR_LIBRARY_NFOUND;
}

static ViStatus TOLVANE_VISA_API missingReadSTB(ViSession, ViUInt16* statusByte) {
    if (statusByte != nullptr) {
        *statusByte = 0;
    }
    return VI_ERROR_LIBRARY_NFOUND;
}

static ViStatus TOLVANE_VISA_API missingRead(ViSession, ViByte*, ViUInt32, ViUInt32* returnCount) {
    if (returnCount != nullptr) {
        *returnCount = 0;
    }
    return VI_ERROR_LIBRARY_NFOUND;
}

static ViStatus TOLVANE_VISA_API missingClose(ViObject) {
    return VI_ERROR_LIBRARY_NFOUND;
}

}  // extern "C"

namespace {

VisaOperations makeMissingOperations() {
    VisaOperations operations;
    operations.viOpenDefaultRM = missingOpenDefaultRM;
    operations.viOpen = missingOpen;
    operations.viSetAttribute = missingSetAttribute;
    operations.viClear = missingClear;
    operations.viPrintf = missingPrintf;
    operations.viQueryf = missingQueryf;
    operations.viReadSTB = missingReadSTB;
    operations.viRead = missingRead;
    operations.viClose = missingClose;
    return operations;
}

}  // namespace

const VisaOperations& missingVisaLibraryOperations() {
    static const VisaOperations operations = makeMissingOperations();
    return operations;
}

}  // namespace tolvane
