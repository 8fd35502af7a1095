"""The report's new contents reach the disk before its name does: one run of the built program
under strace, whose calls must show the temporary file created exclusively beside the report,
synced, closed and renamed over the report, and then the report's folder synced.

    output_sync_order_test.py WORK_DIR PROGRAM

Ends with status 77 (skipped), saying why, when strace is missing or may not trace here (no
ptrace permission in a container, say)."""

import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77
RUN_SECONDS_BOUND = 60
CALLS = "openat,open,fsync,fdatasync,close,rename,renameat,renameat2"


def main():
    work, program = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    strace = shutil.which("strace")
    if strace is None:
        print("SKIPPED: strace is not installed (Debian package strace)")
        return SKIPPED
    probe = subprocess.run([strace, "-o", os.devnull, "true"], capture_output=True, text=True,
                           timeout=RUN_SECONDS_BOUND)
    if probe.returncode != 0:
        print("SKIPPED: strace cannot trace here: " + probe.stderr.strip())
        return SKIPPED
    log = os.path.join(work, "calls.log")
    # A program built with AddressSanitizer checks for leaks at its exit, which cannot be done
    # under a tracer and aborts it: the leak check is the sanitizer suite's, not this test's.
    environment = dict(os.environ)
    environment["ASAN_OPTIONS"] = ":".join(
        part for part in (environment.get("ASAN_OPTIONS", ""), "detect_leaks=0") if part)
    run = subprocess.run([strace, "-o", log, "-e", "trace=" + CALLS, program, "--bursts", "3",
                          "--report", "r.txt"], cwd=work, stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=RUN_SECONDS_BOUND, env=environment)
    if run.returncode != 0:
        print("the run ended with status %d: %s" % (run.returncode,
                                                   run.stderr.decode(errors="replace")[-2000:]))
        return 1
    with open(log) as calls:
        lines = calls.read().splitlines()

    failures = []
    created = [i for i, line in enumerate(lines)
               if re.search(r'open(at)?\(.*"([^"]*)", O_WRONLY\|O_CREAT\|O_EXCL.* = \d+$', line)]
    if len(created) != 1:
        failures.append("not one temporary file created exclusively: %d" % len(created))
        print("\n".join(failures))
        return 1
    opened = re.search(r'"([^"]*)", O_WRONLY.* = (\d+)$', lines[created[0]])
    temporary, descriptor = opened.group(1), opened.group(2)
    if "/" in temporary or temporary.startswith("r.txt"):
        failures.append("the temporary file %s is not a name of its own beside the report"
                        % temporary)

    def first(pattern, after):
        for i in range(after + 1, len(lines)):
            if re.search(pattern, lines[i]):
                return i
        return None

    synced = first(r"f(data)?sync\(%s\) += 0" % descriptor, created[0])
    closed = first(r"close\(%s\) += 0" % descriptor, created[0])
    renamed = first(r'rename(at2?)?\(.*"%s", .*"r\.txt".* = 0' % re.escape(temporary),
                    created[0])
    if synced is None or renamed is None or closed is None:
        failures.append("no sync, close or rename of the temporary file")
    elif not synced < closed < renamed:
        failures.append("the order is not sync, close, rename: lines %d, %d, %d"
                        % (synced, closed, renamed))
    else:
        folder = first(r'open(at)?\(.*"\.", O_RDONLY.*O_DIRECTORY.* = \d+$', renamed)
        if folder is None or first(r"fsync\(", folder) is None:
            failures.append("the report's folder is not synced after the rename")
    if sorted(os.listdir(work)) != ["calls.log", "r.txt"]:
        failures.append("left in the folder: %s" % sorted(os.listdir(work)))
    if failures:
        print("\n".join(failures))
        print("\n".join(lines[created[0]:]))
        return 1
    print("sync, close, rename and the folder's sync, in that order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
