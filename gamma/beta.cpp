// The beta functions by Arb. The complete function is the ball quotient
// Gamma(a) Gamma(b) / Gamma(a + b): the three factors carry no cancellation
// and Arb's exponents are unbounded, so two large operands whose Gamma(a + b)
// would leave the number range still give their (representable) quotient.
// The incomplete function is the Gauss series x^a (1 - x)^b / a
// 2F1(a + b, 1; a + 1; x), whose terms are all positive and fall from the
// first below the symmetry point x = (a + 1) / (a + b + 2); beyond it the
// series runs in 1 - x with the operands exchanged and is subtracted from
// B(a, b), as in the continued fraction's symmetry. No term cancels, so x near
// 0, near 1 and near the symmetry point keep their digits. The series is
// summed with its parameters exact where its terms and their length make
// that affordable, which is almost always; otherwise, for a + b up to 1000,
// by Arb's 2F1 with ball parameters, and beyond that by the planned number
// of terms with ball parameters and a bound on the rest formed from the last
// term's ball; a call for which none of these fits its time is refused as
// too long. Parameters with mantissas of over 700 bits (3.7 at 1000 digits),
// or a tiny operand, whose exact a + b has as many bits as its binary places,
// make the exact sum slower than the one with balls, which they then take.
// The kernel raises the precision where a ball is still too wide.
#include "gamma/beta.h"

#include <acb_hypgeom.h>
#include <arb_hypgeom.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <flint/fmpq.h>

#include "core/frame.h"
#include "core/limb_view.h"
#include "core/precision_guard.h"
#include "core/number_tests.h"
#include "kernels/effort.h"
#include "kernels/kernel_outcome.h"
#include "gamma/gamma.h"

using NTL::RR;

