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

Extending: register each function of a new family with @function (its
calculator token, its arity, its angle role, and a callable that takes the
arguments in the calculator's entry order: y before x), list its cases, and
add the family to FAMILIES. The row format is described in
tests/support/reference_table.h.
"""

import argparse
import os
import sys
from fractions import Fraction

import mpmath
from mpmath import mp, mpf

sys.set_int_max_str_digits(0)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA_DIR = os.path.join(ROOT, "tests", "data")

# Bits of margin above the working precision for the first evaluation, and the
# further bits for the confirming one.
MARGIN_BITS = 200
CONFIRM_EXTRA_BITS = 256


# ---------------------------------------------------------------------------
# Function registry
# ---------------------------------------------------------------------------

class Function:
    """A calculator function: token, arity, angle role and mpmath callable.

    angle is None for functions that ignore the angle mode, "in" for those that
    read their x operand as an angle (sin, cos, tan) and "out" for those whose
    result is an angle (asin, acos, atan).
    """

    def __init__(self, token, arity, angle, compute):
        self.token = token
        self.arity = arity
        self.angle = angle
        self.compute = compute


FUNCTIONS = {}


def function(token, arity=1, angle=None):
    def register(compute):
        if token in FUNCTIONS:
            raise ValueError("token registered twice: " + token)
        FUNCTIONS[token] = Function(token, arity, angle, compute)
        return compute
    return register


def evaluate(fn, mode, args):
    """fn at the (already held) arguments, in the given angle mode, at mp.prec."""
    if mode == "deg" and fn.angle == "in":
        args = [args[0] * mp.pi / 180] + list(args[1:])
    value = fn.compute(*args)
    if mode == "deg" and fn.angle == "out":
        value = value * 180 / mp.pi
    return value


# Powers, roots, exponentials and logarithms.
function("sqrtx")(lambda x: mp.sqrt(x))
function("sqrx")(lambda x: x * x)
function("yTox", arity=2)(lambda y, x: mp.power(y, x))
function("oneOverx")(lambda x: 1 / x)
function("eTox")(lambda x: mp.exp(x))
function("TenTox")(lambda x: mp.power(10, x))
function("Lnx")(lambda x: mp.log(x))
function("logTenx")(lambda x: mp.log10(x))

# Circular functions.
function("sin", angle="in")(lambda x: mp.sin(x))
function("cos", angle="in")(lambda x: mp.cos(x))
function("tan", angle="in")(lambda x: mp.tan(x))
function("Asin", angle="out")(lambda x: mp.asin(x))
function("Acos", angle="out")(lambda x: mp.acos(x))
function("Atan", angle="out")(lambda x: mp.atan(x))

# Hyperbolic functions.
function("sinh")(lambda x: mp.sinh(x))
function("cosh")(lambda x: mp.cosh(x))
function("tanh")(lambda x: mp.tanh(x))
function("Asinh")(lambda x: mp.asinh(x))
function("Acosh")(lambda x: mp.acosh(x))
function("Atanh")(lambda x: mp.atanh(x))


# ---------------------------------------------------------------------------
# Display text
# ---------------------------------------------------------------------------

def working_bits(digits):
    """The calculator's working precision for `digits` shown digits."""
    return max(53, 5 * digits)


def rounded_digits(value, digits):
    """(negative, D, k): value ~ D * 10^k, D the correctly rounded `digits`
    significant digits (half away from zero) without trailing zeros."""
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
    text = str(n)
    k = -shift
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


def display_text(negative, d, k):
    """The calculator's display form of (-1)^negative * d * 10^k."""
    sign = "-" if negative else ""
    n = len(d)
    if k > 3 or k < -n - 3:
        return "%s%s.%se%d" % (sign, d[0], d[1:], k + n - 1)
    if k >= 0:
        return sign + d + "0" * k
    if k <= -n:
        return sign + "0." + "0" * (-n - k) + d
    return sign + d[:n + k] + "." + d[n + k:]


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

class GeneratorError(Exception):
    pass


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

def cases(table):
    out = []
    for line in table.strip().splitlines():
        line = line.split("#")[0].strip()
        if line:
            fields = line.split()
            out.append((fields[0], fields[1], fields[2:]))
    return out


ELEMENTARY = cases("""
sqrtx rad 2
sqrtx rad 0.5
sqrtx rad 3
sqrtx rad 12345.678
sqrtx rad 0.0001
sqrtx rad 1e-30
sqrtx rad 1e300
sqrtx rad 1.0000001
sqrx rad 3.5
sqrx rad -1.25
sqrx rad 0.1
sqrx rad 123456789
sqrx rad 1e20
sqrx rad 1e-200
sqrx rad 99999999.99999999
yTox rad 2 0.5
yTox rad 2.5 3.5
yTox rad 1.0000001 3.5
yTox rad 10 -2.5
yTox rad 0.5 100.25
yTox rad 7 1e-5
yTox rad 2 1000.5
yTox rad 3 20
yTox rad -2 3
yTox rad -2 -2
yTox rad 1.5 -7
yTox rad 0.75 -0.125
oneOverx rad 3
oneOverx rad -7
oneOverx rad 0.1
oneOverx rad 1e-100
oneOverx rad 12345678901234567890
eTox rad 1
eTox rad -1
eTox rad 0.5
eTox rad 0.1
eTox rad 1e-20
eTox rad 100.5
eTox rad 1000
eTox rad -1000
eTox rad -1000000
TenTox rad 2
TenTox rad 0.5
TenTox rad -3.25
TenTox rad 1e-10
TenTox rad 100.5
TenTox rad 300
Lnx rad 2
Lnx rad 10
Lnx rad 0.5
Lnx rad 1.000001
Lnx rad 1.000000000116415321826934814453125
Lnx rad 1e-300
Lnx rad 1e300
logTenx rad 2
logTenx rad 1000
logTenx rad 1.000001
logTenx rad 0.001
logTenx rad 7.5
logTenx rad 12345
logTenx rad 1e100
sin rad 0.5
sin rad 1
sin rad -2
sin rad 3.14159
sin rad 100
sin rad 1e10
sin rad 1e20
sin rad 1e-30
cos rad 0.5
cos rad 1
cos rad -2
cos rad 1.5707963
cos rad 100
cos rad 1e20
tan rad 0.5
tan rad -1
tan rad 3
tan rad 1.5707963267948965579989817342720925807952880859375
tan rad 1.57
tan rad 1e20
sin deg 30
sin deg 1
sin deg -123.25
sin deg 89.9999
sin deg 1000000.5
sin deg 1e-30
sin deg 1e20
cos deg 60
cos deg 1
cos deg 89.9999
cos deg -123.25
cos deg 1e20
tan deg 45
tan deg 1
tan deg 89.9999
tan deg -123.25
tan deg 1e20
Asin rad 0.5
Asin rad -0.5
Asin rad 0.1
Asin rad 0.99
Asin rad -0.999999
Asin rad 1e-30
Acos rad 0.5
Acos rad -0.5
Acos rad 0.1
Acos rad 0.99
Acos rad -0.999999
Acos rad 1e-30
Atan rad 0.5
Atan rad 1
Atan rad -3.5
Atan rad 2
Atan rad 0.1
Atan rad 1e-30
Atan rad 1e50
Asin deg 0.5
Asin deg -0.75
Asin deg 1e-30
Acos deg 0.5
Acos deg -0.75
Acos deg 0.99
Atan deg 1
Atan deg -3.5
Atan deg 1e50
Atan deg 1e-30
sinh rad 0.05
sinh rad -0.09
sinh rad 0.1
sinh rad 0.11
sinh rad 0.2
sinh rad 1
sinh rad -2.5
sinh rad 1e-30
sinh rad 50
sinh rad 1000
cosh rad 0.5
cosh rad 1e-10
cosh rad 0.1
cosh rad 2
cosh rad -3.5
cosh rad 100
cosh rad 1000
tanh rad 0.05
tanh rad 0.1
tanh rad 0.11
tanh rad 0.5
tanh rad -2
tanh rad 20
tanh rad 1e-30
Asinh rad 0.05
Asinh rad -0.09
Asinh rad 0.1
Asinh rad 0.11
Asinh rad 0.2
Asinh rad 1
Asinh rad -3
Asinh rad 1e-30
Asinh rad 1e10
Asinh rad 1e100
Acosh rad 1.0001
Acosh rad 1.000000000116415321826934814453125
Acosh rad 1.5
Acosh rad 2
Acosh rad 10
Acosh rad 1e10
Acosh rad 1e100
Atanh rad 0.05
Atanh rad -0.09
Atanh rad 0.1
Atanh rad 0.11
Atanh rad 0.2
Atanh rad 0.5
Atanh rad 0.9
Atanh rad -0.9
Atanh rad 0.999999
Atanh rad 1e-30
""")

# At 1000 digits a few rows a function keep the table small.
ELEMENTARY_LONG = cases("""
sqrtx rad 2
sqrtx rad 1e-30
sqrx rad 0.1
yTox rad 2.5 3.5
yTox rad 1.0000001 3.5
oneOverx rad 3
eTox rad 1
eTox rad -1000
TenTox rad 0.5
Lnx rad 2
Lnx rad 1.000001
logTenx rad 2
logTenx rad 1.000001
sin rad 0.5
sin rad 1e20
cos rad 1
tan rad 1.5707963267948965579989817342720925807952880859375
sin deg 1
sin deg 1e20
cos deg 1e20
tan deg 89.9999
Asin rad 0.5
Asin deg -0.75
Acos rad 0.1
Acos deg 0.99
Atan rad 1e-30
Atan rad 1e50
Atan deg -3.5
sinh rad 0.05
sinh rad 0.11
cosh rad 2
tanh rad 0.1
tanh rad 0.5
Asinh rad 0.11
Asinh rad 1e10
Acosh rad 1.000000000116415321826934814453125
Acosh rad 2
Atanh rad 0.05
Atanh rad 0.11
Atanh rad 0.9
""")

# family name -> {shown digits: cases}
FAMILIES = {
    "elementary": {16: ELEMENTARY, 50: ELEMENTARY, 1000: ELEMENTARY_LONG},
}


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
        for digits, rows_cases in sorted(FAMILIES[name].items()):
            path = os.path.join(DATA_DIR, "%s_%d.txt" % (name, digits))
            try:
                text = table_text(name, digits, rows_cases)
            except GeneratorError as error:
                sys.exit("make_reference: " + str(error))
            if options.check:
                with open(path) as f:
                    if f.read() != text:
                        stale.append(path)
                continue
            with open(path, "w") as f:
                f.write(text)
            print("wrote %s (%d rows)" % (os.path.relpath(path, ROOT), len(rows_cases)))
    if stale:
        sys.exit("make_reference: out of date: " + ", ".join(stale))


if __name__ == "__main__":
    main()
