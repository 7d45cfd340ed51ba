"""Reference functions and cases of the Bessel family.

J, Y, I and K come from mpmath's besselj, bessely, besseli and besselk; the
spherical functions from the cylinder functions of order n + 1/2 times
sqrt(pi / (2x)); the zeros from mpmath's Newton solver started at the same
guess as the calculator. Zero arguments and the sign rules of negative
integer orders and negative arguments are applied here as the mathematics
states them, independently of the engine.
"""

from mpmath import mp

from registry import cases, function


# mpmath's hypergeometric sums give up at orders above a thousand unless
# allowed more precision and terms (which slows integer orders of K below).
LARGE_ORDER_LIMITS = dict(maxprec=100000, maxterms=10**6)


def limits(nu):
    return LARGE_ORDER_LIMITS if abs(nu) > 1000 else {}


def is_integer(v):
    return v == int(v)


def sign_of_integer_order(n, x):
    """J_n(x) and I_n(x) for integer n: (-1)^n when x < 0 (the argument is |x|)."""
    return -1 if (x < 0 and int(n) % 2) else 1


@function("BesselJ", arity=2)
def bessel_j(nu, x):
    if x == 0:
        return mp.besselj(nu, 0)
    if is_integer(nu):
        return sign_of_integer_order(nu, x) * mp.besselj(nu, abs(x), **limits(nu))
    return mp.besselj(nu, x, **limits(nu))


@function("BesselY", arity=2)
def bessel_y(nu, x):
    return mp.bessely(nu, x, **limits(nu))


@function("BesselI", arity=2)
def bessel_i(nu, x):
    if x == 0:
        return mp.besseli(nu, 0)
    if is_integer(nu):
        return sign_of_integer_order(nu, x) * mp.besseli(nu, abs(x), **limits(nu))
    return mp.besseli(nu, x, **limits(nu))


def k_integral(nu, x):
    """K_nu(x) = int_0^inf exp(-x cosh t) cosh(nu t) dt for x > 0, integrated
    around the peak of exp(nu t - x cosh t) at t0 = asinh(nu / x), whose width
    is about 1 / sqrt(x cosh t0), with the exponent at the peak taken out."""
    nu = abs(nu)
    t0 = mp.asinh(nu / x)
    peak = nu * t0 - x * mp.cosh(t0)
    width = 1 / mp.sqrt(x * mp.cosh(t0))

    def integrand(t):
        return (mp.exp(nu * t - x * mp.cosh(t) - peak) + mp.exp(-nu * t - x * mp.cosh(t) - peak)) / 2

    # In increasing order, and on to where the integrand lies below the
    # precision: with a width above 1/100 (orders below the integral's use)
    # t0 + 200 width lies beyond t0 + 2, and the segment between them was
    # integrated backwards.
    points = sorted([t0 + k * width for k in range(-60, 61, 4) if t0 + k * width > 0] + [t0 + 200 * width, t0 + 2])
    end = points[-1]
    while nu * end - x * mp.cosh(end) - peak > -(mp.prec + 20) * mp.log(2):
        end *= 2
    if end > points[-1]:
        points.append(end)
    return mp.quad(integrand, [0] + points) * mp.exp(peak)


# Above this order mpmath's besselk does not converge even with the larger
# limits; the integral takes over.
K_INTEGRAL_ORDER = 100000


# Above this order, at arguments from 1 on, mpmath's besselk sums its limit
# over an integer order for minutes (K_100000(9813.42669876) at 280 bits: over
# 280 s) and at its default precision loses digits (the same value from the
# 12th digit); the integral takes over there too, and for non-integer orders,
# where it agrees with Arb's series form at 17000 bits to 60 digits on
# K_100000.3(9813.42669876), K_76147.2504421(38073.62522) and
# K_30000.7(15000.35).
K_INTEGRAL_LARGE_ORDER = 10000


@function("BesselK", arity=2)
def bessel_k(nu, x):
    if abs(nu) > K_INTEGRAL_ORDER or (abs(nu) > K_INTEGRAL_LARGE_ORDER and x >= 1):
        return k_integral(nu, x)
    return mp.besselk(nu, x, **limits(nu))


def spherical(cylinder, n, x):
    return mp.sqrt(mp.pi / (2 * x)) * cylinder(n + mp.mpf(0.5), x, **limits(n))


@function("SphericalBesselj", arity=2)
def spherical_j(n, x):
    return mp.mpf(1 if n == 0 else 0) if x == 0 else spherical(mp.besselj, n, x)


@function("SphericalBessely", arity=2)
def spherical_y(n, x):
    return spherical(mp.bessely, n, x)


@function("SphericalBesseli", arity=2)
def spherical_i(n, x):
    return mp.mpf(1 if n == 0 else 0) if x == 0 else spherical(mp.besseli, n, x)


@function("SphericalBesselk", arity=2)
def spherical_k(n, x):
    return spherical(mp.besselk, n, x)


