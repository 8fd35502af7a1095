"""Whole runs of tolvane-sim interrupted by real signals at a point of the run: at the prompt,
in the capture's wait, in the serial-poll wait, and twice in a row. Each run is traced, and the
trace (written as each call starts) tells when the point is reached.

    interrupt_signal_test.py WORK_DIR COMMAND...

COMMAND is tolvane-sim. The files are written in WORK_DIR."""

import os
import signal
import subprocess
import sys
import time

# Every wait of the test is bounded: the point of the run, and the run's end after a signal.
POINT_SECONDS_BOUND = 30
END_SECONDS_BOUND = 30
EARLIER_REPORT = "an earlier report\n"
INTERRUPTED = 130
# The prompt, flushed just before the program reads its answer.
PROMPT = "Enter number of bursts (0 to 450) to calculate mean power for:  "


def read_text(path):
    try:
        with open(path, encoding="latin-1") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def wait_for(condition, what):
    deadline = time.monotonic() + POINT_SECONDS_BOUND
    while time.monotonic() < deadline:
        if condition():
            return None
        time.sleep(0.02)
    return "never reached: " + what


def run_case(name, work_dir, command, arguments, environment, point, signals):
    """Starts the run, waits for `point` (a text the trace holds once the run is there, or, for
    PROMPT, the console), sends `signals` and returns (failure or None, status, trace, console,
    errors)."""
    case_dir = os.path.join(work_dir, name)
    os.makedirs(case_dir, exist_ok=True)
    trace_path = os.path.join(case_dir, "trace.txt")
    report_path = os.path.join(case_dir, "tolvane.txt")
    with open(report_path, "w") as f:
        f.write(EARLIER_REPORT)
    if os.path.exists(trace_path):
        os.remove(trace_path)
    env = dict(os.environ)
    env.update(environment)
    out_path = os.path.join(case_dir, "console.txt")
    err_path = os.path.join(case_dir, "errors.txt")
    with open(out_path, "w") as out, open(err_path, "w") as err:
        process = subprocess.Popen(
            command + ["--trace", trace_path, "--report", report_path] + arguments,
            stdin=subprocess.PIPE, stdout=out, stderr=err, env=env, cwd=case_dir)
        watched = out_path if point == PROMPT else trace_path
        failure = wait_for(lambda: point in read_text(watched), point)
        if failure is None:
            for number in signals:
                process.send_signal(number)
                time.sleep(0.05)
        try:
            status = process.wait(timeout=END_SECONDS_BOUND)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            status = None
            failure = failure or "the run did not end after the signal"
        process.stdin.close()
    report = read_text(report_path)
    if report != EARLIER_REPORT:
        failure = failure or "the earlier report was not kept: %r" % report
    return failure, status, read_text(trace_path), read_text(out_path), read_text(err_path)


def trace_calls(trace):
    """The trace's lines without their time column."""
    return [line.split(" ", 1)[1] if " " in line else line
            for line in (l.strip() for l in trace.splitlines()) if line]


def check_left_clean(trace, display_on):
    calls = trace_calls(trace)
    failures = []
    if len(calls) < 2 or not all(c.startswith("viClose(") and c.endswith(": VI_SUCCESS (0x00000000)")
                                 for c in calls[-2:]):
        failures.append("the trace does not end with both sessions closed")
    shown = [c for c in calls if c.startswith('viPrintf(session') and '"DISP:ENAB 1\\x0A"' in c]
    if display_on and (len(shown) != 1 or calls.index(shown[0]) != len(calls) - 3):
        failures.append("the display was not turned back on just before the closes")
    if not display_on and shown:
        failures.append("the display was turned on though the setup was never sent")
    return failures


def main():
    work_dir = sys.argv[1]
    command = sys.argv[2:]
    long_run = ["--bursts", "450", "--timeout", "600000"]
    cases = [
        # name, arguments, environment, point, signals, display turned back on
        ("prompt", ["--timeout", "600000"], {}, PROMPT, [signal.SIGINT], False),
        ("capture", long_run, {}, '"*OPC?\\x0A"', [signal.SIGTERM], True),
        ("poll_wait", long_run, {"TOLVANE_SIM_PROCESSING_MS": "20000"}, "viReadSTB(",
         [signal.SIGHUP], True),
    ]
    failures = []
    for name, arguments, environment, point, signals, display_on in cases:
        failure, status, trace, console, errors = run_case(
            name, work_dir, command, arguments, environment, point, signals)
        problems = [failure] if failure else []
        if status != INTERRUPTED:
            problems.append("status %r, not %d" % (status, INTERRUPTED))
        problems += check_left_clean(trace, display_on)
        notice = ("Interrupted: the run stops as soon as the analyzer's present operation "
                  "returns, within 600000 ms;")
        if notice not in errors:
            problems.append("no notice of the interrupt on standard error")
        if "Interrupted: the measurement stopped, so no report was written" not in console:
            problems.append("the console does not say the measurement stopped")
        failures += ["%s: %s" % (name, p) for p in problems]
        if problems:
            failures.append("%s: trace:\n%s\nconsole:\n%s\nerrors:\n%s" % (name, trace, console,
                                                                          errors))

    # A second interrupt ends the program at once: the capture is not waited for.
    failure, status, trace, console, errors = run_case(
        "twice", work_dir, command, long_run, {}, '"*OPC?\\x0A"', [signal.SIGINT, signal.SIGINT])
    if failure:
        failures.append("twice: " + failure)
    if status != INTERRUPTED:
        failures.append("twice: status %r, not %d" % (status, INTERRUPTED))
    if "viClose(" in trace:
        failures.append("twice: the run went on to close its sessions:\n" + trace)

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
