"""Runs of the built program that share their outputs' place, as scripts on one bench do:
pairs of runs writing one report at the same moment, each ending with status 0, the report
whole and nothing left beside it; and the CSV file and the report written to /dev/stdout,
a pipe here, directly.

    output_runs_at_once_test.py WORK_DIR PAIRS PROGRAM"""

import os
import shutil
import subprocess
import sys

RUN_SECONDS_BOUND = 60


def run_in(work, arguments):
    return subprocess.Popen([PROGRAM, "--bursts", "3"] + arguments, cwd=work,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


def main():
    global PROGRAM
    work, pairs, PROGRAM = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    alone = run_in(work, ["--report", "alone.txt"])
    alone.communicate(timeout=RUN_SECONDS_BOUND)
    with open(os.path.join(work, "alone.txt"), "rb") as report:
        expected = report.read()
    for pair in range(pairs):
        runs = [run_in(work, ["--report", "shared.txt"]) for _ in range(2)]
        for run in runs:
            run.communicate(timeout=RUN_SECONDS_BOUND)
            if run.returncode != 0:
                failures.append("pair %d: a run ended with status %d" % (pair, run.returncode))
        with open(os.path.join(work, "shared.txt"), "rb") as report:
            if report.read() != expected:
                failures.append("pair %d: the report is not one run's whole report" % pair)
        left = sorted(set(os.listdir(work)) - {"alone.txt", "shared.txt"})
        if left:
            failures.append("pair %d: left beside the report: %s" % (pair, left))

    piped = run_in(work, ["--report", "/dev/stdout", "--csv", "/dev/stdout"])
    console, _ = piped.communicate(timeout=RUN_SECONDS_BOUND)
    if piped.returncode != 0:
        failures.append("/dev/stdout: status %d" % piped.returncode)
    if expected not in console or b"\r\n1," not in console:
        failures.append("/dev/stdout: the report or the CSV file is not on the pipe")
    if os.path.lexists("/dev/stdout") and not os.path.islink("/dev/stdout"):
        failures.append("/dev/stdout is no longer a link")

    if failures:
        print("\n".join(failures))
        return 1
    print("%d pairs of runs at once and the outputs on a pipe: as they should be" % pairs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
