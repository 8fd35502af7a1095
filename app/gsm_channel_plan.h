// The GSM channel plan: the carrier frequency of an ARFCN in each band the program knows, on
// the mobile's transmit side (uplink) or the base station's (downlink). One table row per
// band, in app/gsm_channel_plan.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tolvane {

enum class GsmBand { Gsm850, Gsm900, Dcs1800, Pcs1900 };

// Which transmitter the channel's frequency is for.
enum class LinkDirection {
    Downlink,  // the base station transmits, the mobile receives
    Uplink,    // the mobile transmits
};

// The band of the name an operator types: "gsm850", "gsm900", "dcs1800", "pcs1900".
std::optional<GsmBand> bandNamed(const std::string& name);

// The band's name as typed, "gsm900".
const char* bandName(GsmBand band);

// The band's ARFCNs as a reader is told them: "0-124 and 975-1023".
std::string bandChannels(GsmBand band);

// The carrier frequency of `arfcn` in `band`, in kHz (a whole number in every band); nothing
// for an ARFCN the band does not have.
std::optional<std::int64_t> channelFrequencyKhz(GsmBand band, std::int64_t arfcn,
                                                LinkDirection direction);

}  // namespace tolvane
