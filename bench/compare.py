#!/usr/bin/env python3
"""Times extraction commands side by side and prints medians and ratios.

Every tool runs in a fresh empty folder (its current directory), once to
extract there and once to print every member to /dev/null; the tools take
turns within each round, so load from elsewhere falls on all of them alike.
Cells read "wall/cpu" in MB/s of unpacked data (cpu: user + system time).
Ratios are the fastest peer's median time over ours (above 1: ours is faster),
for wall and for CPU time; "ceiling" is our printing speed over the in-memory
inflate speed the ceiling command prints (by wall and by CPU time). RSS is our
peak resident memory in MiB, from one more run.

  compare.py --rounds N --ours FOLDER PRINT [--peer NAME FOLDER PRINT]...
             [--ceiling COMMAND] ARCHIVE...
Commands are argument templates in which {archive} stands for the archive's path.
"""
import argparse, math, os, shlex, shutil, statistics, subprocess, sys, tempfile, time


def peak_kib(argv, cwd):
    """Peak RSS in KiB of one more run under /usr/bin/time: a child forked from
    Python would count Python's own pages too."""
    with tempfile.NamedTemporaryFile("r") as report:
        run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv, cwd)
        return int(report.read().split()[-1] or 0)


def run(argv, cwd):
    """Wall seconds and CPU seconds of one run; NaN when it fails. Started through
    subprocess, which does not copy this Python's memory map as a plain fork does:
    the copy-on-write faults of a forked Python before its exec would count as the
    tool's time, about 12 ms a run on this virtual machine."""
    start = time.perf_counter()
    try:
        child = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError:
        return math.nan, math.nan
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)  # reaped here, for its usage
    wall = time.perf_counter() - start
    if child.returncode != 0:
        return math.nan, math.nan
    return wall, usage.ru_utime + usage.ru_stime


def unpacked_mb(ours_print, archive):
    """The archive's unpacked size, from our own listing (first column)."""
    listing = subprocess.run([ours_print[0], "-l", archive], capture_output=True, text=True, check=True).stdout
    return sum(int(line.split()[0]) for line in listing.splitlines() if line.strip()) / 1e6


def expand(template, archive):
    return [word.replace("{archive}", archive) for word in shlex.split(template)]


def measure(tools, archive, mode, rounds, scratch):
    """Per tool: lists of wall and CPU times; and our peak RSS in KiB."""
    result = {name: ([], []) for name in tools}
    for _ in range(rounds):
        for name, commands in tools.items():
            folder = tempfile.mkdtemp(dir=scratch)
            wall, cpu = run(expand(commands[mode], archive), folder)
            shutil.rmtree(folder)
            result[name][0].append(wall)
            result[name][1].append(cpu)
    folder = tempfile.mkdtemp(dir=scratch)
    peak = peak_kib(expand(tools["ours"][mode], archive), folder)
    shutil.rmtree(folder)
    return result, peak


def ceiling_mb_s(template, archive):
    """The ceiling command's MB/s by wall and by CPU time."""
    out = subprocess.run(expand(template, archive), capture_output=True, text=True, check=True).stdout
    return tuple(float(x) for x in out.split()[:2])


def report(label, size, measured, ceiling):
    times, peak = measured
    med = {name: (statistics.median(w), statistics.median(c)) for name, (w, c) in times.items()}
    rate = lambda t: f"{size / t:.0f}" if t == t and t > 0 else "fail"
    cells = " ".join(f"{rate(w) + '/' + rate(c):>11}" for w, c in med.values())
    peers = [v for name, v in med.items() if name != "ours"]
    best = lambda i: min((p[i] for p in peers if p[i] == p[i]), default=math.nan)
    ours_wall, ours_cpu = med["ours"]
    ratios = f"{best(0) / ours_wall:6.2f}x {best(1) / ours_cpu:6.2f}x" if peers else f"{'':7} {'':7}"
    tail = f" {size / ours_wall / ceiling[0]:5.2f}/{size / ours_cpu / ceiling[1]:.2f}" if ceiling else f" {'':10}"
    print(f"{label:<24} {size:7.1f} {cells} {ratios}{tail} {peak / 1024:6.1f}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--ours", nargs=2, required=True, metavar=("FOLDER", "PRINT"))
    parser.add_argument("--peer", nargs=3, action="append", default=[], metavar=("NAME", "FOLDER", "PRINT"))
    parser.add_argument("--ceiling")
    parser.add_argument("archives", nargs="+")
    args = parser.parse_args()
    tools = {"ours": args.ours, **{name: (folder, show) for name, folder, show in args.peer}}
    scratch = tempfile.mkdtemp(prefix="bench-")
    try:
        print(f"{'archive / mode':<24} {'MB':>7} " + " ".join(f"{name:>11}" for name in tools) +
              f" {'ratio':>7} {'cpu':>7} {'ceiling':>10} {'RSS':>6}")
        for archive in map(os.path.abspath, args.archives):  # the tools run in other folders
            size = unpacked_mb(expand(args.ours[1], archive), archive)
            name = os.path.basename(archive)
            report(f"{name} folder", size, measure(tools, archive, 0, args.rounds, scratch), None)
            ceiling = ceiling_mb_s(args.ceiling, archive) if args.ceiling else None
            report(f"{name} -p", size, measure(tools, archive, 1, args.rounds, scratch), ceiling)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
