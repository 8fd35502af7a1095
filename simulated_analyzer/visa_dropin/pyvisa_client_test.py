#!/usr/bin/env python3
"""PyVISA, through its ctypes backend, as a client of the drop-in library.

Run as: pyvisa_client_test.py PATH_TO_LIBVISA.SO
It lists, parses and opens the analyzer, sets the timeout and terminations, writes, reads,
queries, takes the burst measurement with a service-request wait and the binary-values
reader, polls the status byte, meets a timeout and an undefined header, clears and closes;
locks the analyzer exclusively and shared with a key against a second session, triggers it,
has a handler called for its service request, reads the library's own attributes, closes no
object and calls an operation the library does not have.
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


    def test_locks_keep_another_session_out(self):
        other = self.rm.open_resource("GPIB0::18::INSTR", read_termination="\n",
                                      write_termination="\n")
        try:
            self.analyzer.lock_excl(timeout=0)
            self.assertEqual(self.analyzer.lock_state, constants.AccessModes.exclusive_lock)
            self.assertEqual(self.analyzer.query("*ESE?"), "0")
            with self.assertRaises(errors.VisaIOError) as raised:
                other.write("*ESE 1")
            self.assertEqual(raised.exception.error_code,
                             constants.StatusCode.error_resource_locked)
            with self.assertRaises(errors.VisaIOError) as raised:
                other.lock_excl(timeout=30)
            self.assertEqual(raised.exception.error_code, constants.StatusCode.error_timeout)
            self.analyzer.unlock()
            self.assertEqual(other.query("*ESE?"), "0")

            key = self.analyzer.lock(timeout=0, requested_key="bench-3")
            self.assertEqual(key, b"bench-3")
            with self.assertRaises(errors.VisaIOError):
                other.query("*ESE?")
            self.assertEqual(other.lock(timeout=0, requested_key=key), key)
            self.assertEqual(other.query("*ESE?"), "0")
            other.unlock()
            self.analyzer.unlock()
            with self.analyzer.lock_context(timeout=0):
                self.assertEqual(self.analyzer.query("*ESE?"), "0")
            self.assertEqual(other.query("*ESE?"), "0")
        finally:
            other.close()

    def test_the_trigger_starts_a_capture(self):
        self.analyzer.write(":CONF:WAV;:WAV:SWE:TIME 0.02")
        self.analyzer.assert_trigger()
        self.assertEqual(self.analyzer.query("*OPC?"), "1")
        self.assertEqual(self.analyzer.query("SYST:ERR?"), '+0,"No error"')

    def test_a_handler_is_called_for_the_service_request(self):
        calls = []

        def handler(session, event_type, context, user_handle):
            calls.append((session, event_type))

        service_request = constants.EventType.service_request
        self.analyzer.install_handler(service_request, handler)
        self.analyzer.enable_event(service_request, constants.EventMechanism.handler)
        self.analyzer.write("*SRE 16;*IDN?")
        # The request is seen within the next call, which runs the handler.
        self.assertEqual(self.analyzer.stb & MAV, MAV)
        self.assertEqual(calls, [(self.analyzer.session, service_request)])
        self.analyzer.read()
        self.analyzer.disable_event(service_request, constants.EventMechanism.handler)
        self.analyzer.uninstall_handler(service_request, handler)

    def test_the_library_names_itself_and_refuses_what_it_lacks(self):
        self.assertEqual(self.analyzer.spec_version, 0x00500800)  # 5.8
        self.assertEqual(self.analyzer.implementation_version, 0x00100000)  # 1.0
        self.assertEqual(self.analyzer.resource_manufacturer_name, "Tolvane")
        self.assertEqual(self.analyzer.lock_state, constants.AccessModes.no_lock)
        self.assertEqual(self.rm.visalib.close(0), constants.StatusCode.warning_null_object)
        with self.assertRaises(errors.VisaIOError) as raised:
            self.rm.visalib.gpib_send_ifc(self.analyzer.session)
        self.assertEqual(raised.exception.error_code,
                         constants.StatusCode.error_nonsupported_operation)


if __name__ == "__main__":
    unittest.main(verbosity=2)