namespace {


void BallBeta(arb_t out, const arb_t a, const arb_t b, slong prec) {
    arb_t gb, gab;
    arb_init(gb);
    arb_init(gab);
    // Rounded, not exact: a + b of a tiny b would take as many bits as b has
    // binary places; the ball keeps the rounding error.
    arb_add(gab, a, b, prec);
    BallGamma(gab, gab, prec);
    BallGamma(gb, b, prec);
    BallGamma(out, a, prec);
    arb_mul(out, out, gb, prec);
    arb_div(out, out, gab, prec);
    arb_clear(gb);
    arb_clear(gab);
}

// Above this a + b the incomplete function is computed only by a series of
// planned length, never by Arb's 2F1, whose own choices ran for minutes.
constexpr double kSeriesParameterLimit = 1000;

// An RR value as an exact fraction.
class ExactFraction {
public:
    explicit ExactFraction(const RR& v) {
        fmpq_init(value_);
        mpz_t view;
        fmpz_set_mpz(fmpq_numref(value_), SignedView(view, v.mantissa()));
        const long e = v.exponent();
        if (e >= 0) {
            fmpz_mul_2exp(fmpq_numref(value_), fmpq_numref(value_), static_cast<ulong>(e));
        } else {
            fmpz_one(fmpq_denref(value_));
            fmpz_mul_2exp(fmpq_denref(value_), fmpq_denref(value_), static_cast<ulong>(-e));
        }
        fmpq_canonicalise(value_);
    }
    ~ExactFraction() { fmpq_clear(value_); }
    ExactFraction(const ExactFraction&) = delete;
    ExactFraction& operator=(const ExactFraction&) = delete;
    fmpq* get() { return value_; }

private:
    fmpq_t value_;
};

// The series of the incomplete function, sum_k (p + q)_k / (p + 1)_k y^k,
// with its parameters exact, as planned in doubles: its terms are positive,
// and its ratio r_k = (p + q + k) y / (p + 1 + k) tends monotonically to
// y < 1, so once r_k < 1 the terms after the last one summed add at most
// t_N / (1 - max(r_N, y)), which is made small against the largest term (no
// more than the sum). Arb's own 2F1 of these parameters was the slow part of
// the incomplete function (2F1(2000, 1; 1001; 0.4) 40 s at 1100 bits where
// this sum takes 2 ms).
struct BetaSeriesPlan {
    slong terms = 0;
    double restBits = 0;  // log2 of the bound on the omitted terms
    double work = HUGE_VAL;  // terms times bits times (1 + coefficient bits / 256)
};

// The most terms the plan allows.
constexpr slong kBetaSeriesTerms = 400000;
// Bits added to the plan's estimate of the omitted terms, for the doubles.
constexpr double kBetaSpareBits = 16;

long FractionBits(const RR& v) {
    return NTL::NumBits(v.mantissa()) + std::labs(v.exponent());
}

// log2 |v| for v != 0 at any magnitude of the calculator (below the double
// range too).
double Log2Of(const RR& v) {
    const long e = v.exponent() + NTL::NumBits(v.mantissa());
    return static_cast<double>(e) + std::log2(std::fabs(NTL::to_double(v * NTL::power2_RR(-e))));
}

BetaSeriesPlan PlanBetaSeries(const RR& p, const RR& q, const RR& y, slong prec) {
    BetaSeriesPlan plan;
    const double pd = NTL::to_double(p), qd = NTL::to_double(q);
    const double logY = Log2Of(y);
    if (!(logY < 0) || !std::isfinite(pd + qd)) return plan;
    const double yd = std::exp2(logY);
    // The first ratio from p + q itself, which may lie below the doubles.
    const double logFirst = Log2Of(p + q);
    double logTerm = 0, largest = 0;
    for (slong k = 0; k < kBetaSeriesTerms; ++k) {
        const double kd = static_cast<double>(k);
        const double logRatio = (k == 0 ? logFirst : std::log2(pd + qd + kd)) - std::log2(pd + 1 + kd) + logY;
        // The bound on the rest is at least the term itself, so it is formed
        // only once the term has fallen that far.
        const double floor = largest - static_cast<double>(prec) - kBetaSpareBits;
        if (logRatio >= 0 || !(logTerm < floor)) {
            logTerm += logRatio;
            largest = std::max(largest, logTerm);
            continue;
        }
        const double rest = logTerm - std::log2(1 - std::max(std::exp2(logRatio), yd));
        if (rest < floor) {
            plan.terms = k;
            plan.restBits = rest + kBetaSpareBits;
            const double coefficients = static_cast<double>(std::max(FractionBits(p), FractionBits(q)));
            plan.work = static_cast<double>(k + 1) * static_cast<double>(prec) * (1 + coefficients / 256);
            return plan;
        }
        logTerm += logRatio;
        largest = std::max(largest, logTerm);
    }
    return plan;
}

// The work of one evaluation (in the effort model's units) within which the
// exact series is taken: half the call's budget (2 s up to 1000 digits, 60 s
// above), so that a retry at more bits still fits it. The plan prices every
// term at the full precision, where Arb's binary splitting of short
// coefficients takes far less above 1000 digits (B(0.5; 1e6, 0.5) at 30000
// digits, 150000 terms priced at 2.5e10 units, took 0.14 s).
bool ExactSeriesAffordable(const BetaSeriesPlan& plan) { return plan.work <= CallBudget() / 2; }

// The work of one term of the series summed with ball parameters by Arb's
// acb_hypgeom_pfq_sum, fitted on sum_k (p + q)_k / (p + 1)_k y^k with
// parameters of full mantissas and the terms the plan takes (0.4 us a term at
// 100 bits, 1.4 to 1.7 at 1100 to 3000, 2.2 to 3.8 at 5000 to 6400, 18 at
// 20000, 57 at 50000, 350 at 150000): every term multiplies numbers of the
// full precision, dearer as it grows. It lies 1.2 to 3 times above them.
double BallSeriesTermWork(double bits) {
    return 1000 + 1.2 * bits * std::pow(std::max(1.0, bits / kFullTermBits), 0.45);
}

// The work of the series of `plan` with ball parameters, and the work within
// which it is taken: half the call's budget (2 s up to 1000 digits, 60 s
// above), so that the retries the budget allows still fit.
double BallSeriesWork(const BetaSeriesPlan& plan, slong prec) {
    return static_cast<double>(plan.terms + 1) * BallSeriesTermWork(static_cast<double>(prec));
}
bool BallSeriesAffordable(const BetaSeriesPlan& plan, slong prec) {
    return plan.terms > 0 && BallSeriesWork(plan, prec) <= CallBudget() / 2;
}

// A term of Arb's sum with ball parameters costs about as much as one of the
// exact sum whose coefficients have 1400 bits, the plan's factor 1 + C / 256
// at 6.5: B(0.3; 2.5, 3.7), where 3.7 has a mantissa of the working
// precision's length, took 0.15 ms exactly and 0.21 ms with balls at 100
// digits, 30 ms and 4 ms at 1000.
constexpr double kBallSumCoefficientFactor = 6.5;

// True when the series of `plan` is summed faster with ball parameters than
// exactly: its coefficients are that long.
bool BallSumFaster(const BetaSeriesPlan& plan, slong prec) {
    const double perTerm = plan.work / (static_cast<double>(plan.terms + 1) * static_cast<double>(prec));
    return perTerm > kBallSumCoefficientFactor;
}

// out := sum_k (p + q)_k / (p + 1)_k y^k by the plan (p, q, y exact).
void BetaSeries(arb_t out, const RR& p, const RR& q, const arb_t y, const BetaSeriesPlan& plan, slong prec) {
    ExactFraction upper(p), lower(p), second(q);
    fmpq_add(upper.get(), upper.get(), second.get());
    fmpq_add_si(lower.get(), lower.get(), 1);
    arb_hypgeom_sum_fmpq_arb(out, upper.get(), 1, lower.get(), 1, y, 0, plan.terms, prec + 8);
    mag_t rest;
    mag_init(rest);
    mag_set_ui_2exp_si(rest, 1, static_cast<slong>(std::ceil(plan.restBits)));
    arb_add_error_mag(out, rest);
    mag_clear(rest);
}

// out := sum_k (p + q)_k / (p + 1)_k y^k for p, q, y as balls, by the
// plan's number of terms and a bound on the rest formed in mag_t, which
// rounds up: the ratio of the terms, r_k = (p + q + k) y / (p + 1 + k), moves
// monotonically from r_N towards y, so every term from the N-th on is at most
// |t_N| max(r_N, y)^(k - N), and the rest at most |t_N| / (1 - max(r_N, y)).
// Where that maximum is not below 1 the ball is left indeterminate.
void BallBetaSeries(arb_t out, const arb_t p, const arb_t q, const arb_t y, slong terms, slong prec) {
    acb_t upper, lower, z, sum, next;
    acb_init(upper);
    acb_init(lower);
    acb_init(z);
    acb_init(sum);
    acb_init(next);
    // Rounded into the ball, as in BallBeta.
    arb_add(acb_realref(upper), p, q, prec);
    arb_add_ui(acb_realref(lower), p, 1, prec);
    arb_set(acb_realref(z), y);
    acb_hypgeom_pfq_sum(sum, next, upper, 1, lower, 1, z, terms, prec);
    // r_N = (p + q + N) / (p + 1 + N) y.
    arb_t ratio;
    arb_init(ratio);
    arb_add_si(acb_realref(lower), acb_realref(lower), terms, prec);
    arb_add_si(ratio, acb_realref(upper), terms, prec);
    arb_div(ratio, ratio, acb_realref(lower), prec);
    arb_mul(ratio, ratio, y, prec);
    mag_t largest, rest, yMag;
    mag_init(largest);
    mag_init(rest);
    mag_init(yMag);
    arb_get_mag(largest, ratio);
    arb_get_mag(yMag, y);
    mag_max(largest, largest, yMag);
    arb_set(out, acb_realref(sum));
    if (mag_cmp_2exp_si(largest, 0) < 0) {
        // 1 / (1 - R) rounded up: 1 - R rounded down, its inverse up.
        mag_one(rest);
        mag_sub_lower(rest, rest, largest);
        mag_inv(rest, rest);
        arb_get_mag(largest, acb_realref(next));
        mag_mul(rest, rest, largest);
        arb_add_error_mag(out, rest);
    } else {
        arb_indeterminate(out);
    }
    mag_clear(largest);
    mag_clear(rest);
    mag_clear(yMag);
    arb_clear(ratio);
    acb_clear(upper);
    acb_clear(lower);
    acb_clear(z);
    acb_clear(sum);
    acb_clear(next);
}

// How the series of the incomplete function is summed: with its parameters
// exact, with ball parameters for the planned number of terms, or by Arb's
// 2F1 (ball parameters, its own number of terms; a + b up to
// kSeriesParameterLimit only); kNone where no sum fits the call.
enum class BetaSum { kNone, kExact, kBall, kArbGauss };

// out := B(x; a, b) = x^a (1 - x)^b / a 2F1(a + b, 1; a + 1; x) for
// 0 < x < 1: the terms of the series are all positive, and below the
// symmetry point (a + 1) / (a + b + 2) each is smaller than the one before.
// The series is summed as `sum` says, by `plan` with the exact exactA and
// exactB (a and b) or with the balls.
void BallLowerBeta(arb_t out, const arb_t a, const arb_t b, const arb_t x, slong prec, const RR& exactA,
                   const RR& exactB, BetaSum sum, const BetaSeriesPlan& plan) {
    arb_t series, one, c, power;
    arb_init(series);
    arb_init(one);
    arb_init(c);
    arb_init(power);
    arb_one(one);
    if (sum == BetaSum::kExact) {
        BetaSeries(series, exactA, exactB, x, plan, prec);
    } else if (sum == BetaSum::kBall) {
        BallBetaSeries(series, a, b, x, plan.terms, prec);
    } else {
        // Rounded into the ball, as in BallBeta: a tiny a or b must not make
        // the parameters hundreds of millions of bits long.
        arb_add(series, a, b, prec);
        arb_add_ui(c, a, 1, prec);
        arb_hypgeom_2f1(series, series, one, c, x, 0, prec);
    }
    arb_pow(power, x, a, prec);
    arb_mul(series, series, power, prec);
    // Rounded: 1 - x of a tiny x would be exact in hundreds of millions of
    // bits; an x near 1 has no more bits than prec, and its 1 - x is exact.
    arb_sub_ui(c, x, 1, prec);
    arb_neg(c, c);
    arb_pow(power, c, b, prec);
    arb_mul(series, series, power, prec);
    arb_div(out, series, a, prec);
    arb_clear(series);
    arb_clear(one);
    arb_clear(c);
    arb_clear(power);
}


// Arb's bound on the hypergeometric sum of the incomplete function widens
// with the precision for operands with full mantissas (about 25 bits at
// 5000); starting with a share of the precision spares the retries.
long IncompleteBetaGuardBits() { return 32 + RR::precision() / 64; }

// The work of one evaluation of the incomplete function at `prec` bits,
// fitted on one round of B(1.75073972185; 1.75073972185, 0.5) at x =
// 0.999999949066 (5.8 us at 112 bits, 114 us at 1047, 2.8 ms at 5078, 80 ms
// at 20062) and on the rounds of B(0.999999990217; 1.68526453323e-6,
// 4.20364795988e-293) (about 335 ms at 40000 bits). The loop rescales it by
// what the last round measured, so the fit fixes the growth with the bits.
double IncompleteBetaStepWork(slong prec) {
    return 1e4 + 1e5 * std::pow(static_cast<double>(prec) / 1000.0, 2.2);
}

}  // namespace

