/*
 * Gives each temporary output file a name unique to the process, write and random draw, and keeps
 * the open ones in a static table. Entries are claimed with a compare-and-swap, filled, and only
 * then marked HELD. This lets removeTemporaryOutputFiles read the table from a handler with no
 * locks and no allocation. Each successful holdTemporaryFile must be paired with
 * releaseTemporaryFile once the file is renamed or deleted.
 */
#include "report/temporary_file_table.h"

#include <atomic>
#include <chrono>
#include <random>

#include "report/output_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tolvane {
namespace {

// FILLING marks an entry claimed whose path is still being copied; the remover skips it.
enum EntryState : int { FREE = 0, FILLING = 1, HELD = 2 };

struct Entry {
    std::atomic<int> state{FREE};
    SystemPathChar path[TEMPORARY_PATH_CAPACITY] = {};
};

// Read from a signal handler: its states must be lock-free atomics.
static_assert(std::atomic<int>::is_always_lock_free, "the table's states must be lock-free");

Entry entries[TEMPORARY_FILE_ENTRIES];

// Counts in SystemPathChar units, so the same loop serves narrow and wide paths.
std::size_t lengthOf(const SystemPathChar* path) {
    std::size_t length = 0;
    while (path[length] != 0) {
        ++length;
    }
    return length;
}

void removeSystemFile(const SystemPathChar* path) {
#if defined(_WIN32)
    DeleteFileW(path);
#else
    unlink(path);
#endif
}

unsigned long processId() {
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// The random digits: seeded once from the system's source and the clock, as either alone may
// be weak on some systems.
std::minstd_rand& randomDigits() {
    // A static local, seeded on the first call only.
    static std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(
        std::random_device()() ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
    return generator;
}

std::atomic<unsigned> writesCounted{0};

}  // namespace

// For example, process 4242 on its third write with a draw of 7 gets ".tolvane-4242-3-7"; the
// digits are not padded.
std::string newTemporaryFileName() {
    return TEMPORARY_FILE_PREFIX + std::to_string(processId()) + "-" +
           std::to_string(++writesCounted) + "-" + std::to_string(randomDigits()() % 1000000U);
}

int holdTemporaryFile(const SystemPathChar* path) {
    const std::size_t length = lengthOf(path);
    // The capacity includes the terminating zero, so at most 4095 characters fit.
    if (length >= TEMPORARY_PATH_CAPACITY) {
        return -1;
    }
    for (std::size_t i = 0; i < TEMPORARY_FILE_ENTRIES; ++i) {
        int expected = FREE;
        // Only the thread whose exchange turns FREE into FILLING owns the entry, so two holders
        // never share one.
        if (!entries[i].state.compare_exchange_strong(expected, FILLING)) {
            continue;
        }
        // The copy runs to length inclusive, so the terminating zero comes along.
        for (std::size_t c = 0; c <= length; ++c) {
            entries[i].path[c] = path[c];
        }
        // HELD is stored only after the copy, so a handler that sees HELD reads a whole path.
        entries[i].state.store(HELD);
        return static_cast<int>(i);
    }
    return -1;
}

void releaseTemporaryFile(int entry) {
    // -1, from a failed hold, and any other index outside the table change nothing.
    if (entry >= 0 && static_cast<std::size_t>(entry) < TEMPORARY_FILE_ENTRIES) {
        entries[entry].state.store(FREE);
    }
}

void removeTemporaryOutputFiles() {
    for (Entry& entry : entries) {
        // Only HELD entries are removed; FREE and FILLING ones have no complete path.
        if (entry.state.load() == HELD) {
            removeSystemFile(entry.path);
        }
    }
}

}  // namespace tolvane
