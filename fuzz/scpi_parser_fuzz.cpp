// Fuzzes the simulated analyzer's handling of program messages (AnalyzerDevice::receive).
//
// Input: the first byte sets the size of the pieces in which each message is delivered (0:
// whole); the rest is program messages, each ended by a line feed. Each message reaches the
// analyzer in pieces of that size with END on the last, 1 ms of bus time after the one
// before, and whatever reply it makes ready within one session timeout is read off, as a
// controller would. A last message without a line feed is delivered without END, as a
// controller cut short leaves it.
//
// What must hold: every call returns; a byte announced as ready can be taken; afterwards
// SYST:ERR? answers within one session timeout with a well-formed entry, and the error queue
// gives out at most ERROR_QUEUE_CAPACITY entries before the empty-queue entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "clock/clock.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "simulated_analyzer/analyzer_device.h"
#include "simulated_analyzer/error_queue.h"
#include "simulated_analyzer/simulated_setup.h"

namespace {

using tolvane::Microseconds;
using tolvane::Moment;

constexpr Microseconds SESSION_TIMEOUT_US{10'000'000};
constexpr Microseconds MESSAGE_SPACING_US{1'000};
// More than any reply of the analyzer to a sane query; a bigger one is left unread.
constexpr std::size_t REPLY_READ_LIMIT = 1U << 20U;
constexpr std::size_t READ_PIECE = 512;

struct Reply {
    std::string bytes;
    bool ended = false;
};

// Reads the reply in progress for at most `wait` of bus time, as a viRead would.
Reply readReplyWithin(sim::AnalyzerDevice& device, Moment& now, Microseconds wait) {
    const Moment deadline = now + wait;
    Reply reply;
    while (reply.bytes.size() < REPLY_READ_LIMIT) {
        const auto readyAt = device.nextReplyByteAt(now);
        if (!readyAt || *readyAt > deadline) {
            break;
        }
        fuzzing::require(*readyAt >= now, "the next reply byte is not announced in the past");
        now = *readyAt;
        unsigned char piece[READ_PIECE];
        bool end = false;
        const std::size_t taken = device.takeReply(piece, sizeof piece, end, now);
        fuzzing::require(taken <= sizeof piece, "takeReply stays within the capacity given");
        fuzzing::require(taken > 0 || end, "a reply byte announced as ready can be taken");
        reply.bytes.append(reinterpret_cast<const char*>(piece), taken);
        if (end) {
            reply.ended = true;
            break;
        }
    }
    return reply;
}

void deliver(sim::AnalyzerDevice& device, std::string_view message, bool end, std::size_t pieceSize,
             Moment now) {
    if (pieceSize == 0 || pieceSize >= message.size()) {
        device.receive(message, end, now);
        return;
    }
    for (std::size_t at = 0; at < message.size(); at += pieceSize) {
        const std::string_view piece = message.substr(at, pieceSize);
        device.receive(piece, end && at + pieceSize >= message.size(), now);
    }
}

// The number of an entry such as -113,"Undefined header"\n; aborts on any other shape.
long errorNumberOf(const Reply& reply) {
    fuzzing::require(reply.ended, "SYST:ERR? answers within one session timeout, with END");
    const std::string& text = reply.bytes;
    char* afterNumber = nullptr;
    const long number = std::strtol(text.c_str(), &afterNumber, 10);
    const std::size_t numberEnd = static_cast<std::size_t>(afterNumber - text.c_str());
    fuzzing::require(numberEnd > 0 && text.compare(numberEnd, 2, ",\"") == 0,
                     "an error entry starts with its number and a comma");
    fuzzing::require(text.size() >= numberEnd + 4 && text.compare(text.size() - 2, 2, "\"\n") == 0,
                     "an error entry ends with its quoted text and a line feed");
    return number;
}

long queryError(sim::AnalyzerDevice& device, Moment& now) {
    now += MESSAGE_SPACING_US;
    device.receive("SYST:ERR?\n", true, now);
    return errorNumberOf(readReplyWithin(device, now, SESSION_TIMEOUT_US));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input{data, size};
    const std::size_t pieceSize = input.takeByte();
    const std::uint8_t* rest = nullptr;
    const std::size_t restSize = input.takeBytes(input.remaining(), rest);
    const std::string_view messages(reinterpret_cast<const char*>(rest), restSize);

    sim::AnalyzerDevice device(sim::SimulatedSetup{});
    Moment now{};

    bool lastEnded = true;
    std::size_t start = 0;
    while (start < messages.size()) {
        const std::size_t lineFeed = messages.find('\n', start);
        const bool ended = lineFeed != std::string_view::npos;
        const std::size_t end = ended ? lineFeed + 1 : messages.size();
        now += MESSAGE_SPACING_US;
        deliver(device, messages.substr(start, end - start), ended, pieceSize, now);
        readReplyWithin(device, now, SESSION_TIMEOUT_US);
        lastEnded = ended;
        start = end;
    }

    // A controller that finds a message half sent or a reply it will not read clears the
    // device first, as the measurement does when it opens its session.
    if (!lastEnded || device.replyPending(now)) {
        device.deviceClear(now);
    }
    std::size_t entries = 0;
    while (queryError(device, now) != 0) {
        ++entries;
        fuzzing::require(entries <= sim::ERROR_QUEUE_CAPACITY,
                         "the error queue holds at most its capacity");
    }
    return 0;
}
