// The gamma function, the factorial and the log-factorial, all evaluated by
// Arb through the special-function kernel. Arb's gamma uses exact factorials
// and rational products for integers and small rationals, a cached Taylor
// expansion near the origin at low precision, and the Stirling series with
// argument shifting elsewhere, reflecting negative arguments through
// Gamma(x) Gamma(1 - x) = pi / sin(pi x); each evaluation returns a ball
// whose radius bounds every error, so the kernel can certify the digits and
// raise the precision where a region loses them (near the poles, or for large
// negative arguments where sin(pi x) needs the extra bits of x). The log-gamma
// of the factorial is Arb's lgamma, which works on the logarithm directly and
// so never leaves the number range for arguments up to 9e10000000; below
// 2^-(p/8) it is the Taylor series -gamma x + sum (-1)^k zeta(k)/k x^k, at
// most eight terms, which keeps the relative accuracy of a value about
// -gamma x without forming 1 + x. Up to 700 bits a large argument (from 64
// and prec / 5 for the factorial, from 24 and prec / 5 for the
// log-factorial) takes Stirling's series itself, from a start-up table of
// its coefficients, which Arb would otherwise form on every call.
#include "gamma/gamma.h"

#include <arb_hypgeom.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gmp.h>

#include <flint/fmpz.h>

#include "core/calc_state.h"
#include "core/entry.h"
#include "core/limb_view.h"
#include "core/frame.h"
#include "core/number_tests.h"
#include "kernels/kernel_outcome.h"
#include "binding/host_interface.h"
#include "gamma/bernoulli.h"

using NTL::RR;

namespace {

constexpr const char* kTooLarge = "number is too large!";
constexpr const char* kLessThanAsked = "Precision may be less than asked for!";

// Integers up to this bound are multiplied out, never passed to the gamma
// function.
constexpr int32_t kProductLimit = 100000;

// Above this argument the log-factorial is the Stirling series, for which
// the precision the calculator allows depends on the size of the argument.
constexpr double kStirlingSwitch = 1e7;

// The precision limit applies below this argument.
constexpr double kPrecisionLimitEnd = 1e32;

// 9 * 10^10000000 has binary magnitude 33219285: below this magnitude an
// argument is certainly inside the log-factorial's bound.
constexpr long kLnFactorialBoundMagnitude = 33219284;

// The coefficients B(2k) / (2k (2k - 1)) of Stirling's series, k = 1 ..
// kStirlingTerms, as balls of kStirlingTableBits bits, with log2 of their
// size; filled from the Bernoulli table at the family's start-up and
// constant afterwards, as that table is. At low precision Arb divides them
// out of its Bernoulli numbers on every call: 18000 of the 25000
// instructions of ln Gamma(125.4) at 96 bits.
constexpr int kStirlingTerms = 96;
constexpr slong kStirlingTableBits = 768;

class StirlingTable {
public:
    StirlingTable() {
        for (arb_struct& c : coefficients_) arb_init(&c);
    }
    ~StirlingTable() {
        for (arb_struct& c : coefficients_) arb_clear(&c);
    }
    StirlingTable(const StirlingTable&) = delete;
    StirlingTable& operator=(const StirlingTable&) = delete;

    void Fill() {
        if (NTL::IsZero(bernoulliTable.denominator[kStirlingTerms])) return;  // not filled yet
        fmpz_t numerator, denominator;
        fmpz_init(numerator);
        fmpz_init(denominator);
        for (int k = 1; k <= kStirlingTerms; ++k) {
            mpz_t view;
            fmpz_set_mpz(numerator, SignedView(view, bernoulliTable.numerator[k]));
            fmpz_set_mpz(denominator, SignedView(view, bernoulliTable.denominator[k]));
            fmpz_mul_ui(denominator, denominator, static_cast<ulong>(2 * k * (2 * k - 1)));
            arb_struct* c = &coefficients_[k - 1];
            arb_fmpz_div_fmpz(c, numerator, denominator, kStirlingTableBits);
            log2Abs_[k - 1] = std::log2(std::fabs(arf_get_d(arb_midref(c), ARF_RND_NEAR)));
        }
        fmpz_clear(numerator);
        fmpz_clear(denominator);
        filled_ = true;
    }

