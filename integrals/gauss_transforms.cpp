// The transformations of Gauss's function (integrals/gauss_transforms.h).
#include "integrals/gauss_transforms.h"

#include <algorithm>
#include <cmath>

#include <acb_hypgeom.h>

#include "core/number_tests.h"
#include "core/precision_guard.h"
#include "integrals/hypergeometric_common.h"

using NTL::RR;

namespace {

// log2 of the largest term of the series of upper and lower at log2 |z| =
// logZ, followed in doubles until the terms fall for good (past every
// parameter, with a ratio below 1) or the series ends.
double LargestTermBits(const FractionList& upper, const FractionList& lower, double logZ) {
    constexpr double kLongestWalk = 200000;  // the rational series' most terms
    double reach = 0;
    for (const FractionList* list : {&upper, &lower})
        for (double v : list->values()) reach = std::max(reach, std::fabs(v));
    double logTerm = 0, largest = 0;
    for (double k = 0; k < kLongestWalk; ++k) {
        double logRatio = logZ;
        for (std::size_t i = 0; i < upper.size(); ++i) logRatio += upper.Log2AbsShifted(i, k);
        for (std::size_t j = 0; j < lower.size(); ++j) logRatio -= lower.Log2AbsShifted(j, k);
        if (!std::isfinite(logRatio)) break;  // the series ends (or a pole the plan excludes)
        logTerm += logRatio;
        largest = std::max(largest, logTerm);
        if (k > reach && logRatio < 0) break;
    }
    return largest;
}

// An acb_t with a real value, which clears itself.
class RealAsComplex {
public:
    RealAsComplex() { acb_init(value_); }
    explicit RealAsComplex(const arb_t v) : RealAsComplex() { acb_set_arb(value_, v); }
    ~RealAsComplex() { acb_clear(value_); }
    RealAsComplex(const RealAsComplex&) = delete;
    RealAsComplex& operator=(const RealAsComplex&) = delete;

    acb_ptr get() { return value_; }
    acb_srcptr get() const { return value_; }

private:
    acb_t value_;
};

// True for an exact integer <= 0.
bool NonPositiveIntegerBall(const acb_t v) { return acb_is_int(v) && arb_is_nonpositive(acb_realref(v)); }

}  // namespace

// True when every term of the series of upper and lower (the k! among the
// lower ones) at a z > 0 is >= 0: the ratio of consecutive terms
// z prod (u + k) / prod (l + k) changes sign only where a parameter plus k
// does, so the ratios up to the largest |l| or |u| of a negative parameter
// are checked, and a zero one ends the series. Such a series is summed
// against its largest term, without the bits that cancellation needs.
// False where the doubles leave a sign in doubt or the check would be long.
bool AllTermsNonNegative(const FractionList& upper, const FractionList& lower) {
    constexpr double kLongestCheck = 200000;  // the rational series' most terms
    constexpr double kCertainShare = 0x1p-20;
    double reach = 0;
    for (const FractionList* list : {&upper, &lower})
        for (double v : list->values()) reach = std::max(reach, -v);
    if (!(reach <= kLongestCheck)) return false;
    for (double k = 0; k <= reach + 1; ++k) {
        bool negative = false;
        for (const FractionList* list : {&upper, &lower}) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const double v = list->value(i);
                const double shifted = v + k;
                if (shifted == 0 && list == &upper && list->IsInteger(i)) return true;  // the series ends
                if (!(std::fabs(shifted) > kCertainShare * std::max(std::fabs(v), k))) return false;
                if (shifted < 0) negative = !negative;
            }
        }
        if (negative) return false;
    }
    return true;
}

PowerOfOneMinusX::PowerOfOneMinusX(const RR& p) : minusP_(-p) {
    integer_ = IsSmallInteger(p, power_) && power_ > -1024 && power_ < 1024;
}

void PowerOfOneMinusX::Evaluate(arb_t out, const arb_t x, slong prec) const {
    arb_sub_ui(out, x, 1, prec);
    arb_neg(out, out);
    if (!integer_) {
        arb_pow(out, out, minusP_.get(), prec);
    } else if (power_ >= 0) {
        arb_pow_ui(out, out, static_cast<ulong>(power_), prec);
        arb_inv(out, out, prec);
    } else {
        arb_pow_ui(out, out, static_cast<ulong>(-power_), prec);
    }
}

bool SetPfaffParameters(PfaffSeries& s, const RR& q, const RR& c) {
    RR cq;
    if (!ExactDifference(cq, c, q) || !s.upper.SetExact(0, *s.kept, kExactBits) ||
        !s.upper.SetExact(1, cq, kExactBits) || !s.lower.SetExact(0, c, kExactBits))
        return false;
    s.lower.SetRatio(1, 1, 1);
    s.positive = AllTermsNonNegative(s.upper, s.lower);
    return true;
}

