"""The plot as other programs see it: well-formed XML for xmllint, an image for rsvg-convert,
and plain SVG with nothing that reaches outside the file. The PNG images stay in the case
folders to be looked at."""

import os
import sys

from burst_outputs_support import missing_tool_packages, plot_failures, simulated_train, \
    write_outputs

NAN, INF = float("nan"), float("inf")

CASES = {
    "one burst": simulated_train(1),
    "three bursts": simulated_train(3),
    "450 bursts": simulated_train(450),
    "powers not finite": simulated_train(20)[:5] + [0.0, NAN] + simulated_train(20)[5:12]
    + [INF, 0.0, 0.0] + simulated_train(20)[12:],
    "equal powers": [0.079432823] * 12,
    "no finite power": [0.0, NAN, INF],
    "no bursts": [],
}


def check(name, folder):
    failures = plot_failures(os.path.join(folder, "bursts.svg"),
                             os.path.join(folder, "bursts.png"))
    for failure in failures:
        print("%s: %s" % (name, failure))
    return not failures


def main():
    program, work = sys.argv[1], sys.argv[2]
    missing = missing_tool_packages()
    if missing:
        print("missing Debian packages %s (bash scripts/install-deps.sh installs them)"
              % ", ".join(missing))
        return 1
    passed = True
    for name, values in CASES.items():
        folder = write_outputs(program, os.path.join(work, name.replace(" ", "-")), values)
        passed = check(name, folder) and passed
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
