// Fuzzes the reader of the analyzer's data block (readBurstBlock) with any reply bytes,
// handed over in reads of any size and ending at any point with END, a timeout or a failed
// read (the layout of scripted_replies.h).
//
// What must hold: the reader returns within a bounded time on the session's clock; it never
// writes outside the store (guarded_store.h); `count` is at most MAX_BURST_VALUES and at most
// the whole values that arrived; every value kept is the one whose bytes the reader was
// handed, at its place in the block; a block refused or never received leaves no values.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "analyzer/burst_block.h"
#include "app/run_settings.h"
#include "app/shown_steps.h"
#include "clock/clock.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/guarded_store.h"
#include "fuzz/scripted_replies.h"
#include "tests/support/scripted_session.h"

using namespace tolvane;

namespace {

// Reads that wait out the timeout, and the bounded wait to drop the rest of a reply.
constexpr tolvane::Microseconds TIME_BOUND_US = 5 * IO_TIMEOUT;
constexpr std::size_t CONSOLE_BOUND = 4096;
// A NaN with a payload no analyzer sends: an entry that still holds it was never written.
constexpr std::uint64_t UNWRITTEN_BITS = 0x7FF4DEADBEEF0001ULL;

std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint64_t littleEndianBits(const std::string& bytes, std::size_t at) {
    std::uint64_t bits = 0;
    for (std::size_t i = 8; i > 0; --i) {
        bits = (bits << 8U) | static_cast<unsigned char>(bytes[at + i - 1]);
    }
    return bits;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void checkNoValues(const BurstValues& burstValues) {
    fuzzing::require(burstValues.count == 0, "a block not taken leaves count 0");
    for (const double value : burstValues.values) {
        fuzzing::require(bitsOf(value) == UNWRITTEN_BITS, "a block not taken leaves no values");
    }
}

// A block not received: nothing arrived, or a read failed inside a header that began as a
// block's header begins.
void checkHeaderCutShort(const BlockRead& block, const std::string& stream) {
    fuzzing::require(stream.size() == block.headerBytes,
                     "a block not received counts the header bytes that arrived");
    fuzzing::require(stream.empty() || block.failedRead != BlockPart::None,
                     "a header cut short names the read that failed");
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const bool fits =
            i == 0 ? stream[i] == '#'
                   : (i == 1 ? stream[i] >= '1' && stream[i] <= '9' : isDigit(stream[i]));
        fuzzing::require(fits, "a header cut short began as a block's header begins");
    }
}

// The block as the bytes handed to the reader show it: header, then the values kept.
void checkTakenBlock(const BlockRead& block, const BurstValues& burstValues,
                     const std::string& stream) {
    fuzzing::require(stream.size() >= 2 && stream[0] == '#' && stream[1] >= '1' && stream[1] <= '9',
                     "a block taken starts with # and a digit count 1 to 9");
    const std::size_t digits = static_cast<std::size_t>(stream[1] - '0');
    fuzzing::require(stream.size() >= 2 + digits, "a block taken has all its length digits");
    std::uint64_t announced = 0;
    for (std::size_t i = 2; i < 2 + digits; ++i) {
        fuzzing::require(isDigit(stream[i]), "a block taken has only digits in its length");
        announced = announced * 10U + static_cast<std::uint64_t>(stream[i] - '0');
    }
    fuzzing::require(
        announced <= std::numeric_limits<std::uint32_t>::max() && block.announcedBytes == announced,
        "the announced length is the header's");
    const std::size_t dataStart = 2 + digits;
    fuzzing::require(block.receivedBytes <= block.announcedBytes &&
                         block.receivedBytes <= stream.size() - dataStart,
                     "no more data bytes are counted than were announced and handed over");

    const std::uint32_t wholeValues = block.receivedBytes / BYTES_PER_VALUE;
    const std::uint32_t kept = wholeValues < static_cast<std::uint32_t>(MAX_BURST_VALUES)
                                   ? wholeValues
                                   : static_cast<std::uint32_t>(MAX_BURST_VALUES);
    fuzzing::require(burstValues.count == static_cast<std::int32_t>(kept),
                     "count is the whole values received, at most the store's size");
    fuzzing::require(block.droppedValues == wholeValues - kept,
                     "the values dropped are those past the store");
    for (std::uint32_t i = 0; i < kept; ++i) {
        fuzzing::require(bitsOf(burstValues.values[i]) ==
                             littleEndianBits(stream, dataStart + i * BYTES_PER_VALUE),
                         "each value kept is the one its eight bytes hold");
    }

    fuzzing::require(block.failedRead != BlockPart::Data || block.status == BlockStatus::Short,
                     "a failed read of the data cuts the block short");
    fuzzing::require(
        block.failedRead != BlockPart::FinalLineFeed || block.receivedBytes == block.announcedBytes,
        "only a block whose data came whole has its final line feed read");
    switch (block.status) {
        case BlockStatus::Complete:
            fuzzing::require(block.receivedBytes == block.announcedBytes && kept == wholeValues,
                             "a complete block has every announced byte and value");
            break;
        case BlockStatus::ValuesDropped:
            fuzzing::require(block.receivedBytes == block.announcedBytes && kept < wholeValues,
                             "a block with values dropped held more than the store");
            break;
        case BlockStatus::Short:
            fuzzing::require(block.receivedBytes < block.announcedBytes,
                             "a short block has fewer bytes than announced");
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input{data, size};
    tolvane::VirtualClock clock;
    scripted::ScriptedSession session(&clock);
    const tolvane::VisaOperations visa = fuzzing::scriptedInstrument(input, session);

    fuzzing::GuardedStore store;
    BurstValues& burstValues = store.values();
    for (double& value : burstValues.values) {
        std::memcpy(&value, &UNWRITTEN_BITS, sizeof value);
    }
    burstValues.count = -1;

    std::ostringstream console;
    const InstrumentLink link{visa, scripted::INSTRUMENT, tolvane::IO_TIMEOUT};
    const BlockRead block = readBurstBlockShown(link, burstValues, console, clock);

    fuzzing::require(store.guardsIntact(), "nothing is written outside the store");
    fuzzing::require(clock.now().time_since_epoch() <= TIME_BOUND_US,
                     "the block is read within a bounded time");
    fuzzing::require(console.str().size() <= CONSOLE_BOUND, "the console notice stays short");
    fuzzing::require(burstValues.count >= 0 && burstValues.count <= MAX_BURST_VALUES,
                     "count lies between 0 and the store's size");

    const std::string stream = fuzzing::bytesRead();
    switch (block.status) {
        case BlockStatus::NotReceived:
            checkHeaderCutShort(block, stream);
            checkNoValues(burstValues);
            break;
        case BlockStatus::Refused:
            checkNoValues(burstValues);
            break;
        default:
            checkTakenBlock(block, burstValues, stream);
            break;
    }
    return 0;
}
