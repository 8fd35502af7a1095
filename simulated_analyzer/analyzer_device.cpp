// Placeholder until the analyzer model lands: a device that accepts everything and answers
// nothing.
#include "simulated_analyzer/analyzer_device.h"

namespace sim {

struct AnalyzerDevice::State {};

double burstPowerDbm(const SignalSettings& signal, int) {
    return signal.nominalPowerDbm;
}

AnalyzerDevice::AnalyzerDevice(const BenchSetup&) : state_(std::make_unique<State>()) {}
AnalyzerDevice::~AnalyzerDevice() = default;
void AnalyzerDevice::receive(std::string_view, bool, tolvane::Microseconds) {}
bool AnalyzerDevice::replyPending(tolvane::Microseconds) const {
    return false;
}
std::optional<tolvane::Microseconds> AnalyzerDevice::nextReplyByteAt(tolvane::Microseconds) const {
    return std::nullopt;
}
std::size_t AnalyzerDevice::takeReply(unsigned char*, std::size_t, bool& end,
                                      tolvane::Microseconds) {
    end = false;
    return 0;
}
void AnalyzerDevice::readWithNothingPending(tolvane::Microseconds) {}
std::uint8_t AnalyzerDevice::serialPoll(tolvane::Microseconds) {
    return 0;
}
void AnalyzerDevice::deviceClear(tolvane::Microseconds) {}

}  // namespace sim
