// The incomplete beta at the precision it runs at, against exact values from
// tools/make_reference.py (tests/data/incomplete_beta_bits.txt): the stored
// value, rounded once from a ball certified to the precision, lies within one
// and a half ulps of the exact one. Through the display, a bound on the rest
// of a series that is too small by a few hundred bits would hide behind the
// bits the shown digits leave out; here it cannot. The rows sum the series
// with ball parameters, where a tiny operand or long mantissas make the exact
// sum too dear, and, at 30000 digits' precision, the exact series of short
// coefficients within the slow call's budget.
#include <gtest/gtest.h>

#include <cstdint>

#include <NTL/RR.h>

#include "core/calc_state.h"
#include "core/precision_guard.h"
#include "gamma/beta.h"
#include "kernels/special_kernel.h"
#include "support/exact_rows.h"
#include "support/shown_digits.h"

namespace {

TEST(IncompleteBetaAtWorkingBits, WithinOneAndAHalfUlpsOfTheExactValue) {
    const std::vector<ExactRow> rows = LoadExactRows("incomplete_beta_bits.txt");
    ASSERT_FALSE(rows.empty());
    for (const ExactRow& row : rows) {
        ASSERT_EQ(row.arguments.size(), 3U) << row.source;
        const PrecisionGuard guard(row.bits);
        const ShownDigits digits(static_cast<int32_t>(row.bits / kBitsPerDigit));
        NTL::RR value;
        ASSERT_EQ(IncompleteBetaRR(value, row.arguments[0], row.arguments[1], row.arguments[2]),
                  KernelStatus::kCertified)
            << row.source;
        EXPECT_LE(ErrorInUlps(value, row.expected, row.bits), 1.5) << row.source;
    }
}

}  // namespace
