"""Reference functions and cases of the error function, the Fresnel integrals,
the exponential integral and Kummer's and Gauss's hypergeometric functions.

Arguments are in entry order: ExpInt n x; Kummer a b x; Hypergeometric a b c x.
Beside each function's ordinary arguments the cases hold its hard regions:
cancellation of 1 - erf and 1 - erfc, erfc near the size bound, Fresnel
integrals of large x up to the size bound (where pi x^2 / 2 must be reduced
with many bits, or the value is 1/2 to the shown digits), E_n of small x, of
large order and of large n + x, Kummer's function of large negative and
positive x, and Gauss's function near |x| = 1 and with large parameters.
"""

from mpmath import mp

from registry import cases, function

# mpmath's erf and erfc take seconds beyond |x| of about 1000; there erfc(x)
# is the upper incomplete gamma function Gamma(1/2, x^2) / sqrt(pi).
LARGE_ERF_ARGUMENT = 10


def erfc(x):
    if abs(x) <= LARGE_ERF_ARGUMENT:
        return mp.erfc(x)
    tail = mp.gammainc(mp.mpf(1) / 2, x * x) / mp.sqrt(mp.pi)
    return tail if x > 0 else 2 - tail


def erf(x):
    if abs(x) <= LARGE_ERF_ARGUMENT:
        return mp.erf(x)
    return mp.sign(x) * (1 - erfc(abs(x)))


function("erf")(erf)
function("erfc")(erfc)
function("FresnelS")(lambda x: mp.fresnels(x))
function("FresnelC")(lambda x: mp.fresnelc(x))
# mpmath's expint fails for orders from about 10^8 on; there the even
# contraction of the continued fraction
#   e^x E_n(x) = 1/(x + n - 1 n/(x + n + 2 - 2 (n+1)/(x + n + 4 - ...)))
# converges fast, and it is summed with Lentz's method to the working bits.
LARGE_ORDER = 10 ** 6


def expint_fraction(n, x):
    tiny = mp.mpf(2) ** (-2 * mp.prec)
    eps = mp.mpf(2) ** (16 - mp.prec)  # above the rounding noise of delta
    f = x + n
    c = f
    d = 0
    for k in range(1, 10 ** 6):
        a = -k * (n + k - 1)
        b = x + n + 2 * k
        d = b + a * d
        d = tiny if d == 0 else d
        c = b + a / c
        c = tiny if c == 0 else c
        d = 1 / d
        delta = c * d
        f *= delta
        if abs(delta - 1) < eps:
            return mp.exp(-x) / f
    raise ValueError("expint fraction did not converge: n = %s, x = %s" % (n, x))


def expint(n, x):
    return expint_fraction(n, x) if n >= LARGE_ORDER else mp.expint(n, x)


function("ExpInt", arity=2)(expint)
# A large b with |x| near it needs some 10^5 terms of mpmath's series.
function("Kummer", arity=3)(lambda a, b, x: mp.hyp1f1(a, b, x, maxterms=10**6))
# For a large negative c that is not an integer the terms of Gauss's series
# fall, and rise again past k = -c; mpmath's hyp2f1 may stop summing before
# that. There the series is summed here term by term (every parameter a
# binary fraction, each ratio exact) until well past -c and every parameter,
# in x for |x| <= 1/2 and otherwise in Pfaff's form
#   2F1(a, b; c; x) = (1 - x)^-a 2F1(a, c - b; c; x / (x - 1)),
# whose argument lies in (1/3, 1/2) for x < -1/2.
LARGE_NEGATIVE_C = -1000


def _fraction(v):
    """The binary fraction v exactly, as (numerator, denominator)."""
    v = mp.mpf(v)
    man, exp = v.man_exp  # |v| = man 2^exp
    man = -man if v < 0 else man
    return (man << exp, 1) if exp >= 0 else (man, 1 << -exp)


