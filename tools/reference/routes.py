"""Exact values for the special functions' own routes at the precisions they
run at: the rational hypergeometric series, Gauss's power form near x = 1,
its Pfaff forms near x = -1 and its bound for an a next to 0, E_n's continued fraction and small-order series,
the Fresnel limit, small-x and series forms, the series of ln Gamma(1 + x)
near 0, the leading terms of Y and K of a large order and the upward
recurrence of spherical y.

Each value comes from mpmath's own function (never from the route's method),
at far more bits than the route keeps, and is confirmed at more bits again.
The rows are written to tests/data/special_routines.txt; the format is the one
of elementary_routines.txt.
"""

from mpmath import mp, mpf

from integrals import gauss_large_negative_c as _gauss_large_negative_c
from registry import ExactArg as _Arg, exact_binary as _binary, held as _held

# This module adds a table of its own and no display tables.
TABLES = {}

ROUTE_BITS = [64, 250, 1000]

# Bits of the expected value beyond the route's precision.
EXPECTED_EXTRA_BITS = 64


def _power_of_two_times(c, shift, label):
    """c 2^shift(bits), exact."""
    return _Arg(lambda bits: mpf(c) * mpf(2) ** shift(bits), label)


def _one_minus_ulp(label):
    """1 - 2^-(bits - 2): (1 - x)^-a needs every bit of x."""
    def make(bits):
        with mp.workprec(bits):
            return 1 - mpf(2) ** (2 - bits)
    return _Arg(make, label)


def _scaled_expint(n, x):
    """e^x E_n(x); mpmath's expint of a large n + x cancels about n + x bits
    (at 264 bits E_256(300.25) came out as 3.4e36), which are added here."""
    with mp.workprec(mp.prec + int(n + x)):
        value = mp.exp(x) * mp.expint(n, x)
    return +value


def _fresnel(f):
    """f(x) with the 2 log2 |x| bits that reducing pi x^2 / 2 takes."""
    def compute(x):
        with mp.workprec(mp.prec + 2 * max(0, int(mp.log(abs(x), 2)))):
            value = f(x)
        return +value
    return compute


def _spherical_y(n, x):
    return mp.sqrt(mp.pi / (2 * x)) * mp.bessely(n + mpf(1) / 2, x)


# mpmath's Bessel sums give up at orders above a thousand unless allowed more
# precision and terms.
_LARGE_ORDER = dict(maxprec=100000, maxterms=10**6)


def _spherical_k(n, x):
    return mp.sqrt(mp.pi / (2 * x)) * mp.besselk(n + mpf(1) / 2, x, **_LARGE_ORDER)


def _log_gamma_near_one(x):
    # 1 + x exactly, whatever the bits of x.
    with mp.workprec(mp.prec + max(0, -int(mp.log(abs(x), 2))) + 64):
        value = mp.loggamma(1 + x)
    return +value


def _small_log_gamma_fits(bits, x):
    """The series route takes x when its terms fit: (bits + 42) / |m| <= 8,
    m the binary magnitude of x, at the route's bits plus the kernel's 32 guard
    bits."""
    m = int(mp.floor(mp.log(abs(x), 2))) + 1
    return m < -1 and (bits + 32 + 10 + (-m) - 1) // (-m) <= 8


