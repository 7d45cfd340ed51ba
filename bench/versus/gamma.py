"""The gamma family and the constants beside mpmath (see bench/versus_mpmath.py)."""

CASES = [
    ("MPxFactorial", ["10.3"], "mp.gamma(mpf('10.3')+1)"),
    ("MPxFactorial", ["-99.3"], "mp.gamma(mpf('-99.3')+1)"),
    ("MPxFactorial", ["1000.7"], "mp.gamma(mpf('1000.7')+1)"),
    ("MPxFactorial", ["2000"], "mp.factorial(2000)"),
    ("MPLnxFactorial", ["124.4"], "mp.loggamma(mpf('124.4')+1)"),
    ("MPLnxFactorial", ["0.001"], "mp.loggamma(mpf('0.001')+1)"),
    ("MPLnxFactorial", ["123456789.5"], "mp.loggamma(mpf('123456789.5')+1)"),
    ("MPBernoulli", ["500"], "mp.bernoulli(500)"),
    ("MPBeta", ["2.5", "3.7"], "mp.beta(mpf('2.5'), mpf('3.7'))"),
    ("MPBeta", ["1000.3", "0.7"], "mp.beta(mpf('1000.3'), mpf('0.7'))"),
    ("MPiBeta", ["2.5", "3.7", "0.3"], "mp.betainc(mpf('2.5'), mpf('3.7'), 0, mpf('0.3'))"),
    ("MPiBeta", ["20.5", "30.25", "0.45"], "mp.betainc(mpf('20.5'), mpf('30.25'), 0, mpf('0.45'))"),
    ("MPpi", ["5"], "+mp.pi"),
    ("MPEuler", ["5"], "+mp.euler"),
]
