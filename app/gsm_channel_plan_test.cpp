// The channel plan against frequencies worked out by hand from each band's first channel,
// its spacing and its duplex distance, at the band edges and inside.
#include "app/gsm_channel_plan.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Covers every run's first and last channel on both sides, plus one channel inside dcs1800, each
// worked out by hand. For example, gsm850 251 uplink is 824200 + 200 * 123 = 848800 kHz.
TEST(GsmChannelPlan, EachBandsChannelsOnBothSides) {
    struct Case {
        GsmBand band;
        std::int64_t arfcn;
        LinkDirection direction;
        std::int64_t expectedKhz;
    };
    const auto UP = LinkDirection::Uplink;
    const auto DOWN = LinkDirection::Downlink;
    const Case cases[] = {
        {GsmBand::Gsm900, 1, DOWN, 935200},  // the program's built-in channel
        {GsmBand::Gsm900, 1, UP, 890200},       {GsmBand::Gsm900, 0, UP, 890000},
        {GsmBand::Gsm900, 124, UP, 914800},     {GsmBand::Gsm900, 124, DOWN, 959800},
        {GsmBand::Gsm900, 975, UP, 880200},     {GsmBand::Gsm900, 975, DOWN, 925200},
        {GsmBand::Gsm900, 1023, UP, 889800},    {GsmBand::Gsm850, 128, UP, 824200},
        {GsmBand::Gsm850, 128, DOWN, 869200},   {GsmBand::Gsm850, 251, UP, 848800},
        {GsmBand::Gsm850, 251, DOWN, 893800},   {GsmBand::Dcs1800, 512, UP, 1710200},
        {GsmBand::Dcs1800, 512, DOWN, 1805200}, {GsmBand::Dcs1800, 700, UP, 1747800},
        {GsmBand::Dcs1800, 885, UP, 1784800},   {GsmBand::Dcs1800, 885, DOWN, 1879800},
        {GsmBand::Pcs1900, 512, UP, 1850200},   {GsmBand::Pcs1900, 512, DOWN, 1930200},
        {GsmBand::Pcs1900, 810, UP, 1909800},   {GsmBand::Pcs1900, 810, DOWN, 1989800},
    };
    for (const Case& c : cases) {
        // Names the band and ARFCN of a failing case, since one loop checks them all.
        SCOPED_TRACE(std::string(bandName(c.band)) + " " + std::to_string(c.arfcn));
        EXPECT_EQ(channelFrequencyKhz(c.band, c.arfcn, c.direction), c.expectedKhz);
    }
}

// The channels just outside each run, both sides of gsm900's gap (125 and 974), and channels that
// belong to another band: dcs1800 has no 1, and pcs1900's 885 lies in dcs1800's run.
TEST(GsmChannelPlan, ChannelsOutsideTheirBandHaveNoFrequency) {
    struct Case {
        GsmBand band;
        std::int64_t arfcn;
    };
    const Case cases[] = {
        {GsmBand::Gsm900, -1},   {GsmBand::Gsm900, 125},  {GsmBand::Gsm900, 974},
        {GsmBand::Gsm900, 1024}, {GsmBand::Gsm850, 127},  {GsmBand::Gsm850, 252},
        {GsmBand::Dcs1800, 511}, {GsmBand::Dcs1800, 886}, {GsmBand::Dcs1800, 1},
        {GsmBand::Pcs1900, 511}, {GsmBand::Pcs1900, 811}, {GsmBand::Pcs1900, 885},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(bandName(c.band)) + " " + std::to_string(c.arfcn));
        // Both directions give nothing, since the run lookup comes before the choice of side.
        EXPECT_EQ(channelFrequencyKhz(c.band, c.arfcn, LinkDirection::Uplink), std::nullopt);
        EXPECT_EQ(channelFrequencyKhz(c.band, c.arfcn, LinkDirection::Downlink), std::nullopt);
    }
}

// Each band's name leads back to that band. The lookup is exact, so capitals or another spelling
// find nothing, and the channel text joins gsm900's two runs with " and ".
TEST(GsmChannelPlan, BandsByTheirTypedNames) {
    for (const GsmBand band :
         {GsmBand::Gsm850, GsmBand::Gsm900, GsmBand::Dcs1800, GsmBand::Pcs1900}) {
        EXPECT_EQ(bandNamed(bandName(band)), band);
    }
    EXPECT_EQ(bandNamed("GSM900"), std::nullopt);
    EXPECT_EQ(bandNamed("egsm"), std::nullopt);
    EXPECT_EQ(bandChannels(GsmBand::Gsm900), "0-124 and 975-1023");
    EXPECT_EQ(bandChannels(GsmBand::Dcs1800), "512-885");
}

}  // namespace
}  // namespace tolvane
