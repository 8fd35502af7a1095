#!/usr/bin/env python3
"""tolvane-sim-server driven by clients we did not write, and by broken ones.

    network_clients_test.py SERVER TOLVANE_SIM

lxi-tools (`lxi scpi`) and PyVISA with pyvisa-py reach the simulated analyzer over the raw
socket and VXI-11, ask *IDN? and take the whole measurement, which must give the powers that
tolvane-sim writes in its report. Then the fault table: clients that send what no client
should, each followed by a healthy client that must still be served; locks and the abort
between links; many links at once; the clean stop. A portmapper (rpcbind) is started when
none listens, and stopped at the end. Every socket has a timeout and every wait a bound.
"""
import math
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

import pyvisa

SERVER, TOLVANE_SIM = sys.argv[1], sys.argv[2]
IDN = "Tolvane,Simulated Signal Analyzer,SIM-0001,1.0"
BURSTS = 5
MS_PER_BURST = 4.6153846
SETUP = (":INST:SEL BASIC;*RST;*CLS;:DISP:ENAB 0;:FORM REAL,64;:FORM:BORD SWAP;:CONF:WAV;"
         ":INIT:CONT 0;:FREQ:CENTER 935.2MHz;:WAV:TRIG:SOUR IF;:TRIG:SEQ:IF:LEV -20")
