// The simulated signal analyzer as a device on the bus: it takes program messages, keeps its
// settings, status registers and error queue, runs captures of the simulated GSM burst train
// in the time of the bus clock and queues replies for the controller to read.
//
// The bus (simulated_bus.*) moves bytes and time; this class decides what the instrument
// does with them. Every call carries the bus time, in microseconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "clock/clock.h"
#include "simulated_analyzer/simulated_setup.h"

namespace sim {

// True when the analyzer has the command or query form of `header`, typed as in a program
// message (":CAL:AUTO", "*OPC?"), parameters left out.
bool analyzerKnowsHeader(std::string_view header);

class AnalyzerDevice {
  public:
    // A freshly powered analyzer with the signal, timing and instrument faults of the setup.
    explicit AnalyzerDevice(const SimulatedSetup& setup);
    ~AnalyzerDevice();
    AnalyzerDevice(const AnalyzerDevice&) = delete;
    AnalyzerDevice& operator=(const AnalyzerDevice&) = delete;

    // Bytes written by the controller. A program message ends with END on its last byte
    // (the bus asserts END with the final line feed of a viPrintf); the device parses and
    // executes a message once its end has arrived.
    void receive(std::string_view bytes, bool end, tolvane::Moment now);

    // True while a query has been parsed whose reply is not yet wholly read, even if that
    // reply is not ready yet (a *OPC? during a capture).
    bool replyPending(tolvane::Moment now) const;

    // When the next byte of the reply can be read: `now` or later, or nothing if no byte
    // will ever come (no reply pending, a reply cut short, a query never answered).
    std::optional<tolvane::Moment> nextReplyByteAt(tolvane::Moment now) const;

    // Takes at most `capacity` bytes of the reply that are ready at `now` into `out`;
    // `end` is set when the last byte taken was the last byte of the reply (END).
    std::size_t takeReply(unsigned char* out, std::size_t capacity, bool& end, tolvane::Moment now);

    // The controller addressed the device to talk with no query pending: IEEE 488.2 queues
    // -420,"Query UNTERMINATED".
    void readWithNothingPending(tolvane::Moment now);

    // One serial poll: the status byte with RQS in bit 6; the poll resets RQS.
    std::uint8_t serialPoll(tolvane::Moment now);

    // The SRQ line: RQS has been raised and no serial poll has taken it yet.
    bool requestingService(tolvane::Moment now);

    // Group execute trigger (GET), as *TRG: one capture starts.
    void groupExecuteTrigger(tolvane::Moment now);

    // Device clear (SDC): input and output buffers emptied, a running parse abandoned;
    // settings, registers and error queue are kept.
    void deviceClear(tolvane::Moment now);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sim
