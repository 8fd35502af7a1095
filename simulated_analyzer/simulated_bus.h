// The simulated GPIB bus: the sessions, the analyzer at board 0, primary address 18, the clock
// both run on, what the controller sent and the faults of the set-up. The bus is one per
// process, as a VISA library's state is; a test replaces it whole with resetSimulatedBus.
//
// The simulated VISA operations (simulated_operations.h) are written on top of it, and both
// doors, the in-process operation table and the drop-in library, call those.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock/clock.h"
#include "instrument_io/visa_operations.h"
#include "instrument_io/visa_types.h"
#include "simulated_analyzer/bus_read.h"
#include "simulated_analyzer/session_table.h"
#include "simulated_analyzer/simulated_setup.h"

namespace sim {

// Where the analyzer sits on the bus.
inline constexpr unsigned ANALYZER_BOARD = 0;
inline constexpr unsigned ANALYZER_PRIMARY_ADDRESS = 18;
// The analyzer uses no secondary addressing; a name with secondary address 0 (as some
// clients build every GPIB name) reaches it all the same.
inline constexpr unsigned ANALYZER_SECONDARY_ADDRESS = 0;

// Closes every session and puts a new simulation in place: a freshly powered analyzer with the
// given signal and faults, on the given clock.
void resetSimulatedBus(const SimulatedSetup& setup);

// From now on the bus takes its set-up from the process's TOLVANE_SIM_* variables
// (setup_from_environment.h), read when the next resource manager opens, on `clock` (null:
// the real clock), and announces itself on standard error whenever a resource manager opens.
// A refused variable is named on standard error once and no resource manager opens
// (VI_ERROR_INV_SETUP). Both doors of a program call it before their first operation.
void takeSetupFromEnvironment(std::shared_ptr<tolvane::Clock> clock);

// The nine simulated operations the measurement uses (simulated_operations.h), ready to hand
// to the run.
const tolvane::VisaOperations& simulatedOperations();

// Every program message the analyzer received since resetSimulatedBus, in order, each with its
// final line feed: what the controller sent, byte for byte (its first 4 MiB).
std::vector<std::string> receivedMessages();

// The number of serial polls made since resetSimulatedBus.
int serialPollCount();

// The number of operations made on instrument sessions since resetSimulatedBus, viClose
// aside: the numbers that BusFaults::failingOperation counts.
int instrumentOperationCount();

// What the simulated operations reach the bus through. A session reference is used only
// before the first wait: another thread of the drop-in's clients may close it meanwhile.
SessionTable& busSessions();
// The open instrument session of that handle, or null.
InstrumentSession* openInstrumentSession(ViSession session);
bool isOpenResourceManager(ViSession session);
// A never-used handle for an object that is not a session (a find list, an event).
ViObject newObjectHandle();
// The clock of the bus and the device.
tolvane::Clock& busClock();
// The set-up in force.
const SimulatedSetup& busSetup();
// The set-up from the environment is in place when the environment was asked for; false
// when a variable was refused. Writes the refusal on standard error the first time.
bool environmentSetupUsable();
// False when nothing listens at the analyzer's address.
bool analyzerOnBus();
// Bytes to the analyzer; `end` asserts END with the last byte, which ends the program
// message. A device that has stopped answering makes it wait out the timeout (VI_ERROR_TMO).
ViStatus writeToAnalyzer(const InstrumentSession& session, std::string_view bytes, bool end);
// At most `count` bytes of the reply by `deadline`, ending as the session's termination
// character and END settings say: VI_SUCCESS at END, VI_SUCCESS_TERM_CHAR at the termination
// character, VI_SUCCESS_MAX_CNT at the count, VI_ERROR_TMO at the deadline.
ReadOutcome readFromAnalyzer(const InstrumentSession& session, unsigned char* buffer,
                             std::size_t count, tolvane::Moment deadline);
// The deadline of a transfer starting now: the session's timeout from now.
tolvane::Moment deadlineAfter(const InstrumentSession& session);
// A device clear; a serial poll into `statusByte` (VI_ERROR_IO when polls fail); a group
// execute trigger. Each waits out the timeout on a device that has stopped answering.
ViStatus clearAnalyzer(const InstrumentSession& session);
ViStatus pollAnalyzer(const InstrumentSession& session, ViUInt16& statusByte);
ViStatus triggerAnalyzer(const InstrumentSession& session);
// A query has been taken whose reply is not yet wholly read (ready or not): what a link that
// passes replies on as the analyzer makes them (the network server's raw socket) waits for.
bool analyzerReplyPending();
// The SRQ line: the analyzer requests service and no serial poll has seen it yet.
bool analyzerRequestsService();
// Counts one operation on an instrument session; the status it must return instead of
// reaching the device when it is the set-up's failing one (BusFaults::failingOperation).
std::optional<ViStatus> injectedFailure(const InstrumentSession& session);

}  // namespace sim
