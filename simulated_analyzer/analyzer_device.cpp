// The analyzer as the bus sees it: program messages in, replies out, the status byte for a
// serial poll. The input buffer and the output queue live here; what the commands do lives in
// command_execution.
//
// A compress query without a capture since *RST (or outside the waveform measurement) is
// refused with -221,"Settings conflict" and answers nothing.
#include "simulated_analyzer/analyzer_device.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "simulated_analyzer/command_execution.h"
#include "simulated_analyzer/command_table.h"
#include "simulated_analyzer/instrument_state.h"
#include "simulated_analyzer/scpi_parser.h"

namespace sim {
namespace {

using tolvane::Moment;

// The input buffer: a longer message is dropped whole and -363 queued.
constexpr std::size_t MAX_INPUT_BYTES = 64 * 1024;

// The reply message waiting in the output queue.
struct OutputReply {
    std::string bytes;  // the response units joined by ';', and the final line feed
    // This is the latest readiness among the parts. It stays empty when any part will never be
    // ready, and then no byte of the reply can be taken.
    std::optional<Moment> readyAt;
    std::size_t available = 0;  // bytes that will ever come: fewer when the reply is cut
    // These are the bytes takeReply has handed out; the reply is dropped once this reaches
    // bytes.size().
    std::size_t readPosition = 0;
};

// A rejection matches both the command entry and the form, so ":CAL:AUTO" rejects the command but
// not ":CAL:AUTO?".
struct RejectedHeader {
    const CommandEntry* command;
    bool query;
};

// The form a header names as it would be typed (":CAL:AUTO", "*OPC?"), if the analyzer has it.
std::optional<RejectedHeader> headerForm(std::string_view name) {
    // The name is parsed as a single unit and resolved from the root, with no current path. The
    // constructor silently skips any name that fails to parse or names no command.
    const ParsedUnit unit = parseUnit(name);
    if (unit.empty || unit.error) {
        return std::nullopt;
    }
    const ResolvedHeader resolved =
        resolveHeader(unit.header.common, unit.header.nodes, unit.header.query);
    if (resolved.command == nullptr) {
        return std::nullopt;
    }
    return RejectedHeader{resolved.command, unit.header.query};
}

// Only the first cut counts. Example: parts "1" and "+2.5" cut at 2 give bytes "1;+2.5\n", cut = 2
// + 2 = 4 and available = 4. Only "1;+2" can ever be read.
OutputReply assembleReply(const std::vector<ReplyPart>& parts, Moment now) {
    OutputReply reply;
    reply.readyAt = now;
    std::optional<std::size_t> cut;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            reply.bytes += ';';
        }
        if (parts[i].cut && !cut) {
            cut = reply.bytes.size() + *parts[i].cut;
        }
        reply.bytes += parts[i].text;
        // Once a never-ready part has cleared readyAt, later parts cannot restore it, because the
        // max is taken only while readyAt holds a value.
        if (!parts[i].readyAt) {
            reply.readyAt.reset();
        } else if (reply.readyAt) {
            reply.readyAt = std::max(*reply.readyAt, *parts[i].readyAt);
        }
    }
    // The line feed counts in bytes.size(), so an uncut reply ends with it.
    reply.bytes += '\n';
    reply.available = cut.value_or(reply.bytes.size());
    return reply;
}

}  // namespace

struct AnalyzerDevice::State {
    InstrumentState instrument;
    std::vector<RejectedHeader> rejected;

    // input collects one program message until END arrives. messageStarted marks that its first
    // bytes came in. inputOverrun marks a message that outgrew MAX_INPUT_BYTES and will be dropped
    // at END.
    std::string input;
    bool messageStarted = false;
    bool inputOverrun = false;
    std::optional<OutputReply> output;

    // This compares against bytes.size(), not available, so a cut reply stays unread until a new
    // message or a device clear discards it.
    bool replyUnread() const { return output && output->readPosition < output->bytes.size(); }

    // MAV needs a ready reply with bytes left below available; the mavNeverSet fault keeps it
    // clear regardless.
    bool messageAvailable(Moment now) const {
        return !instrument.faults.mavNeverSet && output && output->readyAt &&
               *output->readyAt <= now && output->readPosition < output->available;
    }

    std::uint8_t summary(Moment now) const {
        return summaryBits(instrument.status, !instrument.errors.entries.empty(),
                           messageAvailable(now));
    }

