"""Reference functions and cases of the gamma family and the two constants.

The constant keys take no operand; their rows enter one number first (which
the key lifts) so that they fit the table format, and the function ignores it.
"""

from mpmath import mp

from registry import cases, exact_binary, function, held

function("xFactorial")(lambda x: mp.gamma(x + 1))


@function("LnxFactorial")
def log_factorial(x):
    # 1 + x formed exactly, and the bits its distance to the zeros at x = 0
    # and x = 1 cancels added, so that a tiny x keeps its digits.
    lost = max(0, -mp.mag(x)) + (max(0, -mp.mag(x - 1)) if x != 1 else 0)
    with mp.extraprec(lost):
        return mp.loggamma(mp.fadd(x, 1, exact=True))


function("Bernoulli")(lambda x: mp.bernoulli(int(x)))
function("Beta", arity=2)(lambda a, b: mp.beta(a, b))
@function("iBeta", arity=3)
def incomplete_beta(a, b, x):
    # DLMF 8.17.8, x^a (1 - x)^b / a 2F1(a + b, 1; a + 1; x), with its
    # symmetry beyond (a + 1) / (a + b + 2): mpmath's betainc gives up on
    # large a and b (B(0.45; 1e4, 1e4) at 300 digits).
    def lower(p, q, y):
        return y**p * (1 - y)**q / p * mp.hyp2f1(p + q, 1, p + 1, y, maxterms=10**7, maxprec=200000)
    if x == 0 or x == 1:
        return mp.betainc(a, b, 0, x)
    if x > (a + 1) / (a + b + 2):
        # The difference cancels by up to the magnitude of B(a, b) (1 / b for
        # a tiny b); the confirming evaluation shows whether that sufficed.
        with mp.extraprec(max(0, mp.mag(mp.beta(a, b)))):
            return +(mp.beta(a, b) - lower(b, a, mp.fsub(1, x, exact=True)))
    return lower(a, b, x)
function("pi")(lambda x: +mp.pi)
function("Euler")(lambda x: +mp.euler)

# The factorial: products, the small and mid range, the poles' neighbourhood
# and negative non-integers down to the size bound.
FACTORIAL = """
xFactorial rad 5
xFactorial rad 20
xFactorial rad 0.5
xFactorial rad -0.5
xFactorial rad -1.5
xFactorial rad 10.3
xFactorial rad 1e-30
xFactorial rad -1e-30
xFactorial rad -0.999999
xFactorial rad -1.000001
xFactorial rad -2.999999999068677425384521484375
xFactorial rad 124.4
xFactorial rad 125.5
xFactorial rad 999.5
xFactorial rad 1000.5
xFactorial rad 3000.7
xFactorial rad -99.5
xFactorial rad -100.25
xFactorial rad -1000.5
xFactorial rad -12345.678
xFactorial rad -999999.5
xFactorial rad -1000000.25
xFactorial rad -10454741.5
xFactorial rad 1000000.25
xFactorial rad 100000
xFactorial rad 100001
xFactorial rad 11792348
"""

# The log-factorial near its zeros (v near 0 and 1), across the switch to
# the Stirling range at 10^7 and up to its bound.
LOG_FACTORIAL = """
LnxFactorial rad 2
LnxFactorial rad 0.5
LnxFactorial rad 100
LnxFactorial rad 1e-30
LnxFactorial rad 1e-8
LnxFactorial rad 2.5e-5
LnxFactorial rad 1e-5
LnxFactorial rad 1e-300
LnxFactorial rad 3e-100
LnxFactorial rad 0.999999
LnxFactorial rad 1.000001
LnxFactorial rad 0.9999999999990905052982270717620849609375
LnxFactorial rad 1.5
LnxFactorial rad 1.99999
LnxFactorial rad 2.00001
LnxFactorial rad 124.4
LnxFactorial rad 10000000
LnxFactorial rad 10000001
LnxFactorial rad 1e9
LnxFactorial rad 1234567890123.5
LnxFactorial rad 1e32
LnxFactorial rad 1e100
LnxFactorial rad 1e10000
LnxFactorial rad 9e10000000
"""

