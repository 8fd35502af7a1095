#!/usr/bin/env python3
"""PyVISA, through its ctypes backend, as a client of the drop-in library.

Run as: pyvisa_client_test.py PATH_TO_LIBVISA.SO
It lists, parses and opens the analyzer, sets the timeout and terminations, writes, reads,
queries, takes the burst measurement with a service-request wait and the binary-values
reader, polls the status byte, meets a timeout and an undefined header, clears and closes.
"""
import math
import sys
import unittest

import pyvisa
from pyvisa import constants, errors

LIBRARY = sys.argv.pop(1) if len(sys.argv) > 1 else None

SETUP = (":INST:SEL BASIC;*RST;*CLS;:DISP:ENAB 0;:FORM REAL,64;:FORM:BORD SWAP;:CONF:WAV;"
         ":INIT:CONT 0;:CAL:AUTO OFF;:FREQ:CENTER 935.2MHz;:WAV:ACQ:PACK MED;"
         ":WAV:BAND:TYPE FLAT;:WAV:DEC:FACT 4;:WAV:DEC:STAT ON;"
         ":DISP:WAV:WIND1:TRAC:Y:RLEV 5;:WAV:BWID:RES 300kHz;:POW:RF:ATT 5;"
         ":WAV:TRIG:SOUR IF;:TRIG:SEQ:IF:LEV -20;")
RMS_QUERY = ":CALC:DATA0:COMP? rms,25E-6,500E-6,4.61538461538E-3"
# The default bench's first three bursts, as the program's report gives them.
EXPECTED_DBM = [-11.79, -11.91, -11.85]
MAV = 0x10
RQS = 0x40


def dbm(rms):
    return 10.0 * math.log10(10.0 * rms * rms)


class PyvisaClientTest(unittest.TestCase):
    def setUp(self):
        self.rm = pyvisa.ResourceManager(LIBRARY)
        self.analyzer = self.rm.open_resource("GPIB0::18::INSTR", read_termination="\n",
                                              write_termination="\n")
        self.analyzer.timeout = 2000
        self.analyzer.clear()
        self.analyzer.write("*RST;*CLS;*SRE 0")

    def tearDown(self):
        self.analyzer.close()
        self.rm.close()

    def test_lists_and_parses_the_analyzer(self):
        self.assertEqual(self.rm.list_resources(), ("GPIB0::18::INSTR",))
        self.assertEqual(self.rm.list_resources("GPIB?*"), ("GPIB0::18::INSTR",))
        self.assertEqual(self.rm.list_resources("ASRL?*"), ())
        info = self.rm.resource_info("gpib0::18")
        self.assertEqual(info.interface_type, constants.InterfaceType.gpib)
        self.assertEqual(info.interface_board_number, 0)
        self.assertEqual(info.resource_class, "INSTR")
        self.assertEqual(info.resource_name, "GPIB0::18::INSTR")
        self.assertEqual(self.analyzer.primary_address, 18)
        self.assertEqual(self.analyzer.get_visa_attribute(constants.VI_ATTR_MANF_NAME), "Tolvane")

    def test_writes_reads_and_queries(self):
        self.assertEqual(self.analyzer.timeout, 2000)
        self.assertTrue(self.analyzer.query("*IDN?").startswith("Tolvane,Simulated Signal Analyzer"))
        self.analyzer.write("*ESE 36")
        self.assertEqual(self.analyzer.query("*ESE?"), "36")
        self.analyzer.write("*ESE?")
        self.assertEqual(self.analyzer.read(), "36")
        self.analyzer.write("FOO:BAR")
        self.assertEqual(self.analyzer.query("SYST:ERR?"), '-113,"Undefined header"')
        self.assertEqual(self.analyzer.query("SYST:ERR?"), '+0,"No error"')

    def test_takes_the_burst_measurement_waiting_for_the_service_request(self):
        self.analyzer.write(SETUP)
        self.analyzer.write(":WAV:SWE:TIME 13.846154ms")
        self.analyzer.query("STAT:OPER:EVENT?")
        self.analyzer.write("INIT:IMM")
        self.assertEqual(self.analyzer.query("*OPC?"), "1")
        self.analyzer.write("*SRE 16")
        self.analyzer.write(RMS_QUERY)
        self.analyzer.wait_for_srq(timeout=5000)
        self.assertEqual(self.analyzer.stb & MAV, MAV)
        values = self.analyzer.read_binary_values(datatype="d", is_big_endian=False)
        self.assertEqual([round(dbm(v), 2) for v in values], EXPECTED_DBM)
        self.assertEqual(self.analyzer.query("SYST:ERR?"), '+0,"No error"')

    def test_polls_the_status_byte(self):
        self.assertEqual(self.analyzer.read_stb(), 0)
        self.analyzer.write("*SRE 16;*IDN?")
        self.assertEqual(self.analyzer.read_stb(), MAV | RQS)
        self.assertEqual(self.analyzer.read_stb(), MAV)
        self.analyzer.read()
        self.assertEqual(self.analyzer.read_stb(), 0)

    def test_a_read_with_nothing_to_read_times_out(self):
        self.analyzer.timeout = 100
        with self.assertRaises(errors.VisaIOError) as raised:
            self.analyzer.read()
        self.assertEqual(raised.exception.error_code, constants.StatusCode.error_timeout)
        self.analyzer.timeout = 2000
        self.assertEqual(self.analyzer.query("SYST:ERR?"), '-420,"Query UNTERMINATED"')

    def test_a_clear_empties_the_reply(self):
        self.analyzer.write("*IDN?")
        self.analyzer.clear()
        self.analyzer.timeout = 100
        with self.assertRaises(errors.VisaIOError):
            self.analyzer.read()


if __name__ == "__main__":
    unittest.main(verbosity=2)
