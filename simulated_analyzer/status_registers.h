// The IEEE 488.2 status structure of the analyzer: the standard event status register and its
// enable mask, the service request enable mask, the SCPI operation event register, and the
// bits of the status byte they summarize.
#pragma once

#include <cstdint>

namespace sim {

// Standard event status register (*ESR?).
inline constexpr std::uint8_t ESR_OPERATION_COMPLETE = 0x01;
inline constexpr std::uint8_t ESR_QUERY_ERROR = 0x04;
inline constexpr std::uint8_t ESR_DEVICE_ERROR = 0x08;
inline constexpr std::uint8_t ESR_EXECUTION_ERROR = 0x10;
inline constexpr std::uint8_t ESR_COMMAND_ERROR = 0x20;
inline constexpr std::uint8_t ESR_POWER_ON = 0x80;

// Status byte (*STB? and the serial poll).
inline constexpr std::uint8_t STB_ERROR_QUEUE = 0x04;
inline constexpr std::uint8_t STB_MESSAGE_AVAILABLE = 0x10;
inline constexpr std::uint8_t STB_EVENT_STATUS = 0x20;
inline constexpr std::uint8_t STB_SERVICE_REQUEST = 0x40;  // MSS for *STB?, RQS for a poll

// Operation event register: a capture has ended (the measuring condition went false).
inline constexpr int OPERATION_MEASUREMENT_DONE = 0x10;

struct StatusRegisters {
    std::uint8_t eventStatus = ESR_POWER_ON;
    std::uint8_t eventStatusEnable = 0;
    std::uint8_t serviceRequestEnable = 0;
    int operationEvent = 0;
    bool requestingService = false;  // RQS: raised, not yet seen by a serial poll
    bool serviceSummary = false;     // the summary when last looked at, to see it rise
};

// The status byte without bit 6, from what the device holds now.
std::uint8_t summaryBits(const StatusRegisters& registers, bool errorQueueNotEmpty,
                         bool messageAvailable);

// True when the summary bits ask for service under the service request enable mask (MSS).
bool masterSummary(const StatusRegisters& registers, std::uint8_t summary);

// Raises RQS when the master summary has just become true.
void noteServiceRequest(StatusRegisters& registers, std::uint8_t summary);

}  // namespace sim
