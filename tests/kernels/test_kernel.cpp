// The elementary kernel against NTL's own transcendental functions, exact
// special values, extreme arguments and the exact RR <-> MPFR passage.
//
// NTL promises for exp, log, log10, pow, sin, cos and ComputePi a relative
// error below 2^(1-p): its result is one of the two p-bit neighbours of the
// true value. The kernel rounds correctly, to the nearer neighbour, so the two
// results must be equal or adjacent p-bit numbers (at most one ulp apart).
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gmp.h>
#include <mpfr.h>

#include <gtest/gtest.h>

#include <NTL/RR.h>
#include <NTL/ZZ_limbs.h>

#include "core/precision_guard.h"
#include "kernels/kernel.h"
#include "kernels/kernel_mpfr.h"

namespace {

using NTL::RR;
using NTL::ZZ;

// k with 2^(k-1) <= |v| < 2^k, for v != 0.
long Magnitude(const RR& v) { return v.exponent() + NumBits(v.mantissa()); }

RR PowerOfTwo(long e) {
    RR r;
    NTL::power2(r, e);
    return r;
}

std::string Text(const RR& v) {
    std::ostringstream out;
    out << v.mantissa() << "*2^" << v.exponent();
    return out.str();
}

// True when a and b, each of at most p bits, are equal or adjacent.
bool EqualOrAdjacent(const RR& a, const RR& b, long p) {
    if (a == b) return true;
    if (IsZero(a) || IsZero(b) || sign(a) != sign(b)) return false;
    const long ma = Magnitude(a);
    const long mb = Magnitude(b);
    if (ma - mb > 1 || mb - ma > 1) return false;
    PrecisionGuard guard(p + 4);  // the difference is exact at this width
    const RR difference = abs(a - b);
    return difference <= PowerOfTwo((ma < mb ? ma : mb) - p);
}

class RandomNumbers {
public:
    explicit RandomNumbers(uint64_t seed) : engine_(seed) {}

    long Uniform(long low, long high) {
        return std::uniform_int_distribution<long>(low, high)(engine_);
    }

