// A routine at precision p agrees with itself at p + k: both results are
// rounded once from balls certified to their precision, so they lie within
// one and a half ulps of p of each other (plus the far smaller error at
// p + k). A route whose error bound is wrong at one precision, or a region
// switch that moves with the precision, shows as a disagreement. Random
// operands and precisions from fixed seeds.
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <NTL/RR.h>

#include "bessel/bessel.h"
#include "core/number_tests.h"
#include "core/precision_guard.h"
#include "gamma/beta.h"
#include "gamma/gamma.h"
#include "kernels/special_kernel.h"
#include "integrals/erf.h"
#include "integrals/expint.h"
#include "integrals/fresnel.h"
#include "integrals/hypergeometric.h"
#include "support/exact_rows.h"

namespace {

using NTL::RR;
using Operands = std::vector<RR>;

// Each draw costs two evaluations, so the nine routines below make 450 calls in all.
constexpr int kDrawsPerRoutine = 25;

// One row of the table: operands draws a random case and call unpacks it by index, so the two
// lambdas must agree on the count and order of the values.
struct Routine {
    const char* name;
    std::function<Operands(std::mt19937_64&)> operands;
    std::function<KernelStatus(RR&, const Operands&)> call;
};

// The value starts as a double, so it has at most 53 significant bits and fits even the smallest p
// drawn below; lo can occur, hi is meant to be excluded.
RR Uniform(std::mt19937_64& g, double lo, double hi) {
    return NTL::to_RR(std::uniform_real_distribution<double>(lo, hi)(g));
}

// Both ends are included, unlike in Uniform: Integer(g, 0, 3) gives four values.
long Integer(std::mt19937_64& g, long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(g); }

TEST(RoutesSelfConsistency, ValueAtPAgreesWithValueAtPPlusK) {
    const Routine routines[] = {
        {"ErfcRR", [](std::mt19937_64& g) { return Operands{Uniform(g, -5, 30)}; },
         [](RR& r, const Operands& v) { return ErfcRR(r, v[0]); }},
        {"FresnelSRR", [](std::mt19937_64& g) { return Operands{Uniform(g, -40, 40)}; },
         [](RR& r, const Operands& v) { return FresnelSRR(r, v[0]); }},
        {"ExpIntRR",
         [](std::mt19937_64& g) {
             // About half the draws take a whole order from 1 to 64, the rest a real order up to
             // 2000, so both kinds are exercised.
             const RR n = Integer(g, 0, 1) == 0 ? NTL::to_RR(Integer(g, 1, 64)) : Uniform(g, 0, 2000);
             return Operands{n, Uniform(g, 0.001, 40)};
         },
         [](RR& r, const Operands& v) { return ExpIntRR(r, v[0], v[1]); }},
        {"KummerRR", [](std::mt19937_64& g) { return Operands{Uniform(g, -10, 10), Uniform(g, 0.5, 20), Uniform(g, -80, 80)}; },
         [](RR& r, const Operands& v) { return KummerRR(r, v[0], v[1], v[2]); }},
        {"GaussRR",
         [](std::mt19937_64& g) {
             // The third parameter stays positive, away from the poles at zero and the negative
             // integers, and the argument stays inside the unit interval where the series
             // converges.
             return Operands{Uniform(g, -8, 8), Uniform(g, -8, 8), Uniform(g, 0.5, 16), Uniform(g, -0.99, 0.99)};
         },
         [](RR& r, const Operands& v) { return GaussRR(r, v[0], v[1], v[2], v[3]); }},
        {"GammaRR", [](std::mt19937_64& g) { return Operands{Uniform(g, -30, 100)}; },
         [](RR& r, const Operands& v) { return GammaRR(r, v[0]); }},
        {"IncompleteBetaRR",
         [](std::mt19937_64& g) { return Operands{Uniform(g, 0.1, 20), Uniform(g, 0.1, 20), Uniform(g, 0.01, 0.99)}; },
         [](RR& r, const Operands& v) { return IncompleteBetaRR(r, v[0], v[1], v[2]); }},
        {"BesselEvaluate Y", [](std::mt19937_64& g) { return Operands{Uniform(g, -15, 40), Uniform(g, 0.05, 100)}; },
         [](RR& r, const Operands& v) { return BesselEvaluate(r, BesselKind::kY, v[0], v[1]); }},
        {"SphericalYUpward",
         [](std::mt19937_64& g) {
             // The argument's upper end follows the order, which keeps it below n: n = 1 draws
             // from 0.01 to 0.999.
             const long n = Integer(g, 1, 300);
             return Operands{NTL::to_RR(n), Uniform(g, 0.01, static_cast<double>(n) - 0.001)};
         },
         [](RR& r, const Operands& v) { return SphericalYUpward(r, NTL::to_long(v[0]), v[1]); }},
    };
    // All routines share this one stream, so adding a row or changing a draw count alters the
    // cases of every row after it.
    std::mt19937_64 generator(20260300);
    for (const Routine& routine : routines) {
        for (int i = 0; i < kDrawsPerRoutine; ++i) {
            // One case in four goes up to 1500 bits; the others stay between 53 and 300.
            const long p = Integer(generator, 0, 3) == 0 ? Integer(generator, 300, 1500) : Integer(generator, 53, 300);
            const long k = Integer(generator, 0, 1) == 0 ? 10 : Integer(generator, 1, 100);
            // Drawn before either guard is set, so both evaluations receive identical operands.
            const Operands operands = routine.operands(generator);
            std::string where = std::string(routine.name) + " at " + std::to_string(p) + " and " +
                                std::to_string(p + k) + " bits:";
            // std::to_string keeps six decimals, so this text identifies a case without giving its
            // exact operands; the fixed seed replays them.
            for (const RR& v : operands) where += " " + std::to_string(NTL::to_double(v));
            RR atP, atMore;
            KernelStatus first, second;
            {
                const PrecisionGuard guard(p);
                first = routine.call(atP, operands);
            }
            {
                const PrecisionGuard guard(p + k);
                second = routine.call(atMore, operands);
            }
            // Only agreement on being out of range is skipped. If one precision gives a value and
            // the other refuses, an assertion below fails and ends the whole test.
            if (first == KernelStatus::kOutOfRange && second == KernelStatus::kOutOfRange) continue;
            ASSERT_EQ(first, KernelStatus::kCertified) << where;
            ASSERT_EQ(second, KernelStatus::kCertified) << where;
            // The result at p + k stands in for the exact value. Its own error, counted in ulps of
            // p, shrinks by 2^-k: k = 10 allows about 1.5015, k = 1 allows 2.25.
            EXPECT_LE(ErrorInUlps(atP, atMore, p), 1.5 + std::ldexp(1.5, static_cast<int>(-k))) << where;
        }
    }
}

}  // namespace
