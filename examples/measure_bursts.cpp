// A client of the VISA C interface that takes the burst measurement from the analyzer at
// GPIB0::18: it sets up a waveform capture of N bursts, waits for the service request that
// says the per-burst rms values are ready, reads them as a definite-length block of binary64
// values and prints each burst's power in dBm.
//
// Built against the drop-in simulated analyzer here (link with -lvisa, run with the library's
// folder on LD_LIBRARY_PATH); the same code runs against a bench's VISA library.
//   measure_bursts [BURSTS]   (1 to 450, 5 by default)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "instrument_io/visa_client_interface.h"

namespace {

constexpr const char* ANALYZER = "GPIB0::18::INSTR";
constexpr ViUInt32 TIMEOUT_MS = 10000;
constexpr double MS_PER_BURST = 4.6153846;
constexpr int MAX_BURSTS = 450;
constexpr const char* SETUP =
    ":INST:SEL BASIC;*RST;*CLS;:DISP:ENAB 0;:FORM REAL,64;:FORM:BORD SWAP;:CONF:WAV;"
    ":INIT:CONT 0;:FREQ:CENTER 935.2MHz;:WAV:TRIG:SOUR IF;:TRIG:SEQ:IF:LEV -20\n";
constexpr const char* RMS_QUERY = ":CALC:DATA0:COMP? rms,25E-6,500E-6,4.61538461538E-3\n";
constexpr ViUInt16 MESSAGE_AVAILABLE = 0x10;

double valueAt(const unsigned char* bytes) {
    double value = 0;  // FORM:BORD SWAP: least significant byte first, as on this machine
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Reads "#<D><D digits of length><length bytes>" and prints the powers; false on a fault.
bool readAndPrintBlock(ViSession analyzer) {
    unsigned char block[2 + 9 + MAX_BURSTS * 8 + 1];
    ViUInt32 count = 0;
    const ViStatus status = viRead(analyzer, block, sizeof block, &count);
    if (status < VI_SUCCESS || count < 2 || block[0] != '#' || block[1] < '1' || block[1] > '9') {
        std::fprintf(stderr, "no definite-length block (status 0x%08X)\n",
                     static_cast<unsigned>(status));
        return false;
    }
    const ViUInt32 digits = static_cast<ViUInt32>(block[1] - '0');
    ViUInt32 length = 0;
    for (ViUInt32 i = 0; i < digits && 2 + i < count; ++i) {
        length = length * 10 + static_cast<ViUInt32>(block[2 + i] - '0');
    }
    if (2 + digits + length > count) {
        std::fprintf(stderr, "the block announced %u bytes, %u arrived\n", length,
                     count - 2 - digits);
        return false;
    }
    for (ViUInt32 i = 0; i < length / 8; ++i) {
        const double rms = valueAt(block + 2 + digits + 8 * i);
        std::printf("burst %u: %.2f dBm\n", i + 1, 10.0 * std::log10(10.0 * rms * rms));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int bursts = argc > 1 ? std::atoi(argv[1]) : 5;
    if (bursts < 1 || bursts > MAX_BURSTS) {
        std::fprintf(stderr, "usage: measure_bursts [BURSTS], 1 to %d\n", MAX_BURSTS);
        return 2;
    }
    ViSession manager = VI_NULL;
    ViSession analyzer = VI_NULL;
    if (viOpenDefaultRM(&manager) < VI_SUCCESS ||
        viOpen(manager, ANALYZER, VI_NULL, 0, &analyzer) < VI_SUCCESS) {
        std::fprintf(stderr, "cannot open %s\n", ANALYZER);
        return 1;
    }
    viSetAttribute(analyzer, VI_ATTR_TMO_VALUE, TIMEOUT_MS);
    viClear(analyzer);

    viPrintf(analyzer, "%s", SETUP);
    viPrintf(analyzer, ":WAV:SWE:TIME %fms\n", bursts * MS_PER_BURST);
    int complete = 0;
    viQueryf(analyzer, "INIT:IMM;*OPC?\n", "%d", &complete);

    // Message available asks for service: wait for it instead of polling.
    viPrintf(analyzer, "*SRE %d\n", MESSAGE_AVAILABLE);
    viEnableEvent(analyzer, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL);
    viPrintf(analyzer, "%s", RMS_QUERY);
    ViStatus status = viWaitOnEvent(analyzer, VI_EVENT_SERVICE_REQ, TIMEOUT_MS, nullptr, nullptr);
    ViUInt16 statusByte = 0;
    viReadSTB(analyzer, &statusByte);
    bool measured = false;
    if (status < VI_SUCCESS || (statusByte & MESSAGE_AVAILABLE) == 0) {
        std::fprintf(stderr, "the values never became ready (status 0x%08X)\n",
                     static_cast<unsigned>(status));
    } else {
        measured = readAndPrintBlock(analyzer);
    }
    viDisableEvent(analyzer, VI_EVENT_SERVICE_REQ, VI_QUEUE);

    char error[256] = {};
    viQueryf(analyzer, "SYST:ERR?\n", "%255t", error);
    std::printf("analyzer error queue: %s", error);
    viClose(analyzer);
    viClose(manager);
    return measured ? 0 : 1;
}
