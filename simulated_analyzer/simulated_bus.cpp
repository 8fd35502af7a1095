// The simulated GPIB bus: one per process, as a VISA library's state is. It holds the
// sessions, the analyzer at board 0, primary address 18, the clock both run on, and what the
// controller sent. Every wait goes through that clock, so under a virtual clock a whole
// measurement runs at once and always the same way.
#include "simulated_analyzer/simulated_bus.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulated_analyzer/analyzer_device.h"
#include "simulated_analyzer/bus_read.h"
#include "simulated_analyzer/resource_name.h"
#include "simulated_analyzer/session_table.h"
#include "text/printf_conversions.h"
#include "text/scanf_conversions.h"

namespace sim {

namespace {

// A query's reply is read in pieces of this size until END.
constexpr std::size_t QUERY_READ_CHUNK = 256;
constexpr const char* SIMULATED_ANNOUNCEMENT =
    "Simulated analyzer: GPIB0::18 is a simulation, not an instrument on a bench. Scenario: ";
constexpr const char* HEALTHY_SCENARIO = "healthy";

struct Simulation {
    SimulatedSetup setup;  // holds a share of the clock, which therefore lives as long
    std::unique_ptr<AnalyzerDevice> device;
    std::vector<std::string> received;
    bool messageOpen = false;  // the last message received has not yet had its END
    int serialPolls = 0;
    int instrumentOperations = 0;

    explicit Simulation(const SimulatedSetup& simulatedSetup)
        : setup(simulatedSetup), device(std::make_unique<AnalyzerDevice>(simulatedSetup)) {}

    tolvane::Clock& clock() const {
        return setup.clock != nullptr ? *setup.clock : tolvane::realClock();
    }

    // The device has stopped answering: it takes no bytes and sends none.
    bool silent() const {
        const int limit = setup.bus.stopsAnsweringAfterMessages;
        return limit > 0 && received.size() >= static_cast<std::size_t>(limit);
    }
};

struct Bus {
    SessionTable sessions;  // outlives every simulation, so that no handle is ever reused
    std::unique_ptr<Simulation> current;
};

Bus& bus() {
    static Bus theBus;
    if (!theBus.current) {
        theBus.current = std::make_unique<Simulation>(SimulatedSetup{});
    }
    return theBus;
}

Simulation& simulation() {
    return *bus().current;
}

tolvane::Microseconds deadlineAfter(const InstrumentSession& session) {
    return simulation().clock().now() + std::chrono::milliseconds(session.timeoutMs);
}

// What a transfer to a device that has stopped answering does: it waits out the timeout.
ViStatus waitOutTimeout(const InstrumentSession& session) {
    simulation().clock().sleepUntil(deadlineAfter(session));
    return VI_ERROR_TMO;
}

// Sends one program message with END on its last byte.
ViStatus sendMessage(const InstrumentSession& session, const std::string& message) {
    Simulation& b = simulation();
    if (b.silent()) {
        return waitOutTimeout(session);
    }
    if (message.empty()) {
        return VI_SUCCESS;
    }
    return writeToAnalyzer(session, message, true);
}

// Reads one whole reply, up to END, within one session timeout.
ViStatus readWholeReply(const InstrumentSession& session, std::string& reply) {
    Simulation& b = simulation();
    if (b.silent()) {
        return waitOutTimeout(session);
    }
    const tolvane::Microseconds deadline = deadlineAfter(session);
    unsigned char chunk[QUERY_READ_CHUNK];
    while (true) {
        const ReadOutcome outcome = busRead(*b.device, b.clock(), chunk, sizeof chunk, deadline);
        reply.append(reinterpret_cast<const char*>(chunk), outcome.stored);
        if (outcome.status != VI_SUCCESS_MAX_CNT) {
            return outcome.status;
        }
    }
}

}  // namespace

std::optional<ViStatus> injectedFailure(const InstrumentSession& session) {
    Simulation& b = simulation();
    ++b.instrumentOperations;
    if (b.instrumentOperations != b.setup.bus.failingOperation) {
        return std::nullopt;
    }
    if (b.setup.bus.failingStatus == VI_ERROR_TMO) {
        return waitOutTimeout(session);
    }
    return b.setup.bus.failingStatus;
}

ViStatus writeToAnalyzer(const InstrumentSession& session, std::string_view bytes, bool end) {
    Simulation& b = simulation();
    if (b.silent()) {
        return waitOutTimeout(session);
    }
    if (b.messageOpen) {
        b.received.back().append(bytes);
    } else {
        b.received.emplace_back(bytes);
    }
    b.messageOpen = !end;
    b.device->receive(bytes, end, b.clock().now());
    return VI_SUCCESS;
}

ReadOutcome readFromAnalyzer(const InstrumentSession& session, unsigned char* buffer,
                             std::size_t count) {
    Simulation& b = simulation();
    if (count != 0 && b.silent()) {
        return ReadOutcome{waitOutTimeout(session), 0};
    }
    const tolvane::Microseconds deadline = deadlineAfter(session);
    if (!session.terminatorEndsRead && !session.endSuppressed) {
        return busRead(*b.device, b.clock(), buffer, count, deadline);
    }
    // Byte by byte, so that nothing after the termination character is taken.
    const unsigned char terminator = session.terminator;
    const bool terminatorEnds = session.terminatorEndsRead;
    const bool endEnds = !session.endSuppressed;
    ReadOutcome outcome;
    outcome.status = VI_SUCCESS_MAX_CNT;
    while (outcome.stored < count) {
        const ReadOutcome one = busRead(*b.device, b.clock(), buffer + outcome.stored, 1, deadline);
        outcome.stored += one.stored;
        if (one.status == VI_ERROR_TMO || (one.status == VI_SUCCESS && endEnds)) {
            outcome.status = one.status;
            break;
        }
        if (terminatorEnds && one.stored == 1 && buffer[outcome.stored - 1] == terminator) {
            outcome.status = VI_SUCCESS_TERM_CHAR;
            break;
        }
    }
    return outcome;
}

InstrumentSession* openInstrumentSession(ViSession session) {
    return bus().sessions.instrument(session);
}

bool isOpenResourceManager(ViSession session) {
    return bus().sessions.isResourceManager(session);
}

ViObject newObjectHandle() {
    return bus().sessions.newObjectHandle();
}

bool analyzerOnBus() {
    return !simulation().setup.bus.noDeviceAtAddress;
}

bool analyzerRequestsService() {
    Simulation& b = simulation();
    return !b.silent() && b.device->requestingService(b.clock().now());
}

void resetSimulatedBus(const SimulatedSetup& setup) {
    Bus& b = bus();
    b.sessions.closeAll();
    b.current = std::make_unique<Simulation>(setup);
}

const tolvane::VisaOperations& simulatedOperations() {
    static const tolvane::VisaOperations operations = [] {
        tolvane::VisaOperations table;
#define TOLVANE_SIMULATED_ENTRY(Stem, convention, parameters, arguments) \
    table.vi##Stem = simVi##Stem;
        TOLVANE_VISA_OPERATIONS(TOLVANE_SIMULATED_ENTRY)
#undef TOLVANE_SIMULATED_ENTRY
        return table;
    }();
    return operations;
}

std::vector<std::string> receivedMessages() {
    return simulation().received;
}

int serialPollCount() {
    return simulation().serialPolls;
}

int instrumentOperationCount() {
    return simulation().instrumentOperations;
}

}  // namespace sim