KernelStatus BetaRR(RR& result, const RR& a, const RR& b) {
    const Ball ba(a), bb(b);
    return SpecialEvaluate(
        result, [&](arb_t out, slong prec) { BallBeta(out, ba.get(), bb.get(), prec); }, EffortCap({a, b}));
}

namespace {

// Beyond the symmetry point the series in x would first grow; the one in
// 1 - x falls from its first term.
bool Exchanged(const RR& a, const RR& b, const RR& x) { return x > (a + 1) / (a + b + 2); }

}  // namespace

namespace {

// y := 1 - x, for 0 < x < 1: exactly, unless x lies so far below the last
// bit of 1 at the working precision (1e-80000000 takes 2^28 bits, and
// hundreds of megabytes) that no route subtracts from B(a, b) there; false
// for that rounded y.
bool ExactComplement(RR& y, const RR& x) {
    const long bits = NTL::NumBits(x.mantissa()) - x.exponent() + 2;
    const bool exact = bits <= 4 * RR::precision() + 1024;
    const PrecisionGuard guard(exact ? std::max(RR::precision(), bits) : RR::precision());
    NTL::sub(y, 1, x);
    return exact;
}

// How the incomplete function is summed at one precision: in x, or in
// 1 - x with a and b exchanged and subtracted from B(a, b), at `prec` bits,
// by `sum` (with `plan`'s terms where it has a plan).
struct BetaRoute {
    bool exchange = false;
    BetaSum sum = BetaSum::kNone;
    slong prec = 0;
    BetaSeriesPlan plan;
};

// The sum of the series of `plan` at `prec` bits: exact unless its
// coefficients make that the slower one; then with balls, by Arb's 2F1 where
// `arbGauss` allows it (it was measured faster there) or by the planned
// number of terms where `planned` does; exact again where the ball sum does
// not fit; kNone where nothing does.
BetaSum ChooseBetaSum(const BetaSeriesPlan& plan, slong prec, bool arbGauss, bool planned) {
    const bool exact = ExactSeriesAffordable(plan);
    const bool ballFaster = BallSumFaster(plan, prec);
    if (exact && !ballFaster) return BetaSum::kExact;
    if (exact && arbGauss) return BetaSum::kArbGauss;
    if (planned && BallSeriesAffordable(plan, prec)) return BetaSum::kBall;
    return exact ? BetaSum::kExact : BetaSum::kNone;
}

// The bits that B(a, b) - B(1 - x; b, a) cancels below the symmetry point,
// at most log2(B(a, b) / (x^a (1 - x)^b / a)), since the series is at least 1.
double ExchangeLossBits(const RR& a, const RR& b, const RR& x, const RR& y) {
    const double ad = NTL::to_double(a), bd = NTL::to_double(b);
    const double lnBeta = std::lgamma(ad) + std::lgamma(bd) - std::lgamma(ad + bd);
    const double lnTerm = ad * std::log(NTL::to_double(x)) + bd * std::log(NTL::to_double(y)) - std::log(ad);
    return std::max(0.0, (lnBeta - lnTerm) / std::log(2.0)) + kBetaSpareBits;
}

// The exchanged series beyond the symmetry point (it falls from its first
// term) and the direct one below it; where that one needs too many terms, the
// other orientation, which beyond the symmetry point has rising terms but no
// cancellation, and below it cancels bits that it is given in advance
// (B(0.999; 1e6, 2.5) needs 2.4 million terms in x and 2000 in 1 - x).
BetaRoute ChooseBetaRoute(const RR& a, const RR& b, const RR& x, const RR& y, bool exactY, slong prec) {
    // Arb's 2F1 of a + b beyond kSeriesParameterLimit took from seconds to
    // minutes at a few hundred digits (B(0.45; 1e4, 1e4) at 300 digits over
    // 60 s); there the balls sum the planned terms instead.
    const bool small = a + b <= kSeriesParameterLimit;
    BetaRoute route;
    route.exchange = Exchanged(a, b, x);
    route.prec = prec;
    route.plan = route.exchange ? PlanBetaSeries(b, a, y, prec) : PlanBetaSeries(a, b, x, prec);
    route.sum = ChooseBetaSum(route.plan, prec, small, !small);
    if (route.sum != BetaSum::kNone) return route;
    // Without a sum in this orientation Arb's 2F1 for a + b up to the limit,
    // unless the other orientation has one.
    route.sum = small ? BetaSum::kArbGauss : BetaSum::kNone;
    // A loss beyond this many bits (or none that doubles can tell, for an
    // operand below their range) is not taken on.
    constexpr double kMostLossBits = 1e6;
    const double loss = route.exchange ? 0 : ExchangeLossBits(a, b, x, y);
    if (!(loss <= kMostLossBits) || (!route.exchange && !exactY)) return route;
    BetaRoute other;
    other.exchange = !route.exchange;
    other.prec = prec + static_cast<slong>(std::ceil(loss));
    other.plan = other.exchange ? PlanBetaSeries(b, a, y, other.prec) : PlanBetaSeries(a, b, x, other.prec);
    other.sum = ChooseBetaSum(other.plan, other.prec, false, !small);
    return other.sum != BetaSum::kNone ? other : route;
}

}  // namespace

