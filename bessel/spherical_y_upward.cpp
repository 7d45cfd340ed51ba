// The spherical Bessel function y_n(x) for integers n > x > 0 by the upward
// recurrence y_(k+1) = (2k+1)/x y_k - y_(k-1) from y_0 = -cos x / x and
// y_1 = (y_0 - sin x) / x. The 0F1 form of such an order reaches y_n only
// through the terms of J_-(n+1/2) near k = n, which Arb sums for seconds at
// orders near a million or cannot bound at all. Below k = x both solutions
// oscillate alike and a ball, which adds up rounding errors as if they never
// cancelled, widens by up to 0.674 x bits: those steps carry that many more.
// From the first k >= x - 1/2 with y_k / y_(k-1) >= 1 on, y is the dominant
// solution and the ratio r_(k+1) = (2k+1)/x - 1 / r_k stays at least 1, a map
// that does not widen its ball; y_n is y_k times the product of the ratios.
// Y_n of an integer order above the argument takes the same two phases from
// Y_0 and Y_1, with 2k in place of 2k + 1: Arb's limit form of such an order
// sums n terms at the bits of their size (Y_100000(3.3) 2 to 3 s at 1000
// digits, where the recurrence takes a tenth of a second).
#include <algorithm>
#include <cmath>

#include <arb.h>
#include <arb_hypgeom.h>

#include "bessel/bessel.h"
#include "bessel/bessel_regions.h"
#include "core/number_tests.h"

using NTL::RR;

namespace {


// The bits the balls of the oscillating steps k < min(n, x) lose: their
// radii grow by (c + sqrt(c^2 + 4)) / 2 a step with c = 2k / x.
double OscillationBits(double n, double x) {
    const double t = std::min(n, x) / x;
    return kLog2E * x * (t * std::asinh(t) - std::sqrt(1.0 + t * t) + 1.0);
}

// Bits for the rounding of n steps and the ratios next to 1 after the turn.
double StepGuardBits(double n) { return std::log2(n + 1.0) + 16.0; }

// The step counts and precisions (beyond the target) of the two phases.
struct UpwardPlan {
    double oscillating;  // steps before the ratio phase, about min(n, x)
    double ratio;        // steps of the ratio phase
    double highExtra;    // bits added in the oscillating phase
    double lowExtra;     // bits added in the ratio phase
};

UpwardPlan PlanUpward(double n, double x) {
    UpwardPlan plan{};
    plan.oscillating = std::min(n, std::ceil(x) + 1.0);
    plan.ratio = n - plan.oscillating;
    plan.lowExtra = StepGuardBits(n);
    plan.highExtra = OscillationBits(n, x) + plan.lowExtra;
    return plan;
}

// Steps of one phase at `bits`: a step costs about a series term of 200 bits
// more (the fixed cost of three ball operations; its multiplication grows
// faster than the bits above 5000 of them), and a ratio step, with its
// division, about two (measured: 0.5 s for y_1000000(1) at 16 digits, 0.7 s
// for Y_100000(3.3) at 1000, each one evaluation).
double PhaseWork(double steps, double bits, double perStep) {
    return steps * perStep * (bits + 200.0) * std::max(1.0, bits / 5000.0);
}

// True when |cur| >= |prev| > 0 with the same sign, judged by the midpoints.
bool RatioAtLeastOne(const arb_t cur, const arb_t prev) {
    const arf_struct* c = arb_midref(cur);
    const arf_struct* p = arb_midref(prev);
    if (arf_is_zero(p) || arf_sgn(c) != arf_sgn(p)) return false;
    return arf_cmpabs(c, p) >= 0;
}

// The recurrence of the spherical function, y_(k+1) = (2k+1)/x y_k - y_(k-1),
// or of the cylinder function, Y_(k+1) = 2k/x Y_k - Y_(k-1): its numerator.
ulong StepNumerator(bool cylinder, long k) { return static_cast<ulong>(cylinder ? 2 * k : 2 * k + 1); }

// The bits beyond `bits` at which Y_0 and Y_1 at x (xd as a double, which
// serves the plan's estimates) are evaluated for `bits` right ones: the
// kernel's plan for them.
slong StartValueExtraBits(double xd, slong bits) {
    const bessel_regions::Estimate e = bessel_regions::EstimateOf(RR(0), RR(xd));
    const bessel_regions::Plan plan = bessel_regions::PlanOf(BesselKind::kY, e, static_cast<double>(bits));
    return static_cast<slong>(std::ceil(plan.extra));
}

// out := y_n(x), or Y_n(x) for `cylinder`, as a ball at about `prec` bits.
void RecurrenceBall(arb_t out, long n, const arb_t x, double xd, slong prec, bool cylinder) {
    const UpwardPlan plan = PlanUpward(static_cast<double>(n), xd);
    const slong high = prec + static_cast<slong>(std::ceil(plan.highExtra));
    const slong low = prec + static_cast<slong>(std::ceil(plan.lowExtra));
    Ball sine, cosine, inverse, previous, current, next;
    arb_inv(inverse.get(), x, high);
    if (cylinder) {
        // With the bits Arb's routine loses on them (its series cancels
        // about 2.9 x bits), as the kernel plans them.
        const slong start = high + StartValueExtraBits(xd, high);
        Ball order;
        arb_hypgeom_bessel_y(previous.get(), order.get(), x, start);  // Y_0
        arb_one(order.get());
        arb_hypgeom_bessel_y(current.get(), order.get(), x, start);  // Y_1
    } else {
        arb_sin_cos(sine.get(), cosine.get(), x, high);
        arb_mul(previous.get(), cosine.get(), inverse.get(), high);
        arb_neg(previous.get(), previous.get());  // y_0
        arb_sub(current.get(), previous.get(), sine.get(), high);
        arb_mul(current.get(), current.get(), inverse.get(), high);  // y_1
    }
    if (n == 0) {
        arb_set_round(out, previous.get(), prec);
        return;
    }
    long k = 1;
    for (; k < n; ++k) {
        if (static_cast<double>(StepNumerator(cylinder, k)) >= 2.0 * xd && RatioAtLeastOne(current.get(), previous.get()))
            break;
        arb_mul_ui(next.get(), current.get(), StepNumerator(cylinder, k), high);
        arb_mul(next.get(), next.get(), inverse.get(), high);
        arb_sub(next.get(), next.get(), previous.get(), high);
        arb_swap(previous.get(), current.get());
        arb_swap(current.get(), next.get());
    }
    if (k == n) {
        arb_set_round(out, current.get(), prec);
        return;
    }
    Ball ratio, product, reciprocal, coefficient;
    arb_div(ratio.get(), current.get(), previous.get(), low);
    arb_set_round(product.get(), current.get(), low);
    arb_set_round(inverse.get(), inverse.get(), low);
    for (; k < n; ++k) {
        arb_inv(reciprocal.get(), ratio.get(), low);
        arb_mul_ui(coefficient.get(), inverse.get(), StepNumerator(cylinder, k), low);
        arb_sub(ratio.get(), coefficient.get(), reciprocal.get(), low);
        arb_mul(product.get(), product.get(), ratio.get(), low);
    }
    arb_set_round(out, product.get(), prec);
}

}  // namespace

