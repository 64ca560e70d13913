#!/usr/bin/env python3
"""Prints what the processor's cores give together on one job: the same
one-thread command run alone on one core, and one copy pinned to each core at
once, in turns over several rounds. The ratio (copies x time alone over the
time of all copies at once) is the most any extraction on every core can gain
over one thread here: cores that share caches or a host with other guests give
less than their count.

  cores_ceiling.py ROUNDS ARCHIVE COMMAND...
COMMAND is an argument template in which {archive} stands for the archive's
path; each copy runs in a fresh empty folder.
"""
import os, shlex, shutil, statistics, subprocess, sys, tempfile, time


def start(argv, cpu, scratch):
    folder = tempfile.mkdtemp(dir=scratch)
    child = subprocess.Popen(["taskset", "-c", str(cpu)] + argv, cwd=folder,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return child, folder


def run_together(argv, cpus, scratch):
    """Wall seconds until every copy, one per cpu, has ended."""
    begin = time.perf_counter()
    started = [start(argv, cpu, scratch) for cpu in cpus]
    for child, _ in started:
        if child.wait() != 0:
            sys.exit(f"cores_ceiling: {shlex.join(argv)} failed")
    wall = time.perf_counter() - begin
    for _, folder in started:
        shutil.rmtree(folder)
    return wall


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    rounds, archive = int(sys.argv[1]), os.path.abspath(sys.argv[2])
    argv = [word.replace("{archive}", archive) for word in sys.argv[3:]]
    cpus = sorted(os.sched_getaffinity(0))
    scratch = tempfile.mkdtemp(prefix="bench-cores-")
    try:
        alone, together = [], []
        for _ in range(rounds):
            alone.append(run_together(argv, cpus[:1], scratch))
            together.append(run_together(argv, cpus, scratch))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    one, all_ = statistics.median(alone), statistics.median(together)
    print(f"{len(cpus)} cores together on {os.path.basename(archive)}, one thread each: "
          f"{len(cpus) * one / all_:.2f}x one alone ({one * 1e3:.1f} ms alone, "
          f"{all_ * 1e3:.1f} ms for {len(cpus)} at once, medians of {rounds} rounds)", flush=True)


if __name__ == "__main__":
    main()