# name, mpmath callable of the arguments, cases (each a list of argument
# texts rounded to the route's bits, or exact _Arg values), and a filter of
# (bits, arguments) for routes that hold only in part of their domain.
ROUTES = [
    ("RationalSeries1F1", lambda a, b, z: mp.hyp1f1(a, b, z),
     [["0.5", "1.5", "-2"], ["1", "2", "-50"], ["0.25", "3.5", "10"], ["-3.5", "2.25", "7.5"]], None),
    # b large and negative: terms of one sign after the transformation, a sum
    # that cancels in both forms, terms that peak past k = -b with either sign,
    # a series that ends before -b, b next to an integer, and three whose
    # rest the bound in doubles leaves to the log-gamma values.
    ("NegativeBKummer", lambda a, b, z: mp.hyp1f1(a, b, z, maxterms=10**7),
     [["-814723.75", "-1222085.5", "-1043.7607421875"], ["-721259.125", "-22045.125", "-21.040828704833984375"],
      ["648186.0625", "-3190.605224609375", "2.9034626483917236328125"],
      ["-201331.8125", "-2737.063720703125", "-47.001827239990234375"], ["-3000", "-5000.5", "20"],
      ["2.5", "-1500.000001", "30"], ["-8402.5625", "-1913.5", "98.28125"], ["298547.5", "-1359.0625", "-0.734375"],
      ["-103886.875", "-10032.4375", "204.703125"]], None),
    ("RationalSeries2F1", lambda a, b, c, z: mp.hyp2f1(a, b, c, z),
     [["0.5", "1.5", "2.5", "0.3"], ["1", "1", "2", "-0.5"], ["-3", "2", "0.5", "0.4"],
      ["40.5", "-20.25", "10", "0.45"], ["0.1", "0.2", "0.3", "1e-30"]], None),
    ("GaussPower", lambda a, x: (1 - x) ** (-a),
     [["2.5", "0.9999999"], ["-3", "-0.9999999"], ["7", "0.5"], ["0.3333", _one_minus_ulp("1-2^-(p-2)")],
      ["-1.75", _one_minus_ulp("1-2^-(p-2)")]], None),
    # Gauss's function near x = -1 with a large parameter, through the whole
    # routine: Pfaff's forms in x / (x - 1), one of which cancels.
    ("GaussPfaff", lambda a, b, c, x: mp.hyp2f1(a, b, c, x),
     [["1", "10", "0.5", "-0.999999"], ["2.5", "1000.25", "3.5", "-0.9"], ["0.75", "-3000.25", "-2.5", "-0.9999"],
      ["3.3", "120.5", "-7.25", "-0.99"]], None),
    ("GaussNearOne", lambda a, b, c, x: mp.hyp2f1(a, b, c, x),
     [[_power_of_two_times(1, lambda bits: -100, "2^-100"), "17", "9.5", "0.5"],
      [_power_of_two_times(-3, lambda bits: -200, "-3*2^-200"), "-2.5", "0.75", "-0.9"],
      [_power_of_two_times(1, lambda bits: -(bits + 80), "2^-(p+80)"), "0.5", "1.5", "0.99"]], None),
    ("ExpIntFraction", _scaled_expint,
     [["256", "0.5"], ["256", "300.25"], ["1000.5", "2"], ["1000.5", "1500"], ["5000", "1.5"]], None),
    ("ExpIntSeries", lambda n, x: mp.expint(n, x),
     [["1", "1e-5"], ["1", "0.5"], ["2", "3"], ["7", "31.5"], ["64", "12.25"]], None),
    ("FresnelSLimit", _fresnel(mp.fresnels),
     [[_power_of_two_times(3, lambda bits: bits + 1, "3*2^(p+1)")],
      [_power_of_two_times(-5, lambda bits: bits + 20, "-5*2^(p+20)")]], None),
    ("FresnelCLimit", _fresnel(mp.fresnelc),
     [[_power_of_two_times(3, lambda bits: bits + 1, "3*2^(p+1)")],
      [_power_of_two_times(-5, lambda bits: bits + 20, "-5*2^(p+20)")]], None),
    ("FresnelSSmall", _fresnel(mp.fresnels),
     [[_power_of_two_times(5, lambda bits: -(bits // 4) - 5, "5*2^-(p/4+5)")], ["-1e-300"]], None),
    ("FresnelCSmall", _fresnel(mp.fresnelc),
     [[_power_of_two_times(5, lambda bits: -(bits // 4) - 5, "5*2^-(p/4+5)")], ["1e-300"]], None),
    ("FresnelSSeries", _fresnel(mp.fresnels), [["0.5"], ["1"], ["-1.5"], ["3.25"], ["1e-5"]], None),
    ("FresnelCSeries", _fresnel(mp.fresnelc), [["0.5"], ["1"], ["-1.5"], ["3.25"], ["1e-5"]], None),
    ("SmallLogGamma", _log_gamma_near_one,
     [["1e-6"], ["3e-12"], ["1e-30"], ["1e-300"]], lambda bits, args: _small_log_gamma_fits(bits, args[0])),
    # Y and K of a large order far above x^2 / 4: an integer order, a long
    # one, the longest sums (x^2 / 4 a quarter of the order) and a tiny
    # argument. mpmath's integer-order Y takes seconds at 1000 bits, so the
    # two with x^2 / 4 in the thousands stop at 250.
    ("LargeOrderY", lambda n, x: mp.bessely(n, x, **_LARGE_ORDER),
     [["10000", "0.5"], ["5116.3", "0.8427"], ["10000", "100"], ["100000", "74.19"]],
     lambda bits, args: bits <= 250 or args[1] < 1),
    ("LargeOrderK", lambda n, x: mp.besselk(n, x, **_LARGE_ORDER),
     [["100000", "1e-10"], ["5116.3", "0.8427"], ["300.5", "2"]], None),
    ("LargeOrderSphericalK", _spherical_k, [["100000", "1e-300"], ["3000", "5"]], None),
    ("UpwardBall", _spherical_y,
     [["0", "0.5"], ["1", "3.7"], ["5", "0.125"], ["50", "3.7"], ["50", "40.25"], ["5", "40.25"],
      ["1000", "1.5"], ["1000", "900.5"]], None),
    # Gauss's function with a large negative c that is not an integer, whose
    # terms turn near k = -c, through the whole routine: a Pfaff form below
    # x = -1/2, the series itself above it and for x > 0, c next to an
    # integer, and terms that rise for a while before they fall. The values
    # are explicit sums far past -c (tools/reference/integrals.py).
    ("GaussNegativeC", _gauss_large_negative_c,
     [["0.8499", "2", "-78465.3", "-0.5493"], ["5", "0.000507", "-905430.5", "-0.0746"],
      ["2.5", "3", "-50000.000001", "0.3"], ["0.75", "-1.25", "-20480.7", "-0.45"],
      ["900.5", "150.25", "-25000.5", "-0.8"]], None),
]

# Routes that run only above ROUTE_BITS: name, mpmath callable, cases, and
# the bits each case is tested at.
WIDE_ROUTES = [
    # Kummer's function of a large a and a decimal b: from 2048 bits its
    # positive series of long coefficients is summed over ball parameters,
    # from 4096 terms by the forward recurrence (about 13000 and 55000 here).
    ("KummerBallSeries", lambda a, b, z: mp.hyp1f1(a, b, z, maxterms=10**6),
     [["185312", "2.94990676189e-08", "541"], ["52014.19", "0.5225", "21222"]], [2100]),
]


def _route_value(compute, args, bits):
    """compute(args) rounded to bits + EXPECTED_EXTRA_BITS, evaluated at 200
    and at 400 + bits / 2 more bits; both must agree."""
    results = []
    for more in (200, 400 + bits // 2):
        with mp.workprec(bits + more):
            value = compute(*args)
        with mp.workprec(bits + EXPECTED_EXTRA_BITS):
            results.append(+value)
    if results[0] != results[1]:
        raise ValueError("unstable reference value at %d bits: %s" % (bits, args))
    return results[0]


def routes_table(version):
    lines = [
        "# The special functions' own routes at the precisions they run at, in units of their last bit",
        "# generated by tools/make_reference.py (tools/reference/routes.py) with mpmath %s" % version,
        "# route bits argument... expected; numbers are exact, MANpEXP = MAN * 2^EXP; arguments are",
        "# rounded to the route's bits, the expected value is the exact one rounded to bits + %d bits"
        % EXPECTED_EXTRA_BITS,
        "# (evaluated at 200 more bits and confirmed at more again)",
    ]
    routes = [(name, compute, case_list, fits, ROUTE_BITS) for name, compute, case_list, fits in ROUTES]
    routes += [(name, compute, case_list, None, bits_list) for name, compute, case_list, bits_list in WIDE_ROUTES]
    for name, compute, case_list, fits, bits_list in routes:
        for case in case_list:
            for bits in bits_list:
                lines.append(route_row(name, compute, case, fits, bits))
    return "\n".join(line for line in lines if line) + "\n"


def route_row(name, compute, case, fits, bits):
    """The row of one case at `bits`, or "" where the route does not hold."""
    args = [a.make(bits) if isinstance(a, _Arg) else _held(a, bits) for a in case]
    if fits is not None and not fits(bits, args):
        return ""
    expected = _route_value(compute, args, bits)
    labels = [a.label if isinstance(a, _Arg) else a for a in case]
    return "%s %d %s %s  # %s" % (name, bits, " ".join(_binary(a) for a in args), _binary(expected), " ".join(labels))


EXTRA_TABLES = {
    "special_routines.txt": lambda version, shown: routes_table(version),
}