def newton_zero(f, nu, guess):
    return mp.findroot(lambda t: f(nu, t), guess, solver="newton")


@function("ZeroBesselJ", arity=2)
def zero_j(nu, guess):
    return newton_zero(mp.besselj, nu, guess)


@function("ZeroBesselY", arity=2)
def zero_y(nu, guess):
    return newton_zero(mp.bessely, nu, guess)


# Cases: token, mode, order, argument. The comments name the region each row
# reaches; "switch" is the series/asymptotic switch point 0.5 p + 5|nu| of the
# textbook route (40 + 5|nu| at 16 digits, 25 + 5|nu| at 50, 2500 + 5|nu| at
# 1000), where a fixed rule loses digits.
BESSEL = cases("""
BesselJ rad 2.5 3
BesselJ rad 0 0                 # J_0(0) = 1
BesselJ rad 3 0
BesselJ rad -3 0
BesselJ rad 1e9 0               # zero argument: no size test
BesselJ rad -3 -2               # J_-3(-2) = J_3(2)
BesselJ rad 3 -2
BesselJ rad 2 -2
BesselJ rad 0 40                # at the 16-digit switch
BesselJ rad 0 40.001
BesselJ rad 0 39                # Hankel's expansion at 16 digits
BesselY rad 0 41
BesselJ rad 0 40.058425764627827447839081287384033203125  # next to a zero: the expansion certifies nothing
BesselJ rad 0.5 50              # sqrt(2/(pi x)) sin x
BesselJ rad 100 541             # just above the switch
BesselJ rad 100 539
BesselJ rad 1000 1000           # order and argument equal
BesselJ rad 1000 5040
BesselJ rad -99.5 30
BesselJ rad -99.5 600
BesselJ rad 3.0000000001 5      # within 1e-10 of an integer
BesselJ rad -2.9999999999 5
BesselJ rad 0 669692879491417075592765655662501131600878007315958504652343992731469406953085076558248986759809911329746670573470716765741965803557696277249036098418660925245910485926514436588817162816398196367372136384565404686473871329212422972447846496629816432160699779855408885478776864478289024177325354254336  # 2^996
BesselJ rad 1 10715086071862673209484250490600018105614048117055336074437503883703510511249361224931983788156958581275946729175531468251871452856923140435984577574698574803934567774824230985421074605062371141877954182153046474983581941267398767559165543946077062914571196477686542167660429831652624386837205668069376  # 2^1000, next to the argument bound 2^1001
BesselJ rad 0 2.404825557695772886290797032415866851806640625  # next to the first zero: a tiny value
BesselJ rad 50 1e-3
BesselJ rad 0.25 1e-300
BesselJ rad 1e4 2e4
BesselY rad 1 7.5
BesselY rad 0 1
BesselY rad 2 0.001
BesselY rad -2 3
BesselY rad -3 3
BesselY rad 0.5 2
BesselY rad -0.5 2
BesselY rad 1.5 2
BesselY rad 0.7 2
BesselY rad 3.001 5
BesselY rad 3.0000000001 5
BesselY rad 100 541
BesselY rad 100 539
BesselY rad 1000 1000
BesselY rad 0 669692879491417075592765655662501131600878007315958504652343992731469406953085076558248986759809911329746670573470716765741965803557696277249036098418660925245910485926514436588817162816398196367372136384565404686473871329212422972447846496629816432160699779855408885478776864478289024177325354254336  # 2^996
BesselY rad 0 0.8935769662791674949886555623379535973072052001953125  # next to the first zero
BesselY rad -99.5 30
BesselI rad 0.5 10
BesselI rad 0 0
BesselI rad 2 0
BesselI rad -3 2
BesselI rad 3 -2
BesselI rad 2 -2
BesselI rad 100 541
BesselI rad 100 539
BesselI rad -99.5 30
BesselI rad 1000 1000
BesselI rad 0 1e5
BesselI rad 1e4 1e4
BesselI rad 50 1e-3
BesselK rad 2 3
BesselK rad 0 45                # at the 16-digit K switch
BesselK rad 0 45.5
BesselK rad 2.5 1
BesselK rad -2.5 1
BesselK rad -2 1
BesselK rad 5 0.1
BesselK rad 1.5 7
BesselK rad 3.0000000001 2
BesselK rad 1000 500
BesselK rad 0 1e5
BesselK rad 1e4 1e4
BesselK rad 0.5 100
BesselK rad 1010804.9 221222.2  # order 1e6: Arb's integral, not the series form
SphericalBesselj rad 0 0
SphericalBesselj rad 3 0
SphericalBesselj rad 0 1
SphericalBesselj rad 2 5
SphericalBesselj rad 10 100.5
SphericalBessely rad 0 1
SphericalBessely rad 3 2.5
SphericalBessely rad 101 100.5          # order just above the argument: the upward recurrence from the turn
SphericalBessely rad 20000 18888.94
SphericalBessely rad 820000 18888.94    # 18889 oscillating steps, then the ratios
SphericalBessely rad 100000 1000
SphericalBessely rad 1000000 1
SphericalBessely rad 60 2.5             # 4n far above x^2: the ascending series
SphericalBessely rad 5000 30
SphericalBessely rad 1000 100           # its terms rise for a few steps first
SphericalBessely rad 820000 41000       # and for 512 steps here
SphericalBesseli rad 0 2
SphericalBesseli rad 5 30
SphericalBesselk rad 0 2
SphericalBesselk rad 3 2
BesselK rad 100000 1e-10        # order far above x^2/4: the leading terms of the series
BesselK rad 5116.3 0.8427
BesselK rad 300.5 2
BesselY rad 10000 0.5
BesselY rad 10000 100
BesselY rad 5116.3 0.8427
BesselY rad 100000 74.19
BesselY rad -10001 100          # Y_-n = (-1)^n Y_n
BesselY rad 5116.0000000001 0.8427  # 1 / sin(nu pi) = 3e9 times the parts beyond the sum
BesselY rad 1000 61.19          # x^2/4 just below 15/16 (n - 1): the longest of these sums
SphericalBesselk rad 100000 1e-300
SphericalBesselk rad 3000 5
ZeroBesselJ rad 0 2.4
ZeroBesselJ rad 0 5.5
ZeroBesselJ rad 1 3.8
ZeroBesselJ rad 2.5 6
ZeroBesselJ rad -3 6.4          # the zeros of J_3
ZeroBesselJ rad 100 109
ZeroBesselY rad 0 0.9
ZeroBesselY rad 1 2.2
ZeroBesselY rad 0.5 1.5
BesselK rad 100000 9813.42669876  # integer orders in the tens of thousands: Arb's integral at the precision
BesselK rad 100000 97
BesselK rad -153832 77799
BesselK rad 76147 44245.2504421
BesselK rad 30000 30000         # x = n, where the series form cancels most
BesselK rad 100000.3 9813.42669876  # non-integer orders: Arb's integral where the series form cancels
BesselK rad 76147.2504421 38073.62522
BesselK rad 30000.7 15000.35
""")

