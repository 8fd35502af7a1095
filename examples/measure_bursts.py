#!/usr/bin/env python3
"""Takes the burst measurement from the analyzer at GPIB0::18 with PyVISA.

    measure_bursts.py [BURSTS] [VISA_LIBRARY]

BURSTS is 1 to 450 (5 by default). VISA_LIBRARY is the VISA library PyVISA's ctypes backend
loads: the drop-in simulated analyzer (build/simulated-analyzer/libvisa.so) or, left out,
the bench's own library.
"""
import math
import sys

import pyvisa

MS_PER_BURST = 4.6153846
SETUP = (":INST:SEL BASIC;*RST;*CLS;:DISP:ENAB 0;:FORM REAL,64;:FORM:BORD SWAP;:CONF:WAV;"
         ":INIT:CONT 0;:FREQ:CENTER 935.2MHz;:WAV:TRIG:SOUR IF;:TRIG:SEQ:IF:LEV -20")
RMS_QUERY = ":CALC:DATA0:COMP? rms,25E-6,500E-6,4.61538461538E-3"
MESSAGE_AVAILABLE = 0x10


def main():
    bursts = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    library = sys.argv[2] if len(sys.argv) > 2 else ""
    if not 1 <= bursts <= 450:
        sys.exit("BURSTS must be 1 to 450")
    rm = pyvisa.ResourceManager(library)
    analyzer = rm.open_resource("GPIB0::18::INSTR", read_termination="\n",
                                write_termination="\n", timeout=10000)
    analyzer.clear()
    analyzer.write(SETUP)
    analyzer.write(":WAV:SWE:TIME %fms" % (bursts * MS_PER_BURST))
    analyzer.query("INIT:IMM;*OPC?")
    # Message available asks for service: wait for it instead of polling.
    analyzer.write("*SRE %d" % MESSAGE_AVAILABLE)
    analyzer.write(RMS_QUERY)
    analyzer.wait_for_srq(timeout=10000)
    values = analyzer.read_binary_values(datatype="d", is_big_endian=False)
    for number, rms in enumerate(values, start=1):
        print("burst %d: %.2f dBm" % (number, 10.0 * math.log10(10.0 * rms * rms)))
    print("analyzer error queue:", analyzer.query("SYST:ERR?"))
    analyzer.close()
    rm.close()


if __name__ == "__main__":
    main()
