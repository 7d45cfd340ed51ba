"""Reference functions and cases of the elementary functions."""

from decimal import Decimal

from mpmath import mp, mpf

from registry import ExactArg as _Arg, cases, display_text, exact_binary as _binary, function, held as _held, rounded_digits_far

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


def _double_text(x):
    """The exact decimal value of the double nearest to x."""
    return str(Decimal(x))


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
""") + cases("\n".join("%s deg %s" % (token, _double_text(angle)) for token, angle in [
    # Degree angles near a zero or a pole, given exactly (the doubles nearest
    # to these decimals), so the digits show what the conversion to radians
    # kept and not the rounding of the entry.
    ("tan", 269.9999991082), ("tan", 89.99999999999), ("tan", -90.0000001), ("sin", 179.9999999999),
    ("sin", -359.99999999), ("cos", 90.00000000001), ("cos", 270.0000001)])) + cases("""
# Large angles held exactly: their digits show whether the reduction kept them.
sin deg 100000000000000000000.5
cos deg -100000000000000000000.5
tan deg 100000000000000000000.5
sin rad 1e22
cos rad 1e22
tan rad 1e22
""") + cases("\n".join("%s %s %d" % (token, mode, 2 ** 996) for token, mode in [
    # 2^996, the largest power of two below the 1e300 bound, in both modes.
    ("sin", "rad"), ("cos", "rad"), ("tan", "rad"), ("sin", "deg"), ("cos", "deg")]))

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
tan deg 269.9999991082
sin deg 179.99999999999999999999
""")

TABLES = {16: ELEMENTARY, 50: ELEMENTARY, 1000: ELEMENTARY_LONG}


# ---------------------------------------------------------------------------
# Tables in formats of their own, outside the display tables (their names do
# not end in _<digits>.txt, so the shared runner does not read them).
# ---------------------------------------------------------------------------

def _dense_near_one(j=None, negate=False):
    """q = 1 - m 2^-P with m = (4^j - 1) / 3 (binary 0101...01) at P bits:
    1 - q^2 formed as a difference loses half the bits there. Without j,
    j = P / 4, so that m has half the bits of q."""
    def make(bits):
        jj = j if j is not None else bits // 4
        m = (4 ** jj - 1) // 3
        q = mpf(((1 << bits) - m, -bits))
        return -q if negate else q
    return _Arg(make, "%s1 - (4^%s - 1)/3 2^-P" % ("-" if negate else "", j if j is not None else "(P/4)"))


def _mp_atanh(x):
    return mp.atanh(x)


# Each routine: the mpmath function of its exact arguments, and its cases as
# lists of argument texts (or exact _Arg values) with the precisions in bits.
ROUTINE_BITS = [64, 80, 250, 1000]

# A few cases also at 5000 bits (1000 digits), where the series are longest
# and the near-one arguments densest; the table stays small.
HIGH_BITS = 5000
HIGH_CASES = {
    "KernelLog": [["2"]],
    "PowerOfTen": [["100.5"]],
    "PowerRR": [["0.999", "1000000"]],
    "SinhRR": [["0.05"]],
    "AsinhRR": [["0.0999999"]],
    "AcoshRR": [["1.0001"]],
    "AtanhRR": [["0.05"], ["0.999999"]],
    "ArcTanRR": [["0.5"]],
    "ArcSinRR": [[_dense_near_one()]],
    "ArcCosRR": [[_dense_near_one()], [_dense_near_one(None, True)]],
}

