/*
 * Wraps a bound VISA operation table. Each call is first counted against one chosen operation and
 * format, the test's interrupt flag is raised on the chosen occurrence, and then the call goes on
 * to the bound operation. Every wrapper shares one process-wide Interrupting record, which
 * interruptingOperations resets and fills. The flag passed in must outlive every call made through
 * the table it returns.
 */
#include "tests/support/interrupting_operations.h"

#include <cstdarg>
#include <cstring>

namespace whole_run {

namespace {

// The table calls go on to, the flag to raise, the call to raise it in, and how many matching
// calls have been met so far.
struct Interrupting {
    tolvane::VisaOperations bound;
    tolvane::InterruptFlag* flag = nullptr;
    InterruptDuring during;
    int met = 0;
};

// A function-local static, one for the process, so a second interruptingOperations call replaces
// the first one's target and count.
Interrupting& state() {
    static Interrupting interrupting;
    return interrupting;
}

// The operation is compared as a string. The format must begin with the target's format, compared
// over the target's length, so an empty target format matches every call.
void meet(const char* operation, const char* format = "") {
    Interrupting& s = state();
    if (s.during.operation != operation ||
        std::strncmp(format, s.during.format.c_str(), s.during.format.size()) != 0) {
        return;
    }
    // Only the occurrence-th match raises the flag, and later matches just count. With occurrence
    // 2, the second matching call raises it, while an occurrence of 0 or less never does. The flag
    // is raised before the call goes on.
    if (++s.met == s.during.occurrence) {
        s.flag->raise();
    }
}

ViStatus TOLVANE_VISA_API interruptingOpenDefaultRM(ViSession* rm) {
    meet("viOpenDefaultRM");
    return state().bound.viOpenDefaultRM(rm);
}

ViStatus TOLVANE_VISA_API interruptingOpen(ViSession rm, const char* resource, ViAccessMode mode,
                                           ViUInt32 timeout, ViSession* instrument) {
    meet("viOpen");
    return state().bound.viOpen(rm, resource, mode, timeout, instrument);
}

ViStatus TOLVANE_VISA_API interruptingSetAttribute(ViSession instrument, ViAttr attribute,
                                                   ViAttrState value) {
    meet("viSetAttribute");
    return state().bound.viSetAttribute(instrument, attribute, value);
}

ViStatus TOLVANE_VISA_API interruptingClear(ViSession instrument) {
    meet("viClear");
    return state().bound.viClear(instrument);
}

// Passes on at most one argument, chosen by the format: "%s" is checked first, then "%f", and any
// other format passes on none.
ViStatus TOLVANE_VISA_VARARGS interruptingPrintf(ViSession instrument, const char* format, ...) {
    meet("viPrintf", format);
    std::va_list arguments;
    va_start(arguments, format);
    ViStatus status = 0;
    if (std::strstr(format, "%s") != nullptr) {
        status = state().bound.viPrintf(instrument, format, va_arg(arguments, const char*));
    } else if (std::strstr(format, "%f") != nullptr) {
        status = state().bound.viPrintf(instrument, format, va_arg(arguments, double));
    } else {
        status = state().bound.viPrintf(instrument, format);
    }
    va_end(arguments);
    return status;
}

ViStatus TOLVANE_VISA_VARARGS interruptingQueryf(ViSession instrument, const char* writeFormat,
                                                 const char* readFormat, ...) {
    // Matches on the write format, as viPrintf does on its format.
    meet("viQueryf", writeFormat);
    std::va_list arguments;
    va_start(arguments, readFormat);
    // Only one pointer is taken from the arguments, so the read format must fill exactly one
    // value.
    void* value = va_arg(arguments, void*);
    va_end(arguments);
    return state().bound.viQueryf(instrument, writeFormat, readFormat, value);
}

ViStatus TOLVANE_VISA_API interruptingReadSTB(ViSession instrument, ViUInt16* statusByte) {
    meet("viReadSTB");
    return state().bound.viReadSTB(instrument, statusByte);
}

ViStatus TOLVANE_VISA_API interruptingRead(ViSession instrument, ViByte* buffer, ViUInt32 count,
                                           ViUInt32* returned) {
    meet("viRead");
    return state().bound.viRead(instrument, buffer, count, returned);
}

ViStatus TOLVANE_VISA_API interruptingClose(ViObject object) {
    meet("viClose");
    return state().bound.viClose(object);
}

}  // namespace

// Resets the count to zero, so occurrences count from this call on.
tolvane::VisaOperations interruptingOperations(const tolvane::VisaOperations& bound,
                                               tolvane::InterruptFlag& flag,
                                               const InterruptDuring& during) {
    Interrupting& s = state();
    s.bound = bound;
    s.flag = &flag;
    s.during = during;
    s.met = 0;
    tolvane::VisaOperations operations;
    operations.viOpenDefaultRM = interruptingOpenDefaultRM;
    operations.viOpen = interruptingOpen;
    operations.viSetAttribute = interruptingSetAttribute;
    operations.viClear = interruptingClear;
    operations.viPrintf = interruptingPrintf;
    operations.viQueryf = interruptingQueryf;
    operations.viReadSTB = interruptingReadSTB;
    operations.viRead = interruptingRead;
    operations.viClose = interruptingClose;
    return operations;
}

}  // namespace whole_run
