/*
 * Turns a fuzz input into the analyzer's scripted replies, and wraps the session's read so that
 * each read is logged in a vector shared across this file. scriptReplies uses up the input first.
 * recordingOperations then puts recordedRead in place of viRead; recordedRead forwards each call
 * to the saved innerRead and appends one RecordedRead. Because the saved read and the record are
 * file state, only one recording is live at a time, and each call to recordingOperations clears
 * the record. recordedReads and bytesRead read that record back after the code under test has run.
 */
#include "fuzz/scripted_replies.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/run_settings.h"

namespace fuzzing {

namespace {

// The values are the control byte's remainder modulo STEP_KINDS, so the enumerators must stay 0 to
// STEP_KINDS - 1.
enum ScriptStep : std::uint8_t { BYTES = 0, BYTES_WITH_END = 1, TIMEOUT = 2, FAILURE = 3 };
constexpr std::uint8_t STEP_KINDS = 4;

// The session's own viRead, saved by recordingOperations; recordedRead calls through it, so it
// must be set before any recorded read.
ViReadFn innerRead = nullptr;
std::vector<RecordedRead> reads;

ViStatus TOLVANE_VISA_API recordedRead(ViSession instrument, ViByte* buffer, ViUInt32 count,
                                       ViUInt32* returnCount) {
    // The inner read runs first, and the record keeps its status and the bytes it reported
    // storing, even when the status is an error.
    const ViStatus status = innerRead(instrument, buffer, count, returnCount);
    RecordedRead read;
    read.asked = count;
    read.status = status;
    read.bytes.assign(reinterpret_cast<const char*>(buffer), *returnCount);
    reads.push_back(std::move(read));
    return status;
}

}  // namespace

void scriptReplies(FuzzInput& input, scripted::ScriptedSession& session) {
    session.limitBytesPerRead(input.takeByte());
    while (!input.empty()) {
        // The modulo gives every byte a meaning: control byte 6 gives step 2, a timeout.
        const auto step = static_cast<std::uint8_t>(input.takeByte() % STEP_KINDS);
        if (step == TIMEOUT) {
            session.readFault(VI_ERROR_TMO);
            continue;
        }
        if (step == FAILURE) {
            session.readFault(VI_ERROR_IO);
            continue;
        }
        // The length is little-endian: a low byte of 0x34 and a high byte of 0x12 give 0x1234,
        // which asks for 4660 bytes.
        const std::size_t low = input.takeByte();
        const std::size_t high = input.takeByte();
        const std::uint8_t* bytes = nullptr;
        const std::size_t length = input.takeBytes(low | (high << 8U), bytes);
        session.reply(std::string_view(reinterpret_cast<const char*>(bytes), length),
                      step == BYTES_WITH_END);
    }
}

tolvane::VisaOperations recordingOperations(const scripted::ScriptedSession& session) {
    tolvane::VisaOperations operations = session.operations();
    // Saved before viRead is overwritten, so that recordedRead forwards to the session's real read
    // and not to itself.
    innerRead = operations.viRead;
    operations.viRead = recordedRead;
    reads.clear();
    return operations;
}

tolvane::VisaOperations scriptedInstrument(FuzzInput& input, scripted::ScriptedSession& session) {
    scriptReplies(input, session);
    const tolvane::VisaOperations visa = recordingOperations(session);
    // Set through the returned table after the replies are scripted, the way a run sets it after
    // opening.
    visa.viSetAttribute(scripted::INSTRUMENT, VI_ATTR_TMO_VALUE,
                        static_cast<ViAttrState>(tolvane::IO_TIMEOUT_MS));
    return visa;
}

const std::vector<RecordedRead>& recordedReads() {
    return reads;
}

std::string bytesRead() {
    std::string stream;
    for (const RecordedRead& read : reads) {
        // Concatenated in call order, so a failed read adds whatever bytes it reported.
        stream += read.bytes;
    }
    return stream;
}

}  // namespace fuzzing