def gauss_series_sum(a, b, c, z, bits):
    """sum_k (a)_k (b)_k / ((c)_k k!) z^k with terms of `bits` bits, the
    parameters and z binary fractions or (numerator, denominator) pairs, each
    term ratio exact; the sum runs past k = 2 max(|a|, |b|, |c|) + 2 until a
    term is below 2^-bits of the sum and the ratios are below (1 + |z|) / 2 <
    1, so that the rest is below a few units of its last bit. The terms are
    floating: those next to -c may lie far below the sum and rise above it
    again (for x > 1/2 by about (x / (1 - x))^-c)."""
    (pa, qa), (pb, qb), (pc, qc), (pz, qz) = [v if isinstance(v, tuple) else _fraction(v) for v in (a, b, c, z)]
    assert abs(pz) < qz
    reach = 2 * max(abs(pa) // qa, abs(pb) // qb, abs(pc) // qc) + 2
    with mp.workprec(bits):
        term, total, k = mp.mpf(1), mp.mpf(1), 0
        eps = mp.mpf(2) ** -bits
        while True:
            num = (pa + k * qa) * (pb + k * qb) * pz * qc
            den = qa * qb * qz * (pc + k * qc) * (k + 1)
            term = term * num / den
            total += term
            k += 1
            # |ratio| <= (1 + |z|) / 2 as integers: 2 |num| qz <= (qz + |pz|) |den|.
            if k > reach and abs(term) < eps * abs(total) and 2 * abs(num) * qz <= (qz + abs(pz)) * abs(den):
                return +total, k


def gauss_large_negative_c(a, b, c, x):
    bits = mp.prec + 64
    with mp.workprec(bits + 64):
        if x >= mp.mpf(-0.5):
            value, _ = gauss_series_sum(a, b, c, x, bits)
        else:
            px, qx = _fraction(x)
            cb = mp.mpf(c) - mp.mpf(b)  # exact at these bits
            value, _ = gauss_series_sum(a, cb, c, (-px, qx - px), bits)
            value *= (1 - x) ** (-a)
    return +value


def gauss(a, b, c, x):
    if c < LARGE_NEGATIVE_C and c != mp.floor(c):
        return gauss_large_negative_c(a, b, c, x)
    return mp.hyp2f1(a, b, c, x)


function("Hypergeometric", arity=4)(gauss)


COMMON = """
erf rad 1
erf rad 3
erf rad 0.5
erf rad -0.5
erf rad 1e-10
erf rad 0.99999
erf rad 1.00001
erf rad -2
erf rad 5.5
erf rad 1000.5
erf rad 5677
erfc rad 0
erfc rad 0.5
erfc rad 1
erfc rad 0.99999
erfc rad 2
erfc rad -2
erfc rad 27.5
erfc rad 1000
erfc rad 1000.5
erfc rad -1000.5
erfc rad 5677
erfc rad -5677
erfc rad 1e-20
FresnelS rad 1
FresnelS rad 0.5
FresnelS rad -1
FresnelS rad 1.5
FresnelS rad 10
FresnelS rad 10.5
FresnelS rad 20
FresnelS rad -20
FresnelS rad 1e-5
FresnelS rad 1e-300
FresnelS rad 123456.789
FresnelS rad 1e10
FresnelS rad 1e20
FresnelS rad 1.6e299
FresnelS rad -3.3e299
FresnelC rad 1
FresnelC rad 0.5
FresnelC rad -1
FresnelC rad 1.5
FresnelC rad 10
FresnelC rad 10.5
FresnelC rad 20
FresnelC rad -20
FresnelC rad 1e-300
FresnelC rad 123456.789
FresnelC rad 1e10
FresnelC rad 1e20
FresnelC rad 3.3e299
ExpInt rad 1 1
ExpInt rad 2 1
ExpInt rad 0 1
ExpInt rad 2 0
ExpInt rad 3 0
ExpInt rad 0.5 1
ExpInt rad 2 1.5
ExpInt rad 1 0.001
ExpInt rad 2 5e-9
ExpInt rad 1 5e-9
ExpInt rad 0.5 5e-9
ExpInt rad 0 5e-9
ExpInt rad 3.75 20
ExpInt rad 1 134217727
ExpInt rad 2.5 700.25
ExpInt rad 255 2
ExpInt rad 256 2
ExpInt rad 1000.5 0.25
ExpInt rad 100000 1
ExpInt rad 1e8 1e8
ExpInt rad 1e15 5e-9
ExpInt rad 1e300 1
Kummer rad 1 1 1
Kummer rad -2 1 1
Kummer rad 0.5 1.5 -2
Kummer rad 0.5 -2.5 3
Kummer rad 1 2 -50
Kummer rad 1 2 50
Kummer rad 0.25 3.5 -1000.5
Kummer rad 2.5 0.75 -30
Kummer rad 1 2 -1e8
Kummer rad 1 2 1e8
Kummer rad 100 2.5 30
Kummer rad -100.5 2.5 30
Kummer rad 0.5 1e15 3
Kummer rad 0.5 1000000 60
Kummer rad 1 1000000 1000000
Kummer rad 1 1000000 -1000000
Kummer rad 100 1000000 1000000
Kummer rad 100 1000000 -1000000
Kummer rad 0.1 5000.1 -3000
Kummer rad 1 111000000000000000 11792349
Kummer rad 1e-400 1 1                      # a parameter below the double range
Kummer rad -4.999999999999999999999999999999 1 2   # a parameter next to an integer
Kummer rad -16 2.6e-387 2.6e-387
Hypergeometric rad 1 1 2 0.5
Hypergeometric rad 0.5 1.5 2.5 0.3
Hypergeometric rad 1 1 1 0.9999
Hypergeometric rad 2 3 3 -0.75
Hypergeometric rad -3 2 0.5 0.9
Hypergeometric rad 0.5 1.5 2.5 0.9999999
Hypergeometric rad 0.5 1.5 2 0.9999999
Hypergeometric rad 1 1 1 -0.9999999
Hypergeometric rad 0.25 -1.75 -2.5 -0.5
Hypergeometric rad 100 100 50 0.5
Hypergeometric rad 40.5 -20.25 10 0.95
Hypergeometric rad 40.5 -20.25 10 0.45
Hypergeometric rad -3 2 0.5 0.4
Hypergeometric rad 2.5 1.25 -7.75 -0.5
Hypergeometric rad 0.1 0.2 0.3 1e-30
Hypergeometric rad 1000 1000 0.5 0.5
Hypergeometric rad 0.5 1.5 1000.5 0.5
Hypergeometric rad 8858 88 888888888888888888 -0.25
Hypergeometric rad 100.1 200.2 300.3 0.3
"""

# Calls that ran for seconds: E_1 at a large x (Arb's expansion where the
# continued fraction is fast), and Gauss's function beyond |x| = 1/2 with
# c - a - b an integer in decimal but not in binary.
SLOW_BEFORE = """
Hypergeometric rad 3.3 10 12.3 0.9
Hypergeometric rad 3.3 1000 1002.3 0.5001
"""

# Gauss's function at x near 1 with c - a - b next to 1, where Arb's
# transformation to 1 - x cancels by the bits c - a - b misses 1.
NEAR_INTEGER_EXPONENT = """
Hypergeometric rad 0.1 0.2 1.3 0.999999
Hypergeometric rad 3.3 1 5.3 0.999999
"""

# Kummer's function of a large negative b, summed past the turn of its terms
# at k = -b: terms of one sign after Kummer's transformation, a sum that
# cancels by 1970 bits in both forms, and terms that peak past -b.
LARGE_NEGATIVE_B = """
Kummer rad -814723.75 -1222085.5 -1043.7607421875
Kummer rad -721259.125 -22045.125 -21.040828704833984375
Kummer rad 648186.0625 -3190.605224609375 2.9034626483917236328125
"""

# Kummer's function of decimal parameters, whose exact coefficients are as
# long as the precision: summed over ball parameters at 1000 digits.
DECIMAL_KUMMER = """
Kummer rad 0.1 0.7 30
Kummer rad 0.3 1.7 -40
Kummer rad -20.3 0.7 300
Kummer rad 2.5 3.7 0.3
"""

# Gauss's function near x = -1 with one large parameter, and with two: the
# direct series alternates and its terms rise for long (for the first, ten
# million terms), Pfaff's transformation sums one in x / (x - 1).
NEAR_MINUS_ONE = """
Hypergeometric rad 1 10 0.5 -0.999999
Hypergeometric rad 2.5 1000.25 3.5 -0.9
Hypergeometric rad 0.5 -777.5 1.5 -0.75
Hypergeometric rad 3.3 120.5 -7.25 -0.99
Hypergeometric rad -1.5 0.25 2500.5 -0.95
Hypergeometric rad 0.75 -3000.25 -2.5 -0.9999
Hypergeometric rad 1000 1000 10 -0.5
"""

# Orders beyond the range of a double: the value is e^-x / (x + n) to about
# log10(n) digits.
HUGE_ORDER = """
ExpInt rad 1e400 2
ExpInt rad 1e80000000 2
ExpInt rad 1e400 134217727
ExpInt rad 1e80000000 5e-9
"""

# Kummer's function with b beyond 2^1000, where the exact series declines and
# the terms fall from the first by about |a x / b|.
HUGE_LOWER = """
Kummer rad 1 1e400 1
Kummer rad -3 1e400 1e390
Kummer rad 1e300 1e400 -7.5
Kummer rad 0.5 1e1000 -1e997
"""

# Kummer's function of a large a with every term positive, 17000 and 60000
# of them, and of a large b next to -x, 85000 terms of both signs: from 2048
# bits the series of decimal parameters is summed over ball parameters, by
# the forward recurrence where its many terms are positive. (Arb's own
# choice for M(52014.19, 0.5225, 21222) gives no finite ball up to 16384
# guard bits.)
LARGE_A_KUMMER = """
Kummer rad 185312 2.94990676189e-08 541
Kummer rad 4197.5 381.473371614 6549.00000026
Kummer rad 0.1 1000000.1 -1000000
Kummer rad 52014.19 0.5225 21222
"""

# Gauss's function near x = 1 with a large parameter against a small c: the
# series in x rises for many terms, the ones in 1 - x that Arb sums do not.
LARGE_NEAR_ONE = """
Hypergeometric rad 1 100 0.5 0.9999
Hypergeometric rad 100 100 1 0.9999
Hypergeometric rad -0.5 100 0.5 0.9999
"""

# Gauss's function next to x = 1 with a c far beyond a b: the terms fall
# fast from a few hundred on, while every later ratio is below 1 only from
# k = 10^10 to 10^12 on.
HUGE_C_NEAR_ONE = """
Hypergeometric rad 1915087 106443.5 2147483647 0.999999881109
Hypergeometric rad 8211.99990491 8211.99652884 301182 0.999999358211
"""

# Gauss's function with a large negative c that is not an integer, where
# the terms turn near k = -c: a Pfaff form below x = -1/2, the series itself
# above it, c next to an integer, and x > 0.
NEGATIVE_C_CASES_1000 = """
Hypergeometric rad 5 0.000507 -905430.5 -0.0746
Hypergeometric rad 2.5 3 -50000.000001 0.3
"""
NEGATIVE_C_CASES = """
Hypergeometric rad 0.8499 2 -78465.3 -0.5493
Hypergeometric rad 5 0.000507 -905430.5 -0.0746
Hypergeometric rad 2.5 3 -50000.000001 0.3
Hypergeometric rad 0.75 -1.25 -20480.7 -0.45
"""

TABLES = {16: cases(COMMON + NEAR_INTEGER_EXPONENT + NEAR_MINUS_ONE + HUGE_ORDER + HUGE_LOWER + LARGE_NEAR_ONE
                    + HUGE_C_NEAR_ONE + NEGATIVE_C_CASES),
          30: cases("Hypergeometric rad 3.3 1000 1002.3 0.5001\n" + NEAR_INTEGER_EXPONENT + LARGE_NEGATIVE_B),
          50: cases(COMMON + SLOW_BEFORE), 100: cases(NEAR_INTEGER_EXPONENT + NEAR_MINUS_ONE + NEGATIVE_C_CASES),
          1000: cases(COMMON + "ExpInt rad 1 1000\n" + NEAR_MINUS_ONE + DECIMAL_KUMMER + HUGE_ORDER + HUGE_LOWER
                      + HUGE_C_NEAR_ONE + LARGE_A_KUMMER + NEGATIVE_C_CASES_1000)}
