#!/usr/bin/env python3
"""Times stackcalc beside dc on the same square roots, in one run.

Each tool reads one program from a file: N times "2 sqrtx" for stackcalc at
16 digits, and N times "2v" (each root stored over the last, so that dc's
stack stays short) at scale 16 for dc. Both print the last root, once, and
the two lines must agree. The runs alternate between the two tools, so that
a busy machine slows both alike. The table shows the median wall time of
whole runs, start-up included, the range, and the ratio dc / stackcalc.

    python3 bench/versus_dc.py [--build build] [--pairs 100000] [--runs 5]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed_run(command):
    """Seconds one run took, and what it printed."""
    start = time.perf_counter()
    done = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True)
    return time.perf_counter() - start, done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--pairs", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    if shutil.which("dc") is None:
        sys.exit("dc is not installed (Debian package dc)")
    stackcalc = os.path.join(args.build, "stackcalc")
    with tempfile.TemporaryDirectory() as work:
        ours = os.path.join(work, "roots.rpn")
        theirs = os.path.join(work, "roots.dc")
        with open(ours, "w") as f:
            f.write("2 sqrtx\n" * args.pairs)
        with open(theirs, "w") as f:
            f.write("16k\n" + "2vsr\n" * args.pairs + "lrp\n")
        commands = {"stackcalc": [stackcalc, "-p", "16", "-f", ours], "dc": ["dc", theirs]}
        times = {name: [] for name in commands}
        printed = {}
        for _ in range(args.runs):
            for name, command in commands.items():
                seconds, out = timed_run(command)
                times[name].append(seconds)
                printed[name] = out
    # The same root, printed once by each: 1.414213562373095 and 1.4142135623730950.
    lines = {name: out.split() for name, out in printed.items()}
    if any(len(words) != 1 for words in lines.values()) or \
            lines["dc"][0].rstrip("0") != lines["stackcalc"][0].rstrip("0"):
        sys.exit(f"the two tools printed different results: {printed}")
    ours_s = statistics.median(times["stackcalc"])
    theirs_s = statistics.median(times["dc"])
    print(f"{args.pairs} square roots at 16 digits, median of {args.runs} runs (range)")
    for name in commands:
        t = times[name]
        print(f"{name:9} {statistics.median(t) * 1e3:9.1f} ms  ({min(t) * 1e3:.1f} to {max(t) * 1e3:.1f})")
    print(f"ratio     {theirs_s / ours_s:9.1f}x")


if __name__ == "__main__":
    main()
