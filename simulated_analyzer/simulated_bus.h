// The simulated GPIB bus and its implementation of the nine instrument I/O operations.
// Board 0, primary address 18 holds the simulated analyzer. The bus is one per process, as a
// VISA library's resource manager is; a test replaces it whole with resetSimulatedBus.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instrument_io/visa_operations.h"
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

// The nine operations of the simulated bus, ready to hand to the run.
const tolvane::VisaOperations& simulatedOperations();

// Every program message the analyzer received since resetSimulatedBus, in order, each with its
// final line feed: what the controller sent, byte for byte.
std::vector<std::string> receivedMessages();

// The number of serial polls made since resetSimulatedBus.
int serialPollCount();

// The number of operations made on instrument sessions since resetSimulatedBus, viClose
// aside: the numbers that BusFaults::failingOperation counts.
int instrumentOperationCount();

// What the drop-in library's operations beyond the nine reach the bus through. Each acts as
// the nine do on the same sessions and analyzer; a session reference is used only before
// the first wait.
//
// The open instrument session of that handle, or null.
InstrumentSession* openInstrumentSession(ViSession session);
bool isOpenResourceManager(ViSession session);
// A never-used handle for an object that is not a session (a find list, an event).
ViObject newObjectHandle();
// False when nothing listens at the analyzer's address.
bool analyzerOnBus();
// Bytes to the analyzer; `end` asserts END with the last byte, which ends the program
// message. A device that has stopped answering makes it wait out the timeout (VI_ERROR_TMO).
ViStatus writeToAnalyzer(const InstrumentSession& session, std::string_view bytes, bool end);
// At most `count` bytes of the reply, ending as the session's termination character and END
// settings say: VI_SUCCESS at END, VI_SUCCESS_TERM_CHAR at the termination character,
// VI_SUCCESS_MAX_CNT at the count, VI_ERROR_TMO at the timeout.
ReadOutcome readFromAnalyzer(const InstrumentSession& session, unsigned char* buffer,
                             std::size_t count);
// The SRQ line: the analyzer requests service and no serial poll has seen it yet.
bool analyzerRequestsService();
// Counts one operation on an instrument session; the status it must return instead of
// reaching the device when it is the set-up's failing one (BusFaults::failingOperation).
std::optional<ViStatus> injectedFailure(const InstrumentSession& session);

}  // namespace sim

// The operations themselves, with the library's signatures and conventions. The drop-in
// library exports them under the library's own names.
//
// What they return beyond VI_SUCCESS:
// - a handle that is no open session of the right kind (null, unknown, closed, or a resource
//   manager where an instrument is wanted): VI_ERROR_INV_SESSION (VI_ERROR_INV_OBJECT for
//   viClose); a null out-pointer: VI_ERROR_USER_BUF. Neither waits nor sends anything.
// - viOpen: VI_ERROR_INV_RSRC_NAME for a name that is not
//   "GPIB[board]::primary[::secondary][::INSTR]", VI_ERROR_RSRC_NFOUND when nothing is at
//   that address, VI_SUCCESS_DEV_NPRESENT when the bus
//   has no listener but the session is made all the same.
// - viSetAttribute: VI_ERROR_NSUP_ATTR for any attribute but VI_ATTR_TMO_VALUE (milliseconds;
//   a new session has 2000); VI_ERROR_INV_PARAMETER for a timeout wider than 32 bits.
// - viPrintf: VI_ERROR_INV_FMT when the format is null or does not format.
// - viQueryf: VI_ERROR_INV_FMT, before anything is sent, for a write format with a conversion
//   other than "%%" or a read format other than "%ld" (long*) and "%d" (int*); after the
//   reply, VI_ERROR_INV_FMT when it holds no integer that fits. The out value is written
//   only on success.
// - viRead: VI_SUCCESS at END, VI_SUCCESS_MAX_CNT when the count is reached first,
//   VI_ERROR_TMO when the timeout passes first; the count of bytes stored is set in every
//   case. No byte value ends a read: there is no termination character.
// - viReadSTB: VI_ERROR_IO when the poll fails; the status byte is then left as it was.
// - viClose: VI_ERROR_SYSTEM_ERROR when the resource manager's close fails; its sessions are
//   released all the same.
// - The set-up's failing operation (BusFaults::failingOperation): its status, sending and
//   reading nothing.
// - A device that has stopped answering: every transfer (write, read, query, poll, clear)
//   waits out the session timeout and returns VI_ERROR_TMO.
extern "C" {
#define TOLVANE_SIMULATED_OPERATION(Stem, convention, parameters, arguments) \
    ViStatus convention simVi##Stem parameters;
TOLVANE_VISA_OPERATIONS(TOLVANE_SIMULATED_OPERATION)
#undef TOLVANE_SIMULATED_OPERATION
}