    bool filled() const { return filled_; }
    // c_k for 1 <= k <= kStirlingTerms.
    arb_srcptr coefficient(int k) const { return &coefficients_[k - 1]; }
    double log2Abs(int k) const { return log2Abs_[k - 1]; }

private:
    arb_struct coefficients_[kStirlingTerms];
    double log2Abs_[kStirlingTerms] = {};
    bool filled_ = false;
};

StirlingTable stirlingTable;

// The smallest argument Stirling's series is summed at without a shift: from
// 8 on ln Gamma(z) > 8, so the main terms cancel less than two bits.
constexpr double kStirlingLeast = 8;

// Where the table's series is faster than Arb's own routes (which shift
// a small argument up and use a cached Taylor series for Gamma there), as
// measured from 96 to 700 bits: ln Gamma from z = 24 and prec / 5 on, Gamma
// from z = 64 and prec / 5 on.
bool StirlingPaysForLogGamma(const arb_t z, slong prec) {
    const double least = std::max(24.0, static_cast<double>(prec) / 5);
    return arf_cmp_d(arb_midref(z), least) >= 0;
}

bool StirlingPaysForGamma(const arb_t z, slong prec) {
    const double least = std::max(64.0, static_cast<double>(prec) / 5);
    return arf_cmp_d(arb_midref(z), least) >= 0;
}

// The guard bits of a gamma value's first evaluation. Arb's ball of
// Gamma(x) (the Stirling series with its shift, the reflection, or the
// product for an integer) carries about log2 |x| bits fewer than the
// evaluation precision, so 12 beyond those certify at once, with no second
// round; the kernel's fixed 32 were too few above 2^20 and, below, cost
// Arb a higher tier of its series at some precisions (Gamma(-98.3) at 16
// digits: 5.2 us at 32 guard bits, 3.2 at 16). Next to a pole, at a
// negative x a distance d from an integer, the reflection loses log2(1/d)
// bits more (the same distance for x as for x + 1).
long GammaFirstGuard(const RR& x) {
    long guard = 12 + std::max(4L, BinaryMagnitude(x));
    if (NTL::sign(x) < 0) guard += std::max(0L, -NearestIntegerDistanceMagnitude(x));
    return guard;
}

// result := n! for 0 <= n <= kProductLimit: the product 2 * 3 * ... * n,
// formed by Arb with binary splitting and rounded once.
KernelStatus FactorialProduct(RR& result, int32_t n) {
    if (n <= 1) {
        result = 1;
        return KernelStatus::kCertified;
    }
    const ulong m = static_cast<ulong>(n);
    return SpecialEvaluate(
        result,
        [m](arb_t out, slong prec) {
            // Beyond about 400 + 2 prec Stirling's series is cheaper than
            // Arb's product, whose work grows with n and prec (at 100 bits
            // 1000! 6.4 us, the series 1.7, and 300! 0.7 us, 1.4; at 550 bits
            // 1000! 59000 instructions, the series 96000, 2000! 124000 and
            // 89000).
            const ulong least = 400 + 2 * static_cast<ulong>(prec);
            arb_set_ui(out, m + 1);
            if (m >= least && StirlingGamma(out, out, prec)) return;
            arb_fac_ui(out, m, prec);
        },
        0, GammaFirstGuard(RR(n)));
}

// The effort cap for a function of x + 1.
long ShiftedCap(const RR& x) { return EffortCap({x}); }

// result := Gamma(x + 1), with x + 1 formed exactly inside Arb. Below
// |x| = 2^-(p + 2) the value 1 - gamma x + O(x^2) lies within half a unit of
// 1's last place on either side (a quarter below 1), so it rounds to 1; an
// exact 1 + x of such an x has as many bits as x's exponent (x =
// -5.8e-80000001 made a 265-million-bit argument and ran for minutes).
KernelStatus ShiftedGamma(RR& result, const RR& x) {
    if (!IsZero(x) && BinaryMagnitude(x) <= -(RR::precision() + 2)) {
        NTL::set(result);
        return KernelStatus::kCertified;
    }
    const Ball b(x);
    return SpecialEvaluate(
        result,
        [&b](arb_t out, slong prec) {
            arb_add_ui(out, b.get(), 1, ARF_PREC_EXACT);
            BallGamma(out, out, prec);
        },
        ShiftedCap(x), GammaFirstGuard(x));
}

// Most terms of the Taylor series of ln Gamma(1 + x) summed for a small x.
constexpr long kMaxSeriesTerms = 8;

}  // namespace

