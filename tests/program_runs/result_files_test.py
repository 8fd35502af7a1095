"""One whole run of the built program with --summary, --csv and --plot, as an engineer would
start it: then the summary's figures are worked out again from the CSV file, the CSV file is
read back by Python's csv module and compared with the report, and the plot is checked by
xmllint and rendered by rsvg-convert.

    result_files_test.py SUPPORT_DIR WORK_DIR BURSTS SILENT_BURSTS COMMAND...

SUPPORT_DIR holds burst_outputs_support.py. BURSTS is the number of bursts asked for with
--bursts. SILENT_BURSTS lists, comma-separated, the bursts whose power is -inf ("none" for
none).
COMMAND is the program, after the emulator that runs it if any. The files are written in
WORK_DIR, which the program runs in."""

import math
import os
import re
import shutil
import subprocess
import sys

RUN_SECONDS_BOUND = 60
RESOURCE = "GPIB0::18"


def figures(powers):
    """The summary's figures over the finite powers, each as the console shows it."""
    finite = [(number, p) for number, p in enumerate(powers, start=1) if math.isfinite(p)]
    values = [p for _, p in finite]
    lowest = min(finite, key=lambda burst: burst[1])
    highest = max(finite, key=lambda burst: burst[1])
    mean_mw = sum(10.0 ** (p / 10.0) for p in values) / len(values)
    average = sum(values) / len(values)
    deviation = math.sqrt(sum((p - average) ** 2 for p in values) / len(values))
    return {
        "Mean power": ("%.2f" % (10.0 * math.log10(mean_mw)), None),
        "Lowest burst": ("%.2f" % lowest[1], lowest[0]),
        "Highest burst": ("%.2f" % highest[1], highest[0]),
        "Spread": ("%.2f" % (highest[1] - lowest[1]), None),
        "Standard deviation": ("%.2f" % deviation, None),
    }


def summary_failures(console, bursts, powers, silent):
    failures = []
    word = "burst" if bursts == 1 else "bursts"
    heading = "The %d burst powers were saved to tolvane.txt file.\n\nSummary of %d %s:\n" % (
        bursts, bursts, word)
    if heading not in console:
        return ["no summary right after the confirmation line"]
    summary = console[console.index(heading) + len(heading):]
    for label, (expected, burst) in figures(powers).items():
        shown = re.search(r"^  %s:\s+(\S+) dBm?\s+\((?:burst (\d+)|[^)]*)\)$" % label, summary,
                          re.MULTILINE)
        if shown is None:
            failures.append("the summary has no %s line" % label)
        elif shown.group(1) != expected or (burst is not None and shown.group(2) != str(burst)):
            failures.append("%s shown as %s (burst %s), worked out as %s (burst %s)"
                            % (label, shown.group(1), shown.group(2), expected, burst))
    not_finite = re.search(r"^  Power not finite:\s+(\d+) of %d %s, left out of the figures: "
                           r"(.+)$" % (bursts, word), summary, re.MULTILINE)
    if silent:
        listed = ", ".join(str(b) for b in silent)
        if not_finite is None or not_finite.group(1) != str(len(silent)) or \
                not_finite.group(2) != listed:
            failures.append("the bursts not finite are not named as %s" % listed)
    elif not_finite is not None:
        failures.append("bursts are named as not finite: %s" % not_finite.group(0))
    return failures


def main():
    support, work, bursts, silent = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    command = sys.argv[5:]
    silent = [] if silent == "none" else [int(b) for b in silent.split(",")]
    sys.path.insert(0, support)
    from burst_outputs_support import burst_row_failures, missing_tool_packages, \
        plot_failures, read_csv, report_burst_lines

    missing = missing_tool_packages()
    if missing:
        print("missing Debian packages %s (bash scripts/install-deps.sh installs them)"
              % ", ".join(missing))
        return 1
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    run = subprocess.run(command + ["--bursts", str(bursts), "--report", "tolvane.txt",
                                    "--summary", "--csv", "bursts.csv", "--plot", "bursts.svg"],
                         cwd=work, stdin=subprocess.DEVNULL, capture_output=True,
                         timeout=RUN_SECONDS_BOUND)
    # A Windows console writes its line feeds as CR LF; the text is the same.
    console = run.stdout.decode("ascii").replace("\r\n", "\n")
    errors = run.stderr.decode("ascii").replace("\r\n", "\n")
    failures = []
    if run.returncode != 0:
        failures.append("exit status %d" % run.returncode)
    if any(line and "imulat" not in line for line in errors.split("\n")):
        failures.append("standard error says more than that the analyzer is simulated")
    word = "burst" if bursts == 1 else "bursts"
    saved = ("The CSV file of the %d %s was saved to bursts.csv.\n"
             "The plot of the %d %s was saved to bursts.svg.\n\n" % (bursts, word, bursts, word))
    if not console.endswith(saved):
        failures.append("the console does not end by saying where the files were saved")

    rows = read_csv(os.path.join(work, "bursts.csv"), failures)
    report_lines = report_burst_lines(os.path.join(work, "tolvane.txt"))
    if len(rows) - 1 != bursts or len(report_lines) != bursts:
        failures.append("%d rows and %d report lines for %d bursts"
                        % (len(rows) - 1, len(report_lines), bursts))
    for number, (row, report_line) in enumerate(zip(rows[1:], report_lines), start=1):
        failures += burst_row_failures(number, row, report_line)
    powers = [float(row[2]) for row in rows[1:]]
    not_finite = [n for n, p in enumerate(powers, start=1) if not math.isfinite(p)]
    if not_finite != silent:
        failures.append("bursts %r are not finite in the CSV file, %r were silent"
                        % (not_finite, silent))
    if not failures:
        failures += summary_failures(console, bursts, powers, silent)

    svg = os.path.join(work, "bursts.svg")
    failures += plot_failures(svg, os.path.join(work, "bursts.png"))
    with open(svg, encoding="utf-8") as f:
        plot = f.read()
    if "<title>Power of %d GSM/EDGE %s</title>" % (bursts, word) not in plot:
        failures.append("the plot's title does not give the burst count")
    if not re.search(r"Measured \d{4}-\d\d-\d\d \d\d:\d\d:\d\d on %s<" % RESOURCE, plot):
        failures.append("the plot does not give the measurement's date, time and resource")

    for failure in failures:
        print(failure)
    if failures:
        print("--- console ---\n%s--- standard error ---\n%s" % (console, errors))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
