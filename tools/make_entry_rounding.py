#!/usr/bin/python3
"""Writes tests/data/entry_rounding.txt: entry texts with the register each must give.

Each row is one number at one working precision, with the value it must be held
as (the number rounded once to that many bits, ties to even) and several
spellings of it that the entry grammar reads alike: an integer or a plain
decimal, the mantissa and exponent shifted both ways, leading zeros, an
exponent with "+", "E" or leading zeros, a leading blank, and a trailing part
that the longest-prefix rule ignores ("-", a second point, a second exponent).

The numbers: exact ties between two neighbours at the precision (an odd
integer of bits + 1 bits times a power of two, which always has a finite
decimal expansion), the same ties moved by one unit in their 41st significant
digit either way (relatively about 10^-40, so that one rounding gives the
neighbour on that side), random decimals of up to a few hundred digits, and
decimals with exponents near the ends of the number range. The rounding is
exact rational arithmetic with Python integers; only for the exponents near
the range ends, where the exact integers would have hundreds of millions of
bits, mpmath gives the value at bits + 200 and bits + 400 bits, and a row is
kept only if both round alike and lie farther than 2^-100 of a unit in the
last place from a tie.

Row format (tab-separated; '#' starts a comment line):
    bits  mantissa  exponent  spelling  spelling ...
The register must hold mantissa * 2^exponent, the mantissa odd (signed).

Usage:
    /usr/bin/python3 tools/make_entry_rounding.py          # write the table
    /usr/bin/python3 tools/make_entry_rounding.py --check  # compare, write nothing
"""

import argparse
import os
import random
import sys

import mpmath

sys.set_int_max_str_digits(0)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "tests", "data", "entry_rounding.txt")

# Working precisions in bits: 1 to 10 digits, 16, 17, 33, 50, 200 and 1000.
PRECISIONS = [53, 80, 85, 165, 250, 1000, 5000]
# The largest precision, 30000 digits, gets one long random decimal: its ties
# need more digits than an entry text may have.
TOP_PRECISION = 150000

# Spellings longer than this are left out (the plain decimal of a large power).
LONGEST_SPELLING = 12000
# Numbers of more digits than this get four of the spellings, to keep the
# table small.
LONG_DIGITS = 500


def odd_part(n, s):
    """(n, s) with n * 2^s unchanged and n odd."""
    zeros = (n & -n).bit_length() - 1
    return n >> zeros, s + zeros


def round_fraction(num, den, bits):
    """num/den > 0 rounded to bits bits, ties to even, as (odd mantissa, exponent)."""
    e = num.bit_length() - den.bit_length()
    if (num << max(0, -e)) < (den << max(0, e)):
        e -= 1  # now 2^e <= num/den < 2^(e+1)
    s = e - bits + 1
    a = num << max(0, -s)
    b = den << max(0, s)
    q, r = divmod(a, b)
    if 2 * r > b or (2 * r == b and q & 1):
        q += 1
    return odd_part(q, s)


def round_decimal(digits, power, bits):
    """int(digits) * 10^power rounded to bits bits."""
    d = int(digits)
    if power >= 0:
        return round_fraction(d * 10 ** power, 1, bits)
    return round_fraction(d, 10 ** -power, bits)


def round_decimal_far(digits, power, bits):
    """The same for huge powers, through mpmath; None near a tie."""
    results = set()
    for extra in (200, 400):
        with mpmath.workprec(bits + extra):
            x = mpmath.mpf(int(digits)) * mpmath.power(mpmath.mpf(10), power)
            _, man, exp, bc = x._mpf_
            shift = bc - bits
            q, r = man >> shift, man & ((1 << shift) - 1)
            half = 1 << (shift - 1)
            if abs(r - half) < (1 << (shift - 100)):
                return None
            if r > half:
                q += 1
            results.add(odd_part(q, exp + shift))
    return results.pop() if len(results) == 1 else None


def decimal_of_dyadic(m, k):
    """m * 2^k as (digits without trailing zeros, power of ten)."""
    if k >= 0:
        return strip(str(m << k), 0)
    return strip(str(m * 5 ** -k), k)


def strip(digits, power):
    trimmed = digits.rstrip("0")
    return trimmed, power + len(digits) - len(trimmed)


def plain(digits, power):
    """The positional decimal of int(digits) * 10^power."""
    n = len(digits)
    if power >= 0:
        return digits + "0" * power
    if -power < n:
        return digits[: n + power] + "." + digits[n + power:]
    return "0." + "0" * (-power - n) + digits