    // The summary byte is rebuilt from the registers, the error queue and MAV; callers invoke this
    // after any change to those.
    void noteService(Moment now) { noteServiceRequest(instrument.status, summary(now)); }

    // IEEE 488.2: a new message while a reply is unread discards the reply.
    void interruptUnreadReply() {
        if (replyUnread()) {
            output.reset();
            queueError(instrument, QUERY_INTERRUPTED);
        }
    }

    bool isRejected(const CommandEntry* command, bool query) const {
        return std::any_of(rejected.begin(), rejected.end(), [&](const RejectedHeader& r) {
            return r.command == command && r.query == query;
        });
    }

    void executeMessage(std::string_view message, Moment now, ComputeBudget& budget);
    void executeInput(Moment now);
};

void AnalyzerDevice::State::executeMessage(std::string_view message, Moment now,
                                           ComputeBudget& budget) {
    ExecutionContext context;
    context.now = now;
    context.holdUntil = now;
    context.budget = &budget;
    // The path rule: after ":SENS:FREQ" the path is [SENS], so a following "BAND" resolves as
    // :SENS:BAND. A unit that errors leaves the path as it was.
    std::vector<HeaderNode> currentPath;
    const std::vector<std::string_view> units = splitMessageUnits(message);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const ParsedUnit unit = parseUnit(units[i]);
        if (unit.empty) {
            // Only the unit after a final semicolon may be empty.
            if (i + 1 != units.size()) {
                queueError(instrument, SYNTAX_ERROR);
            }
            continue;
        }
        if (unit.error) {
            queueError(instrument, *unit.error);
            continue;
        }
        const ProgramHeader& header = unit.header;
        std::vector<HeaderNode> nodes;
        if (!header.common && !header.absolute) {
            nodes = currentPath;
        }
        nodes.insert(nodes.end(), header.nodes.begin(), header.nodes.end());
        const ResolvedHeader resolved = resolveHeader(header.common, nodes, header.query);
        // A header rejected by the setup still resolves but is reported as UNDEFINED_HEADER; a
        // header that does not resolve gets the resolver's own error.
        if (resolved.command == nullptr || isRejected(resolved.command, header.query)) {
            queueError(instrument, resolved.command != nullptr ? UNDEFINED_HEADER : resolved.error);
            continue;
        }
        // Common commands such as *OPC leave the current path untouched.
        if (!header.common) {
            nodes.pop_back();
            currentPath = nodes;
        }
        advanceTo(instrument, now);
        executeUnit(instrument, *resolved.command, header.query, unit.parameters, context);
    }
    // A message without queries leaves any earlier output in place; one with replies replaces it.
    if (!context.replies.empty()) {
        output = assembleReply(context.replies, now);
    }
}

// Only one final line feed is dropped as the terminator; each earlier line feed splits off a
// separate message. Example: "*IDN?\n*OPC?\n" runs two messages, and the second discards the
// unread *IDN? reply and queues QUERY_INTERRUPTED. The first message skips that step, because
// receive already did it when the message began. Empty input still runs one empty message.
void AnalyzerDevice::State::executeInput(Moment now) {
    std::string_view text = input;
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    // A line feed inside the bytes also ends a program message.
    ComputeBudget budget;
    bool first = true;
    while (true) {
        const std::size_t lineFeed = text.find('\n');
        if (!first) {
            interruptUnreadReply();
        }
        first = false;
        executeMessage(text.substr(0, lineFeed), now, budget);
        if (lineFeed == std::string_view::npos) {
            break;
        }
        text.remove_prefix(lineFeed + 1);
    }
}

AnalyzerDevice::AnalyzerDevice(const SimulatedSetup& setup) : state_(std::make_unique<State>()) {
    InstrumentState& instrument = state_->instrument;
    instrument.signal = setup.signal;
    instrument.timing = setup.timing;
    instrument.faults = setup.device;
    // Errors the setup queues at power-on sit ahead of any the first message causes.
    for (const QueuedError& error : setup.device.queuedAtStart) {
        queueError(instrument, error.number, error.text);
    }
    for (const std::string& name : setup.device.rejectedHeaders) {
        if (const std::optional<RejectedHeader> form = headerForm(name)) {
            state_->rejected.push_back(*form);
        }
    }
}

bool analyzerKnowsHeader(std::string_view header) {
    return headerForm(header).has_value();
}

AnalyzerDevice::~AnalyzerDevice() = default;