BERNOULLI = """
Bernoulli rad 0
Bernoulli rad 1
Bernoulli rad 2
Bernoulli rad 3
Bernoulli rad 12
Bernoulli rad 20
Bernoulli rad 500
Bernoulli rad 998
Bernoulli rad 999
Bernoulli rad 1000
"""

# Beta: small, equal, very unequal and huge operands, including two whose
# Gamma(a + b) lies far outside the number range.
BETA = """
Beta rad 2 3
Beta rad 0.5 0.5
Beta rad 1e-10 1
Beta rad 1e-5 1e-5
Beta rad 100.5 200.25
Beta rad 3 1e-20
Beta rad 1000000 2.5
Beta rad 11792348 0.5
Beta rad 11000000 11000000
Beta rad 11792348 11792348
"""

# The incomplete beta near the symmetry point, x near 0 and 1, small and large
# a and b; x = 1 is the complete function. Past the symmetry point with a tiny
# b, B(a, b) - B(1 - x; b, a) cancels by about 1000 bits.
INCOMPLETE_BETA = """
iBeta rad 2 3 0.5
iBeta rad 2 3 0.4
iBeta rad 2 3 0.428571
iBeta rad 2 3 1
iBeta rad 0.5 0.5 0.5
iBeta rad 0.5 0.5 1e-10
iBeta rad 0.5 0.5 0.9999999999
iBeta rad 1 1 0.3
iBeta rad 1e-5 3 1e-10
iBeta rad 0.1 5 0.01
iBeta rad 5 0.1 0.99
iBeta rad 30 40 0.4285
iBeta rad 123.25 321.5 0.3
iBeta rad 1000 1000 0.5
iBeta rad 1000 1000 0.49
iBeta rad 1000000 2.5 0.999
iBeta rad 2.5 1000000 1e-6
iBeta rad 1.75073972185 1e-300 0.999999949066
"""

CONSTANTS = """
pi rad 5
Euler rad 5
"""

ALL = cases(FACTORIAL + LOG_FACTORIAL + BERNOULLI + BETA + INCOMPLETE_BETA + CONSTANTS)

LONG = cases("""
xFactorial rad 10.3
xFactorial rad -1.000001
xFactorial rad 124.4
xFactorial rad 1000.5
xFactorial rad -99.5
xFactorial rad -1000.5
xFactorial rad -999999.5
xFactorial rad 100000
xFactorial rad 100001
LnxFactorial rad 1e-30
LnxFactorial rad 0.999999
LnxFactorial rad 1.000001
LnxFactorial rad 124.4
LnxFactorial rad 10000001
LnxFactorial rad 1e9
LnxFactorial rad 1e100
LnxFactorial rad 9e10000000
LnxFactorial rad 1e-100
LnxFactorial rad 1e-190
LnxFactorial rad 1e-400
LnxFactorial rad 1e-3000
LnxFactorial rad 1.0000000000000000000000000000000000000000000000000000000000001
Bernoulli rad 20
Bernoulli rad 1000
Beta rad 0.5 0.5
Beta rad 100.5 200.25
Beta rad 11792348 0.5
Beta rad 11000000 11000000
Beta rad 11792348 11792348
iBeta rad 2 3 0.428571
iBeta rad 0.5 0.5 0.9999999999
iBeta rad 1e-5 3 1e-10
iBeta rad 123.25 321.5 0.3
iBeta rad 2.5 3.7 0.3
iBeta rad 3.7 2.5 0.7
iBeta rad 1000 1000 0.5
iBeta rad 1000000 2.5 0.999
iBeta rad 2.5 1000000 1e-6
""" + CONSTANTS)