    // A number of exactly `bits` significant bits with 2^(magnitude-1) <= |v| < 2^magnitude.
    RR Number(long bits, long magnitude, bool allowNegative) {
        std::vector<mp_limb_t> limbs(static_cast<std::size_t>((bits + 63) / 64));
        for (mp_limb_t& limb : limbs) limb = engine_();
        ZZ m;
        NTL::ZZ_limbs_set(m, limbs.data(), static_cast<long>(limbs.size()));
        trunc(m, m, bits);
        SetBit(m, bits - 1);
        SetBit(m, 0);
        if (allowNegative && Uniform(0, 1) == 1) negate(m, m);
        RR r;
        {
            PrecisionGuard guard(bits);
            MakeRR(r, m, magnitude - bits);
        }
        return r;
    }

private:
    std::mt19937_64 engine_;
};

// How a kernel function and its NTL counterpart are compared on random
// arguments: the argument's range of magnitudes and sign.
struct UnaryCase {
    const char* name;
    void (*kernel)(RR&, const RR&);
    void (*ntl)(RR&, const RR&);
    long lowMagnitude;
    long highMagnitude;
    bool negative;
};

void NtlExp(RR& r, const RR& x) { NTL::exp(r, x); }
void NtlLog(RR& r, const RR& x) { NTL::log(r, x); }
void NtlLog10(RR& r, const RR& x) { NTL::log10(r, x); }
void NtlSin(RR& r, const RR& x) { NTL::sin(r, x); }
void NtlCos(RR& r, const RR& x) { NTL::cos(r, x); }

const UnaryCase kUnaryCases[] = {
    {"exp", KernelExp, NtlExp, -40, 12, true},
    {"log", KernelLog, NtlLog, -2000, 2000, false},
    {"log10", KernelLog10, NtlLog10, -2000, 2000, false},
    {"sin", KernelSin, NtlSin, -40, 30, true},
    {"cos", KernelCos, NtlCos, -40, 30, true},
};

TEST(Kernel, AgreesWithNtlOnRandomArguments) {
    RandomNumbers random(20240611);
    for (const UnaryCase& c : kUnaryCases) {
        for (int trial = 0; trial < 30; ++trial) {
            const long p = trial < 10 ? random.Uniform(53, 300) : random.Uniform(53, 5000);
            const RR x = random.Number(random.Uniform(1, p), random.Uniform(c.lowMagnitude, c.highMagnitude),
                                       c.negative);
            PrecisionGuard guard(p);
            RR mine;
            RR theirs;
            c.kernel(mine, x);
            c.ntl(theirs, x);
            EXPECT_TRUE(EqualOrAdjacent(mine, theirs, p))
                << c.name << " at " << p << " bits of " << Text(x) << ": " << Text(mine) << " vs " << Text(theirs);
        }
    }
}

TEST(Kernel, PowAndPiAgreeWithNtl) {
    RandomNumbers random(7);
    for (int trial = 0; trial < 30; ++trial) {
        const long p = random.Uniform(53, 5000);
        const RR y = random.Number(random.Uniform(1, p), random.Uniform(-30, 30), false);
        const RR x = random.Number(random.Uniform(1, p), random.Uniform(-20, 7), true);
        PrecisionGuard guard(p);
        RR mine;
        RR theirs;
        KernelPow(mine, y, x);
        NTL::pow(theirs, y, x);
        EXPECT_TRUE(EqualOrAdjacent(mine, theirs, p)) << "pow at " << p << " bits of " << Text(y) << ", " << Text(x);
        KernelPi(mine);
        NTL::ComputePi(theirs);
        EXPECT_TRUE(EqualOrAdjacent(mine, theirs, p)) << "pi at " << p << " bits";
    }
}

TEST(Kernel, AgreesWithNtlAtHighPrecision) {
    const long p = 33000;
    PrecisionGuard guard(p);
    RR mine;
    RR theirs;
    KernelPi(mine);
    NTL::ComputePi(theirs);
    EXPECT_TRUE(EqualOrAdjacent(mine, theirs, p));
    const RR x = RR(7) / 3;
    KernelExp(mine, x);
    NTL::exp(theirs, x);
    EXPECT_TRUE(EqualOrAdjacent(mine, theirs, p));
    KernelLog(mine, x);
    NTL::log(theirs, x);
    EXPECT_TRUE(EqualOrAdjacent(mine, theirs, p));
}

TEST(Kernel, ExactSpecialValues) {
    PrecisionGuard guard(80);
    const RR zero;
    const RR one(1);
    RR r;
    KernelExp(r, zero);
    EXPECT_EQ(r, one);
    KernelLog(r, one);
    EXPECT_TRUE(IsZero(r));
    KernelLog10(r, one);
    EXPECT_TRUE(IsZero(r));
    KernelLog10(r, RR(1000));
    EXPECT_EQ(r, RR(3));
    KernelSin(r, zero);
    EXPECT_TRUE(IsZero(r));
    KernelCos(r, zero);
    EXPECT_EQ(r, one);
    for (const double y : {0.5, 1.0, 2.0, 3.75, 1e300}) {
        KernelPow(r, RR(y), zero);
        EXPECT_EQ(r, one) << y;
    }
    KernelPow(r, RR(2), RR(10));
    EXPECT_EQ(r, RR(1024));
    KernelPow(r, RR(6.25), RR(0.5));
    EXPECT_EQ(r, RR(2.5));
    KernelPow(r, RR(0.5), RR(-3));
    EXPECT_EQ(r, RR(8));
}

// sin is odd and cos even; correct rounding keeps that exactly, which also
// checks the sign through both conversions.
TEST(Kernel, SymmetryIsExact) {
    RandomNumbers random(99);
    for (int trial = 0; trial < 20; ++trial) {
        const long p = random.Uniform(53, 2000);
        const long bits = random.Uniform(1, 2 * p);  // possibly more than the precision
        const RR x = random.Number(bits, random.Uniform(-20, 20), false);
        RR minusX;
        {
            PrecisionGuard wide(bits);
            minusX = -x;
        }
        PrecisionGuard guard(p);
        RR a;
        RR b;
        KernelSin(a, x);
        KernelSin(b, minusX);
        EXPECT_EQ(a, -b) << Text(x);
        KernelCos(a, x);
        KernelCos(b, minusX);
        EXPECT_EQ(a, b) << Text(x);
    }
}

TEST(Kernel, TinyAndHugeArguments) {
    const long p = 80;
    PrecisionGuard guard(p);
    RR mine;
    RR theirs;
    // Correctly rounded, a function with value f(0) + O(x) lands exactly on its first term.
    const RR tiny = PowerOfTwo(-200000000);
    KernelSin(mine, tiny);
    EXPECT_EQ(mine, tiny);
    KernelSin(mine, -tiny);
    EXPECT_EQ(mine, -tiny);
    KernelCos(mine, tiny);
    EXPECT_EQ(mine, RR(1));
    KernelExp(mine, -tiny);
    EXPECT_EQ(mine, RR(1));

    KernelLog(mine, tiny);
    NTL::log(theirs, tiny);
    EXPECT_TRUE(EqualOrAdjacent(mine, theirs, p)) << Text(mine);
    KernelLog(mine, PowerOfTwo(266000000));
    NTL::log(theirs, PowerOfTwo(266000000));
    EXPECT_TRUE(EqualOrAdjacent(mine, theirs, p)) << Text(mine);
    for (const double x : {-1e6, 1e6, -1.8e8, 1.8e8}) {
        KernelExp(mine, RR(x));
        NTL::exp(theirs, RR(x));
        EXPECT_TRUE(EqualOrAdjacent(mine, theirs, p)) << "exp " << x;
    }
    const RR large = PowerOfTwo(900) + 1;  // far beyond any fast reduction
    for (const auto& f : {std::make_pair(KernelSin, NtlSin), std::make_pair(KernelCos, NtlCos)}) {
        f.first(mine, large);
        f.second(theirs, large);
        EXPECT_TRUE(EqualOrAdjacent(mine, theirs, p)) << Text(mine);
    }
    KernelPow(mine, RR(0.5), RR(2.5e8));  // exactly 2^-250000000
    EXPECT_EQ(mine, PowerOfTwo(-250000000));
}

// An argument of up to KernelOperandBits() bits enters exactly; one with more
// (a value kept from a higher precision) is rounded to that many first, so
// that its surplus bits cost nothing.
TEST(Kernel, ArgumentBeyondTheOperandBitsIsRounded) {
    const long p = 80;
    PrecisionGuard guard(p);
    const long kept = KernelOperandBits();
    ASSERT_GT(kept, p);
    auto onePlus = [](long e) {
        PrecisionGuard wide(-e + 2);
        return RR(1) + PowerOfTwo(e);
    };
    RR r;
    KernelLog(r, onePlus(-(kept - 1)));  // kept bits: exact, log(1 + d) rounds to d
    EXPECT_EQ(r, PowerOfTwo(-(kept - 1)));
    KernelLog(r, onePlus(-2 * p));  // rounds to 1
    EXPECT_TRUE(IsZero(r)) << Text(r);

    // pi/2 held at 150000 bits: every function sees it rounded to the kept bits.
    RR halfPi;
    {
        PrecisionGuard wide(150000);
        KernelPi(halfPi);
        halfPi /= 2;
    }
    RR rounded;
    {
        PrecisionGuard operand(kept);
        NTL::conv(rounded, halfPi);
    }
    for (const auto& f : {std::make_pair(KernelSin, "sin"), std::make_pair(KernelCos, "cos"),
                          std::make_pair(KernelExp, "exp"), std::make_pair(KernelLog, "log")}) {
        RR fromHeld;
        RR fromRounded;
        f.first(fromHeld, halfPi);
        f.first(fromRounded, rounded);
        EXPECT_EQ(fromHeld, fromRounded) << f.second;
    }
    RR power;
    RR powerOfRounded;
    KernelPow(power, halfPi, halfPi);
    KernelPow(powerOfRounded, rounded, rounded);
    EXPECT_EQ(power, powerOfRounded);
}

// MPFR's log10 recognises an exact power of ten only when a rounded quotient
// happens to be an integer, after seconds to minutes of raised precision
// (10^478 at 1500 bits, 10^50 at 5000, 10^31998 at 150000); the answer is k.
TEST(Kernel, Log10OfExactPowerOfTenIsItsExponent) {
    struct Case {
        long bits;
        long k;
    };
    for (const Case c : {Case{80, 0}, Case{80, 1}, Case{80, 22}, Case{1500, 478}, Case{5000, 50}, Case{5000, 1000},
                         Case{150000, 31998}}) {
        RR x;
        {
            PrecisionGuard exact(3 * c.k + 2);
            NTL::power(x, RR(10), c.k);
        }
        PrecisionGuard guard(c.bits);
        RR r(-1);
        KernelLog10(r, x);
        EXPECT_EQ(r, NTL::to_RR(c.k)) << "10^" << c.k << " at " << c.bits << " bits";
    }
    // Next to a power of ten the result is k plus a little, not k.
    PrecisionGuard guard(1500);
    RR x;
    NTL::power(x, RR(10), 478);
    const RR above = x + PowerOfTwo(Magnitude(x) - 1500);
    RR mine;
    RR theirs;
    KernelLog10(mine, above);
    NTL::log10(theirs, above);
    EXPECT_TRUE(EqualOrAdjacent(mine, theirs, 1500));
    // 2 * 10^k and 5^k are not powers of ten.
    KernelLog10(mine, 2 * x);
    NTL::log10(theirs, 2 * x);
    EXPECT_TRUE(EqualOrAdjacent(mine, theirs, 1500));
    KernelLog10(mine, NTL::power(RR(5), 30));
    NTL::log10(theirs, NTL::power(RR(5), 30));
    EXPECT_TRUE(EqualOrAdjacent(mine, theirs, 1500));
}

// A value beyond the exponent range (MPFR's overflow and underflow flags) is
// refused, never stored as 0 or infinity; MPFR's range and flags are the
// process's again afterwards.
TEST(Kernel, RefusesValuesBeyondTheExponentRange) {
    PrecisionGuard guard(80);
    RR nearOne;  // 1 - 2^-76, whose power 1e300 is 2^-(1.9e277)
    {
        PrecisionGuard wide(80);
        nearOne = RR(1) - PowerOfTwo(-76);
    }
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_clear_flags();
    mpfr_set_inexflag();
    const RR huge = PowerOfTwo(62);
    struct Case {
        const char* what;
        void (*call)(RR&, const RR&, const RR&);
        RR a;
        RR b;
    };
    const Case cases[] = {
        {"pow underflow", [](RR& r, const RR& a, const RR& b) { KernelPow(r, a, b); }, nearOne, RR(1e300)},
        {"pow overflow", [](RR& r, const RR& a, const RR& b) { KernelPow(r, a, b); }, nearOne, RR(-1e300)},
        {"exp overflow", [](RR& r, const RR& a, const RR&) { KernelExp(r, a); }, huge, RR()},
        {"exp underflow", [](RR& r, const RR& a, const RR&) { KernelExp(r, a); }, -huge, RR()},
    };
    for (const Case& c : cases) {
        RR r(7);
        EXPECT_THROW(c.call(r, c.a, c.b), KernelRangeError) << c.what;
        EXPECT_EQ(r, 7) << c.what;
    }
    EXPECT_EQ(mpfr_get_emin(), emin);
    EXPECT_EQ(mpfr_get_emax(), emax);
    EXPECT_TRUE(mpfr_inexflag_p() && !mpfr_overflow_p() && !mpfr_underflow_p());
    // Just inside: 0.5^(2^40) = 2^-(2^40) is a number MPFR and NTL hold.
    RR r;
    KernelPow(r, RR(0.5), PowerOfTwo(40));
    EXPECT_EQ(r, PowerOfTwo(-(1L << 40)));
}

TEST(Kernel, RefusesArgumentsOutsideTheDomain) {
    PrecisionGuard guard(80);
    RR r(7);
    EXPECT_THROW(KernelLog(r, RR(-1)), KernelDomainError);
    EXPECT_THROW(KernelLog10(r, RR(-1)), KernelDomainError);
    EXPECT_THROW(KernelPow(r, RR(-2), RR(0.5)), KernelDomainError);
    // sin and cos reduce modulo pi, which takes pi to as many bits as |x| has
    // integer bits: refused beyond 2^(2^20), accepted below.
    const RR beyond = PowerOfTwo(kKernelTrigMagnitudeLimit);
    EXPECT_THROW(KernelSin(r, beyond), KernelDomainError);
    EXPECT_THROW(KernelCos(r, -beyond), KernelDomainError);
    EXPECT_EQ(r, 7);
    KernelSin(r, PowerOfTwo(100000));
    EXPECT_LE(abs(r), 1);
}

TEST(Kernel, LeavesPrecisionUnchanged) {
    for (const long p : {53L, 80L, 1000L, 5000L}) {
        PrecisionGuard guard(p);
        const RR x = RR(2) / 3;
        RR r;
        KernelExp(r, x);
        KernelLog(r, x);
        KernelLog10(r, x);
        KernelSin(r, x);
        KernelCos(r, x);
        KernelPow(r, x, x);
        KernelPi(r);
        EXPECT_EQ(RR::precision(), p);
        EXPECT_LE(NumBits(r.mantissa()), p);
    }
}

// RR -> mpfr_t -> RR gives back the same number, and the mpfr_t holds the
// RR's value as MPFR's own integer export reads it.
TEST(KernelConversion, RoundTripIsExact) {
    RandomNumbers random(31337);
    for (int trial = 0; trial < 200; ++trial) {
        const long bits = trial < 100 ? random.Uniform(1, 130) : random.Uniform(1, 9000);
        const long magnitude = random.Uniform(-(1L << 28) + 2 + bits, (1L << 28) - 2);
        const RR x = random.Number(bits, magnitude, true);
        const MpfrValue m(x);

        mpz_t z;
        mpz_init(z);
        mpfr_exp_t e = mpfr_get_z_2exp(z, m.get());
        const auto zeros = mpz_scan1(z, 0);
        mpz_tdiv_q_2exp(z, z, zeros);
        e += static_cast<mpfr_exp_t>(zeros);
        std::vector<char> digits(mpz_sizeinbase(z, 10) + 2);
        mpz_get_str(digits.data(), 10, z);
        std::ostringstream ntlDigits;
        ntlDigits << x.mantissa();
        EXPECT_EQ(std::string(digits.data()), ntlDigits.str()) << bits << " bits";
        EXPECT_EQ(e, x.exponent());
        mpz_clear(z);

        PrecisionGuard guard(bits);
        RR back;
        ASSERT_TRUE(m.ToRR(back));
        EXPECT_EQ(back, x) << bits << " bits, magnitude " << magnitude;
    }
    RR back(5);
    const MpfrValue zero(RR(0));
    ASSERT_TRUE(zero.ToRR(back));
    EXPECT_TRUE(IsZero(back));
    MpfrValue nan(64);
    mpfr_set_nan(nan.get());
    EXPECT_FALSE(nan.ToRR(back));
}

}  // namespace