ROUTINES = [
    # The kernel.
    ("KernelExp", lambda x: mp.exp(x), [["0.7"], ["-3.25"], ["1e-20"], ["100.5"], ["-1000000.25"]]),
    ("KernelLog", lambda x: mp.log(x),
     [["0.7"], ["2"], ["1e-300"], ["1.0000000000009094947017729282379150390625"], ["1e300"]]),
    ("KernelLog10", lambda x: mp.log10(x), [["2"], ["7.5"], ["1e-50"], ["1000.001"]]),
    ("KernelSin", lambda x: mp.sin(x), [["0.5"], ["-2"], ["3.14159"], ["1e20"], ["1e-30"]]),
    ("KernelCos", lambda x: mp.cos(x), [["0.5"], ["1.5707963"], ["1e20"], ["100"]]),
    ("KernelPow", lambda y, x: mp.power(y, x), [["2.5", "3.5"], ["0.75", "-0.125"], ["1.0000001", "100000.5"]]),
    ("KernelPi", lambda: +mp.pi, [[]]),
    ("KernelEuler", lambda: +mp.euler, [[]]),
    # Powers.
    ("PowerOfTen", lambda x: mp.power(10, x),
     [["0.5"], ["-3.25"], ["100.5"], ["-40"], ["25"], ["79999999.5"], ["-79999999.5"]]),
    ("PowerRR", lambda y, x: mp.power(y, x),
     [["2.5", "3.5"], ["0.5", "100.25"], ["1.5", "-7"], ["3", "20"], ["-2", "3"], ["0.999", "1000000"],
      ["0.99999999999999999999999", "1e20"]]),
    # Hyperbolic functions: series below 0.1, closed forms above.
    ("SinhRR", lambda x: mp.sinh(x), [["0.05"], ["-0.0999999"], ["0.1"], ["0.11"], ["2.5"], ["-30"], ["1e-30"]]),
    ("CoshRR", lambda x: mp.cosh(x), [["0.05"], ["0.1"], ["0.11"], ["2.5"], ["-30"]]),
    ("TanhRR", lambda x: mp.tanh(x), [["0.05"], ["0.1"], ["0.11"], ["-2"], ["20"]]),
    ("AsinhRR", lambda x: mp.asinh(x), [["0.05"], ["-0.0999999"], ["0.1"], ["0.11"], ["-3"], ["1e10"]]),
    ("AcoshRR", lambda x: mp.acosh(x),
     [["1.0001"], ["1.000000000116415321826934814453125"], ["1.5"], ["2"], ["1e10"]]),
    ("AtanhRR", _mp_atanh, [["0.05"], ["-0.0999999"], ["0.1"], ["0.11"], ["0.5"], ["-0.9"], ["0.999999"]]),
    # Inverse circular functions, in radians.
    ("ArcTanRR", lambda x: mp.atan(x), [["0.5"], ["1"], ["-3.5"], ["0.001"], ["1e-30"], ["1e50"]]),
    ("ArcSinRR", lambda x: mp.asin(x),
     [["0.5"], ["-0.5"], ["0.99"], ["-0.999999"], ["1e-30"], [_dense_near_one(20)], [_dense_near_one()],
      [_dense_near_one(None, True)]]),
    ("ArcCosRR", lambda x: mp.acos(x),
     [["0.5"], ["-0.5"], ["0.99"], ["-0.999999"], ["1e-30"], [_dense_near_one(20)], [_dense_near_one()],
      [_dense_near_one(20, True)], [_dense_near_one(None, True)]]),
]

# Bits of the expected value beyond the routine's precision.
EXPECTED_EXTRA_BITS = 64