SWEEP = ":WAV:SWE:TIME %.6fms" % (BURSTS * MS_PER_BURST)
RMS_QUERY = ":CALC:DATA0:COMP? rms,25E-6,500E-6,4.61538461538E-3"
MESSAGE_AVAILABLE = 0x10
SOCKET_TIMEOUT_S = 10
STOP_WAIT_S = 10
failures = []
started = []  # every process this test started, each stopped at the end if still running
CORE, ABORT_PROGRAM = 0x0607AF, 0x0607B0


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def listening(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def end(process):
    """Stops a process this test started: SIGTERM, then SIGKILL after a bounded wait."""
    if process.poll() is None:
        process.terminate()
        try:
            return process.wait(STOP_WAIT_S)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(STOP_WAIT_S)
            return None
    return process.returncode


def exited_within(process, seconds):
    try:
        return process.wait(seconds)
    except subprocess.TimeoutExpired:
        return None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """The server as a process, its standard error collected line by line."""

    def __init__(self, *options, environment=None):
        env = dict(os.environ, TOLVANE_SIM_PROCESSING_MS="5")
        env.update(environment or {})
        self.raw_port = free_port()
        self.process = subprocess.Popen([SERVER, "--port", str(self.raw_port), *options],
                                        stdin=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True, env=env)
        started.append(self.process)
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.core_port = self.abort_port = None

    def _read(self):
        for line in self.process.stderr:
            self.lines.append(line.rstrip("\n"))

    def wait_for(self, pattern, seconds=10):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for line in self.lines:
                found = re.search(pattern, line)
                if found:
                    return found
            if self.process.poll() is not None and not self.reader.is_alive():
                return None
            time.sleep(0.02)
        return None

    def ready(self):
        found = self.wait_for(r"serving the simulated analyzer")
        ports = re.search(r"VXI-11 on port (\d+).*abort channel on port (\d+)", found.string) \
            if found else None
        if ports:
            self.core_port, self.abort_port = int(ports.group(1)), int(ports.group(2))
        return found is not None

    def stop(self):
        return end(self.process)


# A small VXI-11 client of our own, for the calls no ready-made client would make.
def xdr(*words):
    return b"".join(struct.pack(">I", w & 0xFFFFFFFF) for w in words)


def opaque(data):
    return xdr(len(data)) + data + b"\0" * ((4 - len(data) % 4) % 4)


class RpcLink:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=SOCKET_TIMEOUT_S)
        self.xid = 0

    def send_record(self, message):
        self.sock.sendall(xdr(0x80000000 | len(message)) + message)

    def receive_record(self):
        record = b""
        while True:
            header = self._exactly(4)
            (word,) = struct.unpack(">I", header)
            record += self._exactly(word & 0x7FFFFFFF)
            if word & 0x80000000:
                return record

    def _exactly(self, count):
        data = b""
        while len(data) < count:
            piece = self.sock.recv(count - len(data))
            if not piece:
                raise ConnectionError("closed by the server")
            data += piece
        return data

    def call(self, procedure, arguments, program=CORE, version=1, rpc_version=2):
        self.xid += 1
        self.send_record(xdr(self.xid, 0, rpc_version, program, version, procedure, 0, 0, 0, 0)
                         + arguments)
        reply = self.receive_record()
        words = struct.unpack(">%dI" % (len(reply) // 4), reply[:len(reply) // 4 * 4])
        return words, reply

    def results(self, procedure, arguments, program=CORE):
        words, reply = self.call(procedure, arguments, program)
        assert words[2] == 0 and words[5] == 0, "accepted with success: %r" % (words[:6],)
        return reply[24:]

    def create_link(self, lock=False, lock_timeout=0):
        out = self.results(10, xdr(1, int(lock), lock_timeout) + opaque(b"inst0"))
        error, link, abort_port, _ = struct.unpack(">iiII", out)
        return error, link

    def write(self, link, data, lock_timeout=0, flags=0x08):
        return struct.unpack(">iI", self.results(11, xdr(link, 2000, lock_timeout, flags)
                                                 + opaque(data)))

    def read(self, link, io_timeout=2000, size=4096):
        out = self.results(12, xdr(link, size, io_timeout, 0, 0, 0))
        error, reason, length = struct.unpack(">iiI", out[:12])
        return error, reason, out[12:12 + length]

    def error_of(self, procedure, arguments):
        return struct.unpack(">i", self.results(procedure, arguments)[:4])[0]

    def close(self):
        self.sock.close()


def raw_query(port, message, timeout=SOCKET_TIMEOUT_S):
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(message)
        data = b""
        while not data.endswith(b"\n"):
            piece = s.recv(4096)
            if not piece:
                break
            data += piece
        return data


def powers_of(values):
    return ["%.2f" % (10 * math.log10(10 * v * v)) if v > 0 else "-inf" for v in values]


def reference_powers():
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "report.txt")
        subprocess.run([TOLVANE_SIM, "--bursts", str(BURSTS), "--report", report],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                       env=dict(os.environ, TOLVANE_SIM_PROCESSING_MS="5"), check=True)
        with open(report, encoding="ascii") as f:
            return re.findall(r"= (-?[0-9.]+|-inf) dBm", f.read())


def lxi(*arguments):
    done = subprocess.run(["lxi", "scpi", "-a", "127.0.0.1", "-t", "5", *arguments],
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
    return done.stdout.strip()


def lxi_measurement(mode):
    for message in (SETUP, SWEEP, "INIT:IMM"):
        lxi(*mode, message)
    if lxi(*mode, "*OPC?") != "1":
        return None
    text = lxi(*mode, "-x", RMS_QUERY)
    block = bytes(int(h, 16) for h in text.split())
    digits = int(block[1:2])
    length = int(block[2:2 + digits])
    data = block[2 + digits:2 + digits + length]
    return powers_of(struct.unpack("<%dd" % (length // 8), data))


def pyvisa_measurement(resource):
    rm = pyvisa.ResourceManager("@py")
    instrument = rm.open_resource(resource)
    instrument.timeout = 10000
    instrument.read_termination = "\n"
    instrument.write_termination = "\n"
    try:
        instrument.write(SETUP)
        instrument.write(SWEEP)
        instrument.write("INIT:IMM")
        if instrument.query("*OPC?").strip() != "1":
            return None, 0
        polls = 0
        if resource.endswith("INSTR"):
            instrument.write(RMS_QUERY)
            deadline = time.monotonic() + 10
            while not instrument.read_stb() & MESSAGE_AVAILABLE and time.monotonic() < deadline:
                polls += 1
                time.sleep(0.005)
            values = instrument.read_binary_values(datatype="d", is_big_endian=False)
        else:
            values = instrument.query_binary_values(RMS_QUERY, datatype="d", is_big_endian=False)
        return powers_of(values), polls
    finally:
        instrument.close()
        rm.close()


def pyvisa_idn(resource):
    rm = pyvisa.ResourceManager("@py")
    instrument = rm.open_resource(resource)
    instrument.timeout = 5000
    instrument.read_termination = "\n"
    instrument.write_termination = "\n"
    try:
        return instrument.query("*IDN?").strip()
    finally:
        instrument.close()
        rm.close()


def still_serving(server, what):
    check(raw_query(server.raw_port, b"*IDN?\n").strip() == IDN.encode()
          and pyvisa_idn("TCPIP::127.0.0.1::INSTR") == IDN,
          "still serving both doors after " + what)


def fault_table(server):
    core = server.core_port

    def closes(port, payload, pause=0.0):
        with socket.create_connection(("127.0.0.1", port), timeout=SOCKET_TIMEOUT_S) as s:
            s.sendall(payload)
            time.sleep(pause)
            try:
                return s.recv(1 << 20) == b""
            except ConnectionResetError:
                return True

    def reply_words(payload):
        link = RpcLink(core)
        try:
            link.sock.sendall(payload)
            reply = link.receive_record()
            return struct.unpack(">%dI" % (len(reply) // 4), reply[:len(reply) // 4 * 4])
        finally:
            link.close()

    def call(xid, program, version, procedure, arguments=b"", rpc_version=2):
        message = xdr(xid, 0, rpc_version, program, version, procedure, 0, 0, 0, 0) + arguments
        return xdr(0x80000000 | len(message)) + message

    cases = [
        ("garbage on the raw socket", lambda: raw_query(
            server.raw_port, bytes(range(256)) + b"\n*IDN?\n").strip().endswith(IDN.encode())),
        ("a raw message beyond 64 KiB: refused, the link closed", lambda: closes(
            server.raw_port, b"A" * (64 * 1024 + 10)) and server.wait_for(r"refused a message")),
        ("a record claiming gigabytes: refused, the link closed", lambda: closes(
            core, b"\xff\xff\xff\xff" + b"x" * 64) and server.wait_for(r"refused a record")),
        ("a record that is no RPC call: the link closed", lambda: closes(
            core, xdr(0x80000000 | 12, 1, 1, 0)) and server.wait_for(r"no RPC call")),
        ("a record cut short, the client gone", lambda: socket.create_connection(
            ("127.0.0.1", core), timeout=SOCKET_TIMEOUT_S).sendall(xdr(0x80000000 | 100, 1, 0))
         is None),
        ("another RPC version: denied", lambda: reply_words(call(5, CORE, 1, 10, b"", 3))[1:4]
         == (1, 1, 0)),
        ("another program: PROG_UNAVAIL", lambda: reply_words(call(6, 0x123456, 1, 10))[5] == 1),
        ("another version: PROG_MISMATCH", lambda: reply_words(call(7, CORE, 9, 10))[5:8]
         == (2, 1, 1)),
        ("an unknown procedure: PROC_UNAVAIL", lambda: reply_words(call(8, CORE, 1, 99))[5] == 3),
        ("create_link cut short: GARBAGE_ARGS", lambda: reply_words(
            call(9, CORE, 1, 10, xdr(1, 0)))[5] == 4),
        ("device_write on a link never made: invalid link", lambda: reply_words(
            call(10, CORE, 1, 11, xdr(999, 1000, 0, 8) + opaque(b"*IDN?\n")))[6] == 4),
    ]
    for what, case in cases:
        try:
            held = bool(case())
        except (OSError, ConnectionError, struct.error) as problem:
            held, what = False, "%s (%s)" % (what, problem)
        check(held, "fault: " + what)
        still_serving(server, what)


def locks_and_abort(server):
    a, b = RpcLink(server.core_port), RpcLink(server.core_port)
    try:
        _, link_a = a.create_link()
        _, link_b = b.create_link()
        check(a.error_of(18, xdr(link_a, 0, 0)) == 0, "device_lock on link A")
        check(b.write(link_b, b"*CLS\n")[0] == 11, "link B refused while A holds the lock")
        start = time.monotonic()
        error = b.write(link_b, b"*CLS\n", lock_timeout=300, flags=0x09)[0]
        waited = time.monotonic() - start
        check(error == 11 and 0.25 < waited < 3, "link B waits its lock timeout (%.2f s)" % waited)
        error, lock_b = b.create_link(lock=True, lock_timeout=100)
        check(error == 11, "create_link asking for the lock held by A: device locked")
        check(a.error_of(19, xdr(link_a)) == 0, "device_unlock on link A")
        check(a.error_of(19, xdr(link_a)) == 12, "device_unlock again: no lock held")
        check(b.write(link_b, b"*IDN?\n")[0] == 0 and b.read(link_b)[2].strip() == IDN.encode(),
              "link B served once A lets go")
        # A read with nothing to read waits its io_timeout; the abort channel ends it.
        aborter = RpcLink(server.abort_port)
        result = {}
        reader = threading.Thread(target=lambda: result.update(r=b.read(link_b, 8000)),
                                  daemon=True)
        start = time.monotonic()
        reader.start()
        time.sleep(0.3)
        abort_error = struct.unpack(">i", aborter.results(1, xdr(link_b), ABORT_PROGRAM))[0]
        reader.join(10)
        waited = time.monotonic() - start
        check(abort_error == 0 and result.get("r", (None,))[0] == 23 and waited < 3,
              "device_abort ends a waiting read with abort (%.2f s)" % waited)
        aborter.close()
        check(b.error_of(23, xdr(link_b)) == 0, "destroy_link")
        check(b.error_of(23, xdr(link_b)) == 4, "destroy_link again: invalid link")
    finally:
        a.close()
        b.close()


def many_clients(server, count=64):
    results = []

    def raw_client():
        results.append(raw_query(server.raw_port, b"*IDN?\n").strip() == IDN.encode())

    def vxi11_client():
        link = RpcLink(server.core_port)
        try:
            _, lid = link.create_link()
            ok = all(link.write(lid, b"*IDN?\n")[0] == 0
                     and link.read(lid)[2].strip() == IDN.encode() for _ in range(5))
            results.append(ok)
        finally:
            link.close()

    # A client that sends queries and never reads its replies: it must hold up nobody.
    stuck = socket.create_connection(("127.0.0.1", server.raw_port), timeout=SOCKET_TIMEOUT_S)
    stuck.sendall(b"*IDN?\n" * 20000)
    # Links that are open all through, so that 2 x count are open at once at the peak.
    idle = [socket.create_connection(("127.0.0.1", server.raw_port), timeout=SOCKET_TIMEOUT_S)
            for _ in range(count - 1)]
    threads = [threading.Thread(target=raw_client if i % 2 else vxi11_client, daemon=True)
               for i in range(count)]
    start = time.monotonic()
    for t in threads:
        t.start()
    deadline = start + 30
    for t in threads:
        t.join(max(0.0, deadline - time.monotonic()))
    elapsed = time.monotonic() - start
    check(len(results) == count and all(results),
          "%d clients at once beside %d idle links and one that never reads: 128 links (%.2f s)"
          % (count, count - 1, elapsed))
    for s in idle:
        s.close()
    stuck.close()


def main():
    started_rpcbind = None
    if not listening(111):
        # In the foreground, so that it stays ours to stop; without -w, so that it starts with
        # no entries, whatever an earlier portmapper left behind.
        started_rpcbind = subprocess.Popen(["rpcbind", "-f"], stdin=subprocess.DEVNULL)
        started.append(started_rpcbind)
        deadline = time.monotonic() + 10
        while not listening(111) and time.monotonic() < deadline:
            time.sleep(0.05)
    try:
        reference = reference_powers()
        check(len(reference) == BURSTS, "tolvane-sim's report: %s" % reference)

        refused = Server(environment={"TOLVANE_SIM_FAULTS": "no-such-fault"})
        check(exited_within(refused.process, 10) == 2 and refused.wait_for("no-such-fault"),
              "a refused TOLVANE_SIM_FAULTS: named, nothing served, status 2")
        bad = Server("--port", "70000")
        check(exited_within(bad.process, 10) == 12, "a refused command line: status 12")

        server = Server()
        check(server.ready(), "the server announces its ports")
        try:
            check(lxi("-r", "-p", str(server.raw_port), "*IDN?") == IDN, "lxi scpi raw: *IDN?")
            check(lxi("*IDN?") == IDN, "lxi scpi VXI-11: *IDN?")
            socket_resource = "TCPIP::127.0.0.1::%d::SOCKET" % server.raw_port
            check(pyvisa_idn(socket_resource) == IDN, "pyvisa-py SOCKET: *IDN?")
            check(pyvisa_idn("TCPIP::127.0.0.1::INSTR") == IDN, "pyvisa-py INSTR: *IDN?")
            for name, measure in (
                    ("lxi raw", lambda: lxi_measurement(["-r", "-p", str(server.raw_port)])),
                    ("lxi VXI-11", lambda: lxi_measurement([])),
                    ("pyvisa-py SOCKET", lambda: pyvisa_measurement(socket_resource)[0])):
                powers = measure()
                check(powers == reference, "%s measures tolvane-sim's powers: %s" % (name, powers))
            powers, polls = pyvisa_measurement("TCPIP::127.0.0.1::INSTR")
            check(powers == reference and polls > 0,
                  "pyvisa-py INSTR measures tolvane-sim's powers after %d serial polls: %s"
                  % (polls, powers))
            fault_table(server)
            locks_and_abort(server)
            many_clients(server)
        finally:
            status = server.stop()
        check(status == 0 and server.wait_for("stopped"), "SIGTERM: a clean stop, status 0"
              + ("" if status == 0 else " (status %s; its last lines:\n%s)"
                 % (status, "\n".join(server.lines[-20:]))))
        listed = subprocess.run(["rpcinfo", "-p", "127.0.0.1"], capture_output=True, text=True,
                                timeout=10).stdout
        check("395183" not in listed, "the portmapper entry removed at the stop")

        alone = Server("--no-vxi11")
        check(alone.ready() and raw_query(alone.raw_port, b"*IDN?\n").strip() == IDN.encode(),
              "--no-vxi11: the raw socket alone")
        check(alone.stop() == 0, "--no-vxi11: a clean stop")
    finally:
        # The servers first, so that each takes its entry out of the portmapper, then rpcbind.
        for process in reversed(started):
            end(process)
    if failures:
        print("%d failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