namespace {

// The incomplete function's plan for its first evaluation, made once for the
// method's check and the evaluation: y = 1 - x, and the route at the first
// evaluation precision.
struct IncompleteBetaPlan {
    RR y;
    bool exactY = false;
    slong firstPrec = 0;
    BetaRoute route;
};

IncompleteBetaPlan PlanIncompleteBeta(const RR& a, const RR& b, const RR& x) {
    IncompleteBetaPlan plan;
    plan.exactY = ExactComplement(plan.y, x);
    plan.firstPrec = RR::precision() + IncompleteBetaGuardBits();
    plan.route = ChooseBetaRoute(a, b, x, plan.y, plan.exactY, plan.firstPrec);
    return plan;
}

bool Affordable(const IncompleteBetaPlan& plan) { return plan.route.sum != BetaSum::kNone; }

// IncompleteBetaRR for 0 < x < 1 by its plan; a retry at more bits plans its
// own route, and ends the loop where it finds none.
KernelStatus PlannedIncompleteBeta(RR& result, const RR& a, const RR& b, const RR& x,
                                   const IncompleteBetaPlan& planned) {
    const RR& y = planned.y;
    const Ball ba(a), bb(b), bx(x), by(y);
    // The loop asks for the work of a precision before it evaluates there:
    // the route is planned once for both.
    std::vector<std::pair<slong, BetaRoute>> routes{{planned.firstPrec, planned.route}};
    const auto routeAt = [&](slong prec) {
        for (const auto& [at, route] : routes) {
            if (at == prec) return route;
        }
        routes.emplace_back(prec, ChooseBetaRoute(a, b, x, y, planned.exactY, prec));
        return routes.back().second;
    };
    // Beyond the symmetry point B(a, b) - B(1 - x; b, a) cancels by about
    // log2(1/b) bits for a tiny b, more than a cap fixed in bits allows at
    // a few hundred digits; the budget lets the guard grow as far as the
    // call stays within its time.
    return BudgetedEvaluate(
        result,
        [&](arb_t out, slong prec) {
            const BetaRoute route = routeAt(prec);
            if (route.sum == BetaSum::kNone) {
                arb_indeterminate(out);
                return;
            }
            if (!route.exchange) {
                BallLowerBeta(out, ba.get(), bb.get(), bx.get(), route.prec, a, b, route.sum, route.plan);
                return;
            }
            Ball lower;
            BallLowerBeta(lower.get(), bb.get(), ba.get(), by.get(), route.prec, b, a, route.sum, route.plan);
            BallBeta(out, ba.get(), bb.get(), route.prec);
            arb_sub(out, out, lower.get(), route.prec);
        },
        [&](slong prec) { return routeAt(prec).sum == BetaSum::kNone ? HUGE_VAL : IncompleteBetaStepWork(prec); },
        IncompleteBetaGuardBits());
}

}  // namespace

