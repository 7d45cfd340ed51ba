// Bessel values through the special-function kernel: the region planner and
// the evaluation (the work model is bessel/bessel_work.cpp, the size tests of
// the methods bessel/bessel_checks.cpp). Arb evaluates the functions as balls with rigorous error
// bounds, so a certified ball is right whatever the region; the regions are
// chosen here from estimates in doubles made before the first evaluation. J
// and Y take Arb's real routines steered by the precision: the asymptotic
// expansion where it reaches the precision (log2 x more bits for the phase),
// else the 0F1 series with the bits it cancels (about log2(I/J), and for Y
// the bits an order next to an integer costs); J calls the series directly
// where steering Arb onto it would cost more. I takes the expansion or its
// series, which does not cancel; K the expansion or the series form from I_-nu
// and I_nu (cancelling about log2(I/K) bits), or Arb's integral where the
// work model prices it below the series form. Where
// neither fits (order and argument both large and close), Arb integrates,
// which is allowed only up to about 340 digits; a value needing more than
// 131072 extra bits is refused, and so is a value capped without the right
// bits its shown digits need.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <acb_hypgeom.h>
#include <arb_hypgeom.h>

#include "bessel/bessel.h"
#include "bessel/bessel_regions.h"
#include "core/number_tests.h"
#include "kernels/kernel.h"

using NTL::RR;

