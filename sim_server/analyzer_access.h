// The one simulated analyzer every link of the server shares, and the way to it: one lock,
// held for each call into the simulated VISA operations, and the clock the analyzer runs on,
// real time that lets the lock go while it sleeps, so that a link waiting on the analyzer (a
// reply being made, a timeout) holds no other link up. A sleep of a link whose wake flag is
// set, or of any link once the server stops, ends at once: the analyzer's waits then end as
// timeouts, which is how an abort and the server's stop reach a link in the middle of a call.
#pragma once

#include <atomic>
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

// Sets a link's wake flag (or clears it) so that its sleep in the analyzer sees it at once.
void setWakeFlag(std::atomic<bool>& flag, bool value);
// From now on every sleep in the analyzer ends at once.
void wakeEveryLinkForStop();
bool serverStopping();

// Pauses a link outside the analyzer for `duration`, ending early on its wake flag or the stop.
void pauseLink(tolvane::Microseconds duration, const std::atomic<bool>* wake);

}  // namespace simserver
