"""The gamma family and the constants beside mpmath (see bench/versus_mpmath.py)."""

CASES = [
    ("MPxFactorial", "gamma1", ["10.3"], "mp.gamma(mpf('10.3')+1)"),
    ("MPxFactorial", "gamma1", ["-99.3"], "mp.gamma(mpf('-99.3')+1)"),
    ("MPxFactorial", "gamma1", ["1000.7"], "mp.gamma(mpf('1000.7')+1)"),
    ("MPxFactorial", "gamma1", ["1000"], "mp.factorial(1000)"),
    ("MPxFactorial", "gamma1", ["2000"], "mp.factorial(2000)"),
    ("MPxFactorial", "gamma1", ["-5.0000001"], "mp.gamma(mpf('-5.0000001')+1)"),
    ("MPLnxFactorial", "lgamma1", ["124.4"], "mp.loggamma(mpf('124.4')+1)"),
    ("MPLnxFactorial", "lgamma1", ["0.001"], "mp.loggamma(mpf('0.001')+1)"),
    ("MPLnxFactorial", "lgamma1", ["123456789.5"], "mp.loggamma(mpf('123456789.5')+1)"),
    ("MPBernoulli", "-", ["500"], "mp.bernoulli(500)"),
    ("MPBeta", "-", ["2.5", "3.7"], "mp.beta(mpf('2.5'), mpf('3.7'))"),
    ("MPBeta", "-", ["1000.3", "0.7"], "mp.beta(mpf('1000.3'), mpf('0.7'))"),
    ("MPiBeta", "ibeta", ["2.5", "3.7", "0.3"], "mp.betainc(mpf('2.5'), mpf('3.7'), 0, mpf('0.3'))"),
    ("MPiBeta", "ibeta", ["20.5", "30.25", "0.45"], "mp.betainc(mpf('20.5'), mpf('30.25'), 0, mpf('0.45'))"),
    # a + b above 1000 with a tiny operand or long mantissas: the series
    # with ball parameters.
    ("MPiBeta", "ibeta", ["1000000", "1e-300", "0.5"], "mp.betainc(mpf('1000000'), mpf('1e-300'), 0, mpf('0.5'))"),
    ("MPiBeta", "ibeta", ["1e-300", "1633.5", "0.41320461105"],
     "mp.betainc(mpf('1e-300'), mpf('1633.5'), 0, mpf('0.41320461105'))"),
    ("MPiBeta", "ibeta", ["100000", "0.638989", "0.7969"], "mp.betainc(mpf('100000'), mpf('0.638989'), 0, mpf('0.7969'))"),
    ("MPpi", "-", ["5"], "+mp.pi"),
    ("MPEuler", "-", ["5"], "+mp.euler"),
]
