// The analyzer's command tree: every header it knows, in long form with the short form in
// upper case, optional nodes in brackets and numeric suffixes marked '#', and whether the
// header takes a command form, a query form or both.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "simulated_analyzer/scpi_errors.h"
#include "simulated_analyzer/scpi_parser.h"

namespace sim {

enum class CommandId {
    InstrumentSelect,
    DisplayEnable,
    FormatData,
    FormatBorder,
    ConfigureWaveform,
    ConfigureQuery,
    InitiateContinuous,
    InitiateImmediate,
    CalibrationAuto,
    FrequencyCenter,
    AcquisitionPacking,
    BandwidthType,
    DecimateFactor,
    DecimateState,
    ReferenceLevel,
    ResolutionBandwidth,
    Attenuation,
    TriggerSource,
    IfTriggerLevel,
    SweepTime,
    CompressData,
    OperationEvent,
    SystemError,
    Identify,
    OperationComplete,
    EventStatusRegister,
    StatusByte,
    ServiceRequestEnable,
    EventStatusEnable,
    Wait,
    ClearStatus,
    Reset,
};

struct ResolvedHeader {
    std::optional<CommandId> command;  // set when the header names a known form
    ScpiError error = NO_ERROR;        // why not, otherwise
};

// Resolves a complete header: for a compound header `nodes` is the path from the root (the
// current path already put in front of a relative header).
ResolvedHeader resolveHeader(bool common, const std::vector<HeaderNode>& nodes, bool query);

}  // namespace sim
