#!/usr/bin/env python3
"""The busiest week: a run of tesslin set beside the floor of its file
operations, and how the run grows with the nodelist, the number of updates
and the messages already in the netmail directory.

    bench/week_bench.py [--build build-bench] [--before DIR] [--work DIR]
                        [--repeats 5] [--cases busiest]

Homes are made by make_week.py in the work directory (default /dev/shm,
a tmpfs, when it exists).  For every case a reference run under strace
gives the plan of the floor: the files the run opens for reading, and,
from the home before and after, the files it writes (with their sizes), the
stored messages, the files it deletes and the log lines it appends.  Then
the run and the floor (file_floor) take turns on fresh copies of the home;
the medians of the wall times are printed side by side, with the peak
resident memory of the run.  With --before, the build of an earlier
commit takes its turn too, on the same homes and against the same floor.
Needs strace.
"""

import argparse
import datetime
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# name: (sources, nodelist lines, messages already in the netmail directory)
HOMES = {
    "busiest": (1000, 40000, 30000),
    "empty-netmail": (1000, 40000, 0),
    "small-nodelist": (1000, 4000, 0),
    "few-sources": (100, 40000, 0),
}
MODES = {"update": [], "-N -D": ["-N", "-D"]}

OPEN_RE = re.compile(r'openat\(AT_FDCWD, "([^"]+)", ([A-Z_|]+)')
# An update is read under the name that claims it: inbound/.tesslin-claim-X
CLAIM_RE = re.compile(r"^(.*/)?\.tesslin-claim-(.+)$")


def make_home(work, name):
    """The home of a case, made anew on another day: its nodelist and the
    lists of the week before are named by the day they were made for."""
    home = os.path.join(work, "home-" + name)
    stamp = home + ".made-on"
    today = datetime.date.today().isoformat()
    made_on = open(stamp).read() if os.path.exists(stamp) else None
    if not os.path.isdir(home) or made_on != today:
        shutil.rmtree(home, ignore_errors=True)
        sources, lines, messages = HOMES[name]
        subprocess.run([sys.executable, os.path.join(HERE, "make_week.py"),
                        home, "--sources", str(sources), "--nodelist-lines",
                        str(lines), "--messages", str(messages)], check=True)
        with open(stamp, "w") as f:
            f.write(today)
    return home


def fresh_copy(home, work):
    copy = tempfile.mkdtemp(prefix="run-", dir=work)
    subprocess.run(["cp", "-a", home + "/.", copy], check=True)
    return copy


def snapshot(home):
    files = {}
    for directory, _, names in os.walk(home):
        for name in names:
            path = os.path.join(directory, name)
            info = os.stat(path)
            files[os.path.relpath(path, home)] = (info.st_size,
                                                  info.st_mtime_ns,
                                                  info.st_ino)
    return files


def log_lines(path):
    if not os.path.exists(path):
        return 0
    with open(path, "rb") as f:
        return f.read().count(b"\r\n")


def make_plan(exe, home, work, arguments):
    copy = fresh_copy(home, work)
    before = snapshot(copy)
    trace = os.path.join(work, "trace.txt")
    subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat", "-o", trace,
                    exe] + arguments, cwd=copy, env=dict(os.environ,
                    TESSLIN=copy + "/"), stdout=subprocess.DEVNULL, check=True)
    after = snapshot(copy)
    plan = []
    listed = []  # directories the run reads, each listed once by the floor
    read_back = []  # reads of files the run wrote itself: after the writes
    with open(trace) as f:
        for line in f:
            match = OPEN_RE.search(line)
            if not match or "= -1" in line:
                continue
            path, flags = match.groups()
            relative = os.path.relpath(os.path.join(copy, path), copy)
            if "O_DIRECTORY" in flags:
                directory = "" if relative == "." else relative + "/"
                if not directory.startswith("..") and directory not in listed:
                    listed.append(directory)
                continue
            if not flags.startswith("O_RDONLY"):
                continue
            claimed = CLAIM_RE.match(relative)
            if claimed:
                relative = (claimed.group(1) or "") + claimed.group(2)
            # Files the run wrote itself and reads back (the stored
            # segments and the lists of the compile) count as reads too.
            if relative.startswith(".."):
                continue
            if relative in before:
                plan.append("read " + relative)
            elif relative in after:
                read_back.append("read " + relative)
    plan = ["list " + directory for directory in listed] + plan
    for relative, (size, mtime, inode) in sorted(after.items()):
        if relative == "TESSLIN.LOG":
            continue
        if before.get(relative) == (size, mtime, inode):
            continue
        # A stored message is never written over; the store of the MSGID
        # serials beside the messages is.
        kind = ("message" if relative.startswith("netmail/") and
                relative.lower().endswith(".msg") else "write")
        plan.append("%s %s %d" % (kind, relative, size))
    for relative in sorted(set(before) - set(after)):
        plan.append("delete " + relative)
    plan += read_back
    plan.append("log TESSLIN.LOG %d" % log_lines(os.path.join(copy,
                                                              "TESSLIN.LOG")))
    shutil.rmtree(copy)
    path = os.path.join(work, "plan.txt")
    with open(path, "w") as f:
        f.write("\n".join(plan) + "\n")
    return path, plan


