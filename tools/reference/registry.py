"""The registry that the family modules of the reference generator fill.

A family module (tools/reference/<family>.py) registers each calculator
function with @function (its token without "MP", its arity, its angle role and
an mpmath callable taking the arguments in the calculator's entry order: y
before x for two operands, a = z, b = y, x for three) and defines TABLES, a
dict from shown digits to a list of cases made with cases(). The generator
writes tests/data/<family>_<digits>.txt from it.
"""

import mpmath
from mpmath import mp, mpf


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


def cases(table):
    out = []
    for line in table.strip().splitlines():
        line = line.split("#")[0].strip()
        if line:
            fields = line.split()
            out.append((fields[0], fields[1], fields[2:]))
    return out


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


class GeneratorError(Exception):
    """A row the generator cannot write (too near a tie, no value)."""


def rounded_digits_far(value, digits):
    """rounded_digits for a value of huge or tiny magnitude: the scaling to
    `digits` integer digits is done in mpf at the working precision, which
    carries far more bits than the digits shown, and a scaled value too close
    to a rounding tie is refused."""
    negative = value < 0
    magnitude = abs(value)
    e10 = int(mpmath.floor(mpmath.log10(magnitude)))
    with mp.extraprec(64 + len(str(e10)) * 4):
        scaled = magnitude * mpmath.power(10, digits - 1 - e10)
        if scaled >= mpmath.power(10, digits):
            e10 += 1
            scaled /= 10
        elif scaled < mpmath.power(10, digits - 1):
            e10 -= 1
            scaled *= 10
        n = int(mpmath.floor(scaled + mpf(1) / 2))
        if abs(scaled - mpmath.floor(scaled) - mpf(1) / 2) < mpf(2) ** (-64):
            raise GeneratorError("too close to a rounding tie: %s" % mpmath.nstr(value, 20))
    text = str(n)
    k = e10 - (digits - 1)
    if len(text) > digits:
        text = text[:-1]
        k += 1
    stripped = text.rstrip("0")
    k += len(text) - len(stripped)
    return negative, stripped, k


def exact_binary(value):
    """An mpf as the exact text MANpEXP: value = MAN * 2^EXP."""
    sign, man, exp, _ = value._mpf_
    if man == 0:
        return "0p0"
    return "%s%dp%d" % ("-" if sign else "", man, exp)


def held(text, bits):
    """A decimal text rounded to `bits` bits, round to nearest."""
    with mp.workprec(bits):
        return +mpf(text)


class ExactArg:
    """An argument given exactly by a callable of the precision in bits."""

    def __init__(self, make, label):
        self.make = make
        self.label = label