void UpwardBall(arb_t out, long n, const arb_t x, double xd, slong prec) {
    RecurrenceBall(out, n, x, xd, prec, false);
}

namespace {

// ln x for any x > 0 of the calculator (below the double range too).
double NaturalLog(const RR& x) {
    const long m = BinaryMagnitude(x);
    return std::log(NTL::to_double(x * NTL::power2_RR(-m))) + static_cast<double>(m) / kLog2E;
}

}  // namespace

bool SphericalYBeyondRange(long n, const RR& x) {
    // ln |Y_a(x)| ~ a acosh(a / x) - sqrt(a^2 - x^2) for a = n + 1/2 > x, the
    // leading term of Debye's expansion; with acosh t = ln(t + sqrt(t^2 - 1)).
    const double a = static_cast<double>(n) + 0.5;
    const double lnX = NaturalLog(x);
    const double lnRatio = std::log(a) - lnX;  // ln(a / x) > 0
    double exponent = 0.0;
    if (lnRatio > 20.0) {
        exponent = a * (lnRatio + std::log(2.0) - 1.0);  // x far below a: sqrt(a^2 - x^2) = a
    } else {
        const double t = std::exp(lnRatio);
        const double xd = a / t;
        exponent = a * std::acosh(t) - std::sqrt(a * a - xd * xd);
    }
    exponent += 0.5 * (std::log(M_PI / 2.0) - lnX);  // the factor sqrt(pi / (2x))
    return exponent * kLog2E > 1.05 * static_cast<double>(kMagnitudeRange);
}

double SphericalYUpwardWork(long n, const RR& x, long prec) {
    const double xd = NTL::to_double(x);
    const UpwardPlan plan = PlanUpward(static_cast<double>(n), xd);
    const double target = static_cast<double>(prec + kFirstGuardBits);
    return PhaseWork(plan.oscillating, target + plan.highExtra, 1.0) +
           PhaseWork(plan.ratio, target + plan.lowExtra, 2.0);
}

double BesselYUpwardWork(long n, const RR& x, long prec) {
    const double xd = NTL::to_double(x);
    const UpwardPlan plan = PlanUpward(static_cast<double>(n), xd);
    // Y_0 and Y_1 from Arb at the bits of the oscillating phase.
    const long high = prec + kFirstGuardBits + static_cast<long>(std::ceil(plan.highExtra));
    return SphericalYUpwardWork(n, x, prec) + BesselValueWork(BesselKind::kY, RR(0), x, high) +
           BesselValueWork(BesselKind::kY, RR(1), x, high);
}

// Each round of the certification loop is priced as the recurrence at its
// bits, so that a ball that certifies only after several doublings of the
// guard ends within the budget (Y_10000(3365.8) at 1000 digits took nine
// rounds when Y_0 and Y_1 lacked the bits their series cancels).
KernelStatus SphericalYUpward(RR& result, long n, const RR& x) {
    const double xd = NTL::to_double(x);
    const Ball argument(x);
    return BudgetedEvaluate(
        result, [&](arb_t out, slong prec) { UpwardBall(out, n, argument.get(), xd, prec); },
        [&](slong prec) { return SphericalYUpwardWork(n, x, prec - kFirstGuardBits); });
}

KernelStatus BesselYUpward(RR& result, long n, const RR& x) {
    const double xd = NTL::to_double(x);
    const Ball argument(x);
    return BudgetedEvaluate(
        result, [&](arb_t out, slong prec) { RecurrenceBall(out, n, argument.get(), xd, prec, true); },
        [&](slong prec) { return BesselYUpwardWork(n, x, prec - kFirstGuardBits); });
}