using sim::bus;
using sim::simulation;

extern "C" {

ViStatus TOLVANE_VISA_API simViOpenDefaultRM(ViSession* resourceManager) {
    if (resourceManager == nullptr) {
        return VI_ERROR_USER_BUF;
    }
    *resourceManager = bus().sessions.openResourceManager();
    const sim::SimulatedSetup& setup = simulation().setup;
    if (setup.announceSimulatedOnOpen) {
        const std::string& scenario = setup.announcedScenario;
        std::fprintf(stderr, "%s%s.\n", sim::SIMULATED_ANNOUNCEMENT,
                     scenario.empty() ? sim::HEALTHY_SCENARIO : scenario.c_str());
    }
    return VI_SUCCESS;
}

ViStatus TOLVANE_VISA_API simViOpen(ViSession resourceManager, const char* resource,
                                    ViAccessMode /*accessMode*/, ViUInt32 /*openTimeout*/,
                                    ViSession* instrument) {
    if (!bus().sessions.isResourceManager(resourceManager)) {
        return VI_ERROR_INV_SESSION;
    }
    if (instrument == nullptr) {
        return VI_ERROR_USER_BUF;
    }
    *instrument = VI_NULL;
    if (resource == nullptr) {
        return VI_ERROR_INV_RSRC_NAME;
    }
    const auto address = sim::parseGpibResource(resource);
    if (!address) {
        return VI_ERROR_INV_RSRC_NAME;
    }
    const sim::BusFaults& faults = simulation().setup.bus;
    if (address->board != sim::ANALYZER_BOARD ||
        address->primary != sim::ANALYZER_PRIMARY_ADDRESS ||
        address->secondary.value_or(sim::ANALYZER_SECONDARY_ADDRESS) !=
            sim::ANALYZER_SECONDARY_ADDRESS ||
        faults.noDeviceAtAddress) {
        return VI_ERROR_RSRC_NFOUND;
    }
    const auto session = bus().sessions.openInstrument(resourceManager);
    if (!session) {
        return VI_ERROR_INV_SESSION;
    }
    *instrument = *session;
    return faults.openWarnsNoListener ? VI_SUCCESS_DEV_NPRESENT : VI_SUCCESS;
}

ViStatus TOLVANE_VISA_API simViSetAttribute(ViSession instrument, ViAttr attribute,
                                            ViAttrState value) {
    sim::InstrumentSession* session = bus().sessions.instrument(instrument);
    if (session == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    if (const auto failure = sim::injectedFailure(*session)) {
        return *failure;
    }
    if (attribute != VI_ATTR_TMO_VALUE) {
        return VI_ERROR_NSUP_ATTR;
    }
    const auto timeoutMs = static_cast<ViUInt32>(value);
    if (static_cast<ViAttrState>(timeoutMs) != value) {
        return VI_ERROR_INV_PARAMETER;
    }
    session->timeoutMs = timeoutMs;
    return VI_SUCCESS;
}

ViStatus TOLVANE_VISA_API simViClear(ViSession instrument) {
    const sim::InstrumentSession* session = bus().sessions.instrument(instrument);
    if (session == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    if (const auto failure = sim::injectedFailure(*session)) {
        return *failure;
    }
    sim::Simulation& b = simulation();
    if (b.silent()) {
        return sim::waitOutTimeout(*session);
    }
    b.device->deviceClear(b.clock().now());
    return VI_SUCCESS;
}

ViStatus TOLVANE_VISA_VARARGS simViPrintf(ViSession instrument, const char* writeFormat, ...) {
    const sim::InstrumentSession* session = bus().sessions.instrument(instrument);
    if (session == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    if (const auto failure = sim::injectedFailure(*session)) {
        return *failure;
    }
    std::va_list arguments;
    va_start(arguments, writeFormat);
    const std::optional<std::string> message = tolvane::formatMessage(writeFormat, arguments);
    va_end(arguments);
    if (!message) {
        return VI_ERROR_INV_FMT;
    }
    return sim::sendMessage(*session, *message);
}

ViStatus TOLVANE_VISA_VARARGS simViQueryf(ViSession instrument, const char* writeFormat,
                                          const char* readFormat, ...) {
    const sim::InstrumentSession* session = bus().sessions.instrument(instrument);
    if (session == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    if (const auto failure = sim::injectedFailure(*session)) {
        return *failure;
    }
    // The program's queries: a command without arguments, one integer read back into a long
    // ("%ld") or an int ("%d").
    const std::optional<std::string> command = tolvane::formatWithoutArguments(writeFormat);
    const bool readsOneInteger = readFormat != nullptr && (std::strcmp(readFormat, "%ld") == 0 ||
                                                           std::strcmp(readFormat, "%d") == 0);
    if (!command || !readsOneInteger) {
        return VI_ERROR_INV_FMT;
    }
    std::va_list arguments;
    va_start(arguments, readFormat);
    std::va_list peek;
    va_copy(peek, arguments);
    const bool storesSomewhere = va_arg(peek, void*) != nullptr;
    va_end(peek);
    ViStatus status = VI_ERROR_USER_BUF;
    if (storesSomewhere) {
        status = sim::sendMessage(*session, *command);
    }
    std::string reply;
    if (status >= VI_SUCCESS) {
        status = sim::readWholeReply(*session, reply);
    }
    if (status >= VI_SUCCESS) {
        status = tolvane::scanReply(reply, readFormat, &arguments) ? VI_SUCCESS : VI_ERROR_INV_FMT;
    }
    va_end(arguments);
    return status;
}

ViStatus TOLVANE_VISA_API simViReadSTB(ViSession instrument, ViUInt16* statusByte) {
    const sim::InstrumentSession* session = bus().sessions.instrument(instrument);
    if (session == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    if (const auto failure = sim::injectedFailure(*session)) {
        return *failure;
    }
    if (statusByte == nullptr) {
        return VI_ERROR_USER_BUF;
    }
    sim::Simulation& b = simulation();
    ++b.serialPolls;
    if (b.setup.bus.serialPollFails) {
        return VI_ERROR_IO;
    }
    if (b.silent()) {
        return sim::waitOutTimeout(*session);
    }
    *statusByte = b.device->serialPoll(b.clock().now());
    return VI_SUCCESS;
}

ViStatus TOLVANE_VISA_API simViRead(ViSession instrument, ViByte* buffer, ViUInt32 count,
                                    ViUInt32* returnCount) {
    const sim::InstrumentSession* session = bus().sessions.instrument(instrument);
    if (session == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    if (const auto failure = sim::injectedFailure(*session)) {
        return *failure;
    }
    if (returnCount == nullptr || (buffer == nullptr && count != 0)) {
        return VI_ERROR_USER_BUF;
    }
    *returnCount = 0;
    const sim::ReadOutcome outcome = sim::readFromAnalyzer(*session, buffer, count);
    *returnCount = static_cast<ViUInt32>(outcome.stored);
    return outcome.status;
}

ViStatus TOLVANE_VISA_API simViClose(ViObject session) {
    sim::Bus& b = bus();
    const bool isResourceManager = b.sessions.isResourceManager(session);
    if (!b.sessions.close(session)) {
        return VI_ERROR_INV_OBJECT;
    }
    if (isResourceManager && simulation().setup.bus.closeFails) {
        return VI_ERROR_SYSTEM_ERROR;
    }
    return VI_SUCCESS;
}

}  // extern "C"
