#!/usr/bin/env python3
"""Times StackCalc's methods beside mpmath on the same operands, in one run.

Every bench/versus/<family>.py defines CASES, a list of
(method, operands, mpmath_expression): the operands are decimal strings pushed
in order (the last one ends in x); the expression is evaluated with `mp`
(mpmath.mp at mp.dps = P) and `mpf` in scope. Each case runs at every
precision of --digits, through the method's registered function pointer
(tools/method_timer, which loads the plug-in as a host does) and in mpmath,
and the table shows both medians and the ratio mpmath / StackCalc.

    python3 bench/versus_mpmath.py [--build build] [--digits 16,100,1000] [--only MPerf]
"""
import argparse
import glob
import importlib.util
import os
import statistics
import subprocess
import sys
import time

import mpmath

HERE = os.path.dirname(os.path.abspath(__file__))


def load_cases(only):
    cases = []
    for path in sorted(glob.glob(os.path.join(HERE, "versus", "*.py"))):
        found = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
        module = importlib.util.module_from_spec(found)
        found.loader.exec_module(module)
        for case in module.CASES:
            if not only or case[0] in only:
                cases.append(case)
    return cases


def time_mpmath(expression, digits):
    """Median seconds of one evaluation: at least 5 runs and 0.2 s."""
    mpmath.mp.dps = digits
    code = compile(expression, "<case>", "eval")
    scope = {"mp": mpmath.mp, "mpf": mpmath.mpf, "mpmath": mpmath}
    samples = []
    total = 0.0
    while len(samples) < 5 or (total < 0.2 and len(samples) < 100000):
        start = time.perf_counter()
        eval(code, scope)
        elapsed = time.perf_counter() - start
        samples.append(elapsed)
        total += elapsed
    return statistics.median(samples)


def show(seconds):
    if seconds >= 1e-3:
        return "%.3g ms" % (seconds * 1e3)
    return "%.3g us" % (seconds * 1e6)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--digits", default="16,100,1000")
    parser.add_argument("--only", default="", help="comma-separated method names")
    args = parser.parse_args()
    digits = [int(d) for d in args.digits.split(",")]
    only = set(filter(None, args.only.split(",")))
    cases = load_cases(only)
    timer = os.path.join(args.build, "method_timer")
    plugin = os.path.join(args.build, "libstackcalc.so")
    lines = ["%d %s %s" % (d, method, " ".join(operands)) for method, operands, _ in cases for d in digits]
    ours = subprocess.run([timer, plugin], input="\n".join(lines) + "\n", capture_output=True, text=True,
                          check=True).stdout.splitlines()
    print("%-20s %-28s %6s %12s %12s %8s" % ("method", "operands", "digits", "StackCalc", "mpmath", "ratio"))
    worst = None
    at = 0
    for method, operands, expression in cases:
        for d in digits:
            result = ours[at]
            at += 1
            theirs = time_mpmath(expression, d)
            if result.startswith("refused"):
                print("%-20s %-28s %6d %12s %12s %8s" % (method, " ".join(operands), d, result[:12], show(theirs), "-"))
                continue
            seconds = float(result) * 1e-9
            ratio = theirs / seconds
            worst = ratio if worst is None else min(worst, ratio)
            print("%-20s %-28s %6d %12s %12s %7.1fx" % (method, " ".join(operands)[:28], d, show(seconds),
                                                         show(theirs), ratio))
    if worst is not None:
        print("\nlowest ratio: %.1fx" % worst)
    return 0


if __name__ == "__main__":
    sys.exit(main())
