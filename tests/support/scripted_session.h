// A small stand-in for the analyzer behind the nine instrument I/O operations, fed with
// scripted reply bytes. It answers reads from what the script queued, in pieces of a chosen
// size, records every message and call it receives, and lets a test make polls, reads and
// closes fail. One session is active at a time: the operations reach the one most recently
// constructed and still alive.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "clock/clock.h"
#include "instrument_io/visa_operations.h"

namespace scripted {

constexpr ViSession RESOURCE_MANAGER = 1;
constexpr ViSession INSTRUMENT = 2;
// The library's I/O timeout before the program sets its own.
constexpr ViUInt32 DEFAULT_TIMEOUT_MS = 2000;
// The I/O timeout that tests of the readers give their link, as a run does by default.
constexpr std::chrono::milliseconds LINK_TIMEOUT{10000};

class ScriptedSession {
  public:
    // With a clock, a read that times out moves it on by the session's I/O timeout.
    explicit ScriptedSession(tolvane::Clock* clock = nullptr);
    ~ScriptedSession();
    ScriptedSession(const ScriptedSession&) = delete;
    ScriptedSession& operator=(const ScriptedSession&) = delete;

    const tolvane::VisaOperations& operations() const;

    // Bytes the analyzer sends next, after everything queued before; `end` puts END on
    // the last of them.
    void reply(std::string_view bytes, bool end = true);
    // At this point of the output the next read fails with `status` and returns nothing.
    void readFault(ViStatus status);
    // The most bytes that one read hands back (0: as many as asked).
    void limitBytesPerRead(std::uint32_t bytes);

    // Status bytes of successive serial polls; after the last one it repeats.
    void statusBytes(std::vector<ViUInt16> bytes);
    // The completion code of every serial poll; a timeout first waits out the session's
    // I/O timeout on the clock.
    void pollStatus(ViStatus status);

    void openStatus(ViStatus status);
    void closeResourceManagerStatus(ViStatus status);

    // What the analyzer received: every viPrintf as formatted and every viQueryf command.
    const std::vector<std::string>& messages() const;
    // Every call, in order, named as "viOpen GPIB0::18", "viClose 2", "viRead 2" and so on.
    const std::vector<std::string>& calls() const;
    // The count asked by each viRead.
    const std::vector<ViUInt32>& readRequests() const;
    int serialPolls() const;
    // Scripted bytes not yet read.
    std::size_t unreadBytes() const;
    ViUInt32 timeoutMs() const;

    // The operations' own entry into the active session.
    struct Access;

  private:
    struct Piece {
        std::string bytes;
        bool end = false;
        ViStatus fault = VI_SUCCESS;  // nonzero: a failing read, no bytes
        std::size_t taken = 0;
    };

    tolvane::Clock* clock_;
    std::deque<Piece> output_;
    std::uint32_t readLimit_ = 0;
    std::vector<ViUInt16> statusBytes_;
    std::size_t pollsAnswered_ = 0;
    ViStatus pollStatus_ = VI_SUCCESS;
    ViStatus openStatus_ = VI_SUCCESS;
    ViStatus closeRmStatus_ = VI_SUCCESS;
    ViUInt32 timeoutMs_ = DEFAULT_TIMEOUT_MS;
    std::vector<std::string> messages_;
    std::vector<std::string> calls_;
    std::vector<ViUInt32> readRequests_;
    int serialPolls_ = 0;
    ScriptedSession* previous_;
};

}  // namespace scripted
