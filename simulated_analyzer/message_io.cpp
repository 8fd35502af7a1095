/*
 * Implements the session-level message operations on top of the analyzer's bus calls. Every entry
 * point first goes through accessInstrument and then works on the copy of the session's settings
 * it returns. The formatted operations check their formats and the read's pointer arguments before
 * any byte moves, so a refused call leaves the analyzer untouched. Raw reads and writes share
 * checkTransfer, which fixes the order of the argument checks.
 */
#include "simulated_analyzer/message_io.h"

#include <optional>
#include <string>

#include "simulated_analyzer/resource_locks.h"
#include "simulated_analyzer/simulated_bus.h"
#include "text/printf_conversions.h"
#include "text/scanf_conversions.h"

namespace sim {
namespace {

// A formatted read takes the reply in pieces of this size.
constexpr std::size_t READ_PIECE = 4096;
// Masks are checked against the low byte, and any bit above it is refused.
constexpr ViUInt16 ALL_BUFFERS = 0xFFU;

// True unless a pointer the read format stores through is null, among the arguments at the
// front of `*arguments`, which are left untaken. A format whose arguments cannot be counted
// (sized buffers) is left to the read, which refuses a null pointer then.
bool readArgumentsPresent(const char* format, std::va_list* arguments) {
    const std::optional<int> stored = tolvane::storedValueCount(format);
    if (!stored) {
        return true;
    }
    std::va_list peek;
    // The peek works on a copy, so the caller's list still starts at the read's first argument.
    // The loop stops at the first null pointer: for "%d %d" with (&a, nullptr), it returns false
    // after the second argument.
    va_copy(peek, *arguments);
    bool present = true;
    for (int i = 0; i < *stored && present; ++i) {
        present = va_arg(peek, void*) != nullptr;
    }
    va_end(peek);
    return present;
}

ViStatus sendText(const InstrumentSession& session, const std::string& text) {
    // An empty message, for example from the format "", sends nothing and succeeds.
    if (text.empty()) {
        return VI_SUCCESS;
    }
    return writeToAnalyzer(session, text, session.endSentWithLastByte);
}

// One reply, as far as a read ends it, within one timeout; at most MAX_TRANSFER_BYTES.
ViStatus readReplyText(const InstrumentSession& session, std::string& reply) {
    // One deadline covers every piece, so a reply that arrives in many pieces still gets only the
    // session's single timeout.
    const tolvane::Moment deadline = deadlineAfter(session);
    unsigned char piece[READ_PIECE];
    while (true) {
        const ReadOutcome outcome = readFromAnalyzer(session, piece, sizeof piece, deadline);
        reply.append(reinterpret_cast<const char*>(piece), outcome.stored);
        // A read that fills the whole piece (VI_SUCCESS_MAX_CNT) may have more to come, so the
        // loop reads again; any other outcome ends the reply. Warnings such as
        // VI_SUCCESS_TERM_CHAR become VI_SUCCESS, and errors pass through unchanged.
        if (outcome.status != VI_SUCCESS_MAX_CNT || reply.size() >= MAX_TRANSFER_BYTES) {
            return outcome.status < VI_SUCCESS ? outcome.status : VI_SUCCESS;
        }
    }
}

// The checks a raw write and a raw read share: the count returned starts at 0, then the
// session, the buffer and the count are checked in that order. VI_SUCCESS when all pass.
ViStatus checkTransfer(InstrumentAccess& access, ViSession session, const void* buffer,
                       ViUInt32 count, ViUInt32* returnCount) {
    // Zeroed first, so a call that fails any check still reports 0 bytes moved.
    if (returnCount != nullptr) {
        *returnCount = 0;
    }
    access = accessInstrument(session);
    if (access.status != VI_SUCCESS) {
        return access.status;
    }
    // A null buffer is allowed with a count of 0, which moves nothing.
    if (buffer == nullptr && count != 0) {
        return VI_ERROR_USER_BUF;
    }
    if (count > MAX_TRANSFER_BYTES) {
        return VI_ERROR_INV_PARAMETER;
    }
    return VI_SUCCESS;
}

}  // namespace

ViStatus writeBytes(ViSession session, const ViByte* buffer, ViUInt32 count,
                    ViUInt32* returnCount) {
    InstrumentAccess access;
    const ViStatus checked = checkTransfer(access, session, buffer, count, returnCount);
    // A count of 0 returns after the checks without touching the bus.
    if (checked != VI_SUCCESS || count == 0) {
        return checked;
    }
    const InstrumentSession& instrument = *access.settings;
    const std::string_view bytes(reinterpret_cast<const char*>(buffer), count);
    const ViStatus status = writeToAnalyzer(instrument, bytes, instrument.endSentWithLastByte);
    // The count is reported only on success; a failed write leaves the 0 set by checkTransfer.
    if (status == VI_SUCCESS && returnCount != nullptr) {
        *returnCount = count;
    }
    return status;
}

ViStatus readBytes(ViSession session, ViByte* buffer, ViUInt32 count, ViUInt32* returnCount) {
    InstrumentAccess access;
    const ViStatus checked = checkTransfer(access, session, buffer, count, returnCount);
    if (checked != VI_SUCCESS) {
        return checked;
    }
    const InstrumentSession& instrument = *access.settings;
    const ReadOutcome outcome =
        readFromAnalyzer(instrument, buffer, count, deadlineAfter(instrument));
    // Set even when the read fails, so a timeout after 10 bytes reports 10.
    if (returnCount != nullptr) {
        *returnCount = static_cast<ViUInt32>(outcome.stored);
    }
    return outcome.status;
}

ViStatus printFormatted(ViSession session, const char* format, std::va_list* arguments) {
    const InstrumentAccess access = accessInstrument(session);
    if (access.status != VI_SUCCESS) {
        return access.status;
    }
    const std::optional<std::string> message = tolvane::formatTakingArguments(format, arguments);
    if (!message) {
        return VI_ERROR_INV_FMT;
    }
    return sendText(*access.settings, *message);
}

ViStatus scanFormatted(ViSession session, const char* format, std::va_list* arguments) {
    const InstrumentAccess access = accessInstrument(session);
    if (access.status != VI_SUCCESS) {
        return access.status;
    }
    // Both checks come before the read, so a bad format or a null argument leaves the reply
    // unread.
    if (!tolvane::readFormatIsValid(format)) {
        return VI_ERROR_INV_FMT;
    }
    if (!readArgumentsPresent(format, arguments)) {
        return VI_ERROR_USER_BUF;
    }
    std::string reply;
    const ViStatus read = readReplyText(*access.settings, reply);
    if (read < VI_SUCCESS) {
        return read;
    }
    // A reply that does not match the format yields VI_ERROR_INV_FMT after it has already been
    // read.
    return tolvane::scanReply(reply, format, arguments) ? VI_SUCCESS : VI_ERROR_INV_FMT;
}

ViStatus queryFormatted(ViSession session, const char* writeFormat, const char* readFormat,
                        std::va_list* arguments) {
    const InstrumentAccess access = accessInstrument(session);
    if (access.status != VI_SUCCESS) {
        return access.status;
    }
    // The order matters here. Formatting the command takes the write's arguments off the list, so
    // the null check that follows peeks at the read's arguments. All of this happens before
    // anything is sent.
    if (!tolvane::readFormatIsValid(readFormat)) {
        return VI_ERROR_INV_FMT;
    }
    const std::optional<std::string> command =
        tolvane::formatTakingArguments(writeFormat, arguments);
    if (!command) {
        return VI_ERROR_INV_FMT;
    }
    if (!readArgumentsPresent(readFormat, arguments)) {
        return VI_ERROR_USER_BUF;
    }
    const ViStatus sent = sendText(*access.settings, *command);
    if (sent < VI_SUCCESS) {
        return sent;
    }
    std::string reply;
    const ViStatus read = readReplyText(*access.settings, reply);
    if (read < VI_SUCCESS) {
        return read;
    }
    return tolvane::scanReply(reply, readFormat, arguments) ? VI_SUCCESS : VI_ERROR_INV_FMT;
}

ViStatus clearDevice(ViSession session) {
    const InstrumentAccess access = accessInstrument(session);
    if (access.status != VI_SUCCESS) {
        return access.status;
    }
    return clearAnalyzer(*access.settings);
}

ViStatus pollStatusByte(ViSession session, ViUInt16* statusByte) {
    const InstrumentAccess access = accessInstrument(session);
    if (access.status != VI_SUCCESS) {
        return access.status;
    }
    if (statusByte == nullptr) {
        return VI_ERROR_USER_BUF;
    }
    return pollAnalyzer(*access.settings, *statusByte);
}

ViStatus assertTrigger(ViSession session, ViUInt16 protocol) {
    const InstrumentAccess access = accessInstrument(session);
    if (access.status != VI_SUCCESS) {
        return access.status;
    }
    if (protocol != VI_TRIG_PROT_DEFAULT) {
        return VI_ERROR_INV_PROT;
    }
    return triggerAnalyzer(*access.settings);
}

ViStatus flushBuffers(ViSession session, ViUInt16 mask) {
    const InstrumentAccess access = accessInstrument(session);
    if (access.status != VI_SUCCESS) {
        return access.status;
    }
    // For example, 0 or 0x100 is refused, while any non-empty low-byte mask succeeds with nothing
    // done.
    if (mask == 0 || (mask & ~ALL_BUFFERS) != 0) {
        return VI_ERROR_INV_MASK;
    }
    return VI_SUCCESS;
}

ViStatus controlRemoteEnable(ViSession session, ViUInt16 mode) {
    const InstrumentAccess access = accessInstrument(session);
    if (access.status != VI_SUCCESS) {
        return access.status;
    }
    // Relies on the VI_GPIB_REN_* modes being numbered from 0 up to VI_GPIB_REN_ADDRESS_GTL.
    if (mode > VI_GPIB_REN_ADDRESS_GTL) {
        return VI_ERROR_INV_MODE;
    }
    // Only the two deasserting modes drop the line; every other mode, the addressing ones
    // included, leaves it asserted. The state lives in the bus-wide session table, which all
    // sessions share.
    const bool deasserted = mode == VI_GPIB_REN_DEASSERT || mode == VI_GPIB_REN_DEASSERT_GTL;
    busSessions().remoteEnableState = deasserted ? VI_STATE_UNASSERTED : VI_STATE_ASSERTED;
    return VI_SUCCESS;
}

}  // namespace sim
