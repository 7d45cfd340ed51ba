#!/usr/bin/env python3
"""Kummer's function M(a, b, x) with large parameters at 30 digits (or --digits), beside mpmath.

Draws a fixed table of cases (seeded): |a| and |b| log-uniform up to 1.2e6, |x|
log-uniform up to 1e3, each of either sign and rounded to 24 bits so that the
calculator holds it exactly; b is never a non-positive integer. mpmath
evaluates each at twice and three times the digits; a case where the two
disagree in the shown digits, or where mpmath fails, has no reference. The
calculator (build/stackcalc -p 30) evaluates each; the script prints the
refusals, the messages and any value that differs from the reference by more
than one unit in the last digit, then the counts. With --timing it times
each case instead, through build/method_timer beside mpmath at the same
digits, and prints the ratio mpmath / ours of each case and their median and
lowest.

    python3 bench/kummer_large_parameters.py [--build build] [--count 100] [--digits 30] [--timing]
"""
import argparse
import math
import os
import random
import statistics
import subprocess
import sys
import time

from mpmath import mp, mpf


def draw(rng, top):
    magnitude = 10 ** rng.uniform(-1, math.log10(top))
    value = float(mp.mpf(magnitude))
    m = mp.mpf(value)
    # 24 significant bits, exactly representable.
    e = int(mp.floor(mp.log(m, 2)))
    scaled = mp.nint(m * mp.mpf(2) ** (23 - e))
    v = scaled * mp.mpf(2) ** (e - 23)
    return v if rng.random() < 0.5 else -v


def reference(a, b, x, digits):
    values = []
    for dps in (2 * digits, 3 * digits):
        mp.dps = dps
        try:
            values.append(mp.hyp1f1(a, b, x, maxterms=10 ** 7))
        except Exception:  # mpmath gives up: no reference
            return None
    mp.dps = digits
    if values[0] == 0 or abs(values[0] - values[1]) > abs(values[1]) * mpf(10) ** -(digits + 2):
        return None
    return values[1]


def time_mpmath(a, b, x, digits):
    """Median seconds of one mpmath evaluation at `digits` digits: at least 3
    runs and 0.2 s; None where mpmath fails."""
    mp.dps = digits
    samples = []
    while len(samples) < 3 or (sum(samples) < 0.2 and len(samples) < 10000):
        start = time.perf_counter()
        try:
            mp.hyp1f1(a, b, x, maxterms=10 ** 7)
        except Exception:  # mpmath gives up
            return None
        samples.append(time.perf_counter() - start)
    return statistics.median(samples)


def timing(cases, build, digits):
    """Prints ours, mpmath and their ratio for each case, then the median and lowest ratio."""
    mp.prec = 200
    texts = [[mp.nstr(v, 40, strip_zeros=True) for v in case] for case in cases]
    lines = ["%d MPKummer - %s" % (digits, " ".join(t)) for t in texts]
    ours = subprocess.run([os.path.join(build, "method_timer")], input="\n".join(lines) + "\n",
                          capture_output=True, text=True, check=True).stdout.splitlines()
    ratios = []
    for (a, b, x), shown, result in zip(cases, texts, ours):
        theirs = time_mpmath(a, b, x, digits)
        label = "M(%s, %s, %s)" % tuple(shown)
        if result.startswith("refused") or theirs is None:
            print("%-70s %s, mpmath %s" % (label, result if result.startswith("refused") else "computed",
                                          "failed" if theirs is None else "%.3g ms" % (theirs * 1e3)))
            continue
        seconds = float(result.split()[0]) * 1e-9
        ratios.append(theirs / seconds)
        print("%-70s ours %10.3g ms  mpmath %10.3g ms  %7.1fx" % (label, seconds * 1e3, theirs * 1e3, ratios[-1]),
              flush=True)
    if ratios:
        print("timed %d cases at %d digits: ratio mpmath / ours median %.1fx, lowest %.1fx"
              % (len(ratios), digits, statistics.median(ratios), min(ratios)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--seed", type=int, default=21)
    parser.add_argument("--digits", type=int, default=30)
    parser.add_argument("--timing", action="store_true", help="time each case beside mpmath instead")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    mp.prec = 200
    cases = []
    while len(cases) < args.count:
        a, b, x = draw(rng, 1.2e6), draw(rng, 1.2e6), draw(rng, 1e3)
        if b <= 0 and b == int(b):
            continue
        cases.append((a, b, x))
    if args.timing:
        timing(cases, args.build, args.digits)
        return 0
    refused = wrong = missing = 0
    slowest = 0.0
    for a, b, x in cases:
        mp.prec = 200
        texts = [mp.nstr(v, 40, strip_zeros=True) for v in (a, b, x)]
        want = reference(a, b, x, args.digits)
        command = [args.build + "/stackcalc", "-p", str(args.digits), texts[0], "Enter", texts[1], "Enter", texts[2], "MPKummer"]
        start = time.monotonic()
        run = subprocess.run(command, capture_output=True, text=True, timeout=600)
        slowest = max(slowest, time.monotonic() - start)
        lines = [line for line in (run.stdout + run.stderr).splitlines() if line.strip()]
        got = None
        try:
            got = mpf(lines[-1].split()[-1])
        except (IndexError, ValueError):
            pass
        message = [line for line in lines if "!" in line]
        mp.dps = args.digits
        label = "M(%s, %s, %s)" % tuple(texts)
        if want is None:
            missing += 1
            print("no reference:", label, "->", " | ".join(lines))
            continue
        if message or got is None:
            refused += 1
            print("refused or warned:", label, "->", " | ".join(lines), "; mpmath", mp.nstr(want, args.digits))
            continue
        if abs(got - want) > abs(want) * mpf(10) ** (1 - args.digits):
            wrong += 1
            print("wrong:", label, mp.nstr(got, args.digits), "mpmath", mp.nstr(want, args.digits))
    print("cases %d, no reference %d, refused or warned %d, wrong %d, slowest call with start-up %.2f s"
          % (len(cases), missing, refused, wrong, slowest))
    return 0


if __name__ == "__main__":
    sys.exit(main())