namespace bessel_regions {

// Extra bits beyond this are not spent: a value that needs more (order and
// argument both near a million and close to each other) is refused.
constexpr double kMaxExtraBits = 131072.0;

// Terms times bits of the longest 0F1 series summed for one value (about a
// tenth of a second).
constexpr double kSeriesBudget = 4e9;

// The highest precision at which Arb's integral for I and K is used (about
// half a second).
constexpr double kIntegrationBits = 1700.0;

// True when the asymptotic expansion with terms prod (4a^2 - (2j-1)^2) / (8 j x)
// falls below 2^-target before its terms turn and grow; `peak` is then the
// log2 of its largest term (the bits its sum loses).
// `terms` is then the number of terms it takes.
bool AsymptoticReaches(double a, double x, double target, double& peak, double& terms) {
    const double mu = 4.0 * a * a;
    double logTerm = 0.0;
    peak = 0.0;
    for (long j = 1; j <= 200000; ++j) {
        terms = static_cast<double>(j);
        const double odd = static_cast<double>(2 * j - 1);
        const double factor = std::fabs(mu - odd * odd);
        if (factor == 0.0) return true;  // half-integer order: the expansion ends
        const double step = std::log2(factor / (8.0 * static_cast<double>(j) * x));
        logTerm += step;
        peak = std::max(peak, logTerm);
        if (logTerm < -target) return true;
        if (step >= 0.0 && odd > 2.0 * a) return false;  // past the smallest term
    }
    return false;
}

// eta = sqrt(a^2 + x^2) - a asinh(a / x): ln I_a(x) and -ln K_a(x) to leading
// order, uniformly in the order.
double UniformExponent(double a, double x) { return std::hypot(a, x) - a * std::asinh(a / x); }

// Bits the 0F1 series of J and Y cancels: log2(I_a(x) / |J_a(x)|).
double JSeriesLoss(double a, double x) {
    if (x < 1.0) return 0.0;
    double loss = UniformExponent(a, x);
    if (x < a) loss += a * std::acosh(a / x) - std::sqrt(a * a - x * x);  // J_a(x) decays below the turning point
    return kLog2E * loss + 0.5 * std::log2(x) + 10.0;
}

// Bits the 0F1 form (pi/2)(I_-a - I_a) / sin(a pi) of K cancels: log2(I / K).
double KSeriesLoss(double a, double x) { return std::max(0.0, 2.0 * kLog2E * UniformExponent(a, x)) + 10.0; }

// Bits the finite part of K_n's limit form, the alternating sum of
// (n-k-1)!/k! (-x^2/4)^k (x/2)^-n / 2 for k < n, cancels (and the series of
// I_-nu of a non-integer order, whose terms for k < nu have the same sizes
// and signs, in K's series form): log2 of its
// largest term over K_n(x), with ln K ~ -eta. Its terms grow while
// (k+1)(n-k-1) < x^2/4, up to the last one where x >= n. Measured on the
// series form of K_30000 at 4564 and 9128 bits: 226 bits lost at x = 3000,
// 5439 at 15000 (this gives 213 and 5419); K_153832(77799) lost 28477
// (28454), K_76147(44245.25) 18651 (18629).
double FinitePartLoss(double n, double x) {
    if (n < 2.0 || !(x > 0.0)) return 0.0;
    const double k = x >= n ? n - 1.0 : std::floor(0.5 * (n - std::sqrt((n - x) * (n + x))));
    const double halfX = std::log(0.5 * x);
    const double largestTerm = (2.0 * k - n) * halfX + std::lgamma(n - k) - std::lgamma(k + 1.0) - std::log(2.0);
    constexpr double kHalfLogHalfPi = 0.22579135264472743;  // ln(pi / 2) / 2
    const double logK = -UniformExponent(n, x) + kHalfLogHalfPi - 0.25 * std::log(n * n + x * x);
    return std::max(0.0, kLog2E * (largestTerm - logK));
}

// True for an integer order, also one beyond 32 bits.
bool IsIntegerOrder(const RR& nu) {
    int32_t n = 0;
    return IsSmallInteger(nu, n) || NTL::IsZero(nu - NTL::floor(nu));
}

// The bits an order next to an integer costs Y and K in their 0F1 forms (the
// division by sin(nu pi)); none for integers.
double NearIntegerLoss(const RR& nu) {
    if (IsIntegerOrder(nu)) return 0.0;
    const RR f = nu - NTL::floor(nu);
    return static_cast<double>(std::max(std::labs(BinaryMagnitude(f)), std::labs(BinaryMagnitude(1.0 - f))));
}


// True when the plan costs more than the kernel spends on one value.
bool OverBudget(const Plan& plan) { return plan.extra > kMaxExtraBits; }

// Bits times terms that the 0F1 series of order a at x may cost: its terms
// grow up to k(a + k) = x^2 / 4 and then fall about as fast. The root
// k = (sqrt(a^2 + x^2) - a) / 2 is formed as x^2 / (2 (sqrt(a^2 + x^2) + a))
// for a >= 0, without the cancellation that made it negative (and the term
// count endless) where a^2 and x^2 underflow: J_1e-300(1e-300).
double SeriesPeak(double a, double x) {
    const double root = std::hypot(a, x);
    if (a < 0) return 0.5 * (root - a);
    return root > 0 ? 0.5 * x * (x / (root + a)) : 0.0;
}

bool SeriesAffordable(double a, double x, double bits) { return (2.0 * SeriesPeak(a, x) + 20.0) * bits <= kSeriesBudget; }

// Arb bounds the series of I (and of K through it) only when the precision
// is about three times the index of its largest term or more.
double SeriesBitsOfI(double a, double x, double prec, double loss) {
    return std::max(loss, 3.0 * SeriesPeak(a, x) - prec);
}

// The series of I_-a that K's series form sums is bounded by Arb only from
// about a/8 bits of precision on (measured: 144 bits at order 1000, 1093 at
// 10^4, 12442 at 10^5, below which the ball is not finite), and there its
// work is about that of 3a terms: order 10^5 takes 0.12 s, order 10^6 would
// take about 15 s at the 1.2e5 bits it needs.
double NegativeOrderSeriesBits(double a) { return 0.15 * a + 64.0; }

// The seconds of one evaluation of K's series form at `bits` bits for the
// precision prec: K_100000(1e-10) took 0.34 s at 16 digits (15064 bits) and
// 1.7 s at 1000, K_150000(1e-10) 3.1 s at 1000 digits.
double NegativeOrderSeriesSeconds(double a, double bits, double prec) { return 2e-10 * a * bits * (1.0 + prec / 1000.0); }

// One such evaluation may take half of a fast call's budget.
bool NegativeOrderSeriesAffordable(double a, double bits, double prec) {
    return NegativeOrderSeriesSeconds(a, bits, prec) <= 0.5 * kFastCallBudget / kWorkPerSecond;
}

Plan PlanOf(BesselKind kind, const Estimate& e, double prec) {
    const double a = e.order;
    const double x = e.argument;
    double peak = 0.0;
    double expansionTerms = 0.0;
    // The expansion, where it reaches the precision, loses the bits of its
    // largest term (and J and Y log2 x more for the phase).
    // (K's expansion ends at half-integer orders, so it may serve any x.)
    const bool reaches = (x >= kJSeriesArgument || kind == BesselKind::kK) &&
                         AsymptoticReaches(a, x, prec + 8.0, peak, expansionTerms);
    const double expansionExtra = peak + 8.0 + (kind == BesselKind::kJ || kind == BesselKind::kY ? e.phaseBits : 0.0);
    // Terms that first grow beyond 2^prec (order above about sqrt(x prec))
    // only fall again where (2j - 1)^2 passes 4a^2, and Arb's bound on the
    // remainder does not follow them there.
    const bool expansionReaches = reaches && peak <= prec;
    Plan plan;
    switch (kind) {
        case BesselKind::kJ: {
            // Arb's own choice, steered by the precision (its real-valued
            // routines are the fastest): the expansion where it reaches, else
            // the series with the bits it cancels (about log2(I/J)). Where
            // keeping Arb on the series would take more bits than the series
            // loses (Arb takes the expansion once 2x >= prec), the series is
            // called directly.
            const double seriesLoss = JSeriesLoss(a, x);
            if (x < kJSeriesArgument) {
                plan.extra = seriesLoss;
            } else if (expansionReaches) {
                plan.extra = expansionExtra;
                if (prec + plan.extra >= 2.0 * x) plan.extra = std::max(plan.extra, seriesLoss);
            } else if (2.0 * x - prec + 2.0 <= seriesLoss) {
                plan.extra = seriesLoss;
            } else {
                plan.method = Method::kSeries;
                plan.extra = seriesLoss;
            }
            break;
        }
        case BesselKind::kY: {
            const double seriesLoss = JSeriesLoss(a, x) + e.nearInteger;
            if (x < kJSeriesArgument) {
                plan.extra = seriesLoss;
            } else if (reaches && expansionExtra <= seriesLoss) {
                // Arb's choice of region for Y follows the expansion's own
                // terms, so the estimate does too.
                plan.extra = expansionExtra;
                if (prec + plan.extra >= 2.0 * x) plan.extra = std::max(plan.extra, seriesLoss);  // Arb sums the series there
            } else {
                plan.extra = std::max(seriesLoss, 2.0 * x - prec + 2.0);  // keep Arb on the series
            }
            break;
        }
        case BesselKind::kI: {
            // The series of I does not cancel; where it is long, the
            // expansion, or Arb's own choice (an integral).
            const double seriesExtra = SeriesBitsOfI(a, x, prec, 8.0);
            const bool seriesAffordable = SeriesAffordable(a, x, prec + seriesExtra);
            if (expansionReaches && (expansionExtra <= seriesExtra || !seriesAffordable)) {
                plan.method = Method::kAsymptotic;
                plan.extra = expansionExtra;
            } else if (seriesAffordable) {
                plan.method = Method::kSeries;
                plan.extra = seriesExtra;
            } else {
                plan.integrates = true;
            }
            break;
        }
        case BesselKind::kK: {
            // Arb's own choice, with the bits an order next to an integer
            // costs; it integrates where neither the expansion nor the series
            // form (pi/2)(I_-a - I_a) / sin(a pi), which cancels about
            // log2(I/K) bits, is affordable.
            // The terms of I_-a for k < a alternate in sign as those of the
            // finite part do, with the same magnitudes: the series form of
            // K_30000.7(15000.35) lost 5579 bits at 9128 (the finite part's
            // 5418), K_76147.2504421(38073.62522) 14049 at 26000 (13761),
            // K_10000.3(5000.15) 1901 at 4000 (1802).
            const double seriesLoss = std::max(KSeriesLoss(a, x), FinitePartLoss(a, x) + 10.0);
            const double seriesExtra = std::max(SeriesBitsOfI(a, x, prec, seriesLoss + e.nearInteger),
                                                NegativeOrderSeriesBits(a) - prec);
            const bool seriesAffordable = seriesExtra <= kMaxExtraBits && SeriesAffordable(a, x, prec + seriesExtra) &&
                                          NegativeOrderSeriesAffordable(a, prec + seriesExtra, prec);
            // The series form of an integer order n is not finite below
            // about n/8 bits (measured: K_1000(10) at 120 bits, K_10000(100)
            // at 1200, K_100000(1000) at 12000; near x = n the cancellation
            // asks more), so from orders in the tens of thousands on Arb's
            // integral at the precision itself is the cheaper at low
            // precisions: K_100000(9813.42669876) at 16 digits 2.4 ms against
            // 1.7 s for the series form at 15064 bits.
            // A non-integer order's series form cancels as much, log2(I/K)
            // bits in the difference, and Arb's integral takes the same
            // time there (measured on orders 10000.3 to 300000.5 and
            // 76147.2504421 at x from order/100 to twice the order: 1.3 to
            // 2.5 ms at 112 bits, 6 to 25 ms at 400, 0.13 to 0.33 s at
            // 1060), so it is chosen by the same prices: K_100000.3
            // (9813.42669876) at 16 digits 2 ms against 1.3 s for the
            // series form at 15064 bits.
            const bool integralCheaper = !expansionReaches && prec <= kIntegrationBits &&
                                         KIntegralWork(prec) < KSeriesWork(e, prec + seriesExtra, prec);
            plan.extra = e.nearInteger;
            if (expansionReaches) {
                // Arb's own choice sums the cancelling series well past the
                // point where the expansion reaches the precision.
                plan.method = Method::kAsymptotic;
                plan.extra = expansionExtra;
            } else if (seriesAffordable && !integralCheaper) {
                plan.method = Method::kSeries;
                plan.extra = seriesExtra;
            }
            plan.integrates = !expansionReaches && (!seriesAffordable || integralCheaper);
            break;
        }
    }
    plan.extra = std::max(plan.extra, 0.0);
    // Where Arb integrates (I and K of order and argument both above about
    // 10^5), its cost grows fivefold with each doubling of the precision.
    if (plan.integrates && prec > kIntegrationBits) plan.extra = kMaxExtraBits + 1.0;
    return plan;
}

Estimate EstimateOf(const RR& nu, const RR& x) {
    Estimate e{};
    e.order = std::fabs(NTL::to_double(nu));
    const long magnitude = BinaryMagnitude(x);
    e.argument = magnitude > 1000 ? std::ldexp(1.0, 1000) : NTL::to_double(x);
    e.phaseBits = magnitude > 1 ? static_cast<double>(magnitude) : 0.0;
    e.nearInteger = NearIntegerLoss(nu);
    e.integerOrder = IsIntegerOrder(nu);
    const double fraction = e.order - std::floor(e.order);
    e.halfIntegerOrder = !e.integerOrder && IsIntegerOrder(2 * nu);
    e.nearHalfInteger = std::fabs(fraction - 0.5) < 0.02 && !IsIntegerOrder(2 * nu);
    e.orderBits = static_cast<double>(std::min(NTL::NumBits(nu.mantissa()), KernelOperandBits()));
    e.argumentBits = static_cast<double>(std::min(NTL::NumBits(x.mantissa()), KernelOperandBits()));
    return e;
}

// out := the real part of f(nu, x) for one of Arb's complex Bessel routines.
void ComplexRoutine(arb_t out, void (*f)(acb_t, const acb_t, const acb_t, slong), const arb_t nu, const arb_t x,
                    slong prec) {
    acb_t order, argument, value;
    acb_init(order);
    acb_init(argument);
    acb_init(value);
    acb_set_arb(order, nu);
    acb_set_arb(argument, x);
    f(value, order, argument, prec);
    if (arb_contains_zero(acb_imagref(value))) arb_swap(out, acb_realref(value));
    else arb_indeterminate(out);
    acb_clear(order);
    acb_clear(argument);
    acb_clear(value);
}

// The scaled flag of Arb's I and K routines: unscaled values.
void UnscaledI0f1(acb_t r, const acb_t nu, const acb_t z, slong prec) { acb_hypgeom_bessel_i_0f1(r, nu, z, 0, prec); }
void UnscaledIAsymp(acb_t r, const acb_t nu, const acb_t z, slong prec) { acb_hypgeom_bessel_i_asymp(r, nu, z, 0, prec); }
void UnscaledK0f1(acb_t r, const acb_t nu, const acb_t z, slong prec) { acb_hypgeom_bessel_k_0f1(r, nu, z, 0, prec); }
void UnscaledKAsymp(acb_t r, const acb_t nu, const acb_t z, slong prec) { acb_hypgeom_bessel_k_asymp(r, nu, z, 0, prec); }

void EvaluateBall(arb_t out, BesselKind kind, const Plan& plan, const arb_t nu, const arb_t x, slong prec) {
    const bool series = plan.method == Method::kSeries;
    if (plan.method == Method::kArbChoice) {
        switch (kind) {
            case BesselKind::kJ: arb_hypgeom_bessel_j(out, nu, x, prec); break;
            case BesselKind::kY: arb_hypgeom_bessel_y(out, nu, x, prec); break;
            case BesselKind::kI: arb_hypgeom_bessel_i(out, nu, x, prec); break;
            case BesselKind::kK: arb_hypgeom_bessel_k(out, nu, x, prec); break;
        }
        return;
    }
    switch (kind) {
        case BesselKind::kJ:
            ComplexRoutine(out, series ? acb_hypgeom_bessel_j_0f1 : acb_hypgeom_bessel_j_asymp, nu, x, prec);
            break;
        case BesselKind::kI: ComplexRoutine(out, series ? UnscaledI0f1 : UnscaledIAsymp, nu, x, prec); break;
        case BesselKind::kK:
            if (!series) {
                ComplexRoutine(out, UnscaledKAsymp, nu, x, prec);
                break;
            }
            // The series form fails at orders in the tens of thousands;
            // Arb's own choice (an integral) takes over there, up to the
            // precision where the integral stays affordable.
            ComplexRoutine(out, UnscaledK0f1, nu, x, prec);
            if (!arb_is_finite(out) && static_cast<double>(prec) <= kIntegrationBits)
                arb_hypgeom_bessel_k(out, nu, x, prec);
            break;
        case BesselKind::kY: break;  // always Arb's choice
    }
}

// out := sqrt(pi / (2x)) out.
void ApplySphericalFactor(arb_t out, const arb_t x, slong prec) {
    arb_t factor;
    arb_init(factor);
    arb_const_pi(factor, prec);
    arb_div(factor, factor, x, prec);
    arb_mul_2exp_si(factor, factor, -1);
    arb_sqrt(factor, factor, prec);
    arb_mul(out, out, factor, prec);
    arb_clear(factor);
}

// True when |f_a(x)| lies far outside the number range by the uniform
// estimates ln I ~ eta, ln K ~ -eta (and J, Y below the turning point like I
// and K), so that a value Arb could not form is refused as out of range.
bool EstimateOutOfRange(BesselKind kind, const Estimate& e) {
    if (!(e.argument > 0.0) || !std::isfinite(e.argument)) return false;
    const double eta = UniformExponent(e.order, e.argument);
    const bool decays = kind == BesselKind::kI || kind == BesselKind::kJ;
    if (!decays && e.order < e.argument) return false;  // no growth beyond exp(-x)
    const double log2Value = (decays ? eta : -eta) * kLog2E;
    return std::fabs(log2Value) > 0.99 * static_cast<double>(kMagnitudeRange);
}

// Y and K of an order closer to an integer n than 2^-(2p + 64), p the working
// precision, are taken at the order n: the two values differ by about
// |nu - n| times the derivative in the order, far below the last bit shown,
// while the 0F1 form of the non-integer order would need log2(1 / |nu - n|)
// extra bits (a hundred thousand for an order of 1e-38604).
RR OrderToEvaluate(BesselKind kind, const RR& nu) {
    if (kind != BesselKind::kY && kind != BesselKind::kK) return nu;
    // An integer's distance has magnitude 0, and it stays as it is.
    if (NearestIntegerDistanceMagnitude(nu) >= -(2 * RR::precision() + 64)) return nu;
    return NTL::round(nu);
}

}  // namespace bessel_regions

