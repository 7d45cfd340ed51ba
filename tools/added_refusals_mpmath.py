#!/usr/bin/env python3
"""Asks mpmath for the values behind refusals the engine adds.

Reads the ADDED lines of `build/effort_sweep --added 1` logs, picks a few calls
per family and precision (spread over the family's methods), and evaluates each
with mpmath at the call's digits and again 20 digits higher (the operands
rounded once at the call's digits), in a child killed after --timeout
seconds. A call whose two values agree is one mpmath computes quickly: the
engine's refusal there is a gap in its routes or its prices, not a value
beyond reach. --per-family 0 takes every call; --jobs N runs N children.

    python3 tools/added_refusals_mpmath.py [--per-family 5] [--timeout 10]
                                           [--jobs 2] sweep.log...

Prints one markdown row per call: the call, mpmath's time and value (or why
none), and the stackcalc command that repeats the refusal.
"""
import argparse
import concurrent.futures
import re
import subprocess
import sys
import time

FAMILIES = {
    "gamma": ["MPxFactorial", "MPLnxFactorial", "MPBeta", "MPiBeta", "MPBernoulli"],
    "erf": ["MPerf", "MPerfc", "MPFresnelS", "MPFresnelC"],
    "ExpInt": ["MPExpInt"],
    "Kummer": ["MPKummer"],
    "Hypergeometric": ["MPHypergeometric"],
    "Bessel": ["MPBesselJ", "MPBesselY", "MPBesselI", "MPBesselK", "MPSphericalBesselj",
               "MPSphericalBessely", "MPSphericalBesseli", "MPSphericalBesselk"],
    "Bessel zeros": ["MPZeroBesselJ", "MPZeroBesselY"],
}

# The mpmath expression of each method; the operands are named in the order
# they are pushed (the last one is x).
EXPRESSIONS = {
    "MPxFactorial": "factorial(a)",
    "MPLnxFactorial": "loggamma(a + 1)",
    "MPBeta": "beta(a, b)",
    "MPiBeta": "betainc(a, b, 0, c)",
    "MPBernoulli": "bernoulli(int(a))",
    "MPerf": "erf(a)",
    "MPerfc": "erfc(a)",
    "MPFresnelS": "fresnels(a)",
    "MPFresnelC": "fresnelc(a)",
    "MPExpInt": "expint(a, b)",
    "MPKummer": "hyp1f1(a, b, c)",
    "MPHypergeometric": "hyp2f1(a, b, c, d)",
    "MPBesselJ": "besselj(a, b)",
    "MPBesselY": "bessely(a, b)",
    "MPBesselI": "besseli(a, b)",
    "MPBesselK": "besselk(a, b)",
    "MPSphericalBesselj": "sqrt(pi / (2 * b)) * besselj(a + 0.5, b)",
    "MPSphericalBessely": "sqrt(pi / (2 * b)) * bessely(a + 0.5, b)",
    "MPSphericalBesseli": "sqrt(pi / (2 * b)) * besseli(a + 0.5, b)",
    "MPSphericalBesselk": "sqrt(pi / (2 * b)) * besselk(a + 0.5, b)",
    "MPZeroBesselJ": "zero(lambda t: besselj(a, t), b)",
    "MPZeroBesselY": "zero(lambda t: bessely(a, t), b)",
}

CHILD = r"""
import sys, time
from mpmath import *
digits, expression = int(sys.argv[1]), sys.argv[2]

def zero(f, guess):
    # findroot stops where |f| is tiny, which a Bessel function of large order
    # is far below its first zero; a zero must change the sign.
    root = findroot(f, guess)
    step = abs(root) * mpf(10) ** (3 - mp.dps)
    if root <= 0 or f(root - step) * f(root + step) >= 0:
        raise ValueError("no sign change at %s" % nstr(root, 8))
    return root

# The operands as the calculator holds them, rounded once at the call's
# digits, so that the two evaluations differ by their working precision only.
mp.dps = digits
env = {n: mpf(v) for n, v in zip("abcd", sys.argv[3:])}
values = []
start = time.time()
for extra in (0, 20):
    mp.dps = digits + extra
    values.append(eval(expression, dict(globals(), **env)))
seconds = time.time() - start
mp.dps = digits
low, high = values
agree = low == high or abs(low - high) <= abs(high) * mpf(10) ** (2 - digits)
print("%.2f|%s|%s" % (seconds, "agree" if agree else "differ", nstr(high, 12)))
"""

LINE = re.compile(r"^ADDED\s+(\d+) digits\s+(\w+)\((.*?)\)\s+[\d.e+-]+ s\s+\d+ MB\s+(.*?)\s+\|\s+(.*)$")


def Evaluate(method, digits, operands, timeout):
    command = [sys.executable, "-c", CHILD, str(digits), EXPRESSIONS[method]] + operands
    start = time.time()
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "no value in %g s" % timeout, False
    if done.returncode != 0:
        error = (done.stderr.strip().splitlines() or ["failed"])[-1]
        return "error after %.1f s: %s" % (time.time() - start, error[:80]), False
    seconds, agreement, value = done.stdout.strip().split("|")
    return "%s s, %s (%s at +20 digits)" % (seconds, value, agreement), agreement == "agree"


def Spread(calls, count):
    """Up to count calls, taking the methods in turn and each method's calls evenly spaced."""
    by_method = {}
    for call in calls:
        by_method.setdefault(call[1], []).append(call)
    for method, items in by_method.items():
        step = max(1, len(items) // count)
        by_method[method] = items[::step]
    picked = []
    while len(picked) < count and any(by_method.values()):
        for items in by_method.values():
            if items and len(picked) < count:
                picked.append(items.pop(0))
    return picked


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--per-family", type=int, default=5)
    parser.add_argument("--timeout", type=float, default=10)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("logs", nargs="+")
    args = parser.parse_args()
    calls = []
    for path in args.logs:
        with open(path) as log:
            for line in log:
                match = LINE.match(line.strip())
                if match:
                    digits, method, operands, message, reproduction = match.groups()
                    calls.append((int(digits), method, operands.split(", "), message, reproduction))
    rows = []
    for family, methods in FAMILIES.items():
        for digits in sorted({c[0] for c in calls}):
            mine = [c for c in calls if c[0] == digits and c[1] in methods]
            count = args.per_family if args.per_family > 0 else len(mine)
            rows += [(family, call) for call in Spread(mine, count)]
    print("| family | digits | call | engine's message | mpmath | stackcalc |")
    print("|---|---|---|---|---|---|")
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = pool.map(lambda row: Evaluate(row[1][1], row[1][0], row[1][2], args.timeout), rows)
        for (family, (d, method, operands, message, reproduction)), (result, computed) in zip(rows, results):
            mark = "**value**" if computed else "none"
            print("| %s | %d | %s(%s) | %s | %s: %s | `%s` |" % (family, d, method, ", ".join(operands), message,
                                                               mark, result, reproduction))
            sys.stdout.flush()

if __name__ == "__main__":
    main()