bool IncompleteBetaAffordable(const RR& a, const RR& b, const RR& x) {
    if (IsOne(x) || IsZero(x)) return true;
    return Affordable(PlanIncompleteBeta(a, b, x));
}

KernelStatus IncompleteBetaRR(RR& result, const RR& a, const RR& b, const RR& x) {
    if (IsOne(x)) return BetaRR(result, a, b);
    return PlannedIncompleteBeta(result, a, b, x, PlanIncompleteBeta(a, b, x));
}

void MPBeta() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) {
        const RR& a = in.y;
        const RR& b = in.x;
        if (b <= 0) return Outcome::Refuse("b number must be greater than zero!");
        if (a <= 0) return Outcome::Refuse("a number must be greater than zero!");
        if (GammaExponentTooLarge(b)) return Outcome::Refuse("b number is too large!");
        if (GammaExponentTooLarge(a)) return Outcome::Refuse("a number is too large!");
        return KernelOutcome(BetaRR(r, a, b), kPrecisionWarning, kOverflowMessage);
    });
}

void MPiBeta() {
    RunFunctionMethod(3, [](RR& r, const Operands& in) {
        const RR& a = in.z;
        const RR& b = in.y;
        const RR& x = in.x;
        if (a <= 0) return Outcome::Refuse("a number must be greater than zero!");
        if (b <= 0) return Outcome::Refuse("b number must be greater than zero!");
        if (GammaExponentTooLarge(a)) return Outcome::Refuse("a number is too large!");
        if (GammaExponentTooLarge(b)) return Outcome::Refuse("b number is too large!");
        if (x < 0) return Outcome::Refuse("x number cannot be negative!");
        if (x > 1) return Outcome::Refuse("x number cannot be greater than one!");
        if (IsZero(x)) {
            clear(r);
            return Outcome::Done();
        }
        if (IsOne(x)) return KernelOutcome(BetaRR(r, a, b), kPrecisionWarning, kOverflowMessage);
        const IncompleteBetaPlan plan = PlanIncompleteBeta(a, b, x);
        if (!Affordable(plan)) return Outcome::Refuse(kTooLongAtThisPrecision);
        return KernelOutcome(PlannedIncompleteBeta(r, a, b, x, plan), kPrecisionWarning, kOverflowMessage);
    });
}
