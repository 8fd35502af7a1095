#include "instrument_io/visa_trace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "instrument_io/visa_status.h"
#include "text/conversion_directive.h"
#include "text/printf_conversions.h"
#include "text/quoted_bytes.h"
#include "text/scanf_conversions.h"

namespace tolvane {

namespace {

// The entries of the tracing table are plain C function pointers, so what they trace to is
// process-wide: the bound operations, the sink and the clock. It is private to this file and
// set only by traceVisaOperations.
struct TraceState {
    VisaOperations bound;
    std::ostream* sink = nullptr;
    Clock* clock = nullptr;
    Moment start{};
    TraceSinkHealth health;
};

TraceState& traceState() {
    static TraceState state;
    return state;
}

// The one place that reads the trace's clock.
double millisecondsSinceStart() {
    const TraceState& state = traceState();
    return std::chrono::duration<double, std::milli>(state.clock->now() - state.start).count();
}

// Flushes the sink and keeps the first failure: the system's reason as the failing write
// left it.
void flushSink() {
    TraceState& state = traceState();
    errno = 0;
    *state.sink << std::flush;
    if (!*state.sink && !state.health.failed) {
        state.health.failed = true;
        state.health.error = errno;
    }
}

// A line is begun as its call starts, with the time and the call, and flushed, so that a call
// that never returns is in the file; it is completed and flushed as the call returns.
void beginLine(const std::string& call) {
    char time[32];
    std::snprintf(time, sizeof time, "%10.3f ", millisecondsSinceStart());
    *traceState().sink << time << call;
    flushSink();
}

// `returned` is what came back, starting with its own separator (" -> 3 bytes ..."), if
// anything.
void endLine(const std::string& returned, ViStatus status) {
    *traceState().sink << returned << ": " << statusText(status) << '\n';
    flushSink();
}

std::string quoted(const unsigned char* bytes, std::size_t count) {
    return quotedBytes(std::string_view(reinterpret_cast<const char*>(bytes), count),
                       LineBreaks::AsHex);
}

std::string quoted(const char* text) {
    if (text == nullptr) {
        return "(null)";
    }
    return quotedBytes(text, LineBreaks::AsHex);
}

std::string quoted(const std::string& text) {
    return quotedBytes(text, LineBreaks::AsHex);
}

std::string session(ViSession value) {
    return "session " + std::to_string(value);
}

std::string hex(unsigned long value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
    return text;
}

std::string attributeName(ViAttr attribute) {
    if (attribute == VI_ATTR_TMO_VALUE) {
        return "VI_ATTR_TMO_VALUE";
    }
    return "attribute " + hex(attribute, 8);
}

// What the conversions of a write format take from the arguments, as the trace hands them on.
enum class PrintfArguments { None, Int, Long, LongLong, Double, String, Pointer, Several, Foreign };

// One conversion that takes one argument, by the width it is passed with; Several for one the
// trace formats itself.
PrintfArguments passedAs(PrintfArgument argument) {
    switch (argument) {
        case PrintfArgument::Int:
        case PrintfArgument::UnsignedInt:
            return PrintfArguments::Int;
        case PrintfArgument::Long:
        case PrintfArgument::UnsignedLong:
            return PrintfArguments::Long;
        case PrintfArgument::LongLong:
        case PrintfArgument::UnsignedLongLong:
            return PrintfArguments::LongLong;
        case PrintfArgument::Double:
            return PrintfArguments::Double;
        case PrintfArgument::String:
            return PrintfArguments::String;
        case PrintfArgument::Pointer:
            return PrintfArguments::Pointer;
        default:
            return PrintfArguments::Several;
    }
}

// The conversions of a write format, read by the C printf rules: none, one (and what it takes)
// or several (including a width or precision taken from the arguments). A conversion the C
// rules do not know (VISA's own, such as "%b" or "%,d") makes the format Foreign.
PrintfArguments printfArguments(const char* format) {
    PrintfArguments found = PrintfArguments::None;
    const bool known = walkFormat(
        format, FormatKind::Write, [](char) { return true; },
        [&](const ConversionDirective& directive) {
            const std::optional<PrintfArgument> argument = printfArgument(directive);
            if (!argument) {
                return false;
            }
            const bool fromArguments = directive.width.kind == FieldSize::Kind::FromArguments ||
                                       directive.precision.kind == FieldSize::Kind::FromArguments;
            found = found == PrintfArguments::None && !fromArguments ? passedAs(*argument)
                                                                     : PrintfArguments::Several;
            return true;
        });
    return known ? found : PrintfArguments::Foreign;
}

bool endsWithLineFeed(const char* text) {
    const std::size_t length = std::strlen(text);
    return length > 0 && text[length - 1] == '\n';
}

// Hands a formatted write to the bound viPrintf so that it sends what it would have sent
// called directly. Nothing when the trace cannot hand it on.
std::optional<ViStatus> forwardPrintf(ViSession instrument, const char* format,
                                      PrintfArguments argument,
                                      const std::optional<std::string>& message,
                                      std::va_list arguments) {
    const ViPrintfFn bound = traceState().bound.viPrintf;
    switch (argument) {
        case PrintfArguments::None:
            return bound(instrument, format);
        case PrintfArguments::Int:
            return bound(instrument, format, va_arg(arguments, int));
        case PrintfArguments::Long:
            return bound(instrument, format, va_arg(arguments, long));
        case PrintfArguments::LongLong:
            return bound(instrument, format, va_arg(arguments, long long));
        case PrintfArguments::Double:
            return bound(instrument, format, va_arg(arguments, double));
        case PrintfArguments::String:
            return bound(instrument, format, va_arg(arguments, const char*));
        case PrintfArguments::Pointer:
            return bound(instrument, format, va_arg(arguments, void*));
        case PrintfArguments::Several:
            if (!message) {
                return std::nullopt;
            }
            // The format's final line feed stays the format's, so that it ends the message
            // as it would have. (A message holding a zero byte would end there: no format
            // the program sends makes one.)
            if (endsWithLineFeed(format) && !message->empty() && message->back() == '\n') {
                return bound(instrument, "%s\n", message->substr(0, message->size() - 1).c_str());
            }
            return bound(instrument, "%s", message->c_str());
        case PrintfArguments::Foreign:
            break;
    }
    return std::nullopt;
}

// The value a query stored, for the formats whose type is known here.
std::string storedValue(const char* readFormat, const void* value) {
    if (std::strcmp(readFormat, "%ld") == 0) {
        return std::to_string(*static_cast<const long*>(value));
    }
    if (std::strcmp(readFormat, "%d") == 0) {
        return std::to_string(*static_cast<const int*>(value));
    }
    return "a value";
}

ViStatus TOLVANE_VISA_API tracedViOpenDefaultRM(ViSession* resourceManager) {
    beginLine("viOpenDefaultRM()");
    const ViStatus status = traceState().bound.viOpenDefaultRM(resourceManager);
    std::string returned;
    if (status >= VI_SUCCESS && resourceManager != nullptr) {
        returned = " -> " + session(*resourceManager);
    }
    endLine(returned, status);
    return status;
}

ViStatus TOLVANE_VISA_API tracedViOpen(ViSession resourceManager, const char* resource,
                                       ViAccessMode accessMode, ViUInt32 openTimeout,
                                       ViSession* instrument) {
    beginLine("viOpen(" + session(resourceManager) + ", " + quoted(resource) + ", mode " +
              std::to_string(accessMode) + ", timeout " + std::to_string(openTimeout) + ")");
    const ViStatus status =
        traceState().bound.viOpen(resourceManager, resource, accessMode, openTimeout, instrument);
    std::string returned;
    if (status >= VI_SUCCESS && instrument != nullptr) {
        returned = " -> " + session(*instrument);
    }
    endLine(returned, status);
    return status;
}

ViStatus TOLVANE_VISA_API tracedViSetAttribute(ViSession instrument, ViAttr attribute,
                                               ViAttrState value) {
    beginLine("viSetAttribute(" + session(instrument) + ", " + attributeName(attribute) + ", " +
              std::to_string(static_cast<unsigned long long>(value)) + ")");
    const ViStatus status = traceState().bound.viSetAttribute(instrument, attribute, value);
    endLine("", status);
    return status;
}

ViStatus TOLVANE_VISA_API tracedViClear(ViSession instrument) {
    beginLine("viClear(" + session(instrument) + ")");
    const ViStatus status = traceState().bound.viClear(instrument);
    endLine("", status);
    return status;
}

ViStatus TOLVANE_VISA_VARARGS tracedViPrintf(ViSession instrument, const char* writeFormat, ...) {
    const PrintfArguments argument = printfArguments(writeFormat);
    std::va_list arguments;
    va_start(arguments, writeFormat);
    // A conversion the C rules do not know is not formatted here: what it takes is unknown.
    std::optional<std::string> message;
    if (argument != PrintfArguments::Foreign) {
        message = formatMessage(writeFormat, arguments);
    }
    beginLine("viPrintf(" + session(instrument) + ", " +
              (message ? quoted(*message) : "format " + quoted(writeFormat)) + ")");
    const std::optional<ViStatus> status =
        forwardPrintf(instrument, writeFormat, argument, message, arguments);
    va_end(arguments);

    std::string returned;
    if (!status) {
        returned = " not passed on: the trace hands on C printf formats only";
    }
    endLine(returned, status.value_or(VI_ERROR_NSUP_FMT));
    return status.value_or(VI_ERROR_NSUP_FMT);
}

ViStatus TOLVANE_VISA_VARARGS tracedViQueryf(ViSession instrument, const char* writeFormat,
                                             const char* readFormat, ...) {
    beginLine("viQueryf(" + session(instrument) + ", " + quoted(writeFormat) + ", " +
              quoted(readFormat) + ")");
    const std::optional<int> stored = storedValueCount(readFormat);
    if (printfArguments(writeFormat) != PrintfArguments::None || stored != 1) {
        endLine(
            " not passed on: the trace hands on queries without arguments to write and "
            "with one value to read",
            VI_ERROR_NSUP_FMT);
        return VI_ERROR_NSUP_FMT;
    }
    std::va_list arguments;
    va_start(arguments, readFormat);
    void* value = va_arg(arguments, void*);
    va_end(arguments);

    const ViStatus status = traceState().bound.viQueryf(instrument, writeFormat, readFormat, value);
    std::string returned;
    if (status >= VI_SUCCESS && value != nullptr) {
        returned = " -> " + storedValue(readFormat, value);
    }
    endLine(returned, status);
    return status;
}

ViStatus TOLVANE_VISA_API tracedViReadSTB(ViSession instrument, ViUInt16* statusByte) {
    beginLine("viReadSTB(" + session(instrument) + ")");
    const ViStatus status = traceState().bound.viReadSTB(instrument, statusByte);
    std::string returned;
    if (status >= VI_SUCCESS && statusByte != nullptr) {
        returned = " -> " + hex(*statusByte, 2);
    }
    endLine(returned, status);
    return status;
}

// The count of bytes stored is shown whatever the status: a read that times out or fails
// reports what it stored before.
ViStatus TOLVANE_VISA_API tracedViRead(ViSession instrument, ViByte* buffer, ViUInt32 count,
                                       ViUInt32* returnCount) {
    beginLine("viRead(" + session(instrument) + ", count " + std::to_string(count) + ")");
    const ViStatus status = traceState().bound.viRead(instrument, buffer, count, returnCount);
    std::string returned;
    if (returnCount != nullptr) {
        const ViUInt32 stored = std::min(*returnCount, count);
        returned = " -> " + std::to_string(*returnCount) + " bytes";
        if (buffer != nullptr) {
            returned += " " + quoted(buffer, stored);
        }
    }
    endLine(returned, status);
    return status;
}

ViStatus TOLVANE_VISA_API tracedViClose(ViObject object) {
    beginLine("viClose(" + session(object) + ")");
    const ViStatus status = traceState().bound.viClose(object);
    endLine("", status);
    return status;
}

}  // namespace

VisaOperations traceVisaOperations(const VisaOperations& bound, std::ostream& sink, Clock& clock) {
    TraceState& state = traceState();
    state.bound = bound;
    state.sink = &sink;
    state.clock = &clock;
    state.start = clock.now();
    state.health = TraceSinkHealth{};

    VisaOperations traced;
#define TOLVANE_TRACED_ENTRY(Stem, convention, parameters, arguments) \
    traced.vi##Stem = tracedVi##Stem;
    TOLVANE_VISA_OPERATIONS(TOLVANE_TRACED_ENTRY)
#undef TOLVANE_TRACED_ENTRY
    return traced;
}

TraceSinkHealth traceSinkHealth() {
    return traceState().health;
}

}  // namespace tolvane
