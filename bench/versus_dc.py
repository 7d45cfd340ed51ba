#!/usr/bin/env python3
"""Times stackcalc beside dc on the same square roots, in one run.

Each tool reads one program from a file: N times "2 sqrtx" for stackcalc at
16 digits, and N times "2v" (each root stored over the last, so that dc's
stack stays short) at scale 16 for dc. The table shows the median wall time
of whole runs, start-up included, and the ratio dc / stackcalc.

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


def median_seconds(command, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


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
        ours_s = median_seconds([stackcalc, "-p", "16", "-f", ours], args.runs)
        theirs_s = median_seconds(["dc", theirs], args.runs)
    print(f"{args.pairs} square roots at 16 digits, median of {args.runs} runs")
    print(f"stackcalc {ours_s * 1e3:9.1f} ms")
    print(f"dc        {theirs_s * 1e3:9.1f} ms")
    print(f"ratio     {theirs_s / ours_s:9.1f}x")


if __name__ == "__main__":
    main()
