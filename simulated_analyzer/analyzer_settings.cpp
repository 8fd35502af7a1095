/*
 * Lists, for each enumerated setting, the choice names the analyzer accepts, written in SCPI's
 * mixed case. Each list is built on the first call as a function-local static and returned by
 * reference, so every caller shares it. The views point into string literals, so they stay valid
 * for the whole program.
 */
#include "simulated_analyzer/analyzer_settings.h"

namespace sim {

const std::vector<std::string_view>& instrumentModes() {
    static const std::vector<std::string_view> CHOICES = {"SA", "BASIC"};
    return CHOICES;
}

const std::vector<std::string_view>& measurements() {
    static const std::vector<std::string_view> CHOICES = {"SANalyzer", "WAVeform"};
    return CHOICES;
}

const std::vector<std::string_view>& dataFormats() {
    static const std::vector<std::string_view> CHOICES = {"ASCii", "REAL"};
    return CHOICES;
}

const std::vector<std::string_view>& byteOrders() {
    static const std::vector<std::string_view> CHOICES = {"NORMal", "SWAPped"};
    return CHOICES;
}

const std::vector<std::string_view>& packings() {
    static const std::vector<std::string_view> CHOICES = {"AUTO", "LONG", "MEDium", "SHORt"};
    return CHOICES;
}

const std::vector<std::string_view>& bandwidthTypes() {
    static const std::vector<std::string_view> CHOICES = {"GAUSsian", "FLATtop"};
    return CHOICES;
}

const std::vector<std::string_view>& triggerSources() {
    static const std::vector<std::string_view> CHOICES = {"IMMediate", "VIDeo", "EXTernal", "IF",
                                                          "LINE"};
    return CHOICES;
}

}  // namespace sim
