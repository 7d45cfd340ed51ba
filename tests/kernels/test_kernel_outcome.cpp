// The integrals family's use of the kernel on balls made to order: what is
// stored, what is refused, and that a function without a finite ball at low
// precision still gets the higher ones.
#include <gtest/gtest.h>

#include <NTL/RR.h>

#include "core/precision_guard.h"
#include "kernels/kernel_outcome.h"

namespace {

using NTL::RR;

// out := 1/3 with a radius of 2^-bits (relative accuracy about `bits`).
void Third(arb_t out, slong prec, slong bits) {
    arb_set_ui(out, 1);
    arb_div_ui(out, out, 3, prec);
    mag_set_ui_2exp_si(arb_radref(out), 1, -bits);
}

TEST(IntegralsKernelOutcome, StoresCertifiedAndCappedValuesAndRefusesWideBalls) {
    PrecisionGuard guard(80);
    RR result = NTL::to_RR(7);
    // Accuracy that grows with the precision: certified.
    EXPECT_EQ(FamilyEvaluate(result, [](arb_t out, slong prec) { Third(out, prec, prec); }, 0),
              KernelStatus::kCertified);
    EXPECT_EQ(result, NTL::to_RR(1) / 3);
    // A fixed 20 bits: stored at the cap, for the method's warning.
    result = 7.0;
    EXPECT_EQ(FamilyEvaluate(result, [](arb_t out, slong prec) { Third(out, prec, 20); }, 0), KernelStatus::kCapped);
    EXPECT_NE(result, 7.0);
    // Fewer than kMinimumCappedBits: no value, nothing stored.
    result = 7.0;
    EXPECT_EQ(FamilyEvaluate(result, [](arb_t out, slong prec) { Third(out, prec, kMinimumCappedBits - 4); }, 0),
              KernelStatus::kNoValue);
    EXPECT_EQ(result, 7.0);
}

TEST(IntegralsKernelOutcome, RangeRefusalOnlyForValuesKnownToLieOutside) {
    PrecisionGuard guard(80);
    RR result = NTL::to_RR(7);
    const auto huge = [](arb_t out, slong prec, slong bits) {
        Third(out, prec, bits);
        arb_mul_2exp_si(out, out, 1L << 29);
    };
    EXPECT_EQ(FamilyEvaluate(result, [&](arb_t out, slong prec) { huge(out, prec, prec); }, 0),
              KernelStatus::kOutOfRange);
    // A wide ball's midpoint outside the range says nothing about the value.
    EXPECT_EQ(FamilyEvaluate(result, [&](arb_t out, slong prec) { huge(out, prec, 4); }, 0),
              KernelStatus::kNoValue);
    EXPECT_EQ(result, 7.0);
}

TEST(IntegralsKernelOutcome, EveryPrecisionUpToTheCapIsTried) {
    // No finite ball below 300 bits (as Arb gives for some large parameters).
    PrecisionGuard guard(80);
    RR result;
    const auto late = [](arb_t out, slong prec) {
        if (prec < 300)
            arb_indeterminate(out);
        else
            Third(out, prec, prec);
    };
    EXPECT_EQ(FamilyEvaluate(result, late, 0), KernelStatus::kCertified);
    EXPECT_EQ(result, NTL::to_RR(1) / 3);
}

}  // namespace
