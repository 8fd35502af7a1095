"""The CSV file read back by Python's csv module: one row per burst with the value exactly as
it was and the power that the report shows with two decimals."""

import csv
import io
import math
import os
import struct
import sys

from burst_outputs_support import simulated_train, write_outputs

HEADER = ["burst", "rms_value", "power_dbm"]

CASES = {
    "awkward values": [
        0.1, 1.0 / 3.0, 1.0, -0.5, 0.079432823, 0.0, -0.0, float("nan"), float("inf"),
        float("-inf"), 5e-324, 2.2250738585072014e-308, 1e-160, 1.7976931348623157e308,
        123456.789, 9007199254740993.0, 0.30000000000000004,
    ] + simulated_train(40),
    "no bursts": [],
}


def same_binary64(a, b):
    if math.isnan(a):
        return math.isnan(b)
    return struct.pack("<d", a) == struct.pack("<d", b)


def power_dbm(value):
    ten_square = 10.0 * value * value
    if ten_square == 0.0:
        return float("-inf")
    return math.log10(ten_square) * 10.0


def report_power_text(power):
    if math.isnan(power):
        return "nan"
    if math.isinf(power):
        return "-inf" if power < 0 else "inf"
    return "%.2f" % power


def check(name, folder, values):
    failures = []
    with open(os.path.join(folder, "bursts.csv"), "rb") as f:
        raw = f.read()
    if not raw.endswith(b"\r\n") or raw.replace(b"\r\n", b"").count(b"\n") or \
            raw.replace(b"\r\n", b"").count(b"\r"):
        failures.append("not every line ends with CR LF")
    if b'"' in raw:
        failures.append("a field is quoted, though none needs it")
    rows = list(csv.reader(io.StringIO(raw.decode("ascii"), newline="")))
    with open(os.path.join(folder, "tolvane.txt"), encoding="ascii", newline="") as f:
        report_lines = f.read().split("\r\n")[5:-1]
    if rows[0] != HEADER:
        failures.append("header %r" % rows[0])
    if len(rows) - 1 != len(values) or len(report_lines) != len(values):
        failures.append("%d rows and %d report lines for %d values"
                        % (len(rows) - 1, len(report_lines), len(values)))
    for number, (row, value, report_line) in enumerate(
            zip(rows[1:], values, report_lines), start=1):
        where = "burst %d (%r)" % (number, row)
        if len(row) != 3 or row[0] != str(number):
            failures.append(where + ": not the burst's row")
            continue
        if not same_binary64(float(row[1]), value):
            failures.append(where + ": the value does not read back as %r" % value)
        power = float(row[2])
        expected = power_dbm(value)
        if math.isfinite(expected):
            close = abs(power - expected) <= 1e-12 * max(1.0, abs(expected))
        else:
            close = same_binary64(power, expected) or (math.isnan(power) and math.isnan(expected))
        if not close:
            failures.append(where + ": power %r, computed %r" % (power, expected))
        shown = "\tPower of burst[%d] = %s dBm" % (number, report_power_text(power))
        if report_line != shown:
            failures.append(where + ": the report has %r" % report_line)
    for failure in failures:
        print("%s: %s" % (name, failure))
    return not failures


def main():
    program, work = sys.argv[1], sys.argv[2]
    passed = True
    for index, (name, values) in enumerate(CASES.items()):
        folder = write_outputs(program, os.path.join(work, "case%d" % index), values)
        passed = check(name, folder, values) and passed
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
