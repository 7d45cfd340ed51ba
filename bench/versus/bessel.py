# The Bessel methods beside mpmath: representative (order, argument) pairs,
# small and large orders, each side of the textbook series/asymptotic switch
# points (40 + 5|nu| at 16 digits, 250 + 5|nu| at 100, 2500 + 5|nu| at 1000;
# 45, 255 and 2505 for K), and the zero finders from a guess. Operands are
# [order, argument]: the order is pushed first and ends in y.
CASES = [
    ("MPBesselJ", ["2.5", "3"], "mp.besselj(mpf('2.5'), 3)"),
    ("MPBesselJ", ["0", "39"], "mp.besselj(0, 39)"),
    ("MPBesselJ", ["0", "41"], "mp.besselj(0, 41)"),
    ("MPBesselJ", ["100", "541"], "mp.besselj(100, 541)"),
    ("MPBesselJ", ["-99.5", "30"], "mp.besselj(mpf('-99.5'), 30)"),
    ("MPBesselJ", ["1000", "1000"], "mp.besselj(1000, 1000)"),
    ("MPBesselY", ["1", "7.5"], "mp.bessely(1, mpf('7.5'))"),
    ("MPBesselY", ["0.7", "2"], "mp.bessely(mpf('0.7'), 2)"),
    ("MPBesselY", ["100", "541"], "mp.bessely(100, 541)"),
    ("MPBesselI", ["0.5", "10"], "mp.besseli(mpf('0.5'), 10)"),
    ("MPBesselI", ["100", "541"], "mp.besseli(100, 541)"),
    ("MPBesselI", ["0", "1e5"], "mp.besseli(0, 100000)"),
    ("MPBesselK", ["2", "3"], "mp.besselk(2, 3)"),
    ("MPBesselK", ["0", "44"], "mp.besselk(0, 44)"),
    ("MPBesselK", ["0", "46"], "mp.besselk(0, 46)"),
    ("MPBesselK", ["2.5", "1"], "mp.besselk(mpf('2.5'), 1)"),
    ("MPSphericalBesselj", ["2", "5"], "mp.sqrt(mp.pi / 10) * mp.besselj(mpf('2.5'), 5)"),
    ("MPSphericalBessely", ["3", "2.5"], "mp.sqrt(mp.pi / 5) * mp.bessely(mpf('3.5'), mpf('2.5'))"),
    ("MPSphericalBesseli", ["5", "30"], "mp.sqrt(mp.pi / 60) * mp.besseli(mpf('5.5'), 30)"),
    ("MPSphericalBesselk", ["3", "2"], "mp.sqrt(mp.pi / 4) * mp.besselk(mpf('3.5'), 2)"),
    ("MPZeroBesselJ", ["0", "2.4"], "mp.findroot(lambda t: mp.besselj(0, t), mpf('2.4'), solver='newton')"),
    ("MPZeroBesselJ", ["100", "109"], "mp.findroot(lambda t: mp.besselj(100, t), 109, solver='newton')"),
    ("MPZeroBesselY", ["1", "2.2"], "mp.findroot(lambda t: mp.bessely(1, t), mpf('2.2'), solver='newton')"),
]
