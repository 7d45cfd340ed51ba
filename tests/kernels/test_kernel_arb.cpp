// The kernel's Arb route gives the bits MPFR gives, to the last one: random
// operands (with more bits than the kernel keeps, near exact cases, of all
// sizes) at random precisions, each through the kernel (Arb first) and
// through MPFR alone, must agree exactly, and the exact cases must come back
// exact.
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <mpfr.h>

#include <NTL/RR.h>

#include "core/precision_guard.h"
#include "kernels/kernel.h"
#include "kernels/kernel_arb.h"
#include "kernels/kernel_mpfr.h"

namespace {

using NTL::RR;
using NTL::ZZ;

std::string Text(const RR& v) {
    std::ostringstream out;
    out << v.mantissa() << "*2^" << v.exponent();
    return out.str();
}

using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// The MPFR route alone: false when MPFR's value leaves the kernel's exponent
// range or is not a number.
bool MpfrUnaryValue(RR& result, const RR& x, MpfrUnary f) {
    const KernelExponentRange range;
    const MpfrValue arg(x, KernelOperandBits());
    MpfrValue value(RR::precision());
    f(value.get(), arg.get(), MPFR_RNDN);
    return !range.Exceeded() && value.ToRR(result);
}

bool MpfrPowValue(RR& result, const RR& base, const RR& exponent) {
    const KernelExponentRange range;
    const MpfrValue y(base, KernelOperandBits()), x(exponent, KernelOperandBits());
    MpfrValue value(RR::precision());
    mpfr_pow(value.get(), y.get(), x.get(), MPFR_RNDN);
    return !range.Exceeded() && value.ToRR(result);
}

// 2^(m-1) <= |x| < 2^m.
long BinaryMagnitudeOf(const RR& x) { return x.exponent() + NumBits(x.mantissa()); }

// A random number m 2^e: m of up to `bits` random bits (sometimes a few
// bits only, so that exact and nearly exact cases come up), |m 2^e| between
// 2^low and 2^high.
RR RandomNumber(std::mt19937_64& random, long bits, long low, long high, bool positive) {
    std::uniform_int_distribution<long> length(1, bits), magnitude(low, high), coin(0, 3);
    const long n = coin(random) == 0 ? std::uniform_int_distribution<long>(1, 6)(random) : length(random);
    ZZ m;
    for (long i = 0; i < n; i += 60) {
        m <<= 60;
        m += NTL::conv<ZZ>(static_cast<long>(random() >> 4));
    }
    m >>= NumBits(m) - n;
    if (IsZero(m)) m = 1;
    RR x;
    NTL::MakeRRPrec(x, m, magnitude(random) - NumBits(m), NumBits(m));
    if (!positive && coin(random) < 2) negate(x, x);
    return x;
}

struct UnaryRoute {
    const char* name;
    std::function<void(RR&, const RR&)> kernel;
    MpfrUnary mpfr;
    long low, high;  // binary magnitudes of the arguments drawn
    bool positive;
};

TEST(KernelArbRoute, BitIdenticalToMpfrOnRandomOperands) {
    const UnaryRoute routes[] = {
        {"exp", KernelExp, mpfr_exp, -90, 25, false},
        {"log", KernelLog, mpfr_log, -3000, 3000, true},
        {"sin", KernelSin, mpfr_sin, -90, 70, false},
        {"cos", KernelCos, mpfr_cos, -90, 70, false},
        {"tan", KernelTan, mpfr_tan, -90, 70, false},
        {"atan", KernelAtan, mpfr_atan, -200, 200, false},
        {"asin", KernelAsin, mpfr_asin, -90, 0, false},
        {"acos", KernelAcos, mpfr_acos, -90, 0, false},
    };
    std::mt19937_64 random(20261226);
    std::uniform_int_distribution<long> everyday(53, 2000), wide(2000, 12000), pick(0, 9);
    for (int trial = 0; trial < 1500; ++trial) {
        const long bits = pick(random) == 0 ? wide(random) : everyday(random);
        PrecisionGuard guard(bits);
        const long operandBits = KernelOperandBits() + 40;
        for (const UnaryRoute& route : routes) {
            const RR x = RandomNumber(random, operandBits, route.low, route.high, route.positive);
            RR viaKernel, viaMpfr;
            if (!MpfrUnaryValue(viaMpfr, x, route.mpfr)) continue;
            route.kernel(viaKernel, x);
            ASSERT_EQ(viaKernel, viaMpfr) << route.name << "(" << Text(x) << ") at " << bits << " bits";
        }
        const RR base = RandomNumber(random, operandBits, -20, 20, true);
        const RR exponent = pick(random) < 3 ? NTL::conv<RR>(pick(random) - 4)
                                             : RandomNumber(random, operandBits, -30, 8, false);
        RR viaKernel, viaMpfr;
        if (!MpfrPowValue(viaMpfr, base, exponent)) continue;
        KernelPow(viaKernel, base, exponent);
        ASSERT_EQ(viaKernel, viaMpfr) << "pow(" << Text(base) << ", " << Text(exponent) << ") at " << bits << " bits";
    }
}

// The square root through MPFR against NTL's own, which rounds the exact
// root: operands longer than the working precision (taken whole, not
// rounded), exact squares and squares of numbers one bit too long, whose
// roots lie halfway between two neighbours (ties go to even), and such
// squares nudged by far less than the working precision holds.
TEST(KernelSqrt, BitIdenticalToNtl) {
    std::mt19937_64 random(1226);
    std::uniform_int_distribution<long> everyday(2, 2000), pick(0, 3);
    for (int trial = 0; trial < 3000; ++trial) {
        const long bits = everyday(random);
        PrecisionGuard guard(bits);
        RR x = RandomNumber(random, 3 * bits, -3000, 3000, true);
        if (pick(random) == 0) {
            // An odd root of bits + 1 bits, halfway between two of `bits` bits.
            ZZ root = RandomNumber(random, bits + 1, 0, 0, true).mantissa();
            root <<= bits + 1 - NumBits(root);
            SetBit(root, 0);
            SetBit(root, bits);
            const long shift = pick(random) * 40 - 60;
            NTL::MakeRRPrec(x, root * root, 2 * shift, 2 * bits + 2);
            // A square nudged far below its last bit: the root is then just off the tie.
            const long nudge = pick(random) - 1;
            PrecisionGuard whole(6 * bits);
            x += NTL::power2_RR(BinaryMagnitudeOf(x) - 4 * bits) * NTL::conv<RR>(nudge);
        }
        RR viaKernel, viaNtl;
        KernelSqrt(viaKernel, x);
        NTL::SqrRoot(viaNtl, x);
        ASSERT_EQ(viaKernel, viaNtl) << "sqrt(" << Text(x) << ") at " << bits << " bits";
        ASSERT_EQ(viaKernel.mantissa(), viaNtl.mantissa()) << "the normal form, an odd mantissa";
        ASSERT_EQ(viaKernel.exponent(), viaNtl.exponent());
    }
    RR r;
    KernelSqrt(r, RR(0));
    EXPECT_EQ(r, 0);
    EXPECT_THROW(KernelSqrt(r, RR(-1)), KernelDomainError);
}

// Just below a power of two the p-bit numbers are twice as dense, so the
// rounding boundary under 1 lies a quarter unit of 1's last place away:
// cos(2^-(p/2)) and exp(-2^-(p+1)) fall next to it, above or below by about
// 2^-2p, and must still round as MPFR rounds them.
TEST(KernelArbRoute, BesideTheBoundaryBelowOne) {
    for (long bits : {60L, 80L, 81L, 200L, 1001L}) {
        PrecisionGuard guard(bits);
        for (double side : {-1.0, 0.0, 1.0}) {
            const RR nudge = NTL::power2_RR(-bits) * side + 1;
            const RR angle = NTL::power2_RR(-(bits / 2)) * nudge;
            const RR exponent = -NTL::power2_RR(-(bits + 1)) * (NTL::power2_RR(-(bits - 2)) * side + 1);
            RR viaKernel, viaMpfr;
            ASSERT_TRUE(MpfrUnaryValue(viaMpfr, angle, mpfr_cos));
            KernelCos(viaKernel, angle);
            EXPECT_EQ(viaKernel, viaMpfr) << "cos(" << Text(angle) << ") at " << bits << " bits";
            ASSERT_TRUE(MpfrUnaryValue(viaMpfr, exponent, mpfr_exp));
            KernelExp(viaKernel, exponent);
            EXPECT_EQ(viaKernel, viaMpfr) << "exp(" << Text(exponent) << ") at " << bits << " bits";
        }
    }
}

// The tangent next to its poles and zeros: at the p-bit neighbours of
// pi/2 and pi, and a few units of the last place beyond them, the value is
// huge or tiny, a ball around it is wide or holds the pole, and the bits
// must still be MPFR's.
TEST(KernelArbRoute, TangentBesidePolesAndZeros) {
    for (long bits : {53L, 64L, 200L, 3001L}) {
        PrecisionGuard guard(bits);
        MpfrValue pi(static_cast<mpfr_prec_t>(bits));
        mpfr_const_pi(pi.get(), MPFR_RNDN);
        RR nearPi;
        ASSERT_TRUE(pi.ToRR(nearPi));
        for (const RR& point : {nearPi / 2, nearPi, nearPi * 1.5, -nearPi / 2}) {
            for (long units : {-2L, -1L, 0L, 1L, 3L}) {
                const RR x = point + NTL::power2_RR(BinaryMagnitudeOf(point) - bits) * NTL::conv<RR>(units);
                RR viaKernel, viaMpfr;
                ASSERT_TRUE(MpfrUnaryValue(viaMpfr, x, mpfr_tan));
                KernelTan(viaKernel, x);
                EXPECT_EQ(viaKernel, viaMpfr) << "tan(" << Text(x) << ") at " << bits << " bits";
            }
        }
    }
}

// Exact results lie on the rounding grid, where no ball decides: Arb
// declines them (or gives them exactly) and the kernel still answers them
// exactly, through MPFR, at every precision.
TEST(KernelArbRoute, ExactResultsStayExact) {
    for (long bits : {53L, 80L, 500L, 5000L}) {
        PrecisionGuard guard(bits);
        RR r;
        KernelExp(r, RR(0));
        EXPECT_EQ(r, 1) << bits;
        KernelLog(r, RR(1));
        EXPECT_EQ(r, 0) << bits;
        KernelSin(r, RR(0));
        EXPECT_EQ(r, 0) << bits;
        KernelCos(r, RR(0));
        EXPECT_EQ(r, 1) << bits;
        KernelTan(r, RR(0));
        EXPECT_EQ(r, 0) << bits;
        KernelPow(r, RR(4), RR(0.5));
        EXPECT_EQ(r, 2) << bits;
        KernelPow(r, RR(9), RR(0.5));
        EXPECT_EQ(r, 3) << bits;
        KernelPow(r, RR(2), RR(-10));
        EXPECT_EQ(r, NTL::power2_RR(-10)) << bits;
        KernelPow(r, RR(0.25), RR(1.5));
        EXPECT_EQ(r, 0.125) << bits;
        // Outside the domain and beyond the range the route declines.
        EXPECT_FALSE(ArbLog(r, RR(-1)));
        EXPECT_FALSE(ArbExp(r, NTL::power2_RR(70)));
    }
}

}  // namespace
