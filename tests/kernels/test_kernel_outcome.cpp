// The one outcome rule of the special functions on balls made to order: what
// is stored, with or without the method's warning, and what is refused with
// which message, at the right bits the shown digits need.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <NTL/RR.h>

#include "core/calc_state.h"
#include "core/precision_guard.h"
#include "kernels/kernel_outcome.h"

namespace {

using NTL::RR;

constexpr const char* kWarning = "the method's warning!";
constexpr const char* kRefusal = "the method's refusal!";

// out := 1/3 with a radius of 2^-bits (relative accuracy about `bits`),
// times 2^scale.
void Third(arb_t out, slong prec, slong bits, slong scale = 0) {
    arb_set_ui(out, 1);
    arb_div_ui(out, out, 3, prec);
    mag_set_ui_2exp_si(arb_radref(out), 1, -bits);
    arb_mul_2exp_si(out, out, scale);
}

std::string Shown(const char* message) { return message == nullptr ? "(none)" : message; }

TEST(KernelOutcomeRule, StoresWhatTheShownDigitsCarryAndRefusesTheRest) {
    PrecisionGuard guard(250);  // the working precision of 50 digits
    const int32_t savedDigits = calc.precisionDigits;
    calc.precisionDigits = 50;  // 50 shown digits need 167 right bits
    struct Case {
        long bits;  // the ball's right bits at every precision (0: all of them)
        const char* warning;
        const char* refusal;
    };
    const Case cases[] = {
        {0, nullptr, nullptr},         // certified: a plain result
        {200, kWarning, nullptr},      // capped, more than the shown digits need
        {172, kWarning, nullptr},      // capped, enough
        {160, nullptr, kRefusal},      // capped, a shown digit or two would be wrong
        {8, nullptr, kRefusal},
    };
    for (const Case& c : cases) {
        RR result(7);
        const KernelStatus status = SpecialEvaluate(
            result, [&](arb_t out, slong prec) { Third(out, prec, c.bits == 0 ? prec : c.bits); });
        const Outcome outcome = KernelOutcome(status, kWarning, kRefusal);
        EXPECT_EQ(Shown(outcome.warning), Shown(c.warning)) << c.bits;
        EXPECT_EQ(Shown(outcome.refusal), Shown(c.refusal)) << c.bits;
        if (c.refusal != nullptr) {
            EXPECT_EQ(result, RR(7)) << c.bits;
        } else {
            EXPECT_LT(NTL::abs(result - NTL::to_RR(1) / 3), NTL::power2_RR(-c.bits + 1)) << c.bits;
        }
        // A method without a warning refuses every capped value.
        const Outcome silent = KernelOutcome(status, nullptr, kRefusal);
        EXPECT_EQ(silent.warning, nullptr) << c.bits;
        EXPECT_EQ(Shown(silent.refusal), c.bits == 0 ? "(none)" : kRefusal) << c.bits;
    }
    calc.precisionDigits = savedDigits;
}

TEST(KernelOutcomeRule, RangeRefusalOnlyForValuesKnownToLieOutside) {
    PrecisionGuard guard(80);
    RR result(7);
    EXPECT_EQ(Shown(KernelOutcome(SpecialEvaluate(result, [](arb_t out, slong prec) { Third(out, prec, prec, 1L << 29); }),
                                  kWarning, kRefusal)
                        .refusal),
              kOverflowMessage);
    // A wide ball's midpoint outside the range says nothing about the value.
    EXPECT_EQ(Shown(KernelOutcome(SpecialEvaluate(result, [](arb_t out, slong prec) { Third(out, prec, 4, 1L << 29); }),
                                  kWarning, kRefusal)
                        .refusal),
              kRefusal);
    EXPECT_EQ(result, RR(7));
}

TEST(KernelOutcomeRule, EveryPrecisionUpToTheCapIsTried) {
    // No finite ball below 300 bits (as Arb gives for some large parameters).
    PrecisionGuard guard(80);
    RR result;
    const auto late = [](arb_t out, slong prec) {
        if (prec < 300)
            arb_indeterminate(out);
        else
            Third(out, prec, prec);
    };
    EXPECT_EQ(SpecialEvaluate(result, late), KernelStatus::kCertified);
    EXPECT_EQ(result, NTL::to_RR(1) / 3);
}

}  // namespace
