#!/usr/bin/python3
"""Writes the display-text and entry-range tables under tests/data/.

format_reference.txt: the display text of a value at a given number of shown
digits, computed with mpmath from the exact value (at P + 60 digits, confirmed
at P + 120 digits). The display rounds half-up; a row whose scaled value lies
within 2^-12 of a rounding tie, or of a power of ten, is refused, since the
formatter rounds from a value carrying only about 20 guard bits.

entry_range_reference.txt: entry texts near the ends of the number range, with
whether their exact value v satisfies 2^(-2^28) <= |v| < 2^(2^28 - 1), i.e.
whether its binary magnitude lies within +-(2^28 - 1). Texts closer than
10^-12 (relatively) to a bound are not written.

Row formats (tab-separated; '#' starts a comment line):
    format_reference.txt:       precision  value  expected
    entry_range_reference.txt:  text  accepted(0/1)
The value is a few tokens the test rebuilds exactly or to far more bits than
shown: "ratio A B" (A/B), "scaled A B E" (A/B * 2^E), "sqrt A", "pi",
"pow A E" (A^E, E may be negative), each optionally preceded by "-" (negated).
Besides the chosen cases, a seeded set of random scaled ratios covers shown
digits 1 to 400 and binary exponents across the whole number range. The expected display text is
written in full when it is short; a long one is written as
    digest LENGTH FNV1A64 HEAD TAIL
with the 64-bit FNV-1a hash (hex) of the whole text and its first and last
40 characters.

Usage:
    /usr/bin/python3 tools/make_format_reference.py          # write both tables
    /usr/bin/python3 tools/make_format_reference.py --check  # compare, write nothing
"""

import argparse
import os
import random
import sys

import mpmath
from mpmath import mp, mpf

sys.set_int_max_str_digits(0)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA_DIR = os.path.join(ROOT, "tests", "data")

FULL_TEXT_LIMIT = 200
DIGEST_ENDS = 40
TIE_DISTANCE = mpf(2) ** -12

MAGNITUDE_RANGE = 2 ** 28 - 1

FORMAT_CASES = [
    # Guard bits carry the rounding across huge decimal exponents.
    (16, "pow 2 268435000"),
    (16, "- pow 2 -268435000"),
    (20, "pow 3 -1000000"),
    (50, "ratio 1 7"),
    (100, "- ratio 22 7"),
    (100, "pow 2 268435000"),
    (200, "pow 7 12345"),
    (300, "sqrt 10"),
]
for digits in (1000, 10000, 30000):
    FORMAT_CASES += [
        (digits, "ratio 1 3"),
        (digits, "ratio 2 3"),
        (digits, "pi"),
        (digits, "sqrt 2"),
        (digits, "pow 2 -100000"),
    ]
FORMAT_CASES += [
    (1000, "- sqrt 3"),
    (1000, "pow 2 268435000"),
    (30000, "pow 2 -268435000"),
]
# Values of the size of 2000! (about 3.3e5735) and its reciprocal: scaled by
# powers of ten of thousands of digits, more bits than the display holds.
for digits in (16, 100, 1000):
    FORMAT_CASES += [
        (digits, "scaled 1 3 19054"),
        (digits, "- scaled 5 7 -19054"),
    ]
RANDOM_CASES = 60
RANDOM_SEED = 20240611


def random_cases():
    """Seeded random scaled ratios; rows near a tie are skipped, not written."""
    rng = random.Random(RANDOM_SEED)
    cases = []
    while len(cases) < RANDOM_CASES:
        digits = rng.choice([rng.randint(1, 20), rng.randint(1, 400)])
        a, b = rng.randint(1, 2 ** 40), rng.randint(1, 2 ** 40)
        e = rng.choice([rng.randint(-200, 200), rng.randint(-268435000, 268435000)])
        sign = "- " if rng.random() < 0.3 else ""
        cases.append((digits, "%sscaled %d %d %d" % (sign, a, b, e)))
    return cases


def value_of(description):
    """The exact value of a description, at mp.prec."""
    tokens = description.split()
    negative = tokens[0] == "-"
    if negative:
        tokens = tokens[1:]
    kind, args = tokens[0], [int(t) for t in tokens[1:]]
    if kind == "ratio":
        x = mpf(args[0]) / args[1]
    elif kind == "scaled":
        x = mpf(args[0]) / args[1] * mpf(2) ** args[2]
    elif kind == "sqrt":
        x = mpmath.sqrt(args[0])
    elif kind == "pi":
        x = +mp.pi
    elif kind == "pow":
        x = mpf(args[0]) ** args[1]
    else:
        raise ValueError("unknown value: " + description)
    return -x if negative else x