def _routine_value(compute, args, bits, extra):
    """compute(args) rounded to bits + EXPECTED_EXTRA_BITS, evaluated at
    bits + extra and again at more; both must agree."""
    results = []
    for more in (extra, 2 * extra + bits // 2):
        with mp.workprec(bits + more):
            value = compute(*args)
        with mp.workprec(bits + EXPECTED_EXTRA_BITS):
            results.append(+value)
    if results[0] != results[1]:
        raise ValueError("unstable reference value at %d bits" % bits)
    return results[0]


def routines_table(version):
    lines = [
        "# Shared routines at the precisions they run at, in units of their last bit",
        "# generated by tools/make_reference.py (tools/reference/elementary.py) with mpmath %s" % version,
        "# routine bits argument... expected; numbers are exact, MANpEXP = MAN * 2^EXP; arguments",
        "# are rounded to the routine's bits, the expected value is the exact one rounded to",
        "# bits + %d bits (evaluated at 200 more bits and confirmed at more again)" % EXPECTED_EXTRA_BITS,
    ]
    for name, compute, case_list in ROUTINES:
        runs = [(case, bits) for case in case_list for bits in ROUTINE_BITS]
        runs += [(case, HIGH_BITS) for case in HIGH_CASES.get(name, [])]
        for case, bits in runs:
            args = [a.make(bits) if isinstance(a, _Arg) else _held(a, bits) for a in case]
            # x ln y and x ln 10 need as many more bits as x has integer bits.
            extra = 200 + max([int(mp.log(abs(a), 2)) for a in args if a != 0 and abs(a) > 1] + [0])
            expected = _routine_value(compute, args, bits, extra)
            labels = [a.label if isinstance(a, _Arg) else a for a in case]
            lines.append("%s %d %s %s  # %s" % (name, bits, " ".join(_binary(a) for a in args),
                                                 _binary(expected), " ".join(labels)))
    return "\n".join(lines) + "\n"


# y^x for bases 1 - 2^-k and 1 + 2^-k with huge exponents: either the digits
# or the refusal. Base and exponent as the calculator holds them: 1 -+ 2^-k
# rounded to the working precision (exactly 1 once k exceeds it), the
# exponent text rounded likewise.
NEAR_ONE_K = {
    16: [30, 31, 34, 35, 36, 40, 52, 53, 54, 63, 64, 65, 70, 76, 79, 100, 128, 200, 300],
    100: [30, 31, 34, 35, 36, 40, 53, 64, 65, 76, 100, 128, 150, 200, 250, 299, 300],
    1000: [30, 35, 64, 65, 100, 200, 300],
}
NEAR_ONE_EXPONENTS = ["1e300", "-1e300", "4611686018427387904", "-4611686018427387904", "1e9", "-1e9"]
RANGE_BITS = (1 << 28) - 1  # binary magnitudes the calculator holds
PRECHECK_LIMIT = 266000000


def _shown_of_power(y, x, digits, wp):
    """y^x > 0 rounded to `digits` digits (half away from zero) in the display
    form, evaluated at wp bits plus the bits of its decimal exponent. The
    shared `shown` goes through exact fractions, which for results like
    2^-6000000 takes minutes; here a result too near a tie is an error."""
    with mp.workprec(64):
        e10 = int(mp.floor(x * mp.log10(y)))
    with mp.workprec(wp + max(64, abs(e10).bit_length() + 10)):
        negative, stripped, k = rounded_digits_far(mp.power(y, x), digits)
    return display_text(negative, stripped, k)


def near_one_table(version, shown):
    lines = [
        "# y^x for y = 1 -+ 2^-k and huge x: the shown digits, or 'refused' for the message",
        "# \"would give overflow or underflow!\"",
        "# generated by tools/make_reference.py (tools/reference/elementary.py) with mpmath %s" % version,
        "# digits sign k x expected; y is formed by the program 1 Enter 2 Enter -k yTox Subtract",
        "# (sign -) or 2 Enter -k yTox 1 Add (sign +), x is entered as text",
    ]
    for digits, ks in sorted(NEAR_ONE_K.items()):
        bits = max(53, 5 * digits)
        for k in ks:
            for sign in "-+":
                if k == bits + (1 if sign == "-" else 0):
                    continue  # a tie of the rounding
                with mp.workprec(bits):
                    y = mpf(1) - mpf(2) ** -k if sign == "-" else mpf(1) + mpf(2) ** -k
                for x_text in NEAR_ONE_EXPONENTS:
                    x = _held(x_text, bits)
                    # The method's pre-check: the magnitude of y (1 for y >= 1,
                    # 0 below) times x.
                    magnitude = 1 if y >= 1 else 0
                    if abs(magnitude * x) > PRECHECK_LIMIT:
                        expected = "refused"
                    else:
                        with mp.workprec(bits + 400):
                            log2_result = x * mp.log(y, 2)
                        if abs(log2_result) > RANGE_BITS + 8:
                            expected = "refused"
                        elif abs(log2_result) < RANGE_BITS - 8:
                            first = _shown_of_power(y, x, digits, bits + 400)
                            second = _shown_of_power(y, x, digits, 2 * bits + 800)
                            if first != second:
                                raise ValueError("unstable near-one row")
                            expected = first
                        else:
                            raise ValueError("near-one row at the edge of the range")
                    lines.append("%d %s %d %s %s" % (digits, sign, k, x_text, expected))
    return "\n".join(lines) + "\n"


# File name -> function of (mpmath version, shown) writing the table.
EXTRA_TABLES = {
    "elementary_routines.txt": lambda version, shown: routines_table(version),
    "elementary_power_near_one.txt": near_one_table,
}
