// erf and erfc through Arb: below the asymptotic range the hypergeometric
// series, summed at a precision raised by what its terms cancel; for large
// |x| the asymptotic expansion of erfc, each with a rigorous error bound.
// erfc is evaluated directly, never as 1 - erf, so it keeps its relative
// accuracy down to erfc(5677) of about 1e-13996589, and erf keeps it near 0.
// The ball is certified to the working precision and rounded once.
#include "integrals/erf.h"

#include <arb_hypgeom.h>

#include "core/frame.h"
#include "core/number_tests.h"
#include "kernels/kernel_outcome.h"

using NTL::RR;

namespace {

// The size bound: 2^13 * 0.6931 = 5677.8752 as a double. Beyond it erf is
// +-1 to any precision the calculator holds, and erfc(x) would fall below the
// number range.
constexpr double kSizeBound = 8192.0 * 0.6931;

// True when |x| > kSizeBound; below 2^12 without converting the bound to RR.
bool BeyondSizeBound(const RR& x) { return BinaryMagnitude(x) > 12 && NTL::abs(x) > kSizeBound; }

// erf and erfc are never zero at a non-zero argument, so the kernel always
// finds a value; this text is only a safeguard.
constexpr const char* kNoValue = "would give underflow!";

// Arb's balls of erf and erfc at an exact argument carry all but two or three
// of the evaluation's bits in every region (the series raises its own
// precision by what it cancels), so 16 guard bits certify at once; the
// kernel's 32 cost a tenth more at 16 digits.
constexpr long kErfGuardBits = 16;

}  // namespace

KernelStatus ErfRR(RR& result, const RR& x) {
    const Ball z(x);
    return SpecialEvaluate(result, [&](arb_t out, slong prec) { arb_hypgeom_erf(out, z.get(), prec); },
                          EffortCap({x}), kErfGuardBits);
}

KernelStatus ErfcRR(RR& result, const RR& x) {
    const Ball z(x);
    return SpecialEvaluate(result, [&](arb_t out, slong prec) { arb_hypgeom_erfc(out, z.get(), prec); },
                          EffortCap({x}), kErfGuardBits);
}

void MPerf() {
    RunFunctionMethod(1, [](RR& r, const Operands& in) {
        if (BeyondSizeBound(in.x)) {
            r = NTL::sign(in.x) < 0 ? -1 : 1;
            return Outcome::Done();
        }
        return KernelOutcome(ErfRR(r, in.x), kPrecisionWarning, kNoValue);
    });
}

void MPerfc() {
    RunFunctionMethod(1, [](RR& r, const Operands& in) {
        // Beyond the size bound erfc(x) = 2 - erfc(|x|) is 2 to any precision
        // the calculator holds at a negative x, and below the number range at
        // a positive one.
        if (BeyondSizeBound(in.x)) {
            if (NTL::sign(in.x) > 0) return Outcome::Refuse("would give underflow!");
            r = 2;
            return Outcome::Done();
        }
        return KernelOutcome(ErfcRR(r, in.x), kPrecisionWarning, kNoValue);
    });
}
