// A simulated analyzer driven directly through its device interface, with bus time that the
// test moves by hand. Shared by the analyzer model's tests.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "clock/testing/moment_at.h"
#include "simulated_analyzer/analyzer_device.h"
#include "simulated_analyzer/simulated_setup.h"

namespace sim::fixtures {

using tolvane::momentAt;

inline SimulatedSetup setupWith(DeviceFaults faults) {
    SimulatedSetup setup;
    setup.device = std::move(faults);
    return setup;
}

struct AnalyzerFixture {
    explicit AnalyzerFixture(const SimulatedSetup& setup = SimulatedSetup{}) : device(setup) {}

    // One program message, sent whole with END on its last byte.
    void send(std::string_view message) { device.receive(message, true, now); }

    // Everything of the reply that can be read at `now`.
    std::string readNow() {
        std::string reply;
        bool end = false;
        unsigned char chunk[4096];
        while (!end) {
            const std::size_t count = device.takeReply(chunk, sizeof chunk, end, now);
            if (count == 0 && !end) {
                break;
            }
            reply.append(reinterpret_cast<const char*>(chunk), count);
        }
        return reply;
    }

    // Waits (moving bus time) for the reply and reads it whole; empty when none ever comes.
    std::string awaitReply() {
        const auto at = device.nextReplyByteAt(now);
        if (!at) {
            return "";
        }
        now = *at;
        return readNow();
    }

    std::string query(std::string_view message) {
        send(message);
        return awaitReply();
    }

    // Every entry of the error queue, oldest first, each as SYST:ERR? answers it.
    std::vector<std::string> drainErrors() {
        std::vector<std::string> entries;
        for (int i = 0; i < 64; ++i) {
            const std::string entry = query("SYST:ERR?\n");
            if (entry.empty() || entry.rfind("+0,", 0) == 0) {
                break;
            }
            entries.push_back(entry);
        }
        return entries;
    }

    AnalyzerDevice device;
    tolvane::Moment now{};
};

// The setup string of the measurement program, as it sends it.
inline constexpr std::string_view SETUP_MESSAGE =
    ":INST:SEL BASIC;*RST;*CLS;:DISP:ENAB 0;:FORM REAL,64;:FORM:BORD SWAP;:CONF:WAV;"
    ":INIT:CONT 0;:CAL:AUTO OFF;:FREQ:CENTER 935.2MHz;:WAV:ACQ:PACK MED;:WAV:BAND:TYPE FLAT;"
    ":WAV:DEC:FACT 4;:WAV:DEC:STAT ON;:DISP:WAV:WIND1:TRAC:Y:RLEV 5;:WAV:BWID:RES 300kHz;"
    ":POW:RF:ATT 5;:WAV:TRIG:SOUR IF;:TRIG:SEQ:IF:LEV -20;\n";

inline constexpr std::string_view COMPRESS_QUERY =
    ":CALC:DATA0:COMP? rms,25E-6,500E-6,4.61538461538E-3\n";

// The sweep of `bursts` bursts as the program formats it.
inline std::string sweepMessage(int bursts) {
    char text[64];
    std::snprintf(text, sizeof text, ":WAV:SWE:TIME %fms\n", bursts * 4.6153846);
    return text;
}

// The definite-length block of a reply decoded back to values: nothing when it is malformed.
struct DecodedBlock {
    bool wellFormed = false;
    std::vector<double> values;
};

inline DecodedBlock decodeBlock(const std::string& reply, bool leastSignificantFirst) {
    DecodedBlock decoded;
    if (reply.size() < 3 || reply[0] != '#' || reply[1] < '1' || reply[1] > '9') {
        return decoded;
    }
    const auto digits = static_cast<std::size_t>(reply[1] - '0');
    if (reply.size() < 2 + digits) {
        return decoded;
    }
    const std::size_t length = std::stoul(reply.substr(2, digits));
    const std::size_t dataAt = 2 + digits;
    if (reply.size() != dataAt + length + 1 || reply.back() != '\n' || length % 8 != 0) {
        return decoded;
    }
    for (std::size_t at = dataAt; at < dataAt + length; at += 8) {
        unsigned char bytes[8];
        for (std::size_t i = 0; i < 8; ++i) {
            bytes[i] = static_cast<unsigned char>(reply[at + (leastSignificantFirst ? i : 7 - i)]);
        }
        std::uint64_t raw = 0;
        for (int i = 7; i >= 0; --i) {
            raw = (raw << 8) | bytes[i];
        }
        double value = 0;
        std::memcpy(&value, &raw, sizeof value);
        decoded.values.push_back(value);
    }
    decoded.wellFormed = true;
    return decoded;
}

}  // namespace sim::fixtures