# Large a and b, near the symmetry point or with the other one tiny, where
# Arb's 2F1 of the series' parameters ran for minutes at a few hundred digits.
LARGE_PARAMETERS = """
iBeta rad 10000 10000 0.45
iBeta rad 0.00232694 106454 0.2097
iBeta rad 100000 0.638989 0.7969
iBeta rad 76873.2 0.00131816 0.8688
iBeta rad 1000 1000 0.4
"""

# a + b above 1000 with a tiny operand, whose exact a + b has as many bits as
# its binary places, or with long mantissas: the exact series is too dear and
# the series is summed with ball parameters, in x or in 1 - x, or in 1 - x with
# the cancellation of B(a, b) - B(1 - x; b, a) given in advance.
LARGE_SUM_WITH_BALLS = """
iBeta rad 1e-300 1633.5 0.41320461105
iBeta rad 7811058.71688 0.999955569093 0.99989066442
iBeta rad 1000000 1e-300 0.5
iBeta rad 519164.99505 1e-80000000 2.38446981231e-7
"""

# The factorial next to 0 far below the working precision, where 1 + x
# exactly would have as many bits as x's exponent.
TINY_FACTORIAL = """
xFactorial rad 1e-80000000
xFactorial rad -1e-80000000
"""

TABLES = {1: cases(CONSTANTS), 16: ALL + cases(TINY_FACTORIAL + LARGE_SUM_WITH_BALLS), 50: ALL, 300: cases(LARGE_PARAMETERS),
          1000: LONG + cases("""
iBeta rad 10000 10000 0.45
iBeta rad 10000 10000 0.4
iBeta rad 5000 5000 0.5
iBeta rad 1000000 1000000 0.5
""") + cases(LARGE_SUM_WITH_BALLS), 30000: cases(CONSTANTS)}


# The incomplete beta at the precisions its routes run at, exactly: a, b and x
# rounded to the bits, the value rounded to 64 more bits, evaluated at 200
# more and confirmed at 400 + bits / 2 more. The sums with ball parameters at
# 1000 digits' working precision and at fewer bits, where the same operands
# take the exact series.
INCOMPLETE_BETA_BITS = [
    (["1e-300", "1633.5", "0.41320461105"], [250, 5000]),
    (["7811058.71688", "0.999955569093", "0.99989066442"], [250, 5000]),
    (["1000000", "1e-300", "0.5"], [250, 5000]),
    (["519164.99505", "1e-80000000", "2.38446981231e-7"], [85, 5000]),
    (["100000", "0.638989", "0.7969"], [1500]),
    # The exact series of short coefficients at 30000 digits' working
    # precision, 150000 terms.
    (["1000000", "0.5", "0.5"], [150000]),
]


def incomplete_beta_bits_table(version):
    lines = [
        "# The incomplete beta at the precisions it runs at, in units of their last bit",
        "# generated by tools/make_reference.py (tools/reference/gamma.py) with mpmath %s" % version,
        "# IncompleteBetaRR bits a b x expected; numbers are exact, MANpEXP = MAN * 2^EXP; arguments are",
        "# rounded to the bits, the expected value is the exact one rounded to bits + 64 bits",
        "# (evaluated at 200 more bits and confirmed at more again)",
    ]
    for texts, bit_list in INCOMPLETE_BETA_BITS:
        for bits in bit_list:
            args = [held(t, bits) for t in texts]
            values = []
            for more in (200, 400 + bits // 2):
                with mp.workprec(bits + more):
                    value = incomplete_beta(*args)
                with mp.workprec(bits + 64):
                    values.append(+value)
            if values[0] != values[1]:
                raise ValueError("unstable reference value at %d bits: %s" % (bits, texts))
            lines.append("IncompleteBetaRR %d %s %s  # %s" % (bits, " ".join(exact_binary(a) for a in args),
                                                             exact_binary(values[0]), " ".join(texts)))
    return "\n".join(lines) + "\n"


EXTRA_TABLES = {
    "incomplete_beta_bits.txt": lambda version, shown: incomplete_beta_bits_table(version),
}
