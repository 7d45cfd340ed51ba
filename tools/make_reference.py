#!/usr/bin/python3
"""Writes the reference tables under tests/data/ that the unit tests read.

Every expected value is computed with mpmath, independently of the engine, at
far more bits than the table shows, and checked by computing it a second time
at still more bits: both must give the same shown text. An argument text is
first rounded to the calculator's working precision (five bits a digit, at
least 53, round to nearest) exactly as the calculator holds it after entry,
and the function is evaluated at that held value. For an argument that the
rounding changes, the generator also evaluates at the two neighbouring
working-precision values and refuses the row unless they show the same digits
within one unit of the last digit, so the row cannot depend on how the entry
conversion breaks a near tie.

Usage:
    /usr/bin/python3 tools/make_reference.py            # write every table
    /usr/bin/python3 tools/make_reference.py elementary # write one family
    /usr/bin/python3 tools/make_reference.py --check    # compare, write nothing

Extending: each family is one module, tools/reference/<family>.py, which
registers its functions with @function and lists its cases in TABLES (see
tools/reference/registry.py); every module there is a family. The row format
is described in tests/support/reference_table.h.
"""

import argparse
import importlib
import os
import sys
from fractions import Fraction

import mpmath
from mpmath import mp, mpf

sys.set_int_max_str_digits(0)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FAMILY_DIR = os.path.join(ROOT, "tools", "reference")
sys.path.insert(0, FAMILY_DIR)

from registry import FUNCTIONS, GeneratorError, display_text, rounded_digits_far  # noqa: E402
DATA_DIR = os.path.join(ROOT, "tests", "data")

# Bits of margin above the working precision for the first evaluation, and the
# further bits for the confirming one.
MARGIN_BITS = 200
CONFIRM_EXTRA_BITS = 256


def reduced_degrees(x):
    """A held angle in degrees reduced exactly into (-360, 360), keeping its
    sign, as the calculator reduces it; exact at any precision, so that a
    huge angle costs no bits of pi."""
    if abs(x) < 360:
        return x
    exact = mpf_fraction(x)
    turns = int(exact / 360)  # towards zero
    rest = exact - 360 * turns
    exp = rest.denominator.bit_length() - 1  # a power of two
    return mpf((rest.numerator, -exp))


def evaluate(fn, mode, args):
    """fn at the (already held) arguments, in the given angle mode, at mp.prec."""
    if mode == "deg" and fn.angle == "in":
        args = [reduced_degrees(args[0]) * mp.pi / 180] + list(args[1:])
    value = fn.compute(*args)
    if mode == "deg" and fn.angle == "out":
        value = value * 180 / mp.pi
    return value


# ---------------------------------------------------------------------------
# Display text
# ---------------------------------------------------------------------------

def working_bits(digits):
    """The calculator's working precision for `digits` shown digits."""
    return max(53, 5 * digits)


# Beyond this decimal exponent the exact rational rounding is too slow (the
# fraction has millions of digits); the digits are then rounded in mpf
# arithmetic at the evaluation precision instead.
EXACT_EXPONENT_LIMIT = 5000


def rounded_digits(value, digits):
    """(negative, D, k): value ~ D * 10^k, D the correctly rounded `digits`
    significant digits (half away from zero) without trailing zeros."""
    if abs(mpmath.log10(abs(value))) > EXACT_EXPONENT_LIMIT:
        return rounded_digits_far(value, digits)
    exact = mpf_fraction(value)
    negative = exact < 0
    magnitude = -exact if negative else exact
    # Estimate the decimal exponent, then correct it exactly.
    e10 = int(mpmath.floor(mpmath.log10(abs(value))))
    while magnitude >= Fraction(10) ** (e10 + 1):
        e10 += 1
    while magnitude < Fraction(10) ** e10:
        e10 -= 1
    shift = digits - 1 - e10
    scaled = magnitude * Fraction(10) ** shift
    n = int(scaled + Fraction(1, 2))  # floor of scaled + 1/2: ties away from zero
    return trimmed(negative, str(n), -shift, digits)


def trimmed(negative, text, k, digits):
    """(negative, D, k) from the rounded digits `text` of value / 10^k."""
    if len(text) > digits:  # rounding carried into a new digit
        text = text[:-1]
        k += 1
    stripped = text.rstrip("0")
    k += len(text) - len(stripped)
    return negative, stripped, k


def signed_man_exp(value):
    sign, man, exp, _ = value._mpf_
    return (-man if sign else man), exp


def mpf_fraction(value):
    man, exp = signed_man_exp(value)
    return Fraction(man) * (Fraction(2) ** exp)


def shown(value, digits):
    if value == 0:
        return "0"
    return display_text(*rounded_digits(value, digits))


def within_one_unit(a, b, digits):
    """True when two shown texts differ by at most one unit of the last of
    `digits` significant digits (the same rule as ShownDigitsMatch)."""
    def parse(text):
        if text == "0":
            return None
        negative = text.startswith("-")
        body = text.lstrip("-")
        mantissa, _, exponent = body.partition("e")
        whole, _, frac = mantissa.partition(".")
        all_digits = (whole + frac).lstrip("0")
        lead = len(whole.lstrip("0")) - 1 if whole.strip("0") else \
            -(len(frac) - len(frac.lstrip("0")) + 1)
        lead += int(exponent) if exponent else 0
        return negative, all_digits.ljust(digits, "0"), lead

    pa, pb = parse(a), parse(b)
    if pa is None or pb is None:
        return pa == pb
    if pa[0] != pb[0]:
        return False
    na, nb = int(pa[1]), int(pb[1])
    if pa[2] == pb[2]:
        return abs(na - nb) <= 1
    if abs(pa[2] - pb[2]) != 1:
        return False
    low, high = (na, nb) if pa[2] < pb[2] else (nb, na)
    return high * 10 - low <= 1


