// J, Y and I of a large negative non-integer order as multiples of Y or K of
// the positive order: the value held at the working bits against the
// reflection formulas evaluated with Arb's own J, Y, I and K at far more bits,
// and the edges where the route leaves the value to the other routes.
#include <string>

#include <arb_hypgeom.h>

#include <gtest/gtest.h>

#include <NTL/RR.h>

#include "bessel/reflected_order.h"
#include "core/precision_guard.h"
#include "kernels/kernel.h"

namespace {

using NTL::RR;

// out := J, Y or I of the order -nu at x from Arb's functions of the order
// nu (DLMF 10.4.7, 10.4.8, 10.27.2), at prec bits.
void ArbReflected(arb_t out, BesselKind kind, const RR& nu, const RR& x, slong prec) {
    const Ball order(nu), argument(x);
    Ball sine, cosine, first, second;
    arb_sin_cos_pi(sine.get(), cosine.get(), order.get(), prec);
    switch (kind) {
        case BesselKind::kJ:  // cos J_nu - sin Y_nu
            arb_hypgeom_bessel_j(first.get(), order.get(), argument.get(), prec);
            arb_hypgeom_bessel_y(second.get(), order.get(), argument.get(), prec);
            arb_mul(first.get(), first.get(), cosine.get(), prec);
            arb_submul(first.get(), second.get(), sine.get(), prec);
            break;
        case BesselKind::kY:  // sin J_nu + cos Y_nu
            arb_hypgeom_bessel_j(first.get(), order.get(), argument.get(), prec);
            arb_hypgeom_bessel_y(second.get(), order.get(), argument.get(), prec);
            arb_mul(first.get(), first.get(), sine.get(), prec);
            arb_addmul(first.get(), second.get(), cosine.get(), prec);
            break;
        default: {  // I_nu + (2 / pi) sin K_nu
            Ball pi;
            arb_const_pi(pi.get(), prec);
            arb_hypgeom_bessel_i(first.get(), order.get(), argument.get(), prec);
            arb_hypgeom_bessel_k(second.get(), order.get(), argument.get(), prec);
            arb_mul(second.get(), second.get(), sine.get(), prec);
            arb_div(second.get(), second.get(), pi.get(), prec);
            arb_mul_2exp_si(second.get(), second.get(), 1);
            arb_add(first.get(), first.get(), second.get(), prec);
            break;
        }
    }
    arb_swap(out, first.get());
}

const char* Name(BesselKind kind) {
    return kind == BesselKind::kJ ? "J" : (kind == BesselKind::kY ? "Y" : "I");
}

TEST(ReflectedOrder, HeldValueWithinAUnitOfTheLastBit) {
    struct Case {
        BesselKind kind;
        const char* nu;  // the positive order; the method's order is -nu
        const char* x;
        long bits;
    };
    const Case cases[] = {
        {BesselKind::kJ, "1000.25", "3", 80},   {BesselKind::kY, "1000.25", "3", 80},
        {BesselKind::kI, "1000.25", "3", 80},   {BesselKind::kJ, "5116.3", "0.8427", 500},
        {BesselKind::kY, "5116.3", "0.8427", 500}, {BesselKind::kI, "5116.3", "0.8427", 500},
        {BesselKind::kY, "300.9", "2", 3000},
    };
    for (const Case& c : cases) {
        const PrecisionGuard guard(c.bits);
        const RR nu = NTL::to_RR(c.nu);
        const RR x = NTL::to_RR(c.x);
        const std::string what = std::string(Name(c.kind)) + " of order -" + c.nu + " at " + c.x;
        ASSERT_TRUE(ReflectedOrderTaken(c.kind, nu, x)) << what;
        RR value;
        ASSERT_EQ(ReflectedOrder(value, c.kind, nu, x), KernelStatus::kCertified) << what;
        Ball reference, difference, ulp;
        ArbReflected(reference.get(), c.kind, nu, x, 2 * c.bits + 128);
        ASSERT_GE(arb_rel_accuracy_bits(reference.get()), c.bits + 16) << what;
        ArbFromRR(difference.get(), value);
        arb_sub(difference.get(), difference.get(), reference.get(), 4 * c.bits);
        arb_div(difference.get(), difference.get(), reference.get(), 4 * c.bits);
        arb_abs(difference.get(), difference.get());
        arb_one(ulp.get());
        arb_mul_2exp_si(ulp.get(), ulp.get(), 1 - c.bits);
        EXPECT_TRUE(arb_le(difference.get(), ulp.get())) << what;
    }
}

// Not taken: an integer order (the methods reduce it exactly), Y at a
// half-integer order, where cos(nu pi) = 0 leaves only the J_nu part, J and
// I at an order within 2^-400 of an integer at 500 bits, where sin(nu pi)
// puts the bounded part above the last bit (2^-200 stays below it: the part
// is about 2^-850 of Y_nu), Y within 2^-400 of a half-integer, and x^2 / 4
// above the order.
TEST(ReflectedOrder, LeavesTheOrdersWhereTheBoundedPartCounts) {
    struct Case {
        BesselKind kind;
        const char* nu;
        long offset;  // the order is nu + 2^-offset (none for 0)
        const char* x;
        long bits;
    };
    const Case cases[] = {
        {BesselKind::kJ, "1000", 0, "3", 80},      {BesselKind::kY, "1000.5", 0, "3", 80},
        {BesselKind::kJ, "100", 400, "4", 500},    {BesselKind::kI, "100", 400, "4", 500},
        {BesselKind::kY, "100.5", 400, "4", 500},  {BesselKind::kY, "1000.25", 0, "70", 80},
    };
    for (const Case& c : cases) {
        const PrecisionGuard guard(c.bits);
        RR nu = NTL::to_RR(c.nu);
        if (c.offset > 0) nu += NTL::power2_RR(-c.offset);
        EXPECT_FALSE(ReflectedOrderTaken(c.kind, nu, NTL::to_RR(c.x))) << Name(c.kind) << " " << c.nu << " " << c.x;
    }
}

}  // namespace
