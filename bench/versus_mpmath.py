#!/usr/bin/env python3
"""Times StackCalc's methods beside the bare Arb or MPFR call and mpmath on the
same operands, in one run.

Every bench/versus/<family>.py defines CASES, a list of
(method, bare, operands, mpmath_expression): the operands are decimal strings
pushed in order (the last one ends in x); bare names the Arb or MPFR call that
computes the same value (one of tools/method_timer.cpp's table, or "-"; for
an elementary function both exist and the faster is shown, guard 0 being
MPFR's); the
expression is evaluated with `mp` (mpmath.mp at mp.dps = P) and `mpf` in
scope. Each case runs at every precision of --digits, through the method's
registered function pointer (tools/method_timer, which attaches the plug-in as
a host does), as the bare call at the engine's width (five bits a digit) plus
the fewest guard bits of 16, 32, 64, ... that certify it ("- slow" where
that bare call takes too long to time), and in mpmath. The
table shows the three medians, the kernel's overhead (ours / bare), the ratio
mpmath / ours, and the certification rounds per kernel call; the closing lines
give the lowest ratio and the average rounds over the cases.

    python3 bench/versus_mpmath.py [--build build] [--digits 16,100,1000] [--only MPerf] [--repeat 5]

With --repeat N every case runs N rounds, ours (with its bare call) and
mpmath in turn, and the table shows the medians: on a shared machine a
change of load then reaches both sides of a ratio alike.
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


def repeated_rounds(ours_once, theirs_once, repeat):
    """The timer's answer and mpmath's seconds as medians of `repeat` rounds,
    ours and mpmath in turn, so that a change in the machine's load reaches
    both sides alike."""
    answers = []
    theirs = []
    for _ in range(repeat):
        answers.append(ours_once())
        theirs.append(theirs_once())
    if any(a.startswith("refused") for a in answers):
        return answers[0], statistics.median(theirs)
    fields = [a.split() for a in answers]
    ours_ns = statistics.median(float(f[0]) for f in fields)
    # The bare figures of the rounds that timed it, with their guard ("slow"
    # or "-" only when no round did).
    timed = [f for f in fields if f[1] != "-"]
    bare_ns = "%f" % statistics.median(float(f[1]) for f in timed) if timed else "-"
    guard = timed[0][2] if timed else fields[0][2]
    answer = "%f %s %s %s" % (ours_ns, bare_ns, guard, fields[0][3])
    return answer, statistics.median(theirs)


def show(seconds):
    if seconds >= 1e-3:
        return "%.3g ms" % (seconds * 1e3)
    return "%.3g us" % (seconds * 1e6)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--digits", default="16,100,1000")
    parser.add_argument("--only", default="", help="comma-separated method names")
    parser.add_argument("--repeat", type=int, default=1,
                        help="rounds per case, each one run of ours with its bare call and one of mpmath in "
                             "turn; the table shows the medians of the rounds")
    args = parser.parse_args()
    digits = [int(d) for d in args.digits.split(",")]
    only = set(filter(None, args.only.split(",")))
    cases = load_cases(only)
    timer = os.path.join(args.build, "method_timer")
    lines = ["%d %s %s %s" % (d, method, bare, " ".join(operands)) for method, bare, operands, _ in cases for d in digits]
    def run_timer(text_lines):
        return subprocess.run([timer], input="\n".join(text_lines) + "\n", capture_output=True, text=True,
                              check=True).stdout.splitlines()

    ours = run_timer(lines) if args.repeat <= 1 else None
    row = "%-20s %-24s %6s %10s %10s %5s %10s %7s %8s %6s"
    print(row % ("method", "operands", "digits", "StackCalc", "bare", "guard", "mpmath", "ov", "ratio", "rounds"))
    worst = None
    rounds = []
    at = 0
    for method, bare, operands, expression in cases:
        for d in digits:
            if ours is not None:
                result = ours[at]
                theirs = time_mpmath(expression, d)
            else:
                result, theirs = repeated_rounds(lambda: run_timer([lines[at]])[0],
                                                 lambda: time_mpmath(expression, d), args.repeat)
            at += 1
            shown = " ".join(operands)[:24]
            if result.startswith("refused"):
                print(row % (method, shown, d, result[:10], "", "", show(theirs), "", "-", ""))
                continue
            seconds, bare_ns, guard, per_call = result.split()
            seconds = float(seconds) * 1e-9
            ratio = theirs / seconds
            worst = ratio if worst is None else min(worst, ratio)
            bare_shown, overhead = "-", "-"
            if bare_ns != "-":
                bare_seconds = float(bare_ns) * 1e-9
                bare_shown = show(bare_seconds)
                overhead = "%.2fx" % (seconds / bare_seconds)
            if per_call != "-":
                rounds.append(float(per_call))
                per_call = "%.2f" % float(per_call)
            print(row % (method, shown, d, show(seconds), bare_shown, guard, show(theirs), overhead,
                         "%.1fx" % ratio, per_call), flush=True)
    if worst is not None:
        print("\nlowest ratio: %.1fx" % worst)
    if rounds:
        print("certification rounds per kernel call, averaged over %d cases: %.2f (highest %.2f)" %
              (len(rounds), statistics.mean(rounds), max(rounds)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
