// Fuzzes the drain of the analyzer's error queue (drainErrorQueue) and its decision on each
// reply to SYST:ERR?, with any reply bytes in reads of any size, ending at any point with END,
// a timeout or a failed read (the layout of scripted_replies.h).
//
// What must hold: the drain returns within a bounded time on the session's clock, after at
// most MAX_ERROR_REPLIES queries; it goes on after each reply whose second byte is not the
// digit 0 and stops at the first one whose second byte is, at the first empty reply, or at
// the bound, and says which; each reply is shown on the console, up to its first zero byte,
// followed by a line feed.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "analyzer/error_queue_drain.h"
#include "analyzer/reply_buffer.h"
#include "app/run_settings.h"
#include "app/shown_steps.h"
#include "clock/clock.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scripted_replies.h"
#include "tests/support/scripted_session.h"

using namespace tolvane;

namespace {

// Each query may wait out one read's timeout and then the bounded drop of a long entry.
constexpr tolvane::Microseconds TIME_BOUND_US = MAX_ERROR_REPLIES * 3 * IO_TIMEOUT;

std::size_t queriesSent(const scripted::ScriptedSession& session) {
    std::size_t queries = 0;
    for (const std::string& message : session.messages()) {
        fuzzing::require(message == "SYST:ERR?\n", "the drain sends nothing but SYST:ERR?");
        ++queries;
    }
    return queries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input{data, size};
    tolvane::VirtualClock clock;
    scripted::ScriptedSession session(&clock);
    const tolvane::VisaOperations visa = fuzzing::scriptedInstrument(input, session);

    std::ostringstream console;
    const InstrumentLink link{visa, scripted::INSTRUMENT, tolvane::IO_TIMEOUT};
    const DrainEnd end = drainErrorQueueShown(link, console, clock).end;

    fuzzing::require(clock.now().time_since_epoch() <= TIME_BOUND_US,
                     "the drain ends within a bounded time");
    const std::size_t queries = queriesSent(session);
    fuzzing::require(queries >= 1 && queries <= static_cast<std::size_t>(MAX_ERROR_REPLIES),
                     "the drain sends between one and MAX_ERROR_REPLIES queries");

    // The reads of whole entries, one per query; reads of any other size drop the rest of a
    // long entry.
    std::vector<std::string> replies;
    for (const fuzzing::RecordedRead& read : fuzzing::recordedReads()) {
        if (read.asked == REPLY_BUFFER_SIZE) {
            replies.push_back(read.bytes);
        } else {
            fuzzing::require(!replies.empty(), "nothing is dropped before the first entry");
        }
    }
    fuzzing::require(replies.size() == queries, "each query's reply is read once");

    const std::string output = console.str();
    std::size_t shownFrom = 0;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const std::string& reply = replies[i];
        const bool last = i + 1 == replies.size();
        const bool emptyQueue = reply.size() >= 2 && reply[1] == '0';
        fuzzing::require(reply.size() <= REPLY_BUFFER_SIZE, "no entry is longer than the buffer");
        fuzzing::require(!(reply.empty() || emptyQueue) || last,
                         "the drain stops at an empty reply or the empty-queue entry");
        if (reply.empty()) {
            fuzzing::require(end == DrainEnd::NoReply, "an empty reply ends the drain as such");
            continue;
        }
        const std::string shown = reply.substr(0, reply.find('\0')) + "\n";
        const std::size_t at = output.find(shown, shownFrom);
        fuzzing::require(at != std::string::npos, "each entry is shown on the console, in order");
        shownFrom = at + shown.size();
        if (last) {
            const DrainEnd expected = emptyQueue ? DrainEnd::EmptyQueue : DrainEnd::ReplyLimitHit;
            fuzzing::require(end == expected, "the drain says why it stopped");
        }
    }
    return 0;
}
