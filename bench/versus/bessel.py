# The Bessel methods beside mpmath: representative (order, argument) pairs,
# small and large orders, each side of the textbook series/asymptotic switch
# points (40 + 5|nu| at 16 digits, 250 + 5|nu| at 100, 2500 + 5|nu| at 1000;
# 45, 255 and 2505 for K), and the zero finders from a guess. Operands are
# [order, argument]: the order is pushed first and ends in y.
CASES = [
    ("MPBesselJ", "bessel_j", ["2.5", "3"], "mp.besselj(mpf('2.5'), 3)"),
    ("MPBesselJ", "bessel_j", ["0", "39"], "mp.besselj(0, 39)"),
    ("MPBesselJ", "bessel_j", ["0", "41"], "mp.besselj(0, 41)"),
    ("MPBesselJ", "bessel_j", ["100", "541"], "mp.besselj(100, 541)"),
    ("MPBesselJ", "bessel_j", ["-99.5", "30"], "mp.besselj(mpf('-99.5'), 30)"),
    ("MPBesselJ", "bessel_j", ["1000", "1000"], "mp.besselj(1000, 1000)"),
    ("MPBesselY", "bessel_y", ["1", "7.5"], "mp.bessely(1, mpf('7.5'))"),
    ("MPBesselY", "bessel_y", ["0.7", "2"], "mp.bessely(mpf('0.7'), 2)"),
    ("MPBesselY", "bessel_y", ["100", "541"], "mp.bessely(100, 541)"),
    ("MPBesselI", "bessel_i", ["0.5", "10"], "mp.besseli(mpf('0.5'), 10)"),
    ("MPBesselI", "bessel_i", ["100", "541"], "mp.besseli(100, 541)"),
    ("MPBesselI", "bessel_i", ["0", "1e5"], "mp.besseli(0, 100000)"),
    ("MPBesselK", "bessel_k", ["2", "3"], "mp.besselk(2, 3)"),
    ("MPBesselK", "bessel_k", ["0", "44"], "mp.besselk(0, 44)"),
    ("MPBesselK", "bessel_k", ["0", "46"], "mp.besselk(0, 46)"),
    ("MPBesselK", "bessel_k", ["2.5", "1"], "mp.besselk(mpf('2.5'), 1)"),
    ("MPSphericalBesselj", "sph_j", ["2", "5"], "mp.sqrt(mp.pi / 10) * mp.besselj(mpf('2.5'), 5)"),
    ("MPSphericalBessely", "sph_y", ["3", "2.5"], "mp.sqrt(mp.pi / 5) * mp.bessely(mpf('3.5'), mpf('2.5'))"),
    ("MPSphericalBessely", "sph_y", ["1000", "100"], "mp.sqrt(mp.pi / 200) * mp.bessely(mpf('1000.5'), 100)"),
    ("MPSphericalBessely", "sph_y", ["20000", "18888.94"],
     "mp.sqrt(mp.pi / (2 * mpf('18888.94'))) * mp.bessely(mpf('20000.5'), mpf('18888.94'), maxprec=100000, maxterms=10**6)"),
    ("MPSphericalBessely", "sph_y", ["100000", "1000"],
     "mp.sqrt(mp.pi / 2000) * mp.bessely(mpf('100000.5'), 1000, maxprec=100000, maxterms=10**6)"),
    ("MPSphericalBesseli", "sph_i", ["5", "30"], "mp.sqrt(mp.pi / 60) * mp.besseli(mpf('5.5'), 30)"),
    ("MPSphericalBesselk", "sph_k", ["3", "2"], "mp.sqrt(mp.pi / 4) * mp.besselk(mpf('3.5'), 2)"),
    # Large orders with x^2 / 4 well below them (Arb's own calls sum about
    # nu terms there: no bare column).
    ("MPBesselK", "-", ["100000", "1e-10"], "mp.besselk(100000, mpf('1e-10'), maxprec=100000, maxterms=10**6)"),
    ("MPBesselY", "-", ["5116.3", "0.8427"], "mp.bessely(mpf('5116.3'), mpf('0.8427'), maxprec=100000, maxterms=10**6)"),
    ("MPSphericalBesselk", "-", ["100000", "1e-300"],
     "mp.sqrt(mp.pi / (2 * mpf('1e-300'))) * mp.besselk(mpf('100000.5'), mpf('1e-300'), maxprec=100000, maxterms=10**6)"),
    # A large negative non-integer order at x^2 / 4 well below it: a multiple
    # of Y or K of the positive order.
    ("MPBesselJ", "-", ["-100000.7", "100"], "mp.besselj(mpf('-100000.7'), 100, maxprec=100000, maxterms=10**6)"),
    ("MPBesselY", "-", ["-5116.3", "0.8427"], "mp.bessely(mpf('-5116.3'), mpf('0.8427'), maxprec=100000, maxterms=10**6)"),
    ("MPBesselI", "-", ["-100000.7", "0.5"], "mp.besseli(mpf('-100000.7'), mpf('0.5'), maxprec=100000, maxterms=10**6)"),
    ("MPZeroBesselJ", "-", ["0", "2.4"], "mp.findroot(lambda t: mp.besselj(0, t), mpf('2.4'), solver='newton')"),
    ("MPZeroBesselJ", "-", ["100", "109"], "mp.findroot(lambda t: mp.besselj(100, t), 109, solver='newton')"),
    ("MPZeroBesselY", "-", ["1", "2.2"], "mp.findroot(lambda t: mp.bessely(1, t), mpf('2.2'), solver='newton')"),
]
