"""The CSV file read back by Python's csv module: one row per burst with the value exactly as
it was and the power that the report shows with two decimals."""

import os
import sys

from burst_outputs_support import burst_row_failures, read_csv, report_burst_lines, \
    same_binary64, simulated_train, write_outputs

CASES = {
    "awkward values": [
        0.1, 1.0 / 3.0, 1.0, -0.5, 0.079432823, 0.0, -0.0, float("nan"), float("inf"),
        float("-inf"), 5e-324, 2.2250738585072014e-308, 1e-160, 1.7976931348623157e308,
        123456.789, 9007199254740993.0, 0.30000000000000004,
    ] + simulated_train(40),
    "no bursts": [],
}


def check(name, folder, values):
    failures = []
    rows = read_csv(os.path.join(folder, "bursts.csv"), failures)
    report_lines = report_burst_lines(os.path.join(folder, "tolvane.txt"))
    if len(rows) - 1 != len(values) or len(report_lines) != len(values):
        failures.append("%d rows and %d report lines for %d values"
                        % (len(rows) - 1, len(report_lines), len(values)))
    for number, (row, value, report_line) in enumerate(
            zip(rows[1:], values, report_lines), start=1):
        row_failures = burst_row_failures(number, row, report_line)
        failures += row_failures
        if not row_failures and not same_binary64(float(row[1]), value):
            failures.append("burst %d (%r): the value does not read back as %r"
                            % (number, row, value))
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
