#include "simulated_analyzer/fault_scenarios.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>

#include "simulated_analyzer/analyzer_device.h"

namespace sim {
namespace {

// The largest count a scenario takes: far beyond any block or message count of a run.
constexpr std::uint32_t MAX_SCENARIO_COUNT = 1000000;

struct Value {
    std::string_view text;
    std::uint32_t count = 0;
};

enum class ValueKind { None, Count, PositiveCount, Character, Text, Header };

struct Scenario {
    const char* name;
    const char* value;  // what the value after the colon is; null: the scenario takes none
    ValueKind kind;
    void (*apply)(sim::SimulatedSetup&, const Value&);
};

const std::vector<Scenario>& scenarios() {
    using S = sim::SimulatedSetup;
    static const std::vector<Scenario> all = {
        // Nothing listens at GPIB0::18: viOpen finds no resource.
        {"no-device", nullptr, ValueKind::None,
         [](S& s, const Value&) { s.bus.noDeviceAtAddress = true; }},
        // viOpen makes the session but warns that no listener answered.
        {"no-listener", nullptr, ValueKind::None,
         [](S& s, const Value&) { s.bus.openWarnsNoListener = true; }},
        // Every serial poll returns an I/O error.
        {"poll-fails", nullptr, ValueKind::None,
         [](S& s, const Value&) { s.bus.serialPollFails = true; }},
        // After N program messages the analyzer takes and sends nothing.
        {"stops-answering-after", "a number of messages, 1 or more", ValueKind::PositiveCount,
         [](S& s, const Value& v) {
             s.bus.stopsAnsweringAfterMessages = static_cast<int>(v.count);
         }},
        // Closing the resource manager returns an error status.
        {"close-fails", nullptr, ValueKind::None,
         [](S& s, const Value&) { s.bus.closeFails = true; }},
        // Operation N on the instrument session (1 for the first after viOpen, viClose not
        // counted) waits out the session timeout and returns VI_ERROR_TMO, reaching nothing.
        {"operation-fails", "a number of operations, 1 or more", ValueKind::PositiveCount,
         [](S& s, const Value& v) { s.bus.failingOperation = static_cast<int>(v.count); }},
        // *OPC? after INIT:IMM never answers.
        {"capture-never-ends", nullptr, ValueKind::None,
         [](S& s, const Value&) { s.device.captureNeverEnds = true; }},
        // The status byte never shows MAV.
        {"mav-never", nullptr, ValueKind::None,
         [](S& s, const Value&) { s.device.mavNeverSet = true; }},
        // The data block stops after its header and N data bytes.
        {"block-cut-after", "a number of data bytes, 0 or more", ValueKind::Count,
         [](S& s, const Value& v) {
             s.device.blockCutAfterHeader = true;
             s.device.blockCutAfterDataBytes = v.count;
         }},
        // The block goes silent after N of its bytes, from its '#' to its final line feed.
        {"block-stops-after", "a number of the block's bytes, 0 or more", ValueKind::Count,
         [](S& s, const Value& v) { s.device.blockStopsAfterBytes = v.count; }},
        // The block's header carries this character in place of its digit count.
        {"block-digit-count", "one character", ValueKind::Character,
         [](S& s, const Value& v) { s.device.blockDigitCountOverride = v.text.front(); }},
        // The block announces and sends N more bytes.
        {"block-extra-bytes", "a number of bytes, 1 or more", ValueKind::PositiveCount,
         [](S& s, const Value& v) { s.device.extraBlockBytes = v.count; }},
        // These bytes come ahead of the block's '#'.
        {"stale-bytes", "some text without a comma", ValueKind::Text,
         [](S& s, const Value& v) { s.device.staleBytesBeforeBlock = std::string(v.text); }},
        // SYST:ERR? answers -300 where the empty queue answers +0.
        {"error-queue-never-empty", nullptr, ValueKind::None,
         [](S& s, const Value&) { s.device.errorQueueNeverEmpty = true; }},
        // SYST:ERR? is taken but never answered.
        {"error-queue-never-answers", nullptr, ValueKind::None,
         [](S& s, const Value&) { s.device.errorQueueNeverAnswers = true; }},
        // The header is refused with -113 as if unknown; may be named more than once.
        {"reject-header", "a header of the analyzer as typed, such as :CAL:AUTO or *OPC?",
         ValueKind::Header,
         [](S& s, const Value& v) { s.device.rejectedHeaders.emplace_back(v.text); }},
    };
    return all;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<std::uint32_t> countIn(std::string_view text) {
    std::uint32_t count = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() ||
        count > MAX_SCENARIO_COUNT) {
        return std::nullopt;
    }
    return count;
}

bool valueFits(ValueKind kind, Value& value) {
    switch (kind) {
        case ValueKind::None:
            return false;
        case ValueKind::Count:
        case ValueKind::PositiveCount: {
            const std::optional<std::uint32_t> count = countIn(value.text);
            value.count = count.value_or(0);
            return count && (kind == ValueKind::Count || *count > 0);
        }
        case ValueKind::Character:
            return value.text.size() == 1;
        case ValueKind::Text:
            return !value.text.empty();
        case ValueKind::Header:
            return sim::analyzerKnowsHeader(value.text);
    }
    return false;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Applies one scenario as written; the reason it does not apply otherwise.
std::optional<std::string> applyOne(std::string_view item, std::set<std::string>& named,
                                    sim::SimulatedSetup& setup) {
    const std::size_t colon = item.find(':');
    const std::string_view name = item.substr(0, colon);
    const auto found = std::find_if(scenarios().begin(), scenarios().end(),
                                    [&](const Scenario& s) { return name == s.name; });
    if (found == scenarios().end()) {
        return "unknown fault scenario " + quoted(item);
    }
    if (found->kind != ValueKind::Header && !named.insert(std::string(name)).second) {
        return "fault scenario " + quoted(name) + " is named twice";
    }
    if (found->value == nullptr) {
        if (colon != std::string_view::npos) {
            return "fault scenario " + quoted(item) + " takes no value";
        }
        found->apply(setup, Value{});
        return std::nullopt;
    }
    Value value;
    value.text = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    if (colon == std::string_view::npos || !valueFits(found->kind, value)) {
        return "fault scenario " + quoted(item) + " needs a value: " + found->value;
    }
    found->apply(setup, value);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> applyFaultScenarios(std::string_view list, sim::SimulatedSetup& setup) {
    std::set<std::string> named;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view item = trimmed(list.substr(0, comma));
        if (item.empty()) {
            return std::string("an empty fault scenario in the list");
        }
        if (std::optional<std::string> problem = applyOne(item, named, setup)) {
            return problem;
        }
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        list.remove_prefix(comma + 1);
    }
}

}  // namespace sim
