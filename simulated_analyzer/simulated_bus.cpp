// The simulated GPIB bus: one per process, as a VISA library's state is. Every wait goes
// through the bus's clock, so under a virtual clock a whole measurement runs at once and
// always the same way.
#include "simulated_analyzer/simulated_bus.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulated_analyzer/analyzer_device.h"
#include "simulated_analyzer/setup_from_environment.h"

namespace sim {

namespace {

// What the controller sent is kept for the tests up to this many bytes, so that a simulation
// that serves clients for as long as they like (the network server) holds a bounded record.
constexpr std::size_t RECORDED_BYTES = 4U * 1024U * 1024U;

struct Simulation {
    SimulatedSetup setup;  // holds a share of the clock, which therefore lives as long
    std::unique_ptr<AnalyzerDevice> device;
    std::vector<std::string> received;  // the first RECORDED_BYTES of what was sent
    std::size_t recordedBytes = 0;
    std::size_t messagesReceived = 0;  // every message begun, recorded or not
    bool messageOpen = false;          // the last message received has not yet had its END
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
        return limit > 0 && messagesReceived >= static_cast<std::size_t>(limit);
    }
};

// The set-up asked of the environment, until the first resource manager opens.
struct EnvironmentRequest {
    bool pending = false;
    bool refused = false;
    std::shared_ptr<tolvane::Clock> clock;
};

struct Bus {
    SessionTable sessions;  // outlives every simulation, so that no handle is ever reused
    std::unique_ptr<Simulation> current;
    EnvironmentRequest environment;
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

// What a transfer to a device that has stopped answering does: it waits out the timeout.
ViStatus waitOutTimeout(const InstrumentSession& session) {
    simulation().clock().sleepUntil(deadlineAfter(session));
    return VI_ERROR_TMO;
}

const char* environmentValue(const char* name) {
    return std::getenv(name);
}

}  // namespace

tolvane::Moment deadlineAfter(const InstrumentSession& session) {
    return simulation().clock().now() + std::chrono::milliseconds(session.timeoutMs);
}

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
    if (!b.messageOpen) {
        ++b.messagesReceived;
    }
    if (b.recordedBytes + bytes.size() <= RECORDED_BYTES) {
        if (b.messageOpen && !b.received.empty()) {
            b.received.back().append(bytes);
        } else {
            b.received.emplace_back(bytes);
        }
        b.recordedBytes += bytes.size();
    } else {
        b.recordedBytes = RECORDED_BYTES;
    }
    b.messageOpen = !end;
    b.device->receive(bytes, end, b.clock().now());
    return VI_SUCCESS;
}

ReadOutcome readFromAnalyzer(const InstrumentSession& session, unsigned char* buffer,
                             std::size_t count, tolvane::Moment deadline) {
    Simulation& b = simulation();
    if (count != 0 && b.silent()) {
        b.clock().sleepUntil(deadline);
        return ReadOutcome{VI_ERROR_TMO, 0};
    }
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

ViStatus clearAnalyzer(const InstrumentSession& session) {
    Simulation& b = simulation();
    if (b.silent()) {
        return waitOutTimeout(session);
    }
    b.device->deviceClear(b.clock().now());
    return VI_SUCCESS;
}

ViStatus pollAnalyzer(const InstrumentSession& session, ViUInt16& statusByte) {
    Simulation& b = simulation();
    ++b.serialPolls;
    if (b.setup.bus.serialPollFails) {
        return VI_ERROR_IO;
    }
    if (b.silent()) {
        return waitOutTimeout(session);
    }
    statusByte = b.device->serialPoll(b.clock().now());
    return VI_SUCCESS;
}

ViStatus triggerAnalyzer(const InstrumentSession& session) {
    Simulation& b = simulation();
    if (b.silent()) {
        return waitOutTimeout(session);
    }
    b.device->groupExecuteTrigger(b.clock().now());
    return VI_SUCCESS;
}

SessionTable& busSessions() {
    return bus().sessions;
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

tolvane::Clock& busClock() {
    return simulation().clock();
}

const SimulatedSetup& busSetup() {
    return simulation().setup;
}

bool analyzerOnBus() {
    return !simulation().setup.bus.noDeviceAtAddress;
}

bool analyzerReplyPending() {
    Simulation& b = simulation();
    return !b.silent() && b.device->replyPending(b.clock().now());
}

bool analyzerRequestsService() {
    Simulation& b = simulation();
    return !b.silent() && b.device->requestingService(b.clock().now());
}

void resetSimulatedBus(const SimulatedSetup& setup) {
    Bus& b = bus();
    b.sessions.closeAll();
    b.current = std::make_unique<Simulation>(setup);
    b.environment = EnvironmentRequest{};
}

void takeSetupFromEnvironment(std::shared_ptr<tolvane::Clock> clock) {
    Bus& b = bus();
    b.sessions.closeAll();
    b.environment = EnvironmentRequest{true, false, std::move(clock)};
}

bool environmentSetupUsable() {
    Bus& b = bus();
    if (!b.environment.pending) {
        return !b.environment.refused;
    }
    b.environment.pending = false;
    const EnvironmentSetup chosen = setupFromEnvironment(environmentValue);
    if (!chosen.setup) {
        std::fprintf(stderr, "%s\n", chosen.problem.c_str());
        b.environment.refused = true;
        return false;
    }
    SimulatedSetup setup = *chosen.setup;
    setup.clock = b.environment.clock;
    setup.announceSimulatedOnOpen = true;
    b.current = std::make_unique<Simulation>(setup);
    return true;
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
