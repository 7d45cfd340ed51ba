# The elementary functions beside mpmath: a baseline for the comparison.
CASES = [
    ("MPsqrtx", "sqrt", ["2"], "mp.sqrt(2)"),
    ("MPeTox", "exp", ["1.5"], "mp.exp(mpf('1.5'))"),
    ("MPLnx", "log", ["7.25"], "mp.log(mpf('7.25'))"),
    ("MPsin", "sin", ["0.7"], "mp.sin(mpf('0.7'))"),
    ("MPtan", "tan", ["0.7"], "mp.tan(mpf('0.7'))"),
    ("MPAtan", "atan", ["0.3"], "mp.atan(mpf('0.3'))"),
    ("MPyTox", "pow", ["2.5", "1.7"], "mpf('2.5') ** mpf('1.7')"),
]
