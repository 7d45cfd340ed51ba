#!/usr/bin/python3
"""Times the calculator's methods beside mpmath on the same operands.

Every bench/versus/<family>.py defines CASES, a list of
(method, operands, mpmath_expression): the registered method name, the
operands as decimal texts in entry order (x last), and an expression
evaluated with mp (mpmath.mp at mp.dps = P) and mpf in scope. Each case is
timed at every precision P through the method's registered function pointer
(build/versus_timer, which loads the plug-in as the command-line host does)
and in mpmath in the same run, and one table is printed: method, operands,
P, ours, mpmath, ratio (mpmath time / ours; above 1 we are faster).

Usage:
    /usr/bin/python3 bench/versus_mpmath.py [--build build] [--digits 16,100,1000]
                                            [--family gamma] [--target 3]
"""

import argparse
import glob
import importlib.util
import os
import subprocess
import sys
import timeit

from mpmath import mp, mpf

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CASE_DIR = os.path.join(ROOT, "bench", "versus")

# Shortest total time of one mpmath measurement, and measurements per figure.
MINIMUM_SECONDS = 0.05
REPEATS = 3


def load_cases(families):
    out = []
    for path in sorted(glob.glob(os.path.join(CASE_DIR, "*.py"))):
        family = os.path.splitext(os.path.basename(path))[0]
        if families and family not in families:
            continue
        spec = importlib.util.spec_from_file_location("versus_" + family, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        out += [(family,) + tuple(case) for case in module.CASES]
    return out


def time_mpmath(expression, digits):
    mp.dps = digits
    code = compile(expression, "<case>", "eval")
    scope = {"mp": mp, "mpf": mpf}
    timer = timeit.Timer(lambda: eval(code, scope))
    n, total = timer.autorange()
    while total < MINIMUM_SECONDS:
        n *= 2
        total = timer.timeit(n)
    best = min([total] + timer.repeat(REPEATS - 1, n))
    return best / n


def time_ours(build, cases, digits_list):
    timer = os.path.join(build, "versus_timer")
    plugin = os.path.join(build, "libstackcalc.so")
    lines = ["%d %s %s" % (digits, method, " ".join(operands))
             for digits in digits_list for _, method, operands, _ in cases]
    result = subprocess.run([timer, plugin], input="\n".join(lines) + "\n",
                            capture_output=True, text=True, check=True)
    answers = result.stdout.splitlines()
    if len(answers) != len(lines):
        sys.exit("versus_mpmath: the timer answered %d of %d cases: %s"
                 % (len(answers), len(lines), result.stderr))
    return dict(zip(lines, answers))


def micro(seconds):
    return "%.3g us" % (seconds * 1e6) if seconds < 1e-3 else "%.3g ms" % (seconds * 1e3)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--digits", default="16,100,1000")
    parser.add_argument("--family", action="append", default=[])
    parser.add_argument("--target", type=float, default=0,
                        help="exit 1 when a ratio falls below this")
    options = parser.parse_args()
    digits_list = [int(d) for d in options.digits.split(",")]
    cases = load_cases(options.family)
    ours = time_ours(options.build, cases, digits_list)
    print("%-16s %-24s %6s %10s %10s %7s" % ("method", "operands", "P", "ours", "mpmath", "ratio"))
    below = []
    for digits in digits_list:
        for family, method, operands, expression in cases:
            answer = ours["%d %s %s" % (digits, method, " ".join(operands))]
            theirs = time_mpmath(expression, digits)
            if answer.startswith("error"):
                mine, ratio = answer, "-"
            else:
                seconds = float(answer)
                mine = micro(seconds)
                value = theirs / seconds if seconds > 0 else float("inf")
                ratio = "%.1f" % value
                if value < options.target:
                    below.append((method, operands, digits))
            print("%-16s %-24s %6d %10s %10s %7s"
                  % (method, " ".join(operands)[:24], digits, mine, micro(theirs), ratio), flush=True)
    if below:
        sys.exit("versus_mpmath: below the target ratio: %s" % below)


if __name__ == "__main__":
    main()
