// The messages that set up the analyzer's waveform measurement, take one capture, ask for one
// rms value per burst and turn the display back on, and the session's own set-up before
// them. Each message is sent whole, ended by a line feed. Every operation says which step it
// made last and with what status; one of several calls stops at the first that fails.
#pragma once

#include <cstdint>

#include "analyzer/analyzer_step.h"
#include "analyzer/instrument_link.h"

namespace tolvane {

// Mode, reset, status clear, display off, 64-bit reals least significant byte first, the
// single waveform measurement at 935.2 MHz and its acquisition, filter, level and trigger.
constexpr const char* SETUP_COMMANDS =
    ":INST:SEL BASIC;*RST;*CLS;:DISP:ENAB 0;:FORM REAL,64;:FORM:BORD SWAP;:CONF:WAV;"
    ":INIT:CONT 0;:CAL:AUTO OFF;:FREQ:CENTER 935.2MHz;:WAV:ACQ:PACK MED;:WAV:BAND:TYPE FLAT;"
    ":WAV:DEC:FACT 4;:WAV:DEC:STAT ON;:DISP:WAV:WIND1:TRAC:Y:RLEV 5;:WAV:BWID:RES 300kHz;"
    ":POW:RF:ATT 5;:WAV:TRIG:SOUR IF;:TRIG:SEQ:IF:LEV -20;";

// Sweep milliseconds per requested burst: one GSM TDMA frame, written as this decimal.
constexpr double MS_PER_BURST = 4.6153846;

// Sets the session's I/O timeout to the link's, then clears the device.
StepResult prepareSession(const InstrumentLink& link);

// Sends the setup string, then the sweep time for the requested number of bursts in a
// message of its own. The count is used as typed, negative or above the prompt's range.
StepResult configureAnalyzer(const InstrumentLink& link, std::int32_t requestedBursts);

// Reads the operation event register, which empties it; the value is not used.
StepResult clearOperationEvents(const InstrumentLink& link);

// Starts one capture and waits for its end with *OPC?, bounded by the session's timeout.
StepResult triggerAndWait(const InstrumentLink& link);

// Asks for the rms of each burst: 500 us windows 25 us after the start of each frame.
StepResult requestBurstRms(const InstrumentLink& link);

// Everything before the wait for the reply, in order: the setup and sweep time, the clearing
// of the operation events, the capture and the rms request, up to the first step that fails.
StepResult prepareMeasurement(const InstrumentLink& link, std::int32_t requestedBursts);

// Turns the analyzer's display updates back on.
StepResult enableDisplay(const InstrumentLink& link);

}  // namespace tolvane
