// Bessel values through the special-function kernel, and the size tests of
// the Bessel methods. Arb evaluates J, Y, I and K of real order as balls: by
// the ascending 0F1 series for small arguments and by the asymptotic
// expansion of the confluent U function for large ones, with rigorous error
// bounds in both, so a certified ball is right whatever the region. Before
// the first evaluation the extra bits each region loses are estimated in
// doubles (the series' cancellation, about log2(I/J) or log2(I/K); the growth
// of the asymptotic terms before they fall; the phase of J and Y, which needs
// log2 x more bits; the distance of Y's and K's order to an integer), and the
// region Arb takes is steered to the one that reaches the working precision,
// so that the kernel's certification loop seldom needs a second round.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <arb_hypgeom.h>

#include "bessel/bessel.h"
#include "core/number_tests.h"

using NTL::RR;

namespace {

constexpr double kLog2E = 1.4426950408889634;

// Extra bits beyond this are not spent: the regions where both methods lose
// more (order and argument both in the tens of thousands and close to each
// other) end at the effort cap with an uncertified value.
constexpr double kMaxExtraBits = 65536.0;

// Arb sums the 0F1 series for J and Y when x < 16 or 2x < prec, and takes
// the asymptotic expansion of I and K when x > prec ln 2.
constexpr double kJSeriesArgument = 16.0;
constexpr double kIAsymptoticPerBit = 0.6931471805599453;

// Values whose binary magnitude reaches this are outside the number range.
constexpr slong kRangeExponent = kMagnitudeRange - 1;

// True when the asymptotic expansion with terms prod (4a^2 - (2j-1)^2) / (8 j x)
// falls below 2^-target before its terms turn and grow; `peak` is then the
// log2 of its largest term (the bits its sum loses).
bool AsymptoticReaches(double a, double x, double target, double& peak) {
    const double mu = 4.0 * a * a;
    double logTerm = 0.0;
    peak = 0.0;
    for (long j = 1; j <= 200000; ++j) {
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

// The bits an order next to an integer costs Y and K in their 0F1 forms (the
// division by sin(nu pi)); none for integers.
double NearIntegerLoss(const RR& nu) {
    int32_t n = 0;
    if (IsSmallInteger(nu, n)) return 0.0;
    const RR f = nu - NTL::floor(nu);
    if (NTL::IsZero(f)) return 0.0;  // an integer beyond 32 bits
    return static_cast<double>(std::max(std::labs(BinaryMagnitude(f)), std::labs(BinaryMagnitude(1.0 - f))));
}

struct Estimate {
    double order;         // |nu|, as a double
    double argument;      // x, as a double (at most 2^1000 for the estimates)
    double phaseBits;     // log2 x for x > 1
    double nearInteger;   // see NearIntegerLoss
};

// The bits to add to `prec` so that Arb's choice of region reaches prec bits.
double ExtraBits(BesselKind kind, const Estimate& e, double prec) {
    const double a = e.order;
    const double x = e.argument;
    double peak = 0.0;
    double extra = 0.0;
    if (kind == BesselKind::kJ || kind == BesselKind::kY) {
        const double seriesLoss = JSeriesLoss(a, x) + (kind == BesselKind::kY ? e.nearInteger : 0.0);
        if (x < kJSeriesArgument) return seriesLoss;
        if (AsymptoticReaches(a, x, prec + 8.0, peak)) {
            extra = peak + e.phaseBits + 8.0;
            if (prec + extra >= 2.0 * x) extra = std::max(extra, seriesLoss);  // Arb sums the series there
        } else {
            extra = std::max(seriesLoss, 2.0 * x - prec + 2.0);  // keep Arb on the series
        }
    } else {
        const double seriesLoss = kind == BesselKind::kK ? KSeriesLoss(a, x) + e.nearInteger : 0.0;
        if (x > prec * kIAsymptoticPerBit) {
            if (AsymptoticReaches(a, x, prec + 8.0, peak)) {
                extra = peak + 8.0;
                if ((prec + extra) * kIAsymptoticPerBit >= x) extra = std::max(extra, seriesLoss);
            } else {
                extra = std::max(seriesLoss, x / kIAsymptoticPerBit - prec + 8.0);
            }
        } else {
            extra = seriesLoss;
        }
    }
    return std::min(std::max(extra, 0.0), kMaxExtraBits);
}

Estimate EstimateOf(const RR& nu, const RR& x) {
    Estimate e{};
    e.order = std::fabs(NTL::to_double(nu));
    const long magnitude = BinaryMagnitude(x);
    e.argument = magnitude > 1000 ? std::ldexp(1.0, 1000) : NTL::to_double(x);
    e.phaseBits = magnitude > 1 ? static_cast<double>(magnitude) : 0.0;
    e.nearInteger = NearIntegerLoss(nu);
    return e;
}

void EvaluateBall(arb_t out, BesselKind kind, const arb_t nu, const arb_t x, slong prec) {
    switch (kind) {
        case BesselKind::kJ: arb_hypgeom_bessel_j(out, nu, x, prec); break;
        case BesselKind::kY: arb_hypgeom_bessel_y(out, nu, x, prec); break;
        case BesselKind::kI: arb_hypgeom_bessel_i(out, nu, x, prec); break;
        case BesselKind::kK: arb_hypgeom_bessel_k(out, nu, x, prec); break;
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

// True when the ball's midpoint lies outside the number range.
bool MidpointOutOfRange(const arb_t value) {
    const arf_struct* mid = arb_midref(value);
    if (arf_is_zero(mid) || !arf_is_finite(mid)) return false;
    return arf_cmpabs_2exp_si(mid, kRangeExponent) >= 0 || arf_cmpabs_2exp_si(mid, -kRangeExponent) < 0;
}

}  // namespace

KernelStatus BesselEvaluate(RR& result, BesselKind kind, const RR& nu, const RR& x, BesselEffort effort) {
    const Estimate estimate = EstimateOf(nu, x);
    const Ball order(nu);
    const Ball argument(x);
    bool outOfRange = false;
    RR value;
    const KernelStatus status = SpecialEvaluate(
        value,
        [&](arb_t out, slong prec) {
            const double extra = ExtraBits(kind, estimate, static_cast<double>(prec));
            const slong evaluationPrec = prec + static_cast<slong>(extra);
            EvaluateBall(out, kind, order.get(), argument.get(), evaluationPrec);
            if (effort.spherical) ApplySphericalFactor(out, argument.get(), evaluationPrec);
            if (MidpointOutOfRange(out)) {
                // Ends the certification loop at once: an exact zero certifies.
                outOfRange = true;
                arb_zero(out);
            }
        },
        effort.capBits);
    if (outOfRange) return KernelStatus::kOutOfRange;
    if (status == KernelStatus::kCertified || status == KernelStatus::kCapped) NTL::swap(result, value);
    return status;
}

bool GammaExponentTooLarge(const RR& v) {
    const double e = static_cast<double>(BinaryMagnitude(NTL::abs(v)));
    const RR t = v * e - 1.443 * NTL::abs(v);
    return NTL::abs(t) > 266000000.0;
}

bool BesselArgumentTooLarge(const RR& x) {
    return static_cast<double>(BinaryMagnitude(NTL::abs(x))) * 0.6931 > 694.0;
}

bool ExponentialOfArgumentTooLarge(const RR& x) {
    // exp(|x|) has about 1.4427 |x| bits of exponent.
    return NTL::abs(x) > static_cast<double>(ExponentLimit) / kLog2E;
}

Outcome BesselOutcome(KernelStatus status, bool warn) {
    switch (status) {
        case KernelStatus::kCertified: return Outcome::Done();
        case KernelStatus::kCapped: return warn ? Outcome::DoneWithWarning(kPrecisionWarning) : Outcome::Done();
        case KernelStatus::kOutOfRange: return Outcome::Refuse(kOutOfRange);
        case KernelStatus::kNoValue: break;
    }
    return Outcome::Refuse(kNoValue);
}
