/*
 * Serves the VXI-11 core procedures of one connection against the simulated analyzer. call decodes
 * the XDR arguments, finds the named link among those this connection created, runs the VISA
 * operation through waitingForLock and encodes a reply with a VXI-11 error code; undecodable
 * arguments give garbageArguments, unknown procedures procedureUnavailable. Each Link owns a
 * session on the one analyzer resource, a registerLink entry giving its id and abort flag, and the
 * timeout, END and term-char values last set on that session. Write and read note the link owning
 * the pending reply, and other links wait their turn for at most their io_timeout.
 */
#include "sim_server/vxi11_core.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "instrument_io/visa_client_interface.h"
#include "sim_server/analyzer_access.h"
#include "sim_server/server_limits.h"
#include "sim_server/vxi11_protocol.h"
#include "sim_server/xdr.h"
#include "simulated_analyzer/simulated_operations.h"

namespace simserver {
namespace {

using namespace vxi11;

// The device names a client may ask create_link for: the instrument's one device.
constexpr const char* DEVICE_NAMES[] = {"inst0", "gpib0,18"};
// Every link opens this one resource, whichever accepted device name create_link was given.
constexpr char ANALYZER_RESOURCE[] = "GPIB0::18::INSTR";
// The wanted term char of a read without FLAG_TERMCHRSET; it turns term-char reading off and
// leaves VI_ATTR_TERMCHAR as it was.
constexpr unsigned NO_TERM_CHAR = 0x100;

// Compares case-insensitively, so "INST0" matches while "inst1" or a name with extra spaces does
// not.
bool knownDevice(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(DEVICE_NAMES), std::end(DEVICE_NAMES),
                       [&](const char* known) { return lower == known; });
}

// Caps a client's timeout: 900'000 becomes 600'000, while 0 stays 0.
ViUInt32 boundedTimeout(std::uint32_t ms) {
    return std::min(ms, MAX_CALL_TIMEOUT_MS);
}

// Every non-negative status, warnings such as VI_SUCCESS_TERM_CHAR included, is NO_ERROR; the four
// listed errors get their VXI-11 codes and any other error becomes IO_ERROR.
std::int32_t errorOf(ViStatus status) {
    if (status >= VI_SUCCESS) {
        return NO_ERROR;
    }
    switch (status) {
        case VI_ERROR_TMO:
            return IO_TIMEOUT;
        case VI_ERROR_RSRC_LOCKED:
            return DEVICE_LOCKED;
        case VI_ERROR_SESN_NLOCKED:
            return NO_LOCK_HELD;
        case VI_ERROR_INV_SESSION:
            return INVALID_LINK;
        default:
            return IO_ERROR;
    }
}

CallResults success(std::string results) {
    return CallResults{AcceptStatus::success, std::move(results)};
}

// A garbage-arguments reply carries no results.
CallResults garbage() {
    return CallResults{AcceptStatus::garbageArguments, {}};
}

// Sets a session attribute only when a call asks for a value other than the one last set on
// it, and keeps the value once set.
template <typename Value>
ViStatus setWhenChanged(ViSession session, ViAttr attribute, std::optional<Value>& lastSet,
                        Value wanted, ViAttrState state) {
    // An empty optional equals no value, so the first call always sets the attribute; a failed set
    // leaves lastSet unchanged, so the next call tries again.
    if (lastSet == wanted) {
        return VI_SUCCESS;
    }
    const ViStatus set = simViSetAttribute(session, attribute, state);
    if (set >= VI_SUCCESS) {
        lastSet = wanted;
    }
    return set;
}

// Runs `operation` on the analyzer, and again while another link's lock keeps it out, for at
// most the lock timeout when the call asks to wait for the lock (FLAG_WAITLOCK). A set abort
// flag ends the wait.
// What an operation answers while another link's reply is pending (analyzer_access.h): the
// call waits its turn, for at most its io_timeout, then goes ahead.
constexpr ViStatus NOT_OUR_TURN = VI_ERROR_RSRC_BUSY;

// Two waits share one start time: lockWait, zero unless FLAG_WAITLOCK, for a locked analyzer, and
// turnWait, the io_timeout, for another link's pending reply. The operation is told to wait its
// turn only while turnWait has not run out. With a 50 ms io_timeout and a reply pending, attempts
// near 0, 20 and 40 ms answer NOT_OUR_TURN; the one near 60 ms is told not to wait and runs
// anyway. A NOT_OUR_TURN that ends the loop is reported as VI_ERROR_TMO.
template <typename Operation>
ViStatus waitingForLock(const std::atomic<bool>& abort, std::uint32_t flags,
                        std::uint32_t lockTimeoutMs, std::uint32_t ioTimeoutMs,
                        Operation operation) {
    const auto start = std::chrono::steady_clock::now();
    const std::chrono::milliseconds lockWait(
        (flags & FLAG_WAITLOCK) != 0 ? boundedTimeout(lockTimeoutMs) : 0);
    const std::chrono::milliseconds turnWait(boundedTimeout(ioTimeoutMs));
    while (true) {
        ViStatus status;
        {
            const AnalyzerCall call(&abort);
            const bool waitTurn = std::chrono::steady_clock::now() - start < turnWait;
            status = operation(waitTurn);
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        const bool again = (status == VI_ERROR_RSRC_LOCKED && waited < lockWait) ||
                           (status == NOT_OUR_TURN && waited < turnWait);
        // Abort or server stop ends the wait even with time left; callers then report ABORT when
        // the abort flag is set.
        if (!again || abort.load() || serverStopping()) {
            return status == NOT_OUR_TURN ? VI_ERROR_TMO : status;
        }
        // The pause comes after the AnalyzerCall scope has closed.
        pauseLink(ANALYZER_WAIT_SLICE, &abort);
    }
}

}  // namespace

// Each link still held is destroyed: its reply ownership released, its session closed and its
// entry unregistered.
Vxi11Core::~Vxi11Core() {
    for (Link& link : links_) {
        destroy(link);
    }
}

// A linear search over at most MAX_LINKS_PER_CONNECTION links; the pointer it returns stays valid
// only until links_ changes.
Vxi11Core::Link* Vxi11Core::find(std::int32_t id) {
    const auto found = std::find_if(links_.begin(), links_.end(),
                                    [id](const Link& link) { return link.registered.id == id; });
    return found == links_.end() ? nullptr : &*found;
}

void Vxi11Core::destroy(Link& link) {
    {
        const AnalyzerCall call;
        // Released before the session closes, so a reply this link owned no longer makes other
        // links wait.
        releaseReplyOwner(link.registered.id);
        (void)simViClose(link.session);
    }
    unregisterLink(link.registered.id);
}

// Checks run in order: decodable arguments, the per-connection link limit, the device name,
// opening the session, then the optional lock. Each refusal still answers with link id 0, the
// abort port and the write size; undecodable arguments instead set malformed and return no
// results.
std::string Vxi11Core::createLink(std::string_view arguments, bool& malformed) {
    const auto parms = decodeCreateLink(arguments);
    if (!parms) {
        malformed = true;
        return {};
    }
    // With eight links open, a ninth create_link gets OUT_OF_RESOURCES.
    if (links_.size() >= MAX_LINKS_PER_CONNECTION) {
        return encodeCreateLinkResp(OUT_OF_RESOURCES, 0, abortPort_, MAX_DEVICE_WRITE_BYTES);
    }
    if (!knownDevice(parms->device)) {
        return encodeCreateLinkResp(DEVICE_NOT_ACCESSIBLE, 0, abortPort_, MAX_DEVICE_WRITE_BYTES);
    }
    Link link;
    {
        const AnalyzerCall call;
        const ViStatus opened =
            simViOpen(resourceManager_, ANALYZER_RESOURCE, VI_NULL, 0, &link.session);
        if (opened < VI_SUCCESS) {
            return encodeCreateLinkResp(DEVICE_NOT_ACCESSIBLE, 0, abortPort_,
                                        MAX_DEVICE_WRITE_BYTES);
        }
    }
    // Registered only after the session opened, so a failed open leaves nothing to undo.
    link.registered = registerLink();
    if (parms->lockDevice) {
        // FLAG_WAITLOCK is forced so the lock is retried for the requested, capped lock timeout;
        // the io timeout of 0 and the ignored argument mean no turn waiting.
        const ViStatus locked = waitingForLock(
            *link.registered.abort, FLAG_WAITLOCK, parms->lockTimeoutMs, 0,
            [&](bool) { return simViLock(link.session, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr); });
        if (locked < VI_SUCCESS) {
            // The link was never added to links_, so destroy alone undoes the session and the
            // registration.
            destroy(link);
            return encodeCreateLinkResp(DEVICE_LOCKED, 0, abortPort_, MAX_DEVICE_WRITE_BYTES);
        }
    }
    links_.push_back(link);
    return encodeCreateLinkResp(NO_ERROR, link.registered.id, abortPort_, MAX_DEVICE_WRITE_BYTES);
}

CallResults Vxi11Core::call(std::uint32_t procedure, std::string_view arguments) {
    if (procedure == 0) {  // the null procedure every RPC program has
        return success({});
    }
    if (procedure == CREATE_LINK) {
        bool malformed = false;
        std::string results = createLink(arguments, malformed);
        // A malformed create_link gives garbageArguments, not a create_link reply with an error
        // code.
        return malformed ? garbage() : success(std::move(results));
    }
    // Every other procedure names its link first; a call on a link this connection does not
    // hold is answered as the protocol says, whatever the rest of its arguments.
    switch (procedure) {
        case DEVICE_WRITE: {
            const auto parms = decodeWrite(arguments, MAX_DEVICE_WRITE_BYTES);
            if (!parms) {
                return garbage();
            }
            Link* link = find(parms->link);
            if (link == nullptr) {
                return success(encodeWriteResp(INVALID_LINK, 0));
            }
            std::atomic<bool>& abort = *link->registered.abort;
            // Reset at the start of every call, so an abort that arrived during an earlier call
            // does not end this one.
            setWakeFlag(abort, false);
            const ViUInt32 timeout = boundedTimeout(parms->ioTimeoutMs);
            const bool end = (parms->flags & FLAG_END) != 0;
            ViUInt32 written = 0;
            const std::int32_t id = link->registered.id;
            const ViStatus status = waitingForLock(
                abort, parms->flags, parms->lockTimeoutMs, timeout, [&](bool waitTurn) {
                    // While the turn wait lasts and another link owns the pending reply, the
                    // session is not touched; once it runs out the write goes ahead.
                    if (waitTurn && replyOwnedByAnother(id)) {
                        return NOT_OUR_TURN;
                    }
                    ViStatus set = setWhenChanged(link->session, VI_ATTR_TMO_VALUE, link->timeoutMs,
                                                  timeout, timeout);
                    if (set < VI_SUCCESS) {
                        return set;
                    }
                    // The END flag maps to VI_ATTR_SEND_END_EN, so a write without FLAG_END leaves
                    // the message open for the next write.
                    set = setWhenChanged(link->session, VI_ATTR_SEND_END_EN, link->sendEnd, end,
                                         static_cast<ViAttrState>(end ? VI_TRUE : VI_FALSE));
                    if (set < VI_SUCCESS) {
                        return set;
                    }
                    const ViStatus wrote = simViWrite(
                        link->session, reinterpret_cast<const ViByte*>(parms->data.data()),
                        static_cast<ViUInt32>(parms->data.size()), &written);
                    // This link becomes the reply owner after its write, whether or not the write
                    // succeeded.
                    noteReplyOwner(id);
                    return wrote;
                });
            // A set abort flag outranks every status, and written is reported only on NO_ERROR, so
            // a write cut off by a timeout reports 0 bytes.
            const std::int32_t error = abort.load() ? ABORT : errorOf(status);
            return success(encodeWriteResp(error, error == NO_ERROR ? written : 0));
        }
        case DEVICE_READ: {
            const auto parms = decodeRead(arguments);
            if (!parms) {
                return garbage();
            }
            Link* link = find(parms->link);
            if (link == nullptr) {
                return success(encodeReadResp(INVALID_LINK, 0, {}));
            }
            std::atomic<bool>& abort = *link->registered.abort;
            setWakeFlag(abort, false);
            const ViUInt32 timeout = boundedTimeout(parms->ioTimeoutMs);
            // Without FLAG_TERMCHRSET the read does not end on any character.
            const unsigned termChar =
                (parms->flags & FLAG_TERMCHRSET) != 0 ? parms->termChar : NO_TERM_CHAR;
            // The reply buffer is capped: a requestSize of 1'000'000 reads at most 262'144 bytes.
            std::string data(std::min(parms->requestSize, MAX_READ_BYTES), '\0');
            ViUInt32 got = 0;
            const std::int32_t id = link->registered.id;
            const ViStatus status = waitingForLock(
                abort, parms->flags, parms->lockTimeoutMs, timeout, [&](bool waitTurn) {
                    if (waitTurn && replyOwnedByAnother(id)) {
                        return NOT_OUR_TURN;
                    }
                    ViStatus set = setWhenChanged(link->session, VI_ATTR_TMO_VALUE, link->timeoutMs,
                                                  timeout, timeout);
                    if (set < VI_SUCCESS) {
                        return set;
                    }
                    // Only a change is applied; turning term chars off sets only
                    // VI_ATTR_TERMCHAR_EN, with set still holding the timeout step's success.
                    if (link->termChar != termChar) {
                        if (termChar != NO_TERM_CHAR) {
                            set = simViSetAttribute(link->session, VI_ATTR_TERMCHAR, termChar);
                        }
                        if (set >= VI_SUCCESS) {
                            set = simViSetAttribute(link->session, VI_ATTR_TERMCHAR_EN,
                                                    termChar != NO_TERM_CHAR ? VI_TRUE : VI_FALSE);
                        }
                        if (set < VI_SUCCESS) {
                            return set;
                        }
                        // The cache is updated only once both attributes took.
                        link->termChar = termChar;
                    }
                    const ViStatus read =
                        simViRead(link->session, reinterpret_cast<ViByte*>(&data[0]),
                                  static_cast<ViUInt32>(data.size()), &got);
                    noteReplyOwner(id);
                    return read;
                });
            // Only the bytes read are returned, also when the read failed partway.
            data.resize(got);
            std::int32_t reason = 0;
            // VI_SUCCESS means the message ended, VI_SUCCESS_TERM_CHAR the term char,
            // VI_SUCCESS_MAX_CNT a full buffer; any other status leaves reason 0.
            if (status == VI_SUCCESS) {
                reason = REASON_END;
            } else if (status == VI_SUCCESS_TERM_CHAR) {
                reason = REASON_CHR;
            } else if (status == VI_SUCCESS_MAX_CNT) {
                reason = REASON_REQCNT;
            }
            const std::int32_t error = abort.load() ? ABORT : errorOf(status);
            return success(encodeReadResp(error, reason, data));
        }
        case DEVICE_READSTB:
        case DEVICE_TRIGGER:
        case DEVICE_CLEAR:
        case DEVICE_REMOTE:
        case DEVICE_LOCAL: {
            const auto parms = decodeGeneric(arguments);
            if (!parms) {
                return garbage();
            }
            Link* link = find(parms->link);
            if (link == nullptr) {
                return success(procedure == DEVICE_READSTB ? encodeReadStbResp(INVALID_LINK, 0)
                                                           : encodeError(INVALID_LINK));
            }
            std::atomic<bool>& abort = *link->registered.abort;
            setWakeFlag(abort, false);
            const ViUInt32 timeout = boundedTimeout(parms->ioTimeoutMs);
            ViUInt16 statusByte = 0;
            // These procedures ignore their turn and run even while another link's reply is
            // pending; only the lock wait applies.
            const ViStatus status =
                waitingForLock(abort, parms->flags, parms->lockTimeoutMs, timeout, [&](bool) {
                    // The same caching as setWhenChanged, done inline for the timeout alone.
                    if (link->timeoutMs != timeout) {
                        const ViStatus set =
                            simViSetAttribute(link->session, VI_ATTR_TMO_VALUE, timeout);
                        if (set < VI_SUCCESS) {
                            return set;
                        }
                        link->timeoutMs = timeout;
                    }
                    switch (procedure) {
                        case DEVICE_READSTB:
                            return simViReadSTB(link->session, &statusByte);
                        case DEVICE_TRIGGER:
                            return simViAssertTrigger(link->session, VI_TRIG_PROT_DEFAULT);
                        case DEVICE_CLEAR:
                            return simViClear(link->session);
                        case DEVICE_REMOTE:
                            // Remote asserts REN and addresses the device; local, the default
                            // branch, addresses it and sends go-to-local.
                            return simViGpibControlREN(link->session, VI_GPIB_REN_ASSERT_ADDRESS);
                        default:
                            return simViGpibControlREN(link->session, VI_GPIB_REN_ADDRESS_GTL);
                    }
                });
            const std::int32_t error = abort.load() ? ABORT : errorOf(status);
            if (procedure == DEVICE_READSTB) {
                // The status byte is passed as its low eight bits.
                return success(encodeReadStbResp(error, static_cast<unsigned char>(statusByte)));
            }
            return success(encodeError(error));
        }
        case DEVICE_LOCK: {
            const auto parms = decodeLock(arguments);
            if (!parms) {
                return garbage();
            }
            Link* link = find(parms->link);
            if (link == nullptr) {
                return success(encodeError(INVALID_LINK));
            }
            std::atomic<bool>& abort = *link->registered.abort;
            setWakeFlag(abort, false);
            // A lock held by another link answers VI_ERROR_TMO to a lock that does not wait.
            ViStatus status = VI_ERROR_TMO;
            const auto start = std::chrono::steady_clock::now();
            const std::chrono::milliseconds wait(
                (parms->flags & FLAG_WAITLOCK) != 0 ? boundedTimeout(parms->lockTimeoutMs) : 0);
            // Retries the lock until it is taken, the link is aborted, the server stops or the
            // wait runs out; without FLAG_WAITLOCK the wait is 0, so there is exactly one attempt.
            while (true) {
                {
                    const AnalyzerCall call(&abort);
                    status = simViLock(link->session, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr);
                }
                if (status >= VI_SUCCESS || abort.load() || serverStopping() ||
                    std::chrono::steady_clock::now() - start >= wait) {
                    break;
                }
                pauseLink(ANALYZER_WAIT_SLICE, &abort);
            }
            std::int32_t error = NO_ERROR;
            if (abort.load()) {
                error = ABORT;
            } else if (status == VI_ERROR_TMO) {
                error = DEVICE_LOCKED;
            } else {
                error = errorOf(status);
            }
            return success(encodeError(error));
        }
        case DEVICE_UNLOCK:
        case DESTROY_LINK: {
            const auto id = decodeLink(arguments);
            if (!id) {
                return garbage();
            }
            Link* link = find(*id);
            if (link == nullptr) {
                return success(encodeError(INVALID_LINK));
            }
            if (procedure == DESTROY_LINK) {
                destroy(*link);
                // The index is taken from the pointer before erasing; link is not used after the
                // erase.
                links_.erase(links_.begin() + (link - links_.data()));
                return success(encodeError(NO_ERROR));
            }
            // Unlocking does not wait; a VI_ERROR_SESN_NLOCKED answer becomes NO_LOCK_HELD.
            const AnalyzerCall call;
            return success(encodeError(errorOf(simViUnlock(link->session))));
        }
        case DEVICE_ENABLE_SRQ: {
            // The server opens no interrupt channel: enabling service requests cannot be done,
            // disabling them is what is already so.
            XdrReader in = xdrReaderOf(arguments);
            // The link id, the enable flag and the handle are read in that order; only when the
            // reader reports finished are they used.
            const std::int32_t id = in.i32();
            const bool enable = in.boolean();
            (void)in.opaque(MAX_SRQ_HANDLE);
            if (!in.finished()) {
                return garbage();
            }
            // An unknown link is answered before the enable flag is looked at.
            if (find(id) == nullptr) {
                return success(encodeError(INVALID_LINK));
            }
            return success(encodeError(enable ? CHANNEL_NOT_ESTABLISHED : NO_ERROR));
        }
        case DEVICE_DOCMD:
            // docmd has its own reply shape, so it gets encodeDocmdResp rather than encodeError.
            return success(encodeDocmdResp(OPERATION_NOT_SUPPORTED));
        case CREATE_INTR_CHAN:
        case DESTROY_INTR_CHAN:
            return success(encodeError(OPERATION_NOT_SUPPORTED));
        default:
            // Any procedure number not handled above gets procedureUnavailable and no results.
            return CallResults{AcceptStatus::procedureUnavailable, {}};
    }
}

}  // namespace simserver