def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(command, cwd):
    """Wall time and processor time (user + system) of one run, in seconds;
    on a shared machine the processor time is the steadier figure."""
    env = dict(os.environ, TESSLIN=cwd + "/")
    cpu = cpu_of_children()
    start = time.perf_counter()
    status = subprocess.run(command, cwd=cwd, env=env,
                            stdout=subprocess.DEVNULL).returncode
    elapsed = time.perf_counter() - start
    if status != 0:
        raise SystemExit("failed: %s in %s" % (" ".join(command), cwd))
    return elapsed, cpu_of_children() - cpu


def peak_memory(command, cwd, work):
    """Peak resident memory in MB, by GNU time: the resident memory of a
    child of this script would count the script's own copy before the
    exec."""
    if not os.path.exists("/usr/bin/time"):
        return float("nan")
    out = os.path.join(work, "time.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + command,
                   cwd=cwd, env=dict(os.environ, TESSLIN=cwd + "/"),
                   stdout=subprocess.DEVNULL, check=True)
    with open(out) as f:
        return int(f.read().split()[-1]) / 1024.0


def measure(build, work, name, mode, repeats, before=None):
    exe = os.path.join(build, "tesslin")
    floor = os.path.join(build, "bench", "file_floor")
    home = make_home(work, name)
    plan, steps = make_plan(exe, home, work, MODES[mode])
    programs = {"run": exe}
    if before:
        programs["before"] = os.path.join(before, "tesslin")
    times = {which: [] for which in list(programs) + ["floor"]}
    for _ in range(repeats):
        for which in times:
            copy = fresh_copy(home, work)
            if which == "floor":
                times[which].append(timed([floor, plan], copy))
            else:
                times[which].append(timed([programs[which]] + MODES[mode],
                                          copy))
            shutil.rmtree(copy)
    memory = {}
    for which, program in programs.items():
        copy = fresh_copy(home, work)
        memory[which] = peak_memory([program] + MODES[mode], copy, work)
        shutil.rmtree(copy)
    result = {}
    for which, runs in times.items():
        result[which] = statistics.median(r[0] for r in runs)
        result[which + "_cpu"] = statistics.median(r[1] for r in runs)
    result["memory"] = memory["run"]
    result["steps"] = len(steps)
    for which in programs:
        print("%-15s %-6s %-6s wall: %6.1f ms floor %6.1f ms = %4.2f | cpu: "
              "%6.1f ms floor %6.1f ms = %4.2f | peak %4.1f MB (%d steps)" % (
                  name, mode, which, result[which] * 1e3,
                  result["floor"] * 1e3, result[which] / result["floor"],
                  result[which + "_cpu"] * 1e3, result["floor_cpu"] * 1e3,
                  result[which + "_cpu"] / result["floor_cpu"],
                  memory[which], result["steps"]), flush=True)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--work", default="/dev/shm" if os.path.isdir(
        "/dev/shm") else tempfile.gettempdir())
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--before", help="the build of an earlier commit, "
                        "run in turn with this one")
    parser.add_argument("--cases", nargs="+", choices=list(HOMES),
                        default=list(HOMES))
    args = parser.parse_args()
    if shutil.which("strace") is None:
        raise SystemExit("week_bench.py needs strace")
    work = os.path.join(args.work, "tessline-week")
    os.makedirs(work, exist_ok=True)
    build = os.path.abspath(args.build)

    before = os.path.abspath(args.before) if args.before else None

    results = {}
    for name in args.cases:
        for mode in MODES:
            if name != "busiest" and mode != "update":
                continue
            results[(name, mode)] = measure(build, work, name, mode,
                                            args.repeats, before)
    if set(args.cases) != set(HOMES):
        return

    def ratio(a, b, key):
        return results[(a, "update")][key] / results[(b, "update")][key]

    print()
    # The floor's own growth beside the run's: a run near its floor grows
    # about as the file operations do, whatever its logic costs.
    print("growth of the update processing (wall, cpu; the floor's beside):")
    for text, a, b, limit in (
            ("nodelist 40,000 / 4,000 lines", "empty-netmail",
             "small-nodelist", "1.2"),
            ("1000 / 100 sources", "empty-netmail", "few-sources", "11"),
            ("30,000 messages / none", "busiest", "empty-netmail", "1.1")):
        print("  %-30s %5.2f %5.2f  floor %5.2f %5.2f  (at most %s)" % (
            text, ratio(a, b, "run"), ratio(a, b, "run_cpu"),
            ratio(a, b, "floor"), ratio(a, b, "floor_cpu"), limit))


if __name__ == "__main__":
    main()
