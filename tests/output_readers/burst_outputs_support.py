"""What the tests of the written files share: burst values like the analyzer's, one run of
the program that writes the report, the CSV file and the plot of a set of values, and the
checks of those files as other programs read them. The whole runs of the measurement program
check its files with them too."""

import csv
import io
import math
import os
import random
import re
import shutil
import struct
import subprocess

CSV_HEADER = ["burst", "rms_value", "power_dbm"]

# What plain SVG 1.1 that opens anywhere must not hold: scripts, style sheets, references to
# other files, a document type that would be fetched.
FORBIDDEN = ["<script", "href", "<style", "@import", "url(", "<!DOCTYPE", "<foreignObject",
             "<image"]
EVENT_ATTRIBUTE = re.compile(r"\son[a-z]+\s*=")

TOOLS = {"xmllint": "libxml2-utils", "rsvg-convert": "librsvg2-bin"}


def value_for_dbm(power_dbm):
    """The rms value whose power 10 x log10(10 x v x v) is power_dbm."""
    return math.sqrt(10.0 ** (power_dbm / 10.0) / 10.0)


def simulated_train(count, seed=1, nominal_dbm=-12.0, spread_db=0.5):
    """Values like a train of bursts at the nominal level, each within +-spread of it in
    whole hundredths of a dB."""
    draw = random.Random(seed)
    low = round((nominal_dbm - spread_db) * 100)
    high = round((nominal_dbm + spread_db) * 100)
    return [value_for_dbm(draw.randint(low, high) / 100.0) for _ in range(count)]


def value_line(value):
    """The value as a line that strtod reads back exactly."""
    if math.isnan(value):
        return "nan"
    if math.isinf(value):
        return "-inf" if value < 0 else "inf"
    return value.hex()


def write_outputs(program, folder, values):
    """Runs the program on the values in a fresh folder; returns the folder."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    values_file = os.path.join(folder, "values.txt")
    with open(values_file, "w", encoding="ascii") as f:
        f.write("".join(value_line(v) + "\n" for v in values))
    subprocess.run([program, values_file, folder], check=True, timeout=60)
    return folder


def same_binary64(a, b):
    if math.isnan(a):
        return math.isnan(b)
    return struct.pack("<d", a) == struct.pack("<d", b)


def power_dbm(value):
    """The power of an rms value as the program computes it."""
    ten_square = 10.0 * value * value
    if ten_square == 0.0:
        return float("-inf")
    return math.log10(ten_square) * 10.0


def report_power_text(power):
    """A power as the report shows it."""
    if math.isnan(power):
        return "nan"
    if math.isinf(power):
        return "-inf" if power < 0 else "inf"
    return "%.2f" % power


def read_csv(path, failures):
    """The rows of the CSV file as Python's csv module reads them, header first; what is wrong
    with its form goes to failures."""
    with open(path, "rb") as f:
        raw = f.read()
    if not raw.endswith(b"\r\n") or raw.replace(b"\r\n", b"").count(b"\n") or \
            raw.replace(b"\r\n", b"").count(b"\r"):
        failures.append("not every line ends with CR LF")
    if b'"' in raw:
        failures.append("a field is quoted, though none needs it")
    rows = list(csv.reader(io.StringIO(raw.decode("ascii"), newline="")))
    if not rows or rows[0] != CSV_HEADER:
        failures.append("header %r" % (rows[0] if rows else None))
    return rows


def burst_row_failures(number, row, report_line):
    """What is wrong with the CSV row of burst `number`: not its row, a power that is not the
    power of its rms value, or a report line that does not show that power."""
    where = "burst %d (%r)" % (number, row)
    if len(row) != 3 or row[0] != str(number):
        return [where + ": not the burst's row"]
    failures = []
    power = float(row[2])
    expected = power_dbm(float(row[1]))
    if math.isfinite(expected):
        close = abs(power - expected) <= 1e-12 * max(1.0, abs(expected))
    else:
        close = same_binary64(power, expected) or (math.isnan(power) and math.isnan(expected))
    if not close:
        failures.append(where + ": power %r, computed %r" % (power, expected))
    shown = "\tPower of burst[%d] = %s dBm" % (number, report_power_text(power))
    if report_line != shown:
        failures.append(where + ": the report has %r" % report_line)
    return failures


def report_burst_lines(path):
    """The burst lines of the report, without their line ends."""
    with open(path, encoding="ascii", newline="") as f:
        return f.read().split("\r\n")[5:-1]


def missing_tool_packages():
    """The Debian packages of the plot checkers that are not installed."""
    return [package for tool, package in TOOLS.items() if shutil.which(tool) is None]


def plot_failures(svg, png):
    """What is wrong with the plot: anything that reaches outside the file, or xmllint or
    rsvg-convert rejecting it. The PNG image is left at png to be looked at."""
    failures = []
    with open(svg, encoding="utf-8") as f:
        text = f.read()
    for word in FORBIDDEN:
        if word in text:
            failures.append("the SVG holds %r" % word)
    if EVENT_ATTRIBUTE.search(text):
        failures.append("the SVG holds an event attribute")
    for command in (["xmllint", "--noout", svg], ["rsvg-convert", "-o", png, svg]):
        run = subprocess.run(command, capture_output=True, text=True, timeout=60)
        if run.returncode != 0 or run.stderr:
            failures.append("%s rejects it (status %d): %s"
                            % (command[0], run.returncode, run.stderr.strip()))
    if not failures:
        with open(png, "rb") as f:
            if f.read(8) != b"\x89PNG\r\n\x1a\n":
                failures.append("rsvg-convert wrote no PNG image")
    return failures
