// A library that looks like a VISA library but lacks the serial poll (viReadSTB), as an old
// or partial installation might. The program must refuse it rather than bind eight of the
// nine operations; none of these is ever meant to be called.
#include "instrument_io/visa_types.h"

extern "C" {

ViStatus TOLVANE_VISA_API viOpenDefaultRM(ViSession*) {
    return VI_ERROR_SYSTEM_ERROR;
}
ViStatus TOLVANE_VISA_API viOpen(ViSession, const char*, ViAccessMode, ViUInt32, ViSession*) {
    return VI_ERROR_SYSTEM_ERROR;
}
ViStatus TOLVANE_VISA_API viSetAttribute(ViSession, ViAttr, ViAttrState) {
    return VI_ERROR_SYSTEM_ERROR;
}
ViStatus TOLVANE_VISA_API viClear(ViSession) {
    return VI_ERROR_SYSTEM_ERROR;
}
ViStatus TOLVANE_VISA_VARARGS viPrintf(ViSession, const char*, ...) {
    return VI_ERROR_SYSTEM_ERROR;
}
ViStatus TOLVANE_VISA_VARARGS viQueryf(ViSession, const char*, const char*, ...) {
    return VI_ERROR_SYSTEM_ERROR;
}
ViStatus TOLVANE_VISA_API viRead(ViSession, ViByte*, ViUInt32, ViUInt32*) {
    return VI_ERROR_SYSTEM_ERROR;
}
ViStatus TOLVANE_VISA_API viClose(ViObject) {
    return VI_ERROR_SYSTEM_ERROR;
}

}  // extern "C"
