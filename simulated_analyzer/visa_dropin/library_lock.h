// The one lock of the drop-in library: every exported operation holds it while it runs, so
// that clients may call from several threads at once. The simulation runs on a clock that lets
// the lock go while it sleeps, so that a thread waiting on the analyzer (a read, a timeout,
// a service request) does not hold every other thread up. The lock is recursive: a client's
// service-request handler, called within one of the client's calls, may call the library.
#pragma once

#include <memory>
#include <mutex>

#include "clock/clock.h"

namespace dropin {

// Held for the whole of each exported operation.
std::unique_lock<std::recursive_mutex> lockLibrary();

// The real clock, sleeping with the library's lock released, for the bus to hold a share of;
// its sleeps are only made with the lock held.
std::shared_ptr<tolvane::Clock> libraryClock();

}  // namespace dropin