# ---------------------------------------------------------------------------
# Rows
# ---------------------------------------------------------------------------

def held_value(text, bits):
    """The argument text rounded to `bits` bits, round to nearest, and whether
    the rounding left it unchanged."""
    with mp.workprec(bits):
        held = mpf(text)
    return held, mpf_fraction(held) == Fraction(text)


def neighbours(held, bits):
    man, exp = signed_man_exp(held)
    shift = bits - abs(man).bit_length()
    man <<= shift
    exp -= shift
    with mp.workprec(bits + 2):
        return [mpf((man - 1, exp)), mpf((man + 1, exp))]


def expected_text(fn, mode, held_args, digits, bits):
    with mp.workprec(bits):
        return shown(evaluate(fn, mode, held_args), digits)


def make_row(token, mode, arg_texts, digits):
    fn = FUNCTIONS[token]
    if len(arg_texts) != fn.arity:
        raise GeneratorError("%s takes %d arguments" % (token, fn.arity))
    if mode == "deg" and fn.angle is None:
        raise GeneratorError("%s does not depend on the angle mode" % token)
    bits = working_bits(digits)
    held = [held_value(t, bits) for t in arg_texts]
    held_args = [h for h, _ in held]
    first = expected_text(fn, mode, held_args, digits, bits + MARGIN_BITS)
    second = expected_text(fn, mode, held_args, digits,
                           bits + MARGIN_BITS + CONFIRM_EXTRA_BITS + bits // 2)
    if first != second:
        raise GeneratorError("unstable: %s %s %s at %d digits: %s / %s"
                             % (token, mode, arg_texts, digits, first, second))
    for i, (value, exact) in enumerate(held):
        if exact:
            continue
        for moved in neighbours(value, bits):
            args = list(held_args)
            args[i] = moved
            other = expected_text(fn, mode, args, digits, bits + MARGIN_BITS)
            if not within_one_unit(first, other, digits):
                raise GeneratorError(
                    "argument rounding changes the result: %s %s %s at %d digits: %s / %s"
                    % (token, mode, arg_texts, digits, first, other))
    return "%s %s %d %s %s" % (token, mode, digits, " ".join(arg_texts), first)


# ---------------------------------------------------------------------------
# Cases of the elementary functions. Each case: token, mode, argument texts in
# entry order (for yTox: y, then x).
# ---------------------------------------------------------------------------

def load_families():
    """family name -> {shown digits: cases}, one entry a module of tools/reference;
    and family name -> {file name: writer} for the tables in formats of their
    own that a module may list in EXTRA_TABLES (each writer takes the mpmath
    version and the display function shown)."""
    families = {}
    extras = {}
    for entry in sorted(os.listdir(FAMILY_DIR)):
        name, ext = os.path.splitext(entry)
        if ext == ".py" and name != "registry":
            module = importlib.import_module(name)
            families[name] = module.TABLES
            extras[name] = getattr(module, "EXTRA_TABLES", {})
    return families, extras


FAMILIES, EXTRA_TABLES = load_families()


def values_of(text):
    """The rows of a table text without its comment lines, so that a check
    compares values, not the header (which names the mpmath version)."""
    return [line for line in text.splitlines() if line and not line.startswith("#")]


def table_text(family, digits, rows_cases):
    bits = working_bits(digits)
    lines = [
        "# %s functions at %d digits (working precision %d bits)" % (family, digits, bits),
        "# generated by tools/make_reference.py with mpmath %s at %d bits, confirmed at %d bits"
        % (mpmath.__version__, bits + MARGIN_BITS, bits + MARGIN_BITS + CONFIRM_EXTRA_BITS + bits // 2),
        "# arguments are rounded to %d bits (round to nearest) as the calculator holds them" % bits,
        "# token mode digits argument... expected",
    ]
    for token, mode, args in rows_cases:
        lines.append(make_row(token, mode, args, digits))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("families", nargs="*", help="families to write (default: all)")
    parser.add_argument("--check", action="store_true",
                        help="compare the tables with freshly generated ones, write nothing")
    options = parser.parse_args()
    names = options.families or sorted(FAMILIES)
    stale = []
    for name in names:
        if name not in FAMILIES:
            parser.error("unknown family " + name)
        tables = [("%s_%d.txt" % (name, digits), lambda d=digits, c=rows_cases: table_text(name, d, c))
                  for digits, rows_cases in sorted(FAMILIES[name].items())]
        tables += [(file_name, lambda w=writer: w(mpmath.__version__, shown))
                   for file_name, writer in sorted(EXTRA_TABLES[name].items())]
        for file_name, make_text in tables:
            path = os.path.join(DATA_DIR, file_name)
            try:
                text = make_text()
            except (GeneratorError, ValueError) as error:
                sys.exit("make_reference: %s: %s" % (file_name, error))
            if options.check:
                try:
                    with open(path) as f:
                        committed = f.read()
                except OSError:
                    committed = ""
                if values_of(committed) != values_of(text):
                    stale.append(path)
                continue
            with open(path, "w") as f:
                f.write(text)
            print("wrote %s (%d rows)" % (os.path.relpath(path, ROOT), len(values_of(text))))
    if stale:
        sys.exit("make_reference: out of date: " + ", ".join(stale))


if __name__ == "__main__":
    main()
