// The effort model: the call budgets and the fitted formulas.
#include "kernels/effort.h"

#include <algorithm>
#include <cmath>

#include "core/calc_state.h"

namespace {

// The precision of the high-precision benchmarks, 30000 digits.
constexpr double kBenchmarkBits = 150000.0;

// The share of that precision that `bits` is.
double ShareOfBenchmarkBits(double bits) { return bits / kBenchmarkBits; }

}  // namespace

bool AboveFastPrecision() {
    constexpr int32_t kFastDigits = 1000;
    return calc.precisionDigits > kFastDigits;
}

double CallBudget() { return AboveFastPrecision() ? kSlowCallBudget : kFastCallBudget; }

double SeriesTermsWork(double terms, double bits) { return terms * bits * std::max(1.0, bits / kFullTermBits); }

double BesselLongOrderGammaWork(double workAt30000Digits, double bits) {
    const double share = ShareOfBenchmarkBits(bits);
    return workAt30000Digits * share * share;
}

double GaussTransformGammaWork(double bits) {
    // Below 10000 digits the work falls faster than the square: to the
    // power 2.66 between 1000 and 30000 digits.
    constexpr double kSquareFromBits = 50000;
    constexpr double kExtraPower = 0.66;
    const double share = ShareOfBenchmarkBits(bits);
    return 60 * kWorkPerSecond * share * share * std::pow(std::min(1.0, bits / kSquareFromBits), kExtraPower);
}

double ExpIntFractionStepWork(double bits) { return 1e-3 * kWorkPerSecond * std::pow(ShareOfBenchmarkBits(bits), 1.35); }

double LongOrderIncompleteGammaWork(double x, double bits) {
    const double share = ShareOfBenchmarkBits(bits);
    return share * share * (15 + 0.05 * x) * kWorkPerSecond;
}

double RationalSumTermWork(double bits) { return 60 + 8 * std::sqrt(bits); }
