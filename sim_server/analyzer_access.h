// The one simulated analyzer every link of the server shares, and the way to it: one lock,
// held for each call into the simulated VISA operations, and the clock the analyzer runs on,
// real time that lets the lock go while it sleeps, so that a link waiting on the analyzer (a
// reply being made, a timeout) holds no other link up. A sleep of a link whose wake flag is
// set, or of any link once the server stops, ends at once: the analyzer's waits then end as
// timeouts, which is how an abort and the server's stop reach a link in the middle of a call.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "clock/clock.h"
#include "instrument_io/visa_types.h"

namespace simserver {

// The clock to hand to the simulated bus (sim::takeSetupFromEnvironment).
std::shared_ptr<tolvane::Clock> analyzerClock();

// Held for one call (or a few) into the simulated operations. `wake`, when given, is the
// link's flag that ends its sleeps at once while set.
class AnalyzerCall {
  public:
    explicit AnalyzerCall(const std::atomic<bool>* wake = nullptr);
    ~AnalyzerCall();
    AnalyzerCall(const AnalyzerCall&) = delete;
    AnalyzerCall& operator=(const AnalyzerCall&) = delete;

  private:
    std::unique_lock<std::mutex> lock_;
    const std::atomic<bool>* previousWake_;
};

// The analyzer has one output queue, as a GPIB instrument has: a query's reply goes to whoever
// reads next, and a new message discards an unread one. So that links that share it do not
// take or discard each other's replies, the link whose message left a reply pending owns the
// reply until it is read; another link's messages and reads wait their turn meanwhile (at most
// their own timeout, after which they go ahead as on a bus). Both with an AnalyzerCall held:
// True when a reply is pending that another link's message left.
bool replyOwnedByAnother(std::int32_t link);
// After a link's message or read, in the same hold: it owns the reply still pending, if any.
void noteReplyOwner(std::int32_t link);
// A link that closes owns nothing any more.
void releaseReplyOwner(std::int32_t link);

// Sets a link's wake flag (or clears it) so that its sleep in the analyzer sees it at once.
void setWakeFlag(std::atomic<bool>& flag, bool value);
// From now on every sleep in the analyzer ends at once.
void wakeEveryLinkForStop();
bool serverStopping();

// Pauses a link outside the analyzer for `duration`, ending early on its wake flag or the stop.
void pauseLink(tolvane::Microseconds duration, const std::atomic<bool>* wake);

}  // namespace simserver
