// The transformations of Gauss's function that integrals/gauss.cpp plans
// with: Pfaff's forms with exact coefficients, the bits Arb's transformation
// to 1 - x cancels by, and Arb's series without its numerical integral; with
// the exact helpers they need. Internal to the integrals family.
#ifndef STACKCALC_INTEGRALS_GAUSS_TRANSFORMS_H
#define STACKCALC_INTEGRALS_GAUSS_TRANSFORMS_H

#include <cmath>
#include <cstdint>

#include <arb.h>

#include <NTL/RR.h>

#include "kernels/rational_series.h"
#include "kernels/special_kernel.h"

// True when every term of the series of upper and lower (the k! among the
// lower ones) at a z > 0 is >= 0: the ratio of consecutive terms
// z prod (u + k) / prod (l + k) changes sign only where a parameter plus k
// does, so the ratios up to the largest |l| or |u| of a negative parameter
// are checked, and a zero one ends the series. Such a series is summed
// against its largest term, without the bits that cancellation needs.
// False where the doubles leave a sign in doubt or the check would be long.
bool AllTermsNonNegative(const FractionList& upper, const FractionList& lower);

// (1 - x)^-p for the prefactor of a transformation, or 2F1(p, b; b; x).
class PowerOfOneMinusX {
public:
    explicit PowerOfOneMinusX(const NTL::RR& p);
    // out := (1 - x)^-p: by multiplications for an integer p of at most
    // 1023 in magnitude, else as a power.
    void Evaluate(arb_t out, const arb_t x, slong prec) const;

private:
    Ball minusP_;
    bool integer_ = false;
    int32_t power_ = 0;
};

// One form of Pfaff's transformation (DLMF 15.8.1),
//   2F1(a, b; c; x) = (1 - x)^-p 2F1(p, c - q; c; x / (x - 1)), {p, q} = {a, b},
// for -1 < x < -1/2, where x / (x - 1) lies in (1/3, 1/2): the series near
// x = -1 converges like 2^-k instead of |x|^k, and with one large parameter
// one form has terms of one sign where the direct series alternates and
// cancels (2F1(1, 10; 0.5; -0.999999), whose direct terms rise for ten
// million terms).
struct PfaffSeries {
    explicit PfaffSeries(const NTL::RR& p) : kept(&p), power(p) {}

    const NTL::RR* kept;  // p
    PowerOfOneMinusX power;
    FractionList upper{2};
    FractionList lower{2};
    PlannedSeries series{upper, lower};  // once set
    bool positive = false;  // every term >= 0
    double work = HUGE_VAL;  // SeriesWork at the first evaluation's precision
    long zExtraBits = 0;     // the bits x / (x - 1) takes beyond the sum's precision
};

// Sets the parameters of one Pfaff form and whether its terms are >= 0;
// false when a parameter cannot be taken exactly.
bool SetPfaffParameters(PfaffSeries& s, const NTL::RR& q, const NTL::RR& c);

// Sets the work of a form whose parameters are set, HUGE_VAL once it is
// certainly above workLimit (PlannedSeries::WorkWithin), and where it is
// finite the bits its z needs.
void SetPfaffWork(PfaffSeries& s, double logZ, slong prec, double workLimit);

// out := the Pfaff form s of 2F1 at x; false when its series cannot be
// summed at prec.
bool GaussPfaff(arb_t out, const PfaffSeries& s, const arb_t x, double logZ, slong prec);

// The bits by which c - a - b misses the integer nearest to it, when it is
// not one: Arb's transformation to 1 - x then cancels two terms of about
// 2^lost each, so it needs that many bits beyond the working precision. Its
// answer with fewer is inaccurate, and an inaccurate one makes Arb try a
// numerical integral instead, which took seconds (2F1(3.3, 1; 5.3;
// 0.999999) at 100 digits 4.6 s at each of the first two precisions, where
// c - a - b is 1 in decimal but not in binary, and 0.4 ms with the bits
// added at once). 0 when c - a - b is an integer or cannot be formed.
double ExponentLostBits(const NTL::RR& a, const NTL::RR& b, const NTL::RR& c);

// out := 2F1(a, b; c; x) by Arb's series, directly or after the
// transformation of x that acb_hypgeom_2f1_choose picks, as acb_hypgeom_2f1
// takes them, but without the numerical integral it tries after an
// inaccurate answer (integrals/gauss_transforms.cpp says why).
void GaussArbSeries(arb_t out, const arb_t a, const arb_t b, const arb_t c, const arb_t x, slong prec);

#endif
