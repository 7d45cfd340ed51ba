// The powers of five the display scales by hold the bound they claim on
// their error, checked in exact integers, whether computed afresh (positive
// and negative, fitting their limbs or not), reused, cut to fewer limbs or
// brought from a kept neighbour.
#include <cstdlib>
#include <random>
#include <string>

#include <gmp.h>
#include <gtest/gtest.h>

#include "core/five_powers.h"

namespace {

// Whether |5^s - F 2^shift| < error 2^(1 - 64 size) F 2^shift, or equality
// for an exact power, in integers scaled by 2^(64 size + |shift|).
::testing::AssertionResult HoldsItsBound(long s, const PowerView& p)
{
    mpz_t exact, held, difference, bound;
    mpz_inits(exact, held, difference, bound, static_cast<mpz_ptr>(nullptr));
    const long bits = 64 * p.size;
    const long scale = bits + std::labs(p.shift);
    mpz_import(held, static_cast<std::size_t>(p.size), -1, sizeof(mp_limb_t), 0, 0, p.limbs);
    mpz_mul_2exp(held, held, static_cast<mp_bitcnt_t>(scale + p.shift));
    mpz_ui_pow_ui(exact, 5, static_cast<unsigned long>(std::labs(s)));
    if (s >= 0) {
        mpz_mul_2exp(exact, exact, static_cast<mp_bitcnt_t>(scale));
    } else {
        mpz_mul(held, held, exact);
        mpz_set_ui(exact, 1);
        mpz_mul_2exp(exact, exact, static_cast<mp_bitcnt_t>(scale));
    }
    mpz_sub(difference, exact, held);
    mpz_abs(difference, difference);
    mpz_mul_2exp(difference, difference, static_cast<mp_bitcnt_t>(bits - 1));
    mpz_mul_ui(bound, held, p.error);
    const bool holds = p.error == 0 ? mpz_sgn(difference) == 0 : mpz_cmp(difference, bound) < 0;
    mpz_clears(exact, held, difference, bound, static_cast<mpz_ptr>(nullptr));
    if (holds) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "5^" << s << " in " << p.size << " limbs, error count " << p.error;
}

TEST(FivePowers, HoldTheirErrorBoundFreshKeptCutAndDerived)
{
    std::mt19937_64 random(5);
    FivePowerCache cache;
    const long limbCounts[] = {1, 2, 5, 40, 200};
    long s = 0;
    for (int i = 0; i < 400; ++i) {
        const long n = limbCounts[random() % 5];
        switch (random() % 4) {
            case 0: s = std::uniform_int_distribution<long>(-20000, 20000)(random); break;
            case 1: s = std::uniform_int_distribution<long>(-60, 60)(random); break;
            default: s += std::uniform_int_distribution<long>(-300, 300)(random); break;  // a neighbour
        }
        const PowerView p = PowerOfFive(cache, s, n);
        ASSERT_TRUE(HoldsItsBound(s, p)) << "request " << i << " for " << n << " limbs";
        ASSERT_TRUE(p.error == 0 || p.size == n) << "a rounded power has the limbs asked for";
        ASSERT_LT(BitLength(p.error), 40) << "5^" << s;
    }
}

}  // namespace