def spellings(sign, digits, power):
    """Texts the entry grammar reads as sign * int(digits) * 10^power."""
    n = len(digits)
    lead = power + n - 1  # the power of ten of the first digit
    point = digits[0] + "." + digits[1:] if n > 1 else digits + "."
    positional = plain(digits, power)
    texts = [
        sign + digits + "e" + str(power),
        sign + point + "e" + str(lead),
        sign + "0.000" + digits + "E" + str(lead + 4),
        sign + digits + "000e" + str(power - 3),
        sign + digits[:1] + "." + digits[1:] + "000e" + ("+" if lead >= 0 else "-") + "%04d" % abs(lead),
        sign + "000" + point + "e" + str(lead) + "e7",
        " " + sign + "0" + digits + ".e" + str(power) + "-",
    ]
    if len(positional) <= LONGEST_SPELLING:
        trailing = ".5" if "." in positional else "-"
        texts += [sign + positional, sign + "00" + positional + trailing]
    if digits == "1":
        texts.append(sign + "e" + str(power))
    if n > LONG_DIGITS:
        texts = texts[:3] + texts[-1:]
    return [t for t in texts if len(t) <= LONGEST_SPELLING]


def row(bits, negative, digits, power, expected):
    mantissa, exponent = expected
    sign = "-" if negative else ""
    fields = [str(bits), sign + str(mantissa), str(exponent)] + spellings(sign, digits, power)
    return "\t".join(fields)


def tie_rows(rng, bits):
    """Exact ties and the values 10^-40 (relatively) either side of them."""
    # An odd m of bits + 1 bits lies halfway between (m - 1)/2 and (m + 1)/2;
    # the last two carry into the next power of two or stay at the last one.
    ms = []
    for want_even_below in (True, False, True, False):
        h = rng.getrandbits(bits - 1) | (1 << (bits - 1))
        if (h % 2 == 0) != want_even_below:
            h ^= 1
        ms.append(2 * h + 1)
    ms += [(1 << (bits + 1)) - 1, (1 << bits) + 1]
    if bits > 1000:
        ms = ms[:2] + ms[4:5]  # a few long ones
    spread = 60 if bits <= 250 else 20
    rows = []
    for i, m in enumerate(ms):
        # Every other tie lies far below 1 (a long decimal fraction) where
        # the text stays short enough.
        deep = i % 2 and bits <= 250
        k = rng.randint(-bits - spread, spread) if deep else rng.randint(-spread, spread)
        negative = rng.random() < 0.3
        digits, power = decimal_of_dyadic(m, k)
        rows.append(row(bits, negative, digits, power, round_fraction(m << max(0, k), 1 << max(0, -k), bits)))
        # One unit in the 41st significant digit either way.
        width = max(len(digits), 41)
        scaled = int(digits) * 10 ** (width - len(digits))
        base = power - (width - len(digits))
        unit = 10 ** (width - 41)
        for step in (unit, -unit):
            near, near_power = strip(str(scaled + step), base)
            rows.append(row(bits, negative, near, near_power, round_decimal(near, near_power, bits)))
    return rows


def random_rows(rng, bits, count):
    rows = []
    for _ in range(count):
        n = rng.randint(1, min(bits // 3 + 20, 400))
        digits = str(rng.randint(1, 9)) + "".join(rng.choice("0123456789") for _ in range(n - 1))
        digits, power = strip(digits, rng.randint(-350, 350))
        rows.append(row(bits, rng.random() < 0.3, digits, power, round_decimal(digits, power, bits)))
    return rows


def far_rows(rng, bits):
    """Decimals with exponents near both ends of the number range."""
    rows = []
    for lead in (80807000, 80000000, -80000000, -80807000):
        digits, power = strip(str(rng.randint(10 ** 19, 10 ** 20)), lead - 20)
        expected = round_decimal_far(digits, power, bits)
        if expected is not None:
            rows.append(row(bits, rng.random() < 0.5, digits, power, expected))
    return rows


def table():
    rng = random.Random(20261226)
    lines = [
        "# bits\tmantissa\texponent\tspellings...: each spelling must be held as mantissa * 2^exponent,",
        "# the number rounded once to bits bits, ties to even; see tools/make_entry_rounding.py",
    ]
    # Two texts that were once held one unit apart from their other spelling.
    for bits, digits, power in ((53, "556055", 15), (80, "57132627774156904520678275", -2)):
        lines.append(row(bits, False, digits, power, round_decimal(digits, power, bits)))
    for bits in PRECISIONS:
        lines += tie_rows(rng, bits)
        lines += random_rows(rng, bits, 12 if bits <= 1000 else 3)
        if bits <= 250:
            lines += far_rows(rng, bits)
    digits = str(rng.randint(1, 9)) + "".join(rng.choice("0123456789") for _ in range(29998)) + "7"
    expected = round_decimal(digits, -15000, TOP_PRECISION)
    fields = [str(TOP_PRECISION), str(expected[0]), str(expected[1]),
              plain(digits, -15000), digits + "e-15000"]
    lines.append("\t".join(fields))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the table, write nothing")
    args = parser.parse_args()
    text = table()
    if args.check:
        with open(TABLE) as f:
            same = f.read() == text
        print("%s: %s" % (TABLE, "up to date" if same else "differs"))
        sys.exit(0 if same else 1)
    with open(TABLE, "w") as f:
        f.write(text)
    print("wrote %s (%d rows)" % (TABLE, text.count("\n") - 2))


if __name__ == "__main__":
    main()
