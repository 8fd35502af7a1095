/*
 * Carries out the raw and formatted message transfers of an open analyzer session over the
 * simulated bus. Each operation first copies the session's settings, checks its arguments, and
 * only then writes to or reads from the analyzer. Formatted writes turn their format and arguments
 * into one message. Formatted reads gather a whole reply in pieces and then scan it. A query does
 * both in turn on one va_list, so the write format takes the arguments first and the read format
 * takes what is left. viFlush and viGpibControlREN only check their arguments.
 */
#include "simulated_analyzer/visa_dropin/message_io.h"

#include <optional>
#include <string>

#include "simulated_analyzer/simulated_bus.h"
#include "text/printf_conversions.h"
#include "text/scanf_conversions.h"

namespace dropin {
namespace {

// A formatted read takes the reply in pieces of this size.
constexpr std::size_t READ_PIECE = 4096;
// Only the low eight bits name buffers. For example, a mask of 0x10 passes, and 0x100 is refused.
constexpr ViUInt16 ALL_BUFFERS = 0xFFU;

// A copy of the session's settings: another thread may close the session while this one
// waits, so nothing refers to the session itself after the first wait.
std::optional<sim::InstrumentSession> settingsOf(ViSession session) {
    // Because the caller gets a copy, an attribute change made by another thread during this call
    // does not reach it.
    const sim::InstrumentSession* instrument = sim::openInstrumentSession(session);
    if (instrument == nullptr) {
        return std::nullopt;
    }
    return *instrument;
}

bool countIsValid(ViUInt32 count) {
    // For example, 1 and 16 MiB pass, while 0 and 16 MiB + 1 are refused.
    return count != 0 && count <= MAX_TRANSFER_BYTES;
}

ViStatus sendText(const sim::InstrumentSession& session, const std::string& text) {
    // A message that formats to nothing sends nothing, not even END, and still succeeds.
    if (text.empty()) {
        return VI_SUCCESS;
    }
    return sim::writeToAnalyzer(session, text, session.endSentWithLastByte);
}

// One reply, as far as a read ends it, in pieces; at most MAX_TRANSFER_BYTES.
ViStatus readReplyText(const sim::InstrumentSession& session, std::string& reply) {
    unsigned char piece[READ_PIECE];
    while (true) {
        const sim::ReadOutcome outcome = sim::readFromAnalyzer(session, piece, sizeof piece);
        reply.append(reinterpret_cast<const char*>(piece), outcome.stored);
        // Only a read that filled its piece can have more to come, so VI_SUCCESS_MAX_CNT alone
        // loops. For example, a 10000-byte reply ending at END arrives as 4096, 4096 and 1808
        // bytes, the last with VI_SUCCESS.
        if (outcome.status != VI_SUCCESS_MAX_CNT || reply.size() >= MAX_TRANSFER_BYTES) {
            // Errors are passed on. Success codes such as VI_SUCCESS_TERM_CHAR become VI_SUCCESS,
            // since the scan needs only the text.
            return outcome.status < VI_SUCCESS ? outcome.status : VI_SUCCESS;
        }
    }
}

// The checks a raw write and a raw read share: the count returned starts at 0, then the
// session, the buffer and the count are checked in that order. VI_SUCCESS when all pass.
ViStatus checkTransfer(std::optional<sim::InstrumentSession>& instrument, ViSession session,
                       const void* buffer, ViUInt32 count, ViUInt32* returnCount) {
    // The count is zeroed before any check, so every failure reports zero bytes moved.
    if (returnCount != nullptr) {
        *returnCount = 0;
    }
    // Fills the caller's optional, so that after success the caller can use *instrument without
    // looking up the session again.
    instrument = settingsOf(session);
    if (!instrument) {
        return VI_ERROR_INV_SESSION;
    }
    if (buffer == nullptr) {
        return VI_ERROR_USER_BUF;
    }
    if (!countIsValid(count)) {
        return VI_ERROR_INV_PARAMETER;
    }
    return VI_SUCCESS;
}

}  // namespace

ViStatus writeBytes(ViSession session, const ViByte* buffer, ViUInt32 count,
                    ViUInt32* returnCount) {
    std::optional<sim::InstrumentSession> instrument;
    const ViStatus checked = checkTransfer(instrument, session, buffer, count, returnCount);
    if (checked != VI_SUCCESS) {
        return checked;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(buffer), count);
    const ViStatus status =
        sim::writeToAnalyzer(*instrument, bytes, instrument->endSentWithLastByte);
    // If the write fails, the count keeps the 0 set by checkTransfer.
    if (status == VI_SUCCESS && returnCount != nullptr) {
        *returnCount = count;
    }
    return status;
}

ViStatus readBytes(ViSession session, ViByte* buffer, ViUInt32 count, ViUInt32* returnCount) {
    std::optional<sim::InstrumentSession> instrument;
    const ViStatus checked = checkTransfer(instrument, session, buffer, count, returnCount);
    if (checked != VI_SUCCESS) {
        return checked;
    }
    const sim::ReadOutcome outcome = sim::readFromAnalyzer(*instrument, buffer, count);
    // The count is set for every outcome, including a timeout after part of the reply was stored.
    if (returnCount != nullptr) {
        *returnCount = static_cast<ViUInt32>(outcome.stored);
    }
    return outcome.status;
}

ViStatus printFormatted(ViSession session, const char* format, std::va_list* arguments) {
    const std::optional<sim::InstrumentSession> instrument = settingsOf(session);
    if (!instrument) {
        return VI_ERROR_INV_SESSION;
    }
    // Formatting consumes from *arguments the arguments that the format uses.
    const std::optional<std::string> message = tolvane::formatTakingArguments(format, arguments);
    if (!message) {
        return VI_ERROR_INV_FMT;
    }
    return sendText(*instrument, *message);
}

ViStatus scanFormatted(ViSession session, const char* format, std::va_list* arguments) {
    const std::optional<sim::InstrumentSession> instrument = settingsOf(session);
    if (!instrument) {
        return VI_ERROR_INV_SESSION;
    }
    if (!tolvane::readFormatIsValid(format)) {
        return VI_ERROR_INV_FMT;
    }
    std::string reply;
    const ViStatus read = readReplyText(*instrument, reply);
    // If the read fails, any text gathered before the failure is dropped.
    if (read < VI_SUCCESS) {
        return read;
    }
    return tolvane::scanReply(reply, format, arguments) ? VI_SUCCESS : VI_ERROR_INV_FMT;
}

ViStatus queryFormatted(ViSession session, const char* writeFormat, const char* readFormat,
                        std::va_list* arguments) {
    const std::optional<sim::InstrumentSession> instrument = settingsOf(session);
    if (!instrument) {
        return VI_ERROR_INV_SESSION;
    }
    // The read format is checked before anything is formatted or sent, so a bad read format leaves
    // the analyzer untouched.
    if (!tolvane::readFormatIsValid(readFormat)) {
        return VI_ERROR_INV_FMT;
    }
    // Formatting moves *arguments past the write format's arguments, so scanReply starts at the
    // first argument meant for the read format.
    const std::optional<std::string> command =
        tolvane::formatTakingArguments(writeFormat, arguments);
    if (!command) {
        return VI_ERROR_INV_FMT;
    }
    const ViStatus sent = sendText(*instrument, *command);
    // If the send fails, no reply is read.
    if (sent < VI_SUCCESS) {
        return sent;
    }
    std::string reply;
    const ViStatus read = readReplyText(*instrument, reply);
    if (read < VI_SUCCESS) {
        return read;
    }
    return tolvane::scanReply(reply, readFormat, arguments) ? VI_SUCCESS : VI_ERROR_INV_FMT;
}

ViStatus flushBuffers(ViSession session, ViUInt16 mask) {
    // The session is checked before the mask, so a closed session with a bad mask reports
    // VI_ERROR_INV_SESSION.
    if (sim::openInstrumentSession(session) == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    if (mask == 0 || (mask & ~ALL_BUFFERS) != 0) {
        return VI_ERROR_INV_MASK;
    }
    return VI_SUCCESS;
}

ViStatus controlRemoteEnable(ViSession session, ViUInt16 mode) {
    if (sim::openInstrumentSession(session) == nullptr) {
        return VI_ERROR_INV_SESSION;
    }
    // ViUInt16 cannot be negative, so only modes above VI_GPIB_REN_ADDRESS_GTL are refused.
    return mode <= VI_GPIB_REN_ADDRESS_GTL ? VI_SUCCESS : VI_ERROR_INV_MODE;
}

}  // namespace dropin