// The first chunk of each message discards an unread reply. After an overrun, later chunks are
// ignored until END, and the message is not executed.
void AnalyzerDevice::receive(std::string_view bytes, bool end, tolvane::Moment now) {
    State& s = *state_;
    advanceTo(s.instrument, now);
    if (!s.messageStarted) {
        s.messageStarted = true;
        s.interruptUnreadReply();
    }
    if (!s.inputOverrun) {
        // Example: 60 KiB buffered plus a 5 KiB chunk passes 64 KiB, so the whole message is
        // dropped and INPUT_BUFFER_OVERRUN is queued once.
        if (s.input.size() + bytes.size() > MAX_INPUT_BYTES) {
            s.inputOverrun = true;
            // Swapping with an empty string releases the buffer's memory, which clear() may keep.
            std::string().swap(s.input);
            queueError(s.instrument, INPUT_BUFFER_OVERRUN);
        } else {
            s.input.append(bytes);
        }
    }
    if (end) {
        if (!s.inputOverrun) {
            s.executeInput(now);
        }
        std::string().swap(s.input);
        s.inputOverrun = false;
        s.messageStarted = false;
    }
    s.noteService(now);
}

// The time is ignored: a reply still waiting to become ready counts as pending.
bool AnalyzerDevice::replyPending(tolvane::Moment) const {
    return state_->replyUnread();
}

std::optional<tolvane::Moment> AnalyzerDevice::nextReplyByteAt(tolvane::Moment now) const {
    const std::optional<OutputReply>& output = state_->output;
    // A reply that is never ready, or whose available bytes are all taken (a cut reply), gives
    // nothing.
    if (!output || !output->readyAt || output->readPosition >= output->available) {
        return std::nullopt;
    }
    return std::max(now, *output->readyAt);
}

std::size_t AnalyzerDevice::takeReply(unsigned char* out, std::size_t capacity, bool& end,
                                      tolvane::Moment now) {
    State& s = *state_;
    advanceTo(s.instrument, now);
    end = false;
    std::optional<OutputReply>& output = s.output;
    // Nothing is taken before the reply is ready, or when out is null.
    if (!output || !output->readyAt || *output->readyAt > now || out == nullptr) {
        return 0;
    }
    // Example: available 4, readPosition 2, capacity 10 give a count of 2. A cut reply never
    // reaches bytes.size(), so it never signals END and is not reset here.
    const std::size_t count =
        std::min(capacity, output->available - std::min(output->available, output->readPosition));
    if (count > 0) {
        std::memcpy(out, output->bytes.data() + output->readPosition, count);
    }
    output->readPosition += count;
    if (output->readPosition == output->bytes.size()) {
        end = true;
        output.reset();
    }
    s.noteService(now);
    return count;
}

void AnalyzerDevice::readWithNothingPending(tolvane::Moment now) {
    advanceTo(state_->instrument, now);
    queueError(state_->instrument, QUERY_UNTERMINATED);
    state_->noteService(now);
}

std::uint8_t AnalyzerDevice::serialPoll(tolvane::Moment now) {
    State& s = *state_;
    advanceTo(s.instrument, now);
    const std::uint8_t summary = s.summary(now);
    // Service is noted first so RQS reflects the current queue and MAV. RQS is ORed into the
    // returned byte from the flag as it was before the poll cleared it.
    noteServiceRequest(s.instrument.status, summary);
    const bool requesting = s.instrument.status.requestingService;
    s.instrument.status.requestingService = false;
    return requesting ? static_cast<std::uint8_t>(summary | STB_SERVICE_REQUEST) : summary;
}

bool AnalyzerDevice::requestingService(tolvane::Moment now) {
    State& s = *state_;
    advanceTo(s.instrument, now);
    // SRQ is recomputed at `now` before it is reported, so a reply that became ready since the
    // last call counts.
    s.noteService(now);
    return s.instrument.status.requestingService;
}

void AnalyzerDevice::groupExecuteTrigger(tolvane::Moment now) {
    State& s = *state_;
    advanceTo(s.instrument, now);
    // Unlike *TRG in a message, GET does not interrupt an unread reply.
    startCaptureAt(s.instrument, now);
}

void AnalyzerDevice::deviceClear(tolvane::Moment now) {
    State& s = *state_;
    advanceTo(s.instrument, now);
    std::string().swap(s.input);
    s.inputOverrun = false;
    s.messageStarted = false;
    s.output.reset();
    // A pending operation-complete is abandoned along with the buffers. noteService then clears
    // MAV, since the output is gone.
    s.instrument.operationCompletePending = false;
    s.noteService(now);
}

}  // namespace sim