void FillStirlingTable() { stirlingTable.Fill(); }

bool StirlingLogGamma(arb_t out, const arb_t z, slong prec) {
    if (!stirlingTable.filled() || prec > kStirlingTableBits - 64 || !arb_is_positive(z)) return false;
    const double zd = arf_get_d(arb_midref(z), ARF_RND_DOWN);
    if (!(zd >= kStirlingLeast) || !std::isfinite(zd)) return false;
    // The terms c_k / z^(2k-1) fall while k < pi z; the first of them below
    // 2^-prec of the value, about (z - 1/2) ln z - z, ends the sum.
    const double log2Z = std::log2(zd);
    const double floor = std::log2((zd - 0.5) * std::log(zd) - zd + 0.9189) - static_cast<double>(prec) - 4;
    int omitted = 0;  // N: the sum takes c_1 .. c_(N-1)
    for (int k = 1; k <= kStirlingTerms; ++k) {
        if (stirlingTable.log2Abs(k) - static_cast<double>(2 * k - 1) * log2Z < floor) {
            omitted = k;
            break;
        }
    }
    if (omitted == 0) return false;
    Ball inverse, w, sum, t, value;
    arb_inv(inverse.get(), z, prec);
    if (omitted > 1) {
        // Horner's scheme in w = 1/z^2: (1/z) (c_1 + w (c_2 + ... w c_(N-1))).
        arb_mul(w.get(), inverse.get(), inverse.get(), prec);
        arb_set_round(sum.get(), stirlingTable.coefficient(omitted - 1), prec);
        for (int k = omitted - 2; k >= 1; --k) {
            arb_mul(sum.get(), sum.get(), w.get(), prec);
            arb_add(sum.get(), sum.get(), stirlingTable.coefficient(k), prec);
        }
        arb_mul(sum.get(), sum.get(), inverse.get(), prec);
    }
    // (z - 1/2) ln z - z + ln(2 pi) / 2.
    arb_log(t.get(), z, prec);
    arb_set_d(value.get(), 0.5);
    arb_sub(value.get(), z, value.get(), prec);
    arb_mul(value.get(), value.get(), t.get(), prec);
    arb_sub(value.get(), value.get(), z, prec);
    arb_const_log_sqrt2pi(t.get(), prec);
    arb_add(value.get(), value.get(), t.get(), prec);
    arb_add(value.get(), value.get(), sum.get(), prec);
    // For a real z > 0 the rest lies below the first omitted term, c_N /
    // z^(2N-1) (DLMF 5.11(ii)).
    mag_t rest, power;
    mag_init(rest);
    mag_init(power);
    arb_get_mag(rest, stirlingTable.coefficient(omitted));
    arb_get_mag(power, inverse.get());
    mag_pow_ui(power, power, static_cast<ulong>(2 * omitted - 1));
    mag_mul(rest, rest, power);
    arb_add_error_mag(value.get(), rest);
    mag_clear(rest);
    mag_clear(power);
    arb_swap(out, value.get());
    return true;
}

