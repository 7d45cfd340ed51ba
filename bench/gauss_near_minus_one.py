#!/usr/bin/env python3
"""Gauss's function 2F1(a, b; c; x) near x = -1 with one large parameter, beside mpmath.

Draws a fixed table of cases (seeded): two of a, b, c log-uniform in 0.1..10,
the third log-uniform in 10..1e4 (which of them is drawn too), each of either
sign, and x = -(1 - 10^-u) with u uniform in 0.3..10, every operand rounded to
24 bits so that the calculator holds it exactly; c is never an integer <= 0.
mpmath evaluates each at two precisions well above the calculator's; a case
where the two disagree in the shown digits, or where mpmath fails, has no
reference. The calculator (build/stackcalc -p DIGITS) evaluates each; the
script prints the refusals, the warnings and every stored value that differs
from the reference by more than one unit in the last shown digit, then the
counts.

    python3 bench/gauss_near_minus_one.py [--build build[,other]] [--count 1600] [--digits 16]
"""
import argparse
import math
import random
import subprocess
import sys
import time
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

from mpmath import mp, mpf


def rounded(value):
    """value rounded to 24 significant bits, exactly representable."""
    m = mp.mpf(abs(value))
    e = int(mp.floor(mp.log(m, 2)))
    scaled = mp.nint(m * mp.mpf(2) ** (23 - e))
    v = scaled * mp.mpf(2) ** (e - 23)
    return v if value > 0 else -v


def draw_case(rng):
    small = [rounded(10 ** rng.uniform(-1, 1) * rng.choice((1, -1))) for _ in range(2)]
    large = rounded(10 ** rng.uniform(1, 4) * rng.choice((1, -1)))
    slot = rng.randrange(3)
    params = small[:slot] + [large] + small[slot:]
    x = -1 + rounded(mpf(10) ** -rng.uniform(0.3, 10))  # exact in 58 bits
    return params[0], params[1], params[2], x


def pfaff_forms(a, b, c, x):
    """The two forms of Pfaff's transformation (DLMF 15.8.1), whose series in
    x/(x-1) converge where mpmath's own choice of route gives up."""
    z = x / (x - 1)
    yield (1 - x) ** -a * mp.hyp2f1(a, c - b, c, z, maxterms=10 ** 6)
    yield (1 - x) ** -b * mp.hyp2f1(c - a, b, c, z, maxterms=10 ** 6)


def reference(a, b, c, x, digits):
    """mpmath's value at two precisions that agree to well past the shown
    digits; where mpmath's hyp2f1 gives up, the two Pfaff forms at the higher
    precision, which must agree as well."""
    values = []
    for dps in (2 * digits + 30, 3 * digits + 60):
        mp.dps = dps
        try:
            values.append(mp.hyp2f1(a, b, c, x, maxterms=10 ** 6))
        except Exception:  # mpmath gives up: try the transformed series
            values = []
            break
    if not values:
        try:
            values = list(pfaff_forms(a, b, c, x))
        except Exception:
            return None
    if values[1] == 0 or abs(values[0] - values[1]) > abs(values[1]) * mpf(10) ** -(digits + 4):
        return None
    return values[1]


def run_case(build, digits, texts):
    command = [build + "/stackcalc", "-p", str(digits), texts[0], "Enter", texts[1], "Enter", texts[2], "Enter",
               texts[3], "Hypergeometric"]
    start = time.monotonic()
    run = subprocess.run(command, capture_output=True, text=True, timeout=600)
    seconds = time.monotonic() - start
    return run.stdout.strip(), run.stderr.strip(), seconds


WARNINGS = ("no convergence after 10,000 terms!", "precision may be less then requested!",
            "Precision may be less than asked for!")


def report(build, digits, cases, texts, runs, wants):
    print("== %s" % build)
    refused = warned = wrong = missing = 0
    slowest = (0.0, "")
    for text, (out, err, seconds), want in zip(texts, runs, wants):
        label = "2F1(%s, %s; %s; %s)" % tuple(text)
        slowest = max(slowest, (seconds, label))
        mp.dps = digits + 10
        if want is None:
            missing += 1
            print("no reference:", label, "->", out, err)
            continue
        # A refusal stores nothing; a warning follows a stored value.
        if err and not err.endswith(WARNINGS):
            refused += 1
            print("refused:", label, "->", err, "; mpmath", mp.nstr(want, digits))
            continue
        if err:
            warned += 1
            print("warned:", label, "->", err)
        got = mpf(out.split()[-1])
        if abs(got - want) > abs(want) * mpf(10) ** -(digits - 1):
            wrong += 1
            print("wrong:", label, mp.nstr(got, digits), "mpmath", mp.nstr(want, digits))
    print("%s: cases %d at %d digits, no reference %d, refused %d, warned %d, wrong %d, slowest call with start-up "
          "%.2f s (%s)" % (build, len(cases), digits, missing, refused, warned, wrong, slowest[0], slowest[1]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build", help="build directories, separated by commas")
    parser.add_argument("--count", type=int, default=1600)
    parser.add_argument("--digits", type=int, default=16)
    parser.add_argument("--seed", type=int, default=15)
    parser.add_argument("--jobs", type=int, default=3)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    mp.prec = 200
    cases = []
    while len(cases) < args.count:
        a, b, c, x = draw_case(rng)
        if c <= 0 and c == int(c):
            continue
        cases.append((a, b, c, x))
    # Exact: every operand is a dyadic fraction of at most 82 bits after the point.
    texts = [[mp.nstr(v, 100, strip_zeros=True) for v in case] for case in cases]
    with ProcessPoolExecutor(max_workers=args.jobs) as pool:
        wants = list(pool.map(reference, *zip(*cases), [args.digits] * len(cases), chunksize=8))
    for build in args.build.split(","):
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            runs = list(pool.map(lambda t: run_case(build, args.digits, t), texts))
        report(build, args.digits, cases, texts, runs, wants)
    return 0


if __name__ == "__main__":
    sys.exit(main())
