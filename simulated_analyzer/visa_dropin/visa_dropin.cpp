// The simulated analyzer as a VISA library: the nine operations exported under the library's
// own names and conventions, each forwarding to the simulated bus. A program bound at run
// time to the platform's VISA library runs against it exactly as against a real one.
//
// The set-up is the default one: the healthy analyzer at GPIB0::18, on the real clock, with
// one thing a bench set-up may change: TOLVANE_SIM_SILENT_BURSTS names bursts, by number from
// 1 and separated by commas ("2" or "2,7"), whose carrier stays off, so that their power is
// -inf dBm. Opening a resource manager writes one line on standard error saying that the
// analyzer is simulated, so that it can never pass for a bench unnoticed.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "instrument_io/formatted_message.h"
#include "simulated_analyzer/burst_signal.h"
#include "simulated_analyzer/formatted_io.h"
#include "simulated_analyzer/simulated_bus.h"

namespace {

constexpr const char* SILENT_BURSTS_VARIABLE = "TOLVANE_SIM_SILENT_BURSTS";

// The bursts TOLVANE_SIM_SILENT_BURSTS names, as indices from 0. An entry that is no burst
// number is said on standard error and left out.
std::vector<int> silentBursts() {
    std::vector<int> indices;
    const char* list = std::getenv(SILENT_BURSTS_VARIABLE);
    if (list == nullptr) {
        return indices;
    }
    std::istringstream entries(list);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        char* end = nullptr;
        const long number = std::strtol(entry.c_str(), &end, 10);
        if (entry.empty() || *end != '\0' || number < 1 || number > sim::MAX_COMPRESS_WINDOWS) {
            std::fprintf(stderr, "%s: \"%s\" is no burst number from 1; left out.\n",
                         SILENT_BURSTS_VARIABLE, entry.c_str());
            continue;
        }
        indices.push_back(static_cast<int>(number - 1));
    }
    return indices;
}

// Puts the simulated analyzer on the bus once, before the first operation reaches it.
void ensureSimulatedBus() {
    static const bool ready = [] {
        sim::SimulatedSetup setup;
        setup.announceSimulatedOnOpen = true;
        setup.signal.silentBursts = silentBursts();
        sim::resetSimulatedBus(setup);
        return true;
    }();
    static_cast<void>(ready);
}

}  // namespace

extern "C" {

ViStatus TOLVANE_VISA_API viOpenDefaultRM(ViSession* resourceManager) {
    ensureSimulatedBus();
    return simViOpenDefaultRM(resourceManager);
}

ViStatus TOLVANE_VISA_API viOpen(ViSession resourceManager, const char* resource,
                                 ViAccessMode accessMode, ViUInt32 openTimeout,
                                 ViSession* instrument) {
    ensureSimulatedBus();
    return simViOpen(resourceManager, resource, accessMode, openTimeout, instrument);
}

ViStatus TOLVANE_VISA_API viSetAttribute(ViSession instrument, ViAttr attribute,
                                         ViAttrState value) {
    ensureSimulatedBus();
    return simViSetAttribute(instrument, attribute, value);
}

ViStatus TOLVANE_VISA_API viClear(ViSession instrument) {
    ensureSimulatedBus();
    return simViClear(instrument);
}

// The arguments cannot be handed on as they are: the message is formatted here and sent
// whole, which is what the bus would send for the same format and arguments.
ViStatus TOLVANE_VISA_VARARGS viPrintf(ViSession instrument, const char* writeFormat, ...) {
    ensureSimulatedBus();
    std::va_list arguments;
    va_start(arguments, writeFormat);
    const std::optional<std::string> message = tolvane::formatMessage(writeFormat, arguments);
    va_end(arguments);
    if (!message) {
        // The bus gives its own status for a session or format it refuses.
        return simViPrintf(instrument, nullptr);
    }
    return simViPrintf(instrument, "%s", message->c_str());
}

// A query takes a literal command and one integer out-pointer of the type its read format
// names; anything else the bus refuses before it looks for an argument.
ViStatus TOLVANE_VISA_VARARGS viQueryf(ViSession instrument, const char* writeFormat,
                                       const char* readFormat, ...) {
    ensureSimulatedBus();
    const std::optional<sim::IntegerReadFormat> readAs = sim::integerReadFormat(readFormat);
    if (!sim::literalWriteFormat(writeFormat) || !readAs) {
        return simViQueryf(instrument, writeFormat, readFormat);
    }
    std::va_list arguments;
    va_start(arguments, readFormat);
    ViStatus status = VI_SUCCESS;
    if (*readAs == sim::IntegerReadFormat::Long) {
        long* value = va_arg(arguments, long*);
        status = simViQueryf(instrument, writeFormat, readFormat, value);
    } else {
        int* value = va_arg(arguments, int*);
        status = simViQueryf(instrument, writeFormat, readFormat, value);
    }
    va_end(arguments);
    return status;
}

ViStatus TOLVANE_VISA_API viReadSTB(ViSession instrument, ViUInt16* statusByte) {
    ensureSimulatedBus();
    return simViReadSTB(instrument, statusByte);
}

ViStatus TOLVANE_VISA_API viRead(ViSession instrument, ViByte* buffer, ViUInt32 count,
                                 ViUInt32* returnCount) {
    ensureSimulatedBus();
    return simViRead(instrument, buffer, count, returnCount);
}

ViStatus TOLVANE_VISA_API viClose(ViObject session) {
    ensureSimulatedBus();
    return simViClose(session);
}

}  // extern "C"