def display_text(x, digits):
    """The display text of x with `digits` shown digits, half-up rounding."""
    negative = x < 0
    x = abs(x)
    order = int(mpmath.floor(mpmath.log10(x))) + 1
    scaled = x * mpf(10) ** (digits - order)
    # Put scaled into [10^(digits-1), 10^digits) exactly.
    low, high = mpf(10) ** (digits - 1), mpf(10) ** digits
    while scaled < low:
        scaled *= 10
        order -= 1
    while scaled >= high:
        scaled /= 10
        order += 1
    if min(abs(scaled / low - 1), abs(scaled / high - 1)) < TIE_DISTANCE / high:
        raise ValueError("value too close to a power of ten")
    fraction = scaled - mpmath.floor(scaled)
    if abs(fraction - mpf(0.5)) < TIE_DISTANCE:
        raise ValueError("value too close to a rounding tie")
    integer = int(mpmath.floor(scaled + mpf(0.5)))
    k = order - digits  # x ~ integer * 10^k
    text = str(integer)
    stripped = text.rstrip("0")
    k += len(text) - len(stripped)
    d, n = stripped, len(stripped)
    sign = "-" if negative else ""
    if k > 3 or k < -n - 3:
        return sign + d[0] + "." + d[1:] + "e" + str(k + n - 1)
    if k >= 0:
        return sign + d + "0" * k
    if k <= -n:
        return sign + "0." + "0" * (-n - k) + d
    return sign + d[: n + k] + "." + d[n + k:]


def fnv1a64(text):
    h = 0xCBF29CE484222325
    for byte in text.encode("ascii"):
        h ^= byte
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def expected_column(text):
    if len(text) <= FULL_TEXT_LIMIT:
        return text
    return "digest %d %016x %s %s" % (len(text), fnv1a64(text),
                                      text[:DIGEST_ENDS], text[-DIGEST_ENDS:])


def format_rows():
    rows = ["# precision\tvalue\texpected display text (see tools/make_format_reference.py)"]
    for digits, description in FORMAT_CASES + random_cases():
        texts = []
        try:
            for extra in (60, 120):
                mp.dps = digits + extra
                texts.append(display_text(value_of(description), digits))
        except ValueError:
            if "scaled" in description:
                continue  # a random value near a tie
            raise
        if texts[0] != texts[1]:
            raise ValueError("unstable reference for %s at %d" % (description, digits))
        rows.append("%d\t%s\t%s" % (digits, description, expected_column(texts[0])))
    return rows


def in_range(text):
    """Whether the exact value of an entry text lies inside the number range."""
    mp.dps = 60
    body = text.lstrip("-")
    if body.startswith("e"):
        body = "1" + body  # no mantissa digits: 1 * 10^exponent
    x = mpf(body)
    return mpf(2) ** (-MAGNITUDE_RANGE - 1) <= x < mpf(2) ** MAGNITUDE_RANGE


def near_bound_texts():
    """Texts a relative 10^-12 either side of both bounds, and decade ends."""
    mp.dps = 60
    texts = []
    for bound in (mpf(2) ** MAGNITUDE_RANGE, mpf(2) ** (-MAGNITUDE_RANGE - 1)):
        order = int(mpmath.floor(mpmath.log10(bound)))
        lead = bound / mpf(10) ** order  # 1 <= lead < 10
        for factor in (1 - mpf(10) ** -12, 1 + mpf(10) ** -12):
            texts.append(mpmath.nstr(lead * factor, 14, strip_zeros=False) + "e" + str(order))
        texts += ["1e%d" % order, "1e%d" % (order + 1), "9.99e%d" % order, "-1e%d" % order]
    texts += ["1e80000000", "-1e80000000", "1e-80000000", "1e-81000000", "e-81000000",
              "123.456e80807120", "0.000123e-80807120", "1e-80807000", "99e80807000"]
    return texts


def entry_rows():
    rows = ["# text\taccepted (value inside the number range), see tools/make_format_reference.py"]
    for text in near_bound_texts():
        rows.append("%s\t%d" % (text, 1 if in_range(text) else 0))
    return rows


def write_or_check(name, rows, check):
    path = os.path.join(DATA_DIR, name)
    content = "\n".join(rows) + "\n"
    if check:
        with open(path) as f:
            if f.read() != content:
                print("differs: " + path)
                return False
        return True
    with open(path, "w") as f:
        f.write(content)
    print("wrote " + path)
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed tables")
    args = parser.parse_args()
    ok = write_or_check("entry_range_reference.txt", entry_rows(), args.check)
    ok = write_or_check("format_reference.txt", format_rows(), args.check) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
