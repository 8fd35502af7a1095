// The operations of the VISA C interface that a GPIB instrument of this library does not
// have: register and memory access, asynchronous and file transfers, buffered and
// string-formatted I/O, and the controls of other interfaces. Each answers VI_ERROR_NSUP_OPER
// without looking at its arguments, so it needs no lock.
#include "simulated_analyzer/visa_dropin/dropin_operations.h"

// The parameters are named for the reader; none is used.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

extern "C" {

#define TOLVANE_DEFINE_UNSUPPORTED(name, parameters) \
    ViStatus TOLVANE_VISA_API name parameters {      \
        return VI_ERROR_NSUP_OPER;                   \
    }
TOLVANE_UNSUPPORTED_VISA_OPERATIONS(TOLVANE_DEFINE_UNSUPPORTED)
#undef TOLVANE_DEFINE_UNSUPPORTED

ViStatus TOLVANE_VISA_VARARGS viSPrintf(ViSession vi, ViByte* buffer, const ViChar* format, ...) {
    return VI_ERROR_NSUP_OPER;
}

ViStatus TOLVANE_VISA_VARARGS viSScanf(ViSession vi, const ViByte* buffer, const ViChar* format,
                                       ...) {
    return VI_ERROR_NSUP_OPER;
}

void TOLVANE_VISA_API viPeek8(ViSession vi, ViAddr address, ViUInt8* value) {
    if (value != nullptr) {
        *value = 0;
    }
}
void TOLVANE_VISA_API viPoke8(ViSession vi, ViAddr address, ViUInt8 value) {}
void TOLVANE_VISA_API viPeek16(ViSession vi, ViAddr address, ViUInt16* value) {
    if (value != nullptr) {
        *value = 0;
    }
}
void TOLVANE_VISA_API viPoke16(ViSession vi, ViAddr address, ViUInt16 value) {}
void TOLVANE_VISA_API viPeek32(ViSession vi, ViAddr address, ViUInt32* value) {
    if (value != nullptr) {
        *value = 0;
    }
}
void TOLVANE_VISA_API viPoke32(ViSession vi, ViAddr address, ViUInt32 value) {}
void TOLVANE_VISA_API viPeek64(ViSession vi, ViAddr address, ViUInt64* value) {
    if (value != nullptr) {
        *value = 0;
    }
}
void TOLVANE_VISA_API viPoke64(ViSession vi, ViAddr address, ViUInt64 value) {}

}  // extern "C"

#pragma GCC diagnostic pop
