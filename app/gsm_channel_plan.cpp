/*
 * Turns a band and an ARFCN into a carrier frequency in kHz from one constant table. Each table
 * row holds a band, its typed name, one or two runs of channels and its duplex distance. bandNamed
 * and bandName translate between names and bands, and bandChannels writes the runs out as text.
 * channelFrequencyKhz finds the run that holds the ARFCN, steps up from that run's first uplink
 * frequency, and adds the duplex distance for the downlink.
 */
#include "app/gsm_channel_plan.h"

namespace tolvane {
namespace {

// Adjacent channels are 200 kHz apart in every band.
constexpr std::int64_t CHANNEL_SPACING_KHZ = 200;

// A run of ARFCNs whose uplink frequencies rise by one channel spacing from the first.
struct ChannelRun {
    // Both bounds are inclusive: an ARFCN belongs to the run when first <= arfcn <= last.
    std::int64_t first;
    std::int64_t last;
    // The uplink frequency of `first`. gsm900's second run starts at 890000 - 49 * 200 = 880200,
    // so ARFCN 1023 lands at 889800, one spacing below ARFCN 0.
    std::int64_t firstUplinkKhz;
};

struct BandRow {
    GsmBand band;
    const char* name;
    // Only the first runCount entries are read; one-run rows leave the second entry
    // value-initialized.
    ChannelRun runs[2];
    std::size_t runCount;
    std::int64_t downlinkAboveUplinkKhz;  // the duplex distance
};

// GSM 900 counts its extended channels 975-1023 below ARFCN 0: n - 1024 spacings above
// 890 MHz.
const BandRow BAND_TABLE[] = {
    {GsmBand::Gsm850, "gsm850", {{128, 251, 824200}, {}}, 1, 45000},
    {GsmBand::Gsm900, "gsm900", {{0, 124, 890000}, {975, 1023, 890000 - 49 * 200}}, 2, 45000},
    {GsmBand::Dcs1800, "dcs1800", {{512, 885, 1710200}, {}}, 1, 95000},
    {GsmBand::Pcs1900, "pcs1900", {{512, 810, 1850200}, {}}, 1, 80000},
};

// A band missing from the table falls back to the gsm900 row at index 1.
const BandRow& rowOf(GsmBand band) {
    for (const BandRow& row : BAND_TABLE) {
        if (row.band == band) {
            return row;
        }
    }
    return BAND_TABLE[1];
}

}  // namespace

// The comparison is exact and case-sensitive, so "GSM900" finds nothing.
std::optional<GsmBand> bandNamed(const std::string& name) {
    for (const BandRow& row : BAND_TABLE) {
        if (name == row.name) {
            return row.band;
        }
    }
    return std::nullopt;
}

const char* bandName(GsmBand band) {
    return rowOf(band).name;
}

// Runs after the first are preceded by " and ", giving "0-124 and 975-1023" for gsm900.
std::string bandChannels(GsmBand band) {
    const BandRow& row = rowOf(band);
    std::string text;
    for (std::size_t i = 0; i < row.runCount; ++i) {
        text += i == 0 ? "" : " and ";
        text += std::to_string(row.runs[i].first) + "-" + std::to_string(row.runs[i].last);
    }
    return text;
}

std::optional<std::int64_t> channelFrequencyKhz(GsmBand band, std::int64_t arfcn,
                                                LinkDirection direction) {
    const BandRow& row = rowOf(band);
    for (std::size_t i = 0; i < row.runCount; ++i) {
        const ChannelRun& run = row.runs[i];
        // Worked: dcs1800 ARFCN 700 lies in 512-885, so its uplink is 1710200 + 200 * 188 =
        // 1747800 kHz, and its downlink adds 95000 for 1842700.
        if (arfcn >= run.first && arfcn <= run.last) {
            const std::int64_t uplinkKhz =
                run.firstUplinkKhz + CHANNEL_SPACING_KHZ * (arfcn - run.first);
            return direction == LinkDirection::Uplink ? uplinkKhz
                                                      : uplinkKhz + row.downlinkAboveUplinkKhz;
        }
    }
    return std::nullopt;
}

}  // namespace tolvane
