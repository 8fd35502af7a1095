// The options of the bench: the channel by frequency or by ARFCN, the input's levels, the
// loss and the limits, each in both spellings and with negative values, against the settings
// they give; and each refusal against its one line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/testing/read_command_line.h"

namespace tolvane {
namespace {

using fixtures::read;

// One accepted command line: its arguments and the change that turns default RunSettings into the
// settings it must give.
struct BenchCase {
    std::vector<std::string> arguments;
    std::function<void(RunSettings&)> change;  // from the settings of a run given no option
};

TEST(BenchOptions, EachOptionInBothSpellingsGivesItsSetting) {
    // The ARFCN cases step 0.2 MHz from each band's base. For example, gsm900 downlink 1 is 935.0
    // + 0.2 = 935.2, and uplink 975 is 890.0 + 0.2 × (975 − 1024) = 880.2. Likewise, dcs1800
    // uplink 700 is 1710.2 + 0.2 × (700 − 512) = 1747.8, and pcs1900 810 is 1930.2 + 0.2 × 298 =
    // 1989.8. --band may come before or after --arfcn.
    const BenchCase cases[] = {
        {{}, [](RunSettings&) {}},
        {{"--frequency", "1805.2"}, [](RunSettings& o) { o.centreFrequencyMhz = 1805.2; }},
        {{"--frequency=900"}, [](RunSettings& o) { o.centreFrequencyMhz = 900.0; }},
        {{"--frequency", "0.000001"}, [](RunSettings& o) { o.centreFrequencyMhz = 0.000001; }},
        {{"--arfcn", "1"}, [](RunSettings& o) { o.centreFrequencyMhz = 935.2; }},
        {{"--arfcn=124"}, [](RunSettings& o) { o.centreFrequencyMhz = 959.8; }},
        {{"--arfcn", "975", "--uplink"}, [](RunSettings& o) { o.centreFrequencyMhz = 880.2; }},
        {{"--arfcn", "0", "--band", "gsm900"},
         [](RunSettings& o) { o.centreFrequencyMhz = 935.0; }},
        {{"--band=dcs1800", "--arfcn", "512"},
         [](RunSettings& o) { o.centreFrequencyMhz = 1805.2; }},
        {{"--uplink", "--band", "dcs1800", "--arfcn", "700"},
         [](RunSettings& o) { o.centreFrequencyMhz = 1747.8; }},
        {{"--band", "pcs1900", "--arfcn", "810"},
         [](RunSettings& o) { o.centreFrequencyMhz = 1989.8; }},
        {{"--band", "gsm850", "--arfcn", "128", "--uplink"},
         [](RunSettings& o) { o.centreFrequencyMhz = 824.2; }},
        {{"--attenuation", "35"}, [](RunSettings& o) { o.attenuationDb = 35.0; }},
        {{"--attenuation=0"}, [](RunSettings& o) { o.attenuationDb = 0.0; }},
        {{"--attenuation", "70"}, [](RunSettings& o) { o.attenuationDb = 70.0; }},
        {{"--ref-level", "27.5"}, [](RunSettings& o) { o.referenceLevelDbm = 27.5; }},
        {{"--ref-level", "-30"}, [](RunSettings& o) { o.referenceLevelDbm = -30.0; }},
        {{"--ref-level=-170"}, [](RunSettings& o) { o.referenceLevelDbm = -170.0; }},
        {{"--trigger-level", "-47.25"}, [](RunSettings& o) { o.ifTriggerLevelDbm = -47.25; }},
        {{"--trigger-level=+3"}, [](RunSettings& o) { o.ifTriggerLevelDbm = 3.0; }},
        {{"--loss", "30"}, [](RunSettings& o) { o.lossDb = 30.0; }},
        {{"--loss", "-3"}, [](RunSettings& o) { o.lossDb = -3.0; }},
        {{"--loss=-3"}, [](RunSettings& o) { o.lossDb = -3.0; }},
        {{"--loss", "0"}, [](RunSettings& o) { o.lossDb = 0.0; }},
        {{"--limits", "-14:-10"},
         [](RunSettings& o) {
             o.limits = PowerLimits{-14.0, -10.0};
         }},
        {{"--limits=-14.5:2"},
         [](RunSettings& o) {
             o.limits = PowerLimits{-14.5, 2.0};
         }},
        {{"--limits", "31:31"},
         [](RunSettings& o) {
             // Equal low and high limits are accepted, and only a low above the high is refused.
             o.limits = PowerLimits{31.0, 31.0};
         }},
    };
    for (const BenchCase& c : cases) {
        // Joins the arguments, each followed by a space, only to label a failing case.
        std::string arguments;
        for (const std::string& argument : c.arguments) {
            arguments += argument + " ";
        }
        SCOPED_TRACE(arguments);
        const CommandLine line = read(c.arguments);
        // ASSERT ends this test at the first refused case and shows its problem line.
        ASSERT_TRUE(line.accepted) << line.problem;
        RunSettings expected;
        c.change(expected);
        // Allows a few units in the last place, since a frequency from an ARFCN need not equal the
        // decimal literal exactly. The other fields are compared exactly.
        EXPECT_DOUBLE_EQ(line.settings.centreFrequencyMhz, expected.centreFrequencyMhz);
        EXPECT_EQ(line.settings.attenuationDb, expected.attenuationDb);
        EXPECT_EQ(line.settings.referenceLevelDbm, expected.referenceLevelDbm);
        EXPECT_EQ(line.settings.ifTriggerLevelDbm, expected.ifTriggerLevelDbm);
        EXPECT_EQ(line.settings.lossDb, expected.lossDb);
        // Presence is asserted first, so limits are dereferenced below only when both sides have a
        // value.
        ASSERT_EQ(line.settings.limits.has_value(), expected.limits.has_value());
        if (expected.limits) {
            EXPECT_EQ(line.settings.limits->lowDbm, expected.limits->lowDbm);
            EXPECT_EQ(line.settings.limits->highDbm, expected.limits->highDbm);
        }
    }
}

TEST(BenchOptions, WithoutThemTheInputIsTheBuiltInOne) {
    // The empty command-line case above passes only if read leaves these defaults as they are.
    // lossDb has no value here, unlike after --loss 0, which gives 0 dB.
    const RunSettings defaults;
    EXPECT_EQ(defaults.centreFrequencyMhz, 935.2);
    EXPECT_EQ(defaults.attenuationDb, 5.0);
    EXPECT_EQ(defaults.referenceLevelDbm, 5.0);
    EXPECT_EQ(defaults.ifTriggerLevelDbm, -20.0);
    EXPECT_EQ(defaults.lossDb, std::nullopt);
    EXPECT_FALSE(defaults.limits.has_value());
}

// One refused command line and the problem text it must give, without the common wrapper the check
// adds.
struct RefusedCase {
    std::vector<std::string> arguments;
    std::string problem;
};

TEST(BenchOptions, ABadValueOrCombinationGetsOneLine) {
    // Shared beginnings of the problem lines. Each of these refusals ends with the refused text in
    // double quotes.
    const std::string attenuation =
        "--attenuation takes an input attenuation in dB from 0 to 70 with at most 2 decimals, not ";
    const std::string frequency =
        "--frequency takes a centre frequency in MHz from 0.000001 to 26500 with at most 6 "
        "decimals, not ";
    const std::string limits =
        "--limits takes LOW:HIGH, two powers in dBm from -200 to 200 with at most 2 decimals, "
        "the low one first, not ";
    // The refusals show the rules. Frequency must be above 0 and at most 26500, with six decimals
    // and no unit or exponent. A decimal point needs digits on both sides, so "5." and ".5" are
    // refused. Levels take at most two decimals, and nan is refused. Limits need exactly two
    // values with low not above high. An ARFCN must lie in the named band's ranges, gsm900 by
    // default. --band and --uplink without --arfcn are refused even next to --frequency.
    const RefusedCase cases[] = {
        {{"--frequency", "0"}, frequency + "\"0\""},
        {{"--frequency", "26500.000001"}, frequency + "\"26500.000001\""},
        {{"--frequency", "935.2MHz"}, frequency + "\"935.2MHz\""},
        {{"--frequency", "9.352e2"}, frequency + "\"9.352e2\""},
        {{"--frequency", "935.2000001"}, frequency + "\"935.2000001\""},
        {{"--frequency", "-935.2"}, frequency + "\"-935.2\""},
        {{"--attenuation", "71"}, attenuation + "\"71\""},
        {{"--attenuation=-1"}, attenuation + "\"-1\""},
        {{"--attenuation", "5."}, attenuation + "\"5.\""},
        {{"--attenuation", ".5"}, attenuation + "\".5\""},
        {{"--attenuation", "5.125"}, attenuation + "\"5.125\""},
        {{"--attenuation", "nan"}, attenuation + "\"nan\""},
        {{"--ref-level", "31"},
         "--ref-level takes a reference level in dBm from -170 to 30 with at most 2 decimals, "
         "not \"31\""},
        {{"--trigger-level", "-201"},
         "--trigger-level takes an IF trigger level in dBm from -200 to 50 with at most 2 "
         "decimals, not \"-201\""},
        {{"--loss", "3dB"},
         "--loss takes a loss (negative for a gain) in dB from -200 to 200 with at most 2 "
         "decimals, not \"3dB\""},
        {{"--limits", "-10"}, limits + "\"-10\""},
        {{"--limits", "-10:-14"}, limits + "\"-10:-14\""},
        {{"--limits", "-14:"}, limits + "\"-14:\""},
        {{"--limits", "-14:-10:-5"}, limits + "\"-14:-10:-5\""},
        {{"--arfcn", "x"}, "--arfcn takes a channel number, not \"x\""},
        {{"--arfcn", "-1"}, "--arfcn takes a channel number, not \"-1\""},
        {{"--arfcn", "125"},
         "--arfcn 125 is not a channel of gsm900, which has 0-124 and 975-1023"},
        {{"--arfcn", "974"},
         "--arfcn 974 is not a channel of gsm900, which has 0-124 and 975-1023"},
        {{"--arfcn", "1", "--band", "dcs1800"},
         "--arfcn 1 is not a channel of dcs1800, which has 512-885"},
        {{"--arfcn", "811", "--band", "pcs1900"},
         "--arfcn 811 is not a channel of pcs1900, which has 512-810"},
        {{"--arfcn", "252", "--band", "gsm850"},
         "--arfcn 252 is not a channel of gsm850, which has 128-251"},
        {{"--band", "egsm", "--arfcn", "1"},
         "--band takes a band: gsm850, gsm900 (default), dcs1800 or pcs1900, not \"egsm\""},
        {{"--frequency", "935.2", "--arfcn", "1"},
         "--frequency and --arfcn both set the centre frequency; give one of them"},
        {{"--band", "gsm900"}, "--band names the band of --arfcn, which is not given"},
        {{"--uplink"}, "--uplink names the side of --arfcn, which is not given"},
        {{"--uplink", "--frequency", "890.2"},
         "--uplink names the side of --arfcn, which is not given"},
        {{"--loss"}, "--loss needs a value, DB"},
        {{"--uplink=yes"}, "--uplink takes no value"},
    };
    // The trace shows only the first argument, so cases that share it are told apart by the quoted
    // text in their expected problem.
    for (const RefusedCase& c : cases) {
        const CommandLine line = read(c.arguments);
        SCOPED_TRACE(c.arguments.front());
        EXPECT_FALSE(line.accepted);
        // Every problem is wrapped the same way: "Bad command line: ", then the problem, then ".
        // See --help.".
        EXPECT_EQ(line.problem, std::string("Bad command line: ") + c.problem + ". See --help.");
    }
}

}  // namespace
}  // namespace tolvane