bool StirlingGamma(arb_t out, const arb_t z, slong prec) {
    // exp turns the absolute error of ln Gamma(z), about z ln z, into the
    // relative error of Gamma(z): its bits are added.
    const double zd = arf_get_d(arb_midref(z), ARF_RND_DOWN);
    if (!(zd >= kStirlingLeast) || !std::isfinite(zd)) return false;
    const slong lost = static_cast<slong>(std::ceil(std::log2(zd * std::log(zd))));
    Ball logGamma;
    if (!StirlingLogGamma(logGamma.get(), z, prec + lost)) return false;
    arb_exp(out, logGamma.get(), prec);
    return true;
}

void BallGamma(arb_t out, const arb_t z, slong prec) {
    if (StirlingPaysForGamma(z, prec) && StirlingGamma(out, z, prec)) return;
    arb_hypgeom_gamma(out, z, prec);
}

// The number of terms of -gamma x + sum (-1)^k zeta(k)/k x^k that give ln
// Gamma(1 + x) to prec bits for 0 < x < 2^magnitude: the tail after x^K is
// below 2 x^(K + 1), a share 4 x^K of the first term. 0 when more than
// kMaxSeriesTerms would be needed.
long LogGammaSeriesTerms(long magnitude, slong prec) {
    if (magnitude >= -1) return 0;
    const long perTerm = -magnitude;
    const long terms = (prec + 10 + perTerm - 1) / perTerm;
    return terms <= kMaxSeriesTerms ? terms : 0;
}

// out := ln Gamma(1 + x) for 0 < x < 1/2 from the first `terms` terms of its
// Taylor series and a bound on the rest. Near the origin this is both faster
// and more accurate than Arb's lgamma of 1 + x: forming 1 + x exactly takes as
// many bits as x has binary places, and the value, about -gamma x, needs
// log2(1/x) more bits than the working precision.
void SmallLogGamma(arb_t out, const arb_t x, long terms, slong prec) {
    arb_t power, term, tail;
    arb_init(power);
    arb_init(term);
    arb_init(tail);
    arb_const_euler(out, prec);
    arb_mul(out, out, x, prec);
    arb_neg(out, out);
    arb_set(power, x);
    for (long k = 2; k <= terms; ++k) {
        arb_mul(power, power, x, prec);
        arb_zeta_ui(term, static_cast<ulong>(k), prec);
        arb_div_ui(term, term, static_cast<ulong>(k), prec);
        arb_mul(term, term, power, prec);
        if (k % 2 == 0) {
            arb_add(out, out, term, prec);
        } else {
            arb_sub(out, out, term, prec);
        }
    }
    arb_mul(tail, power, x, prec);
    arb_mul_2exp_si(tail, tail, 1);
    arb_add_error(out, tail);
    arb_clear(power);
    arb_clear(term);
    arb_clear(tail);
}

