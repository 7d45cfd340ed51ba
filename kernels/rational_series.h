// Hypergeometric series with rational parameters (small ones, or any value
// of the calculator taken exactly), summed by Arb with integer coefficients,
// which is several times faster than with ball parameters, and a rigorous
// bound on the omitted terms.
#ifndef STACKCALC_KERNELS_RATIONAL_SERIES_H
#define STACKCALC_KERNELS_RATIONAL_SERIES_H

#include <memory>
#include <vector>

#include <arb.h>
#include <flint/fmpq.h>

#include <NTL/RR.h>

#include "kernels/series.h"  // Log2Abs

// Parameters from 2^this on are not taken (FractionList::SetExact declines
// them): the term estimates follow the parameters in doubles.
inline constexpr long kLargestParameterMagnitude = 1000;

// A list of rational parameters, each also kept as a double for the term
// estimates.
class FractionList {
public:
    explicit FractionList(std::size_t n);
    ~FractionList();
    FractionList(const FractionList&) = delete;
    FractionList& operator=(const FractionList&) = delete;

    // Entry i := v when v is a dyadic fraction with numerator and denominator
    // below 2^30 (0.5, 1.5, -2.25, 3); false, leaving it, otherwise.
    bool SetDyadic(std::size_t i, const NTL::RR& v);
    void SetRatio(std::size_t i, long p, unsigned long q);
    // Entry i := entry j of from, fraction and double.
    void Copy(std::size_t i, const FractionList& from, std::size_t j);
    // Entry i := v exactly when numerator and denominator have at most
    // maxBits bits and |v| < 2^1000; false, leaving it, otherwise. The sum is slower with
    // such long coefficients but needs no other change.
    bool SetExact(std::size_t i, const NTL::RR& v, long maxBits);

    // True when entry i is exactly an integer.
    bool IsInteger(std::size_t i) const;
    // log2 |entry i + k|: from the double where it holds the sum to many
    // bits, else from the fraction (an entry beyond the double range, or one
    // next to -k, whose distance to -k the double has lost); -inf for 0.
    double Log2AbsShifted(std::size_t i, double k) const;
    // The most bits of any numerator or denominator.
    long CoefficientBits() const;

    const fmpq* data() const { return fractions_; }
    double value(std::size_t i) const { return values_[i]; }
    const std::vector<double>& values() const { return values_; }
    std::size_t size() const { return values_.size(); }

private:
    fmpq* fractions_;
    std::vector<double> values_;
};

// out := sum over k of prod (upper_i)_k / prod (lower_j)_k z^k, z != 0, with
// 1 among the lower parameters for the k! of a hypergeometric series, no
// lower parameter an integer <= 0, and at least as many lower parameters as
// upper ones. An upper parameter equal to a lower one cancels with it before
// anything is planned or summed (the 1 of 2F1(1, b; c; x) against the k!). logZ is log2 |z|. With `positive`
// (every term > 0) the rest is bounded against the largest term and the sum
// runs at prec + 8 bits; otherwise against 1, at prec plus the bits of the
// largest term, which covers a cancellation down to a sum of about 1. False
// when more than 200000 terms would be needed (out unchanged).
bool RationalSeries(arb_t out, const FractionList& upper, const FractionList& lower, const arb_t z, double logZ,
                    bool positive, slong prec);

// The work of RationalSeries at these parameters, found in doubles without
// summing anything, or HUGE_VAL when it would need more than 200000 terms:
// each term costs the bits of the sum times (1 + C / 256) for coefficients
// of C bits, and the products of those coefficients
// add C^1.5 / 16 more, which dominates when the sum is short and C long
// (at 16 digits a term with 57776-bit coefficients takes 0.44 ms).
double SeriesWork(const FractionList& upper, const FractionList& lower, double logZ, bool positive, slong prec);

// The parameter lists of a series with every upper parameter that equals a
// lower one removed together with it (kernels/rational_series.cpp).
class CancelledLists;

// The number of terms of a series and what its rest bound needs, found in
// doubles (kernels/rational_series.cpp).
struct SeriesPlan {
    bool affordable = false;  // at most 200000 terms
    bool ended = false;       // the series ends after `terms` terms
    slong terms = 0;
    double logTerm = 0;     // log2 |t(terms)|
    double bound = 0;       // the bound on later ratios
    double logLargest = 0;  // log2 of the largest term
    slong working = 0;      // the precision of the sum
};

// The series of two fixed lists whose plan is kept for the last log2 |z|,
// sign and precision it was asked at: a route that prices its series,
// sums it and prices the next precision of its loop walks the terms once
// for each precision instead of at every question. Work, Cost and Sum are
// SeriesWork, the terms times the bits of the sum, and RationalSeries. The lists must outlive it and
// not change once it has been asked.
class PlannedSeries {
public:
    PlannedSeries(const FractionList& upper, const FractionList& lower);
    ~PlannedSeries();
    PlannedSeries(const PlannedSeries&) = delete;
    PlannedSeries& operator=(const PlannedSeries&) = delete;

    double Work(double logZ, bool positive, slong prec) const;
    // Work, or HUGE_VAL as soon as the walk over the terms shows it above
    // limit: exact wherever it is at most limit, which chooses the cheaper
    // of two series without walking the dearer one to its end.
    double WorkWithin(double logZ, bool positive, slong prec, double limit) const;
    // The terms times the bits of the sum, the coefficients' length not
    // counted, or HUGE_VAL.
    double Cost(double logZ, bool positive, slong prec) const;
    bool Sum(arb_t out, const arb_t z, double logZ, bool positive, slong prec) const;

private:
    const SeriesPlan& PlanAt(double logZ, bool positive, slong prec) const;
    // The lists with equal upper and lower parameters cancelled, formed when
    // the series is first asked.
    const CancelledLists& Lists() const;

    const FractionList& upper_;
    const FractionList& lower_;
    mutable std::unique_ptr<CancelledLists> lists_;
    mutable bool planned_ = false;
    mutable double logZ_ = 0;
    mutable bool positive_ = false;
    mutable slong prec_ = 0;
    mutable SeriesPlan plan_;
};

#endif