using namespace bessel_regions;

KernelStatus BesselEvaluate(RR& result, BesselKind kind, const RR& nuGiven, const RR& x, BesselEffort effort) {
    const RR nu = OrderToEvaluate(kind, nuGiven);
    const Estimate estimate = EstimateOf(nu, x);
    const Ball order(nu);
    const Ball argument(x);
    bool outOfRange = false;
    bool overBudget = false;
    RR value;
    const BallFunction evaluate = [&](arb_t out, slong prec) {
        const Plan plan = PlanOf(kind, estimate, static_cast<double>(prec));
        if (OverBudget(plan)) {
            // Ends the certification loop at once: an exact zero certifies.
            overBudget = true;
            arb_zero(out);
            return;
        }
        const slong evaluationPrec = prec + static_cast<slong>(plan.extra);
        EvaluateBall(out, kind, plan, order.get(), argument.get(), evaluationPrec);
        if (effort.spherical) ApplySphericalFactor(out, argument.get(), evaluationPrec);
        if (MidpointOutsideRange(out)) {
            // Ends the certification loop at once: an exact zero certifies.
            outOfRange = true;
            arb_zero(out);
        }
    };
    // A caller that names no cap of its own has the call budget.
    const KernelStatus status =
        effort.capBits == 0 && effort.leastCappedBits == 0
            ? BudgetedEvaluate(value, evaluate, [&](slong prec) { return BesselStepWork(kind, estimate, prec); },
                               effort.firstGuardBits)
            : SpecialEvaluate(value, evaluate, effort.capBits, effort.firstGuardBits, effort.leastCappedBits);
    // A loop that ended at a plan over the budget had no value either.
    if (outOfRange || ((status == KernelStatus::kNoValue || overBudget) && EstimateOutOfRange(kind, estimate)))
        return KernelStatus::kOutOfRange;
    if (overBudget) return KernelStatus::kNoValue;
    if (Stored(status)) NTL::swap(result, value);
    return status;
}
