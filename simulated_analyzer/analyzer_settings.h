// The settings the analyzer keeps, with their power-on and *RST values, their ranges, and the
// mnemonics of the character settings (long form, short form in upper case).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace sim {

// Character settings hold the index of their choice in these lists; a query answers the
// choice's short form.
const std::vector<std::string_view>& instrumentModes();  // SA, BASIC
const std::vector<std::string_view>& measurements();     // SANalyzer, WAVeform
const std::vector<std::string_view>& dataFormats();      // ASCii, REAL
const std::vector<std::string_view>& byteOrders();       // NORMal, SWAPped
const std::vector<std::string_view>& packings();         // AUTO, LONG, MEDium, SHORt
const std::vector<std::string_view>& bandwidthTypes();   // GAUSsian, FLATtop
const std::vector<std::string_view>& triggerSources();   // IMMediate, VIDeo, EXTernal, IF, LINE

inline constexpr std::size_t MEASUREMENT_WAVEFORM = 1;
inline constexpr std::size_t FORMAT_ASCII = 0;
inline constexpr std::size_t FORMAT_REAL = 1;
inline constexpr std::size_t BYTE_ORDER_SWAPPED = 1;
inline constexpr std::size_t TRIGGER_IF = 3;

// Ranges of the numeric settings.
inline constexpr double MAX_SWEEP_TIME_S = 10.0;
inline constexpr double MAX_CENTER_FREQUENCY_HZ = 26.5e9;
inline constexpr double MIN_REFERENCE_LEVEL_DBM = -170.0;
inline constexpr double MAX_REFERENCE_LEVEL_DBM = 30.0;
inline constexpr double MIN_RESOLUTION_BANDWIDTH_HZ = 10.0;
inline constexpr double MAX_RESOLUTION_BANDWIDTH_HZ = 8e6;
inline constexpr double MAX_ATTENUATION_DB = 70.0;
inline constexpr double MIN_IF_TRIGGER_LEVEL_DBM = -200.0;
inline constexpr double MAX_IF_TRIGGER_LEVEL_DBM = 50.0;
inline constexpr int MIN_DECIMATION = 1;
inline constexpr int MAX_DECIMATION = 4;

struct AnalyzerSettings {
    std::size_t instrumentMode = 0;
    std::size_t measurement = 0;
    bool displayEnabled = true;
    std::size_t dataFormat = FORMAT_ASCII;
    int realBits = 32;  // REAL,32 or REAL,64
    std::size_t byteOrder = 0;
    bool continuous = true;
    bool autoCalibration = true;
    double centerFrequencyHz = 13.25e9;
    std::size_t packing = 0;
    std::size_t bandwidthType = 0;
    int decimationFactor = 1;
    bool decimationOn = false;
    double referenceLevelDbm = 0.0;
    double resolutionBandwidthHz = 100e3;
    double attenuationDb = 10.0;
    std::size_t triggerSource = 0;
    double ifTriggerLevelDbm = -25.0;
    double sweepTimeS = 10e-3;
};

}  // namespace sim
