#!/usr/bin/python3
"""Checks the reference generator's own routes against a second method.

The generator computes E_n(x) of large orders by its own continued fraction
(expint_fraction in tools/reference/integrals.py) and K_nu(x) of orders above
10^5 by its own quadrature (k_integral in tools/reference/bessel.py), where
mpmath's functions give up. Here the fraction is compared with
x^(n-1) Gamma(1-n, x) from mpmath's incomplete gamma function, and the
quadrature with mpmath's besselk at orders it still handles and with Debye's
uniform expansion at the orders the tables use. Run by ctest.
"""

import os
import sys
import unittest

from mpmath import mp, mpf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "reference"))

import bessel  # noqa: E402
import integrals  # noqa: E402


def relative_difference(a, b):
    return abs(a - b) / abs(b)


class ExpIntFraction(unittest.TestCase):
    # Orders from those the tables take the fraction for down to ones where
    # both methods are cheap, small and large x.
    CASES = [("256", "0.5"), ("256", "300.25"), ("1000.5", "2"), ("1000000", "3.5"),
             ("1e8", "0.5"), ("1e15", "5e-9"), ("5000", "4000.5")]

    def test_agrees_with_the_incomplete_gamma_function(self):
        for bits in (80, 1000):
            for n_text, x_text in self.CASES:
                with mp.workprec(bits):
                    n, x = mpf(n_text), mpf(x_text)
                    fraction = integrals.expint_fraction(n, x)
                # mpmath's Gamma(1-n, x) cancels about n + x bits where both
                # are large (at 80 bits E_256(300.25) came out wrong in its
                # first digit); those are added where they are few.
                extra = 100 + (int(n + x) if n + x < 20000 else 0)
                with mp.workprec(bits + extra):
                    gamma = x ** (n - 1) * mp.gammainc(1 - n, x)
                with mp.workprec(bits):
                    self.assertLess(relative_difference(fraction, gamma), mpf(2) ** (20 - bits),
                                    "E_%s(%s) at %d bits" % (n_text, x_text, bits))


def debye_k(nu, x):
    """K_nu(x) from Debye's expansion with the terms u_1 to u_3 (DLMF 10.41.4,
    10.41.10); the first omitted term is about 1 / nu^4 of the value."""
    z = x / nu
    root = mp.sqrt(1 + z * z)
    t = 1 / root
    eta = root + mp.log(z / (1 + root))
    u1 = (3 * t - 5 * t ** 3) / 24
    u2 = (81 * t ** 2 - 462 * t ** 4 + 385 * t ** 6) / 1152
    u3 = (30375 * t ** 3 - 369603 * t ** 5 + 765765 * t ** 7 - 425425 * t ** 9) / 414720
    series = 1 - u1 / nu + u2 / nu ** 2 - u3 / nu ** 3
    return mp.sqrt(mp.pi / (2 * nu)) * mp.exp(-nu * eta) / mp.sqrt(root) * series


class KIntegral(unittest.TestCase):
    def test_agrees_with_besselk_where_that_converges(self):
        for bits in (80, 300):
            for nu_text, x_text in [("2.5", "1"), ("1000", "500"), ("10000", "10000"), ("30000.5", "45000")]:
                with mp.workprec(bits):
                    nu, x = mpf(nu_text), mpf(x_text)
                    integral = bessel.k_integral(nu, x)
                with mp.workprec(bits + 64):
                    series = mp.besselk(nu, x, **bessel.limits(nu))
                with mp.workprec(bits):
                    self.assertLess(relative_difference(integral, series), mpf(2) ** (8 - bits),
                                    "K_%s(%s) at %d bits" % (nu_text, x_text, bits))

    def test_agrees_with_debyes_expansion_at_large_orders(self):
        for nu_text, x_text in [("200000", "1"), ("1010804.9", "221222.2"), ("500000.5", "2000000")]:
            with mp.workprec(120):
                nu, x = mpf(nu_text), mpf(x_text)
                integral = bessel.k_integral(nu, x)
                expansion = debye_k(nu, x)
                # The omitted terms, about 1 / nu^4: below 10^-20 here.
                self.assertLess(relative_difference(integral, expansion), mpf(10) ** -20,
                                "K_%s(%s)" % (nu_text, x_text))


class GaussLargeNegativeC(unittest.TestCase):
    # The explicit sums past k = -c that the tables take for a large negative
    # c, against the other Pfaff form (which keeps b) and, where it sums that
    # far, mpmath's hyp2f1: on both sides of x = -1/2, x > 0 and c next to an
    # integer; the tables' cases with a tenth of their c, to stay short.
    CASES = [("0.8499", "2", "-7846.3", "-0.5493"), ("2.5", "3", "-5000.000001", "0.3"),
             ("0.75", "-1.25", "-2048.7", "-0.45"), ("90.5", "15.25", "-2500.25", "-0.8")]

    def test_agrees_with_the_other_form_and_mpmath(self):
        bits = 300
        for case in self.CASES:
            with mp.workprec(bits):
                a, b, c, x = (mpf(t) for t in case)
                value = integrals.gauss_large_negative_c(a, b, c, x)
                if x < 0:
                    px, qx = integrals._fraction(x)
                    with mp.workprec(bits + 128):
                        other, _ = integrals.gauss_series_sum(b, c - a, c, (-px, qx - px), bits + 64)
                        other *= (1 - x) ** (-b)
                    self.assertLess(relative_difference(value, other), mpf(2) ** (16 - bits), case)
                self.assertLess(relative_difference(value, mp.hyp2f1(a, b, c, x)), mpf(2) ** (16 - bits), case)


if __name__ == "__main__":
    unittest.main()
