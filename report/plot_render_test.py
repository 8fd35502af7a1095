"""The plot as other programs see it: well-formed XML for xmllint, an image for rsvg-convert,
and plain SVG with nothing that reaches outside the file. The PNG images stay in the case
folders to be looked at."""

import os
import re
import shutil
import subprocess
import sys

from burst_outputs_support import simulated_train, write_outputs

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

# What plain SVG 1.1 that opens anywhere must not hold: scripts, style sheets, references to
# other files, a document type that would be fetched.
FORBIDDEN = ["<script", "href", "<style", "@import", "url(", "<!DOCTYPE", "<foreignObject",
             "<image"]
EVENT_ATTRIBUTE = re.compile(r"\son[a-z]+\s*=")

TOOLS = {"xmllint": "libxml2-utils", "rsvg-convert": "librsvg2-bin"}


def check(name, folder):
    failures = []
    svg = os.path.join(folder, "bursts.svg")
    png = os.path.join(folder, "bursts.png")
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
    for failure in failures:
        print("%s: %s" % (name, failure))
    return not failures


def main():
    program, work = sys.argv[1], sys.argv[2]
    missing = [package for tool, package in TOOLS.items() if shutil.which(tool) is None]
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
