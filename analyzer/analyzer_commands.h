// The messages that set up the analyzer's waveform measurement, take one capture, ask for one
// rms value per burst and turn the display back on. Each is sent whole, ended by a line feed.
#pragma once

#include <cstdint>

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

// Sends the setup string, then the sweep time for the requested number of bursts in a
// message of its own. The count is used as typed, negative or above the prompt's range.
void configureAnalyzer(const InstrumentLink& link, std::int32_t requestedBursts);

// Reads the operation event register, which empties it; the value is not used.
void clearOperationEvents(const InstrumentLink& link);

// Starts one capture and waits for its end with *OPC?, bounded by the session's timeout.
void triggerAndWait(const InstrumentLink& link);

// Asks for the rms of each burst: 500 us windows 25 us after the start of each frame.
void requestBurstRms(const InstrumentLink& link);

// Turns the analyzer's display updates back on.
void enableDisplay(const InstrumentLink& link);

}  // namespace tolvane