namespace {

// The guard bits ln Gamma(x + 1) needs from its first evaluation. Near its
// zeros at x = 0 and x = 1 the value is about the distance d to the zero while
// Arb's error stays relative to the size of ln of numbers near 1, so a ball
// certifies only with log2(1/d) more bits; starting there saves the doublings
// that would find them (eleven full evaluations for x = 1e-20000 at 30000
// digits). The series near the origin needs no such bits. Elsewhere Arb's
// ball carries all but two or three of the evaluation's bits, for any size of
// x, and 16 guard bits certify.
long LogGammaFirstGuard(const RR& x) {
    const long wp = RR::precision();
    const RR d = x - 1;
    long nearest = IsZero(d) ? 0L : BinaryMagnitude(d);
    if (LogGammaSeriesTerms(BinaryMagnitude(x), wp + kFirstGuardBits) == 0) {
        nearest = std::min(nearest, BinaryMagnitude(x));
    }
    constexpr long kLogGammaGuardBits = 16;
    return nearest < 0 ? kFirstGuardBits - nearest : kLogGammaGuardBits;
}

// result := ln Gamma(x + 1) for x >= 0, with x + 1 formed exactly.
KernelStatus ShiftedLogGamma(RR& result, const RR& x) {
    const Ball b(x);
    const long magnitude = BinaryMagnitude(x);
    return SpecialEvaluate(
        result,
        [&b, magnitude](arb_t out, slong prec) {
            const long terms = LogGammaSeriesTerms(magnitude, prec);
            if (terms > 0) {
                SmallLogGamma(out, b.get(), terms, prec);
                return;
            }
            arb_add_ui(out, b.get(), 1, ARF_PREC_EXACT);
            if (!StirlingPaysForLogGamma(out, prec) || !StirlingLogGamma(out, out, prec)) {
                arb_hypgeom_lgamma(out, out, prec);
            }
        },
        ShiftedCap(x), LogGammaFirstGuard(x));
}

// The largest precision, in digits, that the log-factorial allows for
// 10^7 < v < 10^32: (k - 2) * 1000 with k the decimal exponent of v taken from
// a double logarithm; 0 when no limit applies.
int32_t LnFactorialPrecisionLimit(const RR& v) {
    // 2^23 < 10^7 < 2^24 and 2^106 < 10^32 < 2^107: only a v of magnitude 24
    // or 107 is compared with a bound, which is otherwise converted to RR on
    // every call.
    const long magnitude = BinaryMagnitude(v);
    if (NTL::sign(v) <= 0 || magnitude <= 23 || magnitude > 107) return 0;
    if ((magnitude == 24 && v <= kStirlingSwitch) || (magnitude == 107 && v >= kPrecisionLimitEnd)) return 0;
    const double d = NTL::to_double(v);
    const long k = static_cast<long>(std::log(d) / std::log(10.0));
    if (k >= 32) return 0;
    return static_cast<int32_t>((k - 2) * 1000);
}

bool AboveLnFactorialBound(const RR& v) {
    if (BinaryMagnitude(v) < kLnFactorialBoundMagnitude) return false;
    RR bound;
    NTL::power(bound, RR(10), 10000000L);
    bound *= 9;
    return v > bound;
}

}  // namespace

KernelStatus GammaRR(RR& result, const RR& x) {
    if (IsZero(x)) {
        clear(result);
        return KernelStatus::kCertified;
    }
    if (IsOne(x)) {
        set(result);
        return KernelStatus::kCertified;
    }
    const Ball b(x);
    return SpecialEvaluate(
        result, [&b](arb_t out, slong prec) { arb_hypgeom_gamma(out, b.get(), prec); }, EffortCap({x}),
        GammaFirstGuard(x));
}

void MPxFactorial() {
    RunFunctionMethod(1, [](RR& r, const Operands& in) {
        const RR& v = in.x;
        if (IsZero(v)) {
            r = 1;
            return Outcome::Done();
        }
        int32_t n = 0;
        const bool small = IsSmallInteger(v, n);
        if (!small && n == 0) return Outcome::Refuse(kTooLarge);
        if (small && n < 0) return Outcome::Refuse("number cannot be a negative integer!");
        if (GammaExponentTooLarge(v)) return Outcome::Refuse(kTooLarge);
        const KernelStatus status =
            small && n <= kProductLimit ? FactorialProduct(r, n) : ShiftedGamma(r, v);
        return KernelOutcome(status, kPrecisionWarning, kOverflowMessage);
    });
}

void MPLnxFactorial() {
    // The precision limit's message carries a number, so it is formatted
    // here, where its buffer outlives the report.
    CommitEntry();
    FetchX();
    const int32_t limit = LnFactorialPrecisionLimit(Reg(kFetchedX));
    if (limit > 0 && calc.precisionDigits > limit) {
        char message[64];
        std::snprintf(message, sizeof message, "precision must be <= %d for this input number!",
                      static_cast<int>(limit));
        ReportError(message);
        return;
    }
    RunFunctionMethod(1, [](RR& r, const Operands& in) {
        const RR& v = in.x;
        if (NTL::sign(v) < 0) return Outcome::Refuse("number cannot be negative!");
        if (AboveLnFactorialBound(v)) return Outcome::Refuse(kTooLarge);
        if (IsZero(v) || IsOne(v)) {
            clear(r);
            return Outcome::Done();
        }
        return KernelOutcome(ShiftedLogGamma(r, v), kLessThanAsked, kOverflowMessage);
    });
}
