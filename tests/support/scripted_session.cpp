/*
 * Stands in for a VISA library with behaviour that a test scripts. The operation table points at
 * free functions that call ScriptedSession::Access, which works on the one active session. A
 * session becomes active when it is built and restores the one before it when destroyed, so
 * sessions nest and must end in reverse order. Calls are logged by name, written messages are
 * recorded, serial polls are answered from a list of status bytes, and reads are served from a
 * queue of reply pieces and faults. A timeout advances the session's clock when it has one.
 */
#include "tests/support/scripted_session.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace scripted {

namespace {
// Null while no session exists: calls then log nothing, and most of them return an error.
ScriptedSession* active = nullptr;
}  // namespace

// A nested struct, so the free functions can reach the session's private members.
struct ScriptedSession::Access {
    static ScriptedSession* session() { return active; }

    static void call(const std::string& what) {
        if (active != nullptr) {
            active->calls_.push_back(what);
        }
    }

    // Succeeds even with no active session, handing out RESOURCE_MANAGER.
    static ViStatus openDefaultRM(ViSession* resourceManager) {
        call("viOpenDefaultRM");
        *resourceManager = RESOURCE_MANAGER;
        return VI_SUCCESS;
    }

    // The instrument handle is set before the status is chosen, even when the status is a failure.
    static ViStatus open(ViSession, const char* resource, ViSession* instrument) {
        call(std::string("viOpen ") + resource);
        *instrument = INSTRUMENT;
        return active == nullptr ? VI_ERROR_SYSTEM_ERROR : active->openStatus_;
    }

    // Only the timeout attribute is kept. readSTB and read wait out its value in milliseconds.
    static ViStatus setAttribute(ViAttr attribute, ViAttrState value) {
        call("viSetAttribute");
        if (active == nullptr) {
            return VI_ERROR_INV_OBJECT;
        }
        if (attribute == VI_ATTR_TMO_VALUE) {
            active->timeoutMs_ = static_cast<ViUInt32>(value);
        }
        return VI_SUCCESS;
    }

    static void message(std::string text) {
        if (active != nullptr) {
            active->messages_.push_back(std::move(text));
        }
    }

    // The status byte is written even when pollStatus_ is a failure. An empty list answers 0.
    static ViStatus readSTB(ViUInt16* statusByte) {
        call("viReadSTB");
        if (active == nullptr) {
            return VI_ERROR_INV_OBJECT;
        }
        ScriptedSession& s = *active;
        ++s.serialPolls_;
        *statusByte = 0;
        if (!s.statusBytes_.empty()) {
            // Clamps at the last entry, so bytes {a, b} answer a, then b for every later poll.
            const std::size_t index = std::min(s.pollsAnswered_, s.statusBytes_.size() - 1);
            *statusByte = s.statusBytes_[index];
            ++s.pollsAnswered_;
        }
        // A scripted timeout advances the clock by the timeout, as a library blocked on the poll
        // would.
        if (s.pollStatus_ == VI_ERROR_TMO && s.clock_ != nullptr) {
            s.clock_->sleepFor(std::chrono::milliseconds(s.timeoutMs_));
        }
        return s.pollStatus_;
    }

    // Logs the requested count, then serves the bytes from the front of the queue.
    static ViStatus read(ViByte* buffer, ViUInt32 count, ViUInt32* returnCount) {
        call("viRead " + std::to_string(count));
        *returnCount = 0;
        if (active == nullptr) {
            return VI_ERROR_INV_OBJECT;
        }
        ScriptedSession& s = *active;
        s.readRequests_.push_back(count);
        // A fault at the front is removed and returned alone, with no bytes.
        if (!s.output_.empty() && s.output_.front().fault != VI_SUCCESS) {
            const ViStatus fault = s.output_.front().fault;
            s.output_.pop_front();
            return fault;
        }
        // A readLimit_ of 0 means no limit. For example, with a limit of 4 and a piece "ABCDEFG"
        // without end, the first read gives "ABCD" with VI_SUCCESS_MAX_CNT. The second gives
        // "EFG", finds the queue empty, waits out the timeout and returns VI_ERROR_TMO with 3
        // bytes.
        const ViUInt32 wanted = s.readLimit_ == 0 ? count : std::min<ViUInt32>(count, s.readLimit_);
        ViUInt32 got = 0;
        bool ended = false;
        // Stops after a piece with end, so later pieces stay for the next read. It also stops
        // before a fault, which the next read returns.
        while (got < wanted && !ended && !s.output_.empty() &&
               s.output_.front().fault == VI_SUCCESS) {
            Piece& piece = s.output_.front();
            const std::size_t take =
                std::min<std::size_t>(wanted - got, piece.bytes.size() - piece.taken);
            std::memcpy(buffer + got, piece.bytes.data() + piece.taken, take);
            got += static_cast<ViUInt32>(take);
            piece.taken += take;
            if (piece.taken == piece.bytes.size()) {
                ended = piece.end;
                s.output_.pop_front();
            }
        }
        *returnCount = got;
        if (ended) {
            return VI_SUCCESS;
        }
        // Partial success when the buffer is full, or when some bytes came and more pieces, faults
        // included, are queued.
        if (got == wanted || (got > 0 && !s.output_.empty())) {
            return VI_SUCCESS_MAX_CNT;
        }
        // Nothing more will come: the library waits out its timeout.
        if (s.clock_ != nullptr) {
            // Bytes read before the timeout stay in the buffer, and returnCount reports them.
            s.clock_->sleepFor(std::chrono::milliseconds(s.timeoutMs_));
        }
        return VI_ERROR_TMO;
    }

