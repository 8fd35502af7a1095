#include "analyzer/analyzer_commands.h"

#include "text/string_printf.h"

namespace tolvane {

namespace {

// Settings are written to the micro-unit (1 Hz of a frequency in MHz), then trimmed of the
// zeros they do not need.
constexpr int SETTING_DECIMALS = 6;

std::string settingText(double value, bool atLeastOneDecimal) {
    std::string text = formattedText("%.*f", SETTING_DECIMALS, value);
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        if (atLeastOneDecimal) {
            text += '0';
        } else {
            text.pop_back();
        }
    }
    return text == "-0" ? "0" : text;
}

}  // namespace

std::string setupCommands(const InputSetup& input) {
    return ":INST:SEL BASIC;*RST;*CLS;:DISP:ENAB 0;:FORM REAL,64;:FORM:BORD SWAP;:CONF:WAV;"
           ":INIT:CONT 0;:CAL:AUTO OFF;:FREQ:CENTER " +
           settingText(input.centreFrequencyMhz, true) +
           "MHz;:WAV:ACQ:PACK MED;:WAV:BAND:TYPE FLAT;"
           ":WAV:DEC:FACT 4;:WAV:DEC:STAT ON;:DISP:WAV:WIND1:TRAC:Y:RLEV " +
           settingText(input.referenceLevelDbm, false) + ";:WAV:BWID:RES 300kHz;:POW:RF:ATT " +
           settingText(input.attenuationDb, false) + ";:WAV:TRIG:SOUR IF;:TRIG:SEQ:IF:LEV " +
           settingText(input.ifTriggerLevelDbm, false) + ";";
}

StepResult prepareSession(const InstrumentLink& link) {
    const StepResult timeout{
        AnalyzerStep::SetTimeout,
        link.visa.viSetAttribute(link.instrument, VI_ATTR_TMO_VALUE,
                                 static_cast<ViAttrState>(link.timeout.count()))};
    if (timeout.failed()) {
        return timeout;
    }
    return {AnalyzerStep::ClearDevice, link.visa.viClear(link.instrument)};
}

StepResult configureAnalyzer(const InstrumentLink& link, const InputSetup& input,
                             std::int32_t requestedBursts) {
    const std::string commands = setupCommands(input);
    const StepResult setup{AnalyzerStep::SendSetup,
                           link.visa.viPrintf(link.instrument, "%s\n", commands.c_str())};
    if (setup.failed()) {
        return setup;
    }
    const double sweepTimeMs = static_cast<double>(requestedBursts) * MS_PER_BURST;
    return {AnalyzerStep::SendSweepTime,
            link.visa.viPrintf(link.instrument, ":WAV:SWE:TIME %fms\n", sweepTimeMs)};
}

StepResult clearOperationEvents(const InstrumentLink& link) {
    // Read to clear the event register; the value is not used. "%ld" is how this query has
    // always been read, and the variable is 64 bits on purpose, not a long: a library stores
    // a long of 32 bits on Windows and of 64 on Linux, and either fits.
    std::int64_t operationEvents = 0;
    return {AnalyzerStep::ReadOperationEvents,
            link.visa.viQueryf(link.instrument, "STAT:OPER:EVENT?\n", "%ld", &operationEvents)};
}

StepResult triggerAndWait(const InstrumentLink& link) {
    const StepResult start{AnalyzerStep::StartCapture,
                           link.visa.viPrintf(link.instrument, "INIT:IMM\n")};
    if (start.failed()) {
        return start;
    }
    // The reply ("1") only says the capture is done; the status is what counts. "%d" stores an
    // int, and the 64-bit variable is wider on purpose, as above: whatever the library stores
    // fits, and the zeroed bytes beyond it stay zero.
    std::int64_t operationComplete = 0;
    return {AnalyzerStep::WaitForCapture,
            link.visa.viQueryf(link.instrument, "*OPC?\n", "%d", &operationComplete)};
}

StepResult requestBurstRms(const InstrumentLink& link) {
    return {AnalyzerStep::RequestBurstRms,
            link.visa.viPrintf(link.instrument,
                               ":CALC:DATA0:COMP? rms,25E-6,500E-6,4.61538461538E-3\n")};
}

StepResult enableDisplay(const InstrumentLink& link) {
    return {AnalyzerStep::EnableDisplay, link.visa.viPrintf(link.instrument, "DISP:ENAB 1\n")};
}

}  // namespace tolvane
