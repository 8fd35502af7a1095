/*
 * Builds the status byte from the registers. summaryBits gathers the error queue, MAV and event
 * status bits, masterSummary masks them by the service request enable, and noteServiceRequest
 * raises RQS only when that summary rises.
 */
#include "simulated_analyzer/status_registers.h"

namespace sim {

std::uint8_t summaryBits(const StatusRegisters& registers, bool errorQueueNotEmpty,
                         bool messageAvailable) {
    std::uint8_t bits = 0;
    if (errorQueueNotEmpty) {
        bits |= STB_ERROR_QUEUE;
    }
    if (messageAvailable) {
        bits |= STB_MESSAGE_AVAILABLE;
    }
    if ((registers.eventStatus & registers.eventStatusEnable) != 0) {
        bits |= STB_EVENT_STATUS;
    }
    return bits;
}

bool masterSummary(const StatusRegisters& registers, std::uint8_t summary) {
    // Bit 6 is dropped from the enable mask, so *SRE 64 alone never asks for service.
    const auto enabled = static_cast<std::uint8_t>(registers.serviceRequestEnable &
                                                   static_cast<std::uint8_t>(~STB_SERVICE_REQUEST));
    return (summary & enabled) != 0;
}

void noteServiceRequest(StatusRegisters& registers, std::uint8_t summary) {
    const bool summaryNow = masterSummary(registers, summary);
    // A summary that stays true raises RQS only once; it must fall and rise again to raise it
    // anew.
    if (summaryNow && !registers.serviceSummary) {
        registers.requestingService = true;
    }
    registers.serviceSummary = summaryNow;
}

}  // namespace sim
