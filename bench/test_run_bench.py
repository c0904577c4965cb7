#!/usr/bin/env python3
"""The test run (-T) against the normal run on the busiest week.

    test_run_bench.py HOME [--build build-bench] [--work /dev/shm]
                      [--repeats 5]

HOME is a home made by make_week.py (the busiest case: 1000 sources,
40,000 nodelist lines, 30,000 messages).  For the update processing and
for -N -D, the normal run and the test run take turns on fresh copies of
HOME; the medians of processor time (user + system) and of wall time are
printed with their ratio, and the peak resident memory of each (GNU time).
Both must end with the same exit code.
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import tempfile
import time

MODES = {"update": [], "-N -D": ["-N", "-D"]}


def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def fresh_copy(home, work):
    copy = tempfile.mkdtemp(prefix="run-", dir=work)
    subprocess.run(["cp", "-a", home + "/.", copy], check=True)
    return copy


def timed(command, cwd):
    env = dict(os.environ, TESSLIN=cwd + "/")
    cpu = cpu_of_children()
    start = time.perf_counter()
    status = subprocess.run(command, cwd=cwd, env=env,
                            stdout=subprocess.DEVNULL).returncode
    return time.perf_counter() - start, cpu_of_children() - cpu, status


def peak_memory(command, cwd, work):
    out = os.path.join(work, "time.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + command,
                   cwd=cwd, env=dict(os.environ, TESSLIN=cwd + "/"),
                   stdout=subprocess.DEVNULL)
    with open(out) as f:
        return int(f.read().split()[-1]) / 1024.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("home")
    parser.add_argument("--build", default="build-bench")
    parser.add_argument("--work", default="/dev/shm")
    parser.add_argument("--repeats", type=int, default=5)
    args = parser.parse_args()
    exe = os.path.join(os.path.abspath(args.build), "tesslin")
    home = os.path.abspath(args.home)
    work = tempfile.mkdtemp(prefix="tessline-test-run-", dir=args.work)
    try:
        for mode, options in MODES.items():
            runs = {"normal": [], "test": []}
            memory = {}
            for kind in runs:
                command = [exe] + options + (["-T"] if kind == "test" else [])
                copy = fresh_copy(home, work)
                memory[kind] = peak_memory(command, copy, work)
                shutil.rmtree(copy)
            for _ in range(args.repeats):
                for kind in runs:
                    command = [exe] + options + (
                        ["-T"] if kind == "test" else [])
                    copy = fresh_copy(home, work)
                    runs[kind].append(timed(command, copy))
                    shutil.rmtree(copy)
            codes = {kind: {run[2] for run in runs[kind]} for kind in runs}
            if codes["normal"] != codes["test"]:
                raise SystemExit("exit codes differ: %s" % codes)
            wall = {k: statistics.median(r[0] for r in runs[k]) for k in runs}
            cpu = {k: statistics.median(r[1] for r in runs[k]) for k in runs}
            print("%-7s cpu %4.0f -> %4.0f ms (%.2f)  wall %4.0f -> %4.0f ms "
                  "(%.2f)  peak %.1f -> %.1f MB" %
                  (mode, cpu["normal"] * 1000, cpu["test"] * 1000,
                   cpu["test"] / cpu["normal"], wall["normal"] * 1000,
                   wall["test"] * 1000, wall["test"] / wall["normal"],
                   memory["normal"], memory["test"]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