void SetPfaffWork(PfaffSeries& s, double logZ, slong prec, double workLimit) {
    s.work = s.series.WorkWithin(logZ, s.positive, prec, workLimit);
    if (!std::isfinite(s.work)) return;  // never the form taken
    // z is rounded where x is exact: in a sum that cancels down from terms
    // of 2^L the error of z grows by about L bits and the log of the terms
    // (2F1(0.75, -3000.25; -2.5; -0.9999), whose form that keeps b cancels
    // by 1700 bits, took seven rounds to 2128 bits at 16 digits).
    if (!s.positive) s.zExtraBits = static_cast<long>(std::ceil(LargestTermBits(s.upper, s.lower, logZ))) + 32;
}

// out := the Pfaff form s of 2F1 at x; false when its series cannot be
// summed at prec.
bool GaussPfaff(arb_t out, const PfaffSeries& s, const arb_t x, double logZ, slong prec) {
    Ball z, factor;
    const slong zPrec = prec + s.zExtraBits;
    arb_sub_ui(z.get(), x, 1, zPrec);
    arb_div(z.get(), x, z.get(), zPrec);
    if (!s.series.Sum(out, z.get(), logZ, s.positive, prec)) return false;
    s.power.Evaluate(factor.get(), x, prec);
    arb_mul(out, out, factor.get(), prec);
    return true;
}

// The bits by which c - a - b misses the integer nearest to it, when it is
// not one: Arb's transformation to 1 - x then cancels two terms of about
// 2^lost each, so it needs that many bits beyond the working precision. Its
// answer with fewer is inaccurate, and an inaccurate one makes Arb try a
// numerical integral instead, which took seconds (2F1(3.3, 1; 5.3;
// 0.999999) at 100 digits 4.6 s at each of the first two precisions, where
// c - a - b is 1 in decimal but not in binary, and 0.4 ms with the bits
// added at once). 0 when c - a - b is an integer or cannot be formed.
double ExponentLostBits(const RR& a, const RR& b, const RR& c) {
    RR ab, d;
    if (!ExactDifference(ab, c, a) || !ExactDifference(d, ab, b)) return 0;
    RR distance;
    {
        const PrecisionGuard guard(std::max(RR::precision(), NTL::NumBits(d.mantissa()) + 4));
        distance = NTL::abs(d - NTL::round(d));
    }
    if (NTL::IsZero(distance)) return 0;
    return std::max(0.0, -Log2Abs(distance));
}

// Arb's series, directly or after the transformation of x that
// acb_hypgeom_2f1_choose picks, as acb_hypgeom_2f1 takes them (a polynomial
// directly, Pfaff's transformation where c - b or c - a is an integer <= 0),
// but without the numerical integral that acb_hypgeom_2f1 tries after an
// answer with less than half the bits asked for: that took seconds to
// minutes in one evaluation (2F1(3.3, 10; 12.3; 0.9) at 1000 digits over
// 100 s at 10032 bits, where the series gave 4920 of its 5000 bits in
// 0.13 s), beyond what the budget can stop. The loop raises the precision
// instead.
void GaussArbSeries(arb_t out, const arb_t a, const arb_t b, const arb_t c, const arb_t x, slong prec) {
    const RealAsComplex ca(a), cb(b), cc(c), cx(x);
    RealAsComplex value, difference;
    const auto polynomial = [&](const acb_t v) {
        return NonPositiveIntegerBall(v) && arf_cmpabs_ui(arb_midref(acb_realref(v)), static_cast<ulong>(prec)) < 0;
    };
    // c - other an integer <= 0: Pfaff's form that keeps the other one ends.
    const auto pfaffEnds = [&](const acb_t other) {
        if (!acb_is_exact(cc.get())) return false;
        acb_sub(difference.get(), cc.get(), other, prec);
        return NonPositiveIntegerBall(difference.get());
    };
    const int which = acb_hypgeom_2f1_choose(cx.get());
    if (polynomial(ca.get()) || polynomial(cb.get()))
        acb_hypgeom_2f1_direct(value.get(), ca.get(), cb.get(), cc.get(), cx.get(), 0, prec);
    else if (pfaffEnds(cb.get()))
        acb_hypgeom_2f1_transform(value.get(), ca.get(), cb.get(), cc.get(), cx.get(), 0, 1, prec);
    else if (pfaffEnds(ca.get()))
        acb_hypgeom_2f1_transform(value.get(), cb.get(), ca.get(), cc.get(), cx.get(), 0, 1, prec);
    else if (which == 0)
        acb_hypgeom_2f1_direct(value.get(), ca.get(), cb.get(), cc.get(), cx.get(), 0, prec);
    else if (which <= 5)
        acb_hypgeom_2f1_transform(value.get(), ca.get(), cb.get(), cc.get(), cx.get(), 0, which, prec);
    else
        acb_hypgeom_2f1_corner(value.get(), ca.get(), cb.get(), cc.get(), cx.get(), 0, prec);
    // The imaginary part of a real 2F1 is 0; the corner's may be a ball around it.
    arb_set(out, acb_realref(value.get()));
}

