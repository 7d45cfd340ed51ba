"""Reference functions and cases of the elementary functions."""

from mpmath import mp

from registry import cases, function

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

TABLES = {16: ELEMENTARY, 50: ELEMENTARY, 1000: ELEMENTARY_LONG}
