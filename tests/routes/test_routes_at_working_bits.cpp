// The special functions' own routes, each called directly at the precision it
// runs at and measured in units of the last bit (ulp) of that precision
// against exact values from tools/make_reference.py
// (tests/data/special_routines.txt). Through the display a ball that is too
// narrow, or a midpoint off by many of the working bits, would hide behind
// the 1.7 p bits that the shown digits leave out; here the ball must hold the
// exact value and reach within a few ulps of it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <arb.h>

#include <NTL/RR.h>

#include "bessel/bessel.h"
#include "bessel/large_order_series.h"
#include "core/number_tests.h"
#include "core/precision_guard.h"
#include "gamma/gamma.h"
#include "kernels/special_kernel.h"
#include "integrals/expint.h"
#include "integrals/fresnel.h"
#include "integrals/hypergeometric.h"
#include "integrals/kummer_negative_b.h"
#include "kernels/rational_series.h"
#include "support/exact_rows.h"

namespace {

using NTL::RR;
using Arguments = std::vector<RR>;

// Numerators and denominators of the series parameters up to this many bits,
// as the families take them.
constexpr long kParameterBits = 1 << 20;

// A route that gives a ball at `prec` bits.
using BallRoute = std::function<void(arb_t out, const Arguments& a, slong prec)>;

struct RouteUnderTest {
    std::size_t arity;
    BallRoute call;
    // The farthest the ball may reach from the exact value, in ulps of the
    // route's precision: a route that promises its precision reaches within
    // a few, one that sums several terms at that precision within a few for
    // each; HUGE_VAL for a bound that is meant to be wide (only the enclosure
    // is tested).
    double ulps;
    // The series that may cancel promise their precision relative to the
    // larger of the value and 1: ulps are counted at that magnitude.
    bool atLeastOne = false;
};

void Require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

void SetParameter(FractionList& list, std::size_t i, const RR& v) {
    Require(list.SetExact(i, v, kParameterBits), "parameter not taken exactly");
}

void RationalSeriesOf(arb_t out, const Arguments& upperValues, const Arguments& lowerValues, const RR& z,
                      slong prec) {
    FractionList upper(upperValues.size());
    FractionList lower(lowerValues.size() + 1);
    bool positive = z > 0;
    for (std::size_t i = 0; i < upperValues.size(); ++i) {
        SetParameter(upper, i, upperValues[i]);
        positive = positive && upperValues[i] > 0;
    }
    for (std::size_t i = 0; i < lowerValues.size(); ++i) {
        SetParameter(lower, i, lowerValues[i]);
        positive = positive && lowerValues[i] > 0;
    }
    lower.SetRatio(lowerValues.size(), 1, 1);
    const Ball zBall(z);
    Require(RationalSeries(out, upper, lower, zBall.get(), Log2Abs(z), positive, prec), "series refused");
}

int32_t SmallOrder(const RR& n) {
    int32_t order = 0;
    Require(IsSmallInteger(n, order), "order not an integer");
    return order;
}

BallRoute Fresnel(bool sine, int form) {
    return [sine, form](arb_t out, const Arguments& a, slong prec) {
        const Ball x(a[0]);
        const long m = BinaryMagnitude(a[0]);
        if (form == 0) {
            Require(m > prec, "not in the limit's region");
            FresnelLimit(out, a[0], m);
        } else if (form == 1) {
            Require(4 * m < -prec, "not in the small-x region");
            FresnelSmall(out, x.get(), m, sine, prec);
        } else {
            Require(FresnelSeries(out, x.get(), sine, prec), "series refused");
        }
    };
}

// The order of the cylinder function: n + 1/2 for the spherical one of order n.
RR CylinderOrder(const RR& order, bool spherical) { return spherical ? order + 0.5 : order; }

BallRoute LargeOrder(BesselKind kind, bool spherical) {
    return [kind, spherical](arb_t out, const Arguments& a, slong prec) {
        Require(LargeOrderSeriesBall(out, kind, CylinderOrder(a[0], spherical), a[1], spherical, prec),
                "not in the route's region");
    };
}

const std::map<std::string, RouteUnderTest>& Routes() {
    static const std::map<std::string, RouteUnderTest> routes = {
        {"RationalSeries1F1",
         {3, [](arb_t out, const Arguments& a, slong prec) { RationalSeriesOf(out, {a[0]}, {a[1]}, a[2], prec); },
          4.0}},
        {"NegativeBKummer",
         {3,
          [](arb_t out, const Arguments& a, slong prec) {
              NegativeBKummer s;
              Require(PlanNegativeBKummer(s, a[0], a[1], a[2], prec), "no plan");
              // As the kernel's loop does: a sum that cancels is summed again
              // at the magnitude the one before measured.
              for (int round = 0; round < 3; ++round) {
                  NegativeBKummerEvaluate(out, s, prec);
                  if (arb_rel_accuracy_bits(out) >= prec) return;
              }
          },
          4.0}},
        {"RationalSeries2F1",
         {4,
          [](arb_t out, const Arguments& a, slong prec) { RationalSeriesOf(out, {a[0], a[1]}, {a[2]}, a[3], prec); },
          4.0, true}},
        {"GaussNearOne",
         {4,
          [](arb_t out, const Arguments& a, slong prec) {
              Require(GaussNearOne(out, a[0], a[1], a[2], a[3], prec), "bound refused");
          },
          HUGE_VAL}},
        {"ExpIntFraction",
         {2,
          [](arb_t out, const Arguments& a, slong prec) {
              const Ball n(a[0]), x(a[1]);
              Require(ExpIntFraction(out, n.get(), x.get(), prec), "fraction did not converge");
          },
          4.0}},
        {"ExpIntSeries",
         {2,
          [](arb_t out, const Arguments& a, slong prec) {
              const Ball x(a[1]);
              Require(ExpIntSeries(out, SmallOrder(a[0]), x.get(), a[1], prec), "series refused");
          },
          4.0}},
        {"FresnelSLimit", {1, Fresnel(true, 0), 2.0}},
        {"FresnelCLimit", {1, Fresnel(false, 0), 2.0}},
        {"FresnelSSmall", {1, Fresnel(true, 1), 4.0}},
        {"FresnelCSmall", {1, Fresnel(false, 1), 4.0}},
        {"FresnelSSeries", {1, Fresnel(true, 2), 16.0}},
        {"FresnelCSeries", {1, Fresnel(false, 2), 16.0}},
        {"SmallLogGamma",
         {1,
          [](arb_t out, const Arguments& a, slong prec) {
              const long terms = LogGammaSeriesTerms(BinaryMagnitude(a[0]), prec);
              Require(terms > 0, "not in the series' region");
              const Ball x(a[0]);
              SmallLogGamma(out, x.get(), terms, prec);
          },
          16.0}},
        {"LargeOrderY", {2, LargeOrder(BesselKind::kY, false), 4.0}},
        {"LargeOrderK", {2, LargeOrder(BesselKind::kK, false), 4.0}},
        {"LargeOrderSphericalK", {2, LargeOrder(BesselKind::kK, true), 4.0}},
        {"UpwardBall",
         {2,
          [](arb_t out, const Arguments& a, slong prec) {
              const Ball x(a[1]);
              UpwardBall(out, SmallOrder(a[0]), x.get(), NTL::to_double(a[1]), prec);
          },
          4.0}},
    };
    return routes;
}

// An upper bound, in ulps of `bits`-bit numbers at the binary magnitude
// `magnitude`, on how far the ball reaches from the exact value.
double ReachInUlps(const arb_t ball, const RR& expected, long bits, long magnitude) {
    // Exactly: a Ball built from an RR takes it at the working precision.
    Ball difference;
    ArbFromRR(difference.get(), expected);
    arb_sub(difference.get(), ball, difference.get(), ARF_PREC_EXACT);
    arf_t bound;
    arf_init(bound);
    arb_get_abs_ubound_arf(bound, difference.get(), 64);
    arf_mul_2exp_si(bound, bound, bits - magnitude);
    const double ulps = arf_get_d(bound, ARF_RND_UP);
    arf_clear(bound);
    return ulps;
}

// The exact value as a ball: the expected value, rounded to 64 bits more than
// the route's, with a radius covering that rounding.
void ExactBall(arb_t out, const RR& expected, long bits) {
    ArbFromRR(out, expected);
    mag_set_ui_2exp_si(arb_radref(out), 1, BinaryMagnitude(expected) - bits - 64);
}

TEST(SpecialRoutes, BallsHoldTheExactValueWithinTheirUlps) {
    const std::vector<ExactRow> rows = LoadExactRows("special_routines.txt");
    ASSERT_FALSE(rows.empty());
    std::map<std::string, double> worst;
    for (const ExactRow& row : rows) {
        if (row.name == "GaussPower" || row.name == "GaussPfaff" || row.name == "KummerBallSeries" ||
            row.name == "GaussNegativeC")
            continue;  // values, not balls: below
        const auto found = Routes().find(row.name);
        ASSERT_NE(found, Routes().end()) << row.source;
        ASSERT_EQ(found->second.arity, row.arguments.size()) << row.source;
        Ball value, exact;
        {
            PrecisionGuard guard(row.bits);
            ASSERT_NO_THROW(found->second.call(value.get(), row.arguments, row.bits)) << row.source;
        }
        ExactBall(exact.get(), row.expected, row.bits);
        EXPECT_TRUE(arb_overlaps(value.get(), exact.get())) << "the ball misses the exact value: " << row.source;
        const long magnitude = found->second.atLeastOne ? std::max(BinaryMagnitude(row.expected), 1L)
                                                        : BinaryMagnitude(row.expected);
        const double ulps = ReachInUlps(value.get(), row.expected, row.bits, magnitude);
        EXPECT_LE(ulps, found->second.ulps) << row.source;
        worst[row.name] = std::max(worst[row.name], ulps);
    }
    for (const auto& [name, ulps] : worst) std::cout << "  " << name << ": reaches at most " << ulps << " ulp\n";
}

// Y and K of a large order store the midpoint of a certified ball, rounded
// once: within one and a half ulps of the exact value at the working bits.
TEST(SpecialRoutes, LargeOrderValuesWithinOneAndAHalfUlps) {
    std::size_t count = 0;
    for (const ExactRow& row : LoadExactRows("special_routines.txt")) {
        const bool spherical = row.name == "LargeOrderSphericalK";
        if (row.name != "LargeOrderY" && row.name != "LargeOrderK" && !spherical) continue;
        ++count;
        const BesselKind kind = row.name == "LargeOrderY" ? BesselKind::kY : BesselKind::kK;
        RR value;
        {
            PrecisionGuard guard(row.bits);
            ASSERT_EQ(LargeOrderSeries(value, kind, CylinderOrder(row.arguments[0], spherical), row.arguments[1],
                                       spherical),
                      KernelStatus::kCertified)
                << row.source;
        }
        EXPECT_LE(ErrorInUlps(value, row.expected, row.bits), 1.5) << row.source;
    }
    EXPECT_GT(count, 0u);
}

// Gauss's function with b = c is (1 - x)^-a, formed from 1 - x, which is
// exact at the working precision, and rounded once from a certified ball.
TEST(SpecialRoutes, GaussPowerFormNearOneWithinOneAndAHalfUlps) {
    std::size_t count = 0;
    for (const ExactRow& row : LoadExactRows("special_routines.txt")) {
        if (row.name != "GaussPower") continue;
        ++count;
        RR value;
        {
            PrecisionGuard guard(row.bits);
            const RR b(0.75);
            ASSERT_EQ(GaussRR(value, row.arguments[0], b, b, row.arguments[1]), KernelStatus::kCertified)
                << row.source;
        }
        EXPECT_LE(ErrorInUlps(value, row.expected, row.bits), 1.5) << row.source;
    }
    EXPECT_GT(count, 0u);
}

// Every row `name` of the exact table holds 2F1(a, b; c; x) of its four
// arguments: certified at the row's bits and within 1.5 ulps.
void ExpectGaussRowsWithinOneAndAHalfUlps(const char* name) {
    std::size_t count = 0;
    for (const ExactRow& row : LoadExactRows("special_routines.txt")) {
        if (row.name != name) continue;
        ++count;
        const Arguments& v = row.arguments;
        RR value;
        {
            PrecisionGuard guard(row.bits);
            ASSERT_EQ(GaussRR(value, v[0], v[1], v[2], v[3]), KernelStatus::kCertified) << row.source;
        }
        EXPECT_LE(ErrorInUlps(value, row.expected, row.bits), 1.5) << row.source;
    }
    EXPECT_GT(count, 0u) << name;
}

// Near x = -1 with one large parameter the value comes from one of Pfaff's
// forms in x / (x - 1), whose series may cancel by thousands of bits while
// x / (x - 1) is rounded: certified and rounded once all the same.
TEST(SpecialRoutes, GaussPfaffFormsNearMinusOneWithinOneAndAHalfUlps) {
    ExpectGaussRowsWithinOneAndAHalfUlps("GaussPfaff");
}

// Kummer's function of a large a and a decimal b, whose positive series of
// tens of thousands of terms is summed over ball parameters: certified by
// its first sum, which widens by a few bits only, and rounded once.
TEST(SpecialRoutes, KummerOfLargeAOverBallParametersWithinOneAndAHalfUlps) {
    std::size_t count = 0;
    for (const ExactRow& row : LoadExactRows("special_routines.txt")) {
        if (row.name != "KummerBallSeries") continue;
        ++count;
        const Arguments& v = row.arguments;
        RR value;
        const long evaluations = KernelStatistics().evaluations;
        {
            PrecisionGuard guard(row.bits);
            ASSERT_EQ(KummerRR(value, v[0], v[1], v[2]), KernelStatus::kCertified) << row.source;
        }
        EXPECT_EQ(KernelStatistics().evaluations - evaluations, 1) << row.source;
        EXPECT_LE(ErrorInUlps(value, row.expected, row.bits), 1.5) << row.source;
    }
    EXPECT_GT(count, 0u);
}

// With a large negative c that is not an integer the value comes from a
// series summed past the turn of its terms at k = -c, with the rest beyond
// bounded: certified and rounded once.
TEST(SpecialRoutes, GaussLargeNegativeCWithinOneAndAHalfUlps) {
    ExpectGaussRowsWithinOneAndAHalfUlps("GaussNegativeC");
}

}  // namespace
