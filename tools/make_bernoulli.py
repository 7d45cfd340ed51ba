#!/usr/bin/python3
"""Writes gamma/bernoulli_literals.cpp: the exact Bernoulli numbers B0, B2,
..., B1000 in lowest terms as decimal literals.

The numbers come from the tangent numbers T_1, T_2, ... (integers, formed by
the Brent-Harvey in-place recurrence in exact integer arithmetic) through
B(2k) = (-1)^(k-1) 2k T_k / (2^(2k) (2^(2k) - 1)), reduced by Python's exact
fractions; nothing here is floating point. Run it once; the output is
committed.

Usage: /usr/bin/python3 tools/make_bernoulli.py [--check]
"""

import os
import sys
from fractions import Fraction

sys.set_int_max_str_digits(0)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "gamma", "bernoulli_literals.cpp")
ENTRIES = 501  # B0 .. B1000


def tangent_numbers(n):
    """T_1 .. T_n (T_k = the (2k-1)th tangent number), as t[1..n]."""
    t = [0] * (n + 1)
    t[1] = 1
    for k in range(2, n + 1):
        t[k] = (k - 1) * t[k - 1]
    for k in range(2, n + 1):
        for j in range(k, n + 1):
            t[j] = (j - k) * t[j - 1] + (j - k + 2) * t[j]
    return t


def bernoulli_even(count):
    """[B0, B2, ..., B(2(count-1))] as Fractions."""
    t = tangent_numbers(count - 1)
    out = [Fraction(1)]
    for k in range(1, count):
        sign = 1 if k % 2 == 1 else -1
        out.append(Fraction(sign * 2 * k * t[k], 4 ** k * (4 ** k - 1)))
    return out


def source_text():
    numbers = bernoulli_even(ENTRIES)
    lines = [
        "// The exact Bernoulli numbers B0, B2, ..., B1000 in lowest terms, entry k",
        "// holding B(2k). Written by tools/make_bernoulli.py from exact integer",
        "// arithmetic; do not edit.",
        '#include "gamma/bernoulli.h"',
        "",
        "const char* const kBernoulliNumeratorText[kBernoulliEntries] = {",
    ]
    lines += ['    "%d",' % b.numerator for b in numbers]
    lines += ["};", "", "const char* const kBernoulliDenominatorText[kBernoulliEntries] = {"]
    lines += ['    "%d",' % b.denominator for b in numbers]
    lines += ["};", ""]
    return "\n".join(lines)


def main():
    text = source_text()
    if "--check" in sys.argv[1:]:
        with open(OUTPUT) as f:
            if f.read() != text:
                sys.exit("make_bernoulli: %s is out of date" % OUTPUT)
        return
    with open(OUTPUT, "w") as f:
        f.write(text)
    print("wrote %s" % os.path.relpath(OUTPUT, ROOT))


if __name__ == "__main__":
    main()