    // Only closing the resource manager returns the scripted status; closing any other session
    // succeeds.
    static ViStatus close(ViObject session) {
        call("viClose " + std::to_string(session));
        if (active == nullptr) {
            return VI_ERROR_INV_OBJECT;
        }
        return session == RESOURCE_MANAGER ? active->closeRmStatus_ : VI_SUCCESS;
    }
};

namespace {

ViStatus TOLVANE_VISA_API scriptedOpenDefaultRM(ViSession* resourceManager) {
    return ScriptedSession::Access::openDefaultRM(resourceManager);
}

ViStatus TOLVANE_VISA_API scriptedOpen(ViSession resourceManager, const char* resource,
                                       ViAccessMode, ViUInt32, ViSession* instrument) {
    return ScriptedSession::Access::open(resourceManager, resource, instrument);
}

ViStatus TOLVANE_VISA_API scriptedSetAttribute(ViSession, ViAttr attribute, ViAttrState value) {
    return ScriptedSession::Access::setAttribute(attribute, value);
}

// Always succeeds and only logs the call.
ViStatus TOLVANE_VISA_API scriptedClear(ViSession) {
    ScriptedSession::Access::call("viClear");
    return VI_SUCCESS;
}

// Formats the arguments into the recorded message. The first vsnprintf, on a copy of the list,
// measures the length, and the second writes it. The extra byte holds the terminating null, which
// resize then drops. A negative length records an empty message.
ViStatus TOLVANE_VISA_VARARGS scriptedPrintf(ViSession, const char* writeFormat, ...) {
    va_list args;
    va_start(args, writeFormat);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, writeFormat, measure);
    va_end(measure);
    std::string text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
    std::vsnprintf(&text[0], text.size(), writeFormat, args);
    va_end(args);
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    ScriptedSession::Access::call("viPrintf");
    ScriptedSession::Access::message(text);
    return VI_SUCCESS;
}

// Records only the write format: no reply is read and no argument is filled.
ViStatus TOLVANE_VISA_VARARGS scriptedQueryf(ViSession, const char* writeFormat, const char*, ...) {
    ScriptedSession::Access::call("viQueryf");
    ScriptedSession::Access::message(writeFormat);
    return VI_SUCCESS;
}

ViStatus TOLVANE_VISA_API scriptedReadSTB(ViSession, ViUInt16* statusByte) {
    return ScriptedSession::Access::readSTB(statusByte);
}

ViStatus TOLVANE_VISA_API scriptedRead(ViSession, ViByte* buffer, ViUInt32 count,
                                       ViUInt32* returnCount) {
    return ScriptedSession::Access::read(buffer, count, returnCount);
}

ViStatus TOLVANE_VISA_API scriptedClose(ViObject session) {
    return ScriptedSession::Access::close(session);
}

// In the order of the table's entries, which the one list of the operations gives.
const tolvane::VisaOperations scriptedOperations = {
#define TOLVANE_SCRIPTED_ENTRY(Stem, convention, parameters, arguments) scripted##Stem,
    TOLVANE_VISA_OPERATIONS(TOLVANE_SCRIPTED_ENTRY)
#undef TOLVANE_SCRIPTED_ENTRY
};

}  // namespace

// previous_ takes the old active session before this one replaces it.
ScriptedSession::ScriptedSession(tolvane::Clock* clock) : clock_(clock), previous_(active) {
    active = this;
}

ScriptedSession::~ScriptedSession() {
    active = previous_;
}

const tolvane::VisaOperations& ScriptedSession::operations() const {
    return scriptedOperations;
}

// Empty bytes queue nothing, even with end set.
void ScriptedSession::reply(std::string_view bytes, bool end) {
    if (bytes.empty()) {
        return;
    }
    Piece piece;
    piece.bytes = std::string(bytes);
    piece.end = end;
    output_.push_back(std::move(piece));
}

// A fault piece holds no bytes. Reads stop before it, and the read after that returns it.
void ScriptedSession::readFault(ViStatus status) {
    Piece piece;
    piece.fault = status;
    output_.push_back(std::move(piece));
}

void ScriptedSession::limitBytesPerRead(std::uint32_t bytes) {
    readLimit_ = bytes;
}

// Resets the answered count, so the new list starts at its first byte.
void ScriptedSession::statusBytes(std::vector<ViUInt16> bytes) {
    statusBytes_ = std::move(bytes);
    pollsAnswered_ = 0;
}

void ScriptedSession::pollStatus(ViStatus status) {
    pollStatus_ = status;
}

void ScriptedSession::openStatus(ViStatus status) {
    openStatus_ = status;
}

void ScriptedSession::closeResourceManagerStatus(ViStatus status) {
    closeRmStatus_ = status;
}

const std::vector<std::string>& ScriptedSession::messages() const {
    return messages_;
}

const std::vector<std::string>& ScriptedSession::calls() const {
    return calls_;
}

const std::vector<ViUInt32>& ScriptedSession::readRequests() const {
    return readRequests_;
}

int ScriptedSession::serialPolls() const {
    return serialPolls_;
}

// Counts the bytes not yet taken, parts of partly read pieces included. Fault pieces add nothing.
std::size_t ScriptedSession::unreadBytes() const {
    std::size_t unread = 0;
    for (const Piece& piece : output_) {
        unread += piece.bytes.size() - piece.taken;
    }
    return unread;
}

ViUInt32 ScriptedSession::timeoutMs() const {
    return timeoutMs_;
}

}  // namespace scripted
