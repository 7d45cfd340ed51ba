// Hankel's expansion of J_0 and Y_0 against Arb's own functions at far more
// bits: a certified value lies within one unit of the last bit kept; the
// route is taken only where its terms reach the precision; and next to a
// zero, where the expansion cannot give the value's own bits, it certifies
// nothing.
#include <arb_hypgeom.h>

#include <gtest/gtest.h>

#include <NTL/RR.h>

#include "bessel/bessel.h"
#include "core/precision_guard.h"

namespace {

using NTL::RR;

struct HankelCase {
    const char* x;
    long bits;
    bool fits;
};

const HankelCase kCases[] = {
    {"39", 80, true},      {"41", 80, true},       {"60.25", 200, false}, {"100", 200, true},
    {"17.5", 53, false},   {"1000.001", 400, true}, {"12345.678", 400, true}, {"39", 200, false},
    {"300", 401, false},   {"15.9", 53, false},   {"30", 53, true},
};

TEST(HankelOrderZero, AgreesWithArbWithinTheLastBit) {
    for (const HankelCase& c : kCases) {
        PrecisionGuard precision(c.bits);
        const RR x = NTL::to_RR(c.x);
        ASSERT_EQ(HankelOrderZeroFits(x), c.fits) << c.x << " at " << c.bits << " bits";
        if (!c.fits) continue;
        for (BesselKind kind : {BesselKind::kJ, BesselKind::kY}) {
            RR ours;
            ASSERT_EQ(HankelOrderZero(ours, kind, x), KernelStatus::kCertified) << c.x << " at " << c.bits;
            const Ball argument(x), value(ours);
            Ball reference, zero, difference, ulp;
            const slong prec = 2 * c.bits + 64;
            if (kind == BesselKind::kJ) arb_hypgeom_bessel_j(reference.get(), zero.get(), argument.get(), prec);
            else arb_hypgeom_bessel_y(reference.get(), zero.get(), argument.get(), prec);
            arb_sub(difference.get(), value.get(), reference.get(), prec);
            arb_div(difference.get(), difference.get(), reference.get(), prec);
            arb_abs(difference.get(), difference.get());
            arb_one(ulp.get());
            arb_mul_2exp_si(ulp.get(), ulp.get(), 1 - c.bits);
            EXPECT_TRUE(arb_le(difference.get(), ulp.get()))
                << (kind == BesselKind::kJ ? "J_0(" : "Y_0(") << c.x << ") at " << c.bits << " bits";
        }
    }
}

TEST(HankelOrderZero, CertifiesNothingNextToAZero) {
    PrecisionGuard precision(80);
    const RR x = NTL::to_RR("40.05842576462824");  // the 13th zero of J_0 to 16 digits
    ASSERT_TRUE(HankelOrderZeroFits(x));
    RR ours;
    EXPECT_EQ(HankelOrderZero(ours, BesselKind::kJ, x), KernelStatus::kCapped);
}

}  // namespace