# At 1000 digits mpmath takes minutes for Y and K of integer order (its
# limit over the order) and for K beyond its expansion; those regions are
# checked there by the Wronskians and the zero identities of the unit tests.
BESSEL_LONG = cases("""
BesselJ rad 2.5 3
BesselJ rad -3 -2
BesselJ rad 0 2500              # at the 1000-digit switch
BesselJ rad 100 3001
BesselJ rad 100 541
BesselJ rad -99.5 30
BesselJ rad 3.0000000001 5
BesselJ rad 0 669692879491417075592765655662501131600878007315958504652343992731469406953085076558248986759809911329746670573470716765741965803557696277249036098418660925245910485926514436588817162816398196367372136384565404686473871329212422972447846496629816432160699779855408885478776864478289024177325354254336  # 2^996
BesselY rad 0.7 2
BesselY rad 3.0000000001 5
BesselI rad 0.5 10
BesselI rad 100 541
BesselI rad 3 -2
BesselK rad 2.5 1
SphericalBesselj rad 2 5
SphericalBessely rad 3 2.5
SphericalBessely rad 20000 18888.94
SphericalBessely rad 100000 1000
SphericalBessely rad 60 2.5
SphericalBessely rad 1000 100
BesselY rad 100000 3.3
BesselY rad 100000 0.191964
SphericalBesseli rad 5 30
SphericalBesselk rad 3 2
BesselK rad 100000 1e-10        # the leading terms of the series of a large order
BesselK rad 5116.3 0.8427
BesselY rad 5116.3 0.8427
SphericalBesselk rad 100000 1e-300
ZeroBesselJ rad 0 2.4
""")

# A tiny order at a tiny argument, where x^2 and the order's square underflow
# the doubles that price the series.
TINY_ORDER_AND_ARGUMENT = cases("""
BesselJ rad 1e-300 1e-300
BesselI rad 1e-300 1e-300
BesselY rad 5.10665813449e-240 5.10665710324e-240
""")

# A large negative non-integer order at x^2 / 4 well below it: J, Y and I as
# multiples of Y or K of the positive order.
REFLECTED_ORDER = cases("""
BesselJ rad -100000.7 1e-300
BesselY rad -100000.7 0.5
BesselI rad -100000.7 100
BesselJ rad -5116.3 0.8427
BesselY rad -5116.3 0.8427
BesselI rad -5116.3 0.8427
""")

TABLES = {16: BESSEL + TINY_ORDER_AND_ARGUMENT + REFLECTED_ORDER, 50: BESSEL,
          1000: BESSEL_LONG + TINY_ORDER_AND_ARGUMENT + REFLECTED_ORDER}
