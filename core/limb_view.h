// Read-only GMP views of an NTL integer's limbs, without a copy: the
// mantissas of RR values enter MPFR, Arb, FLINT and the decimal formatter
// this way. A view is valid while the integer lives unchanged. The way back,
// RRFromLimbs, writes an MPFR or Arb significand into an RR's own mantissa.
#ifndef STACKCALC_CORE_LIMB_VIEW_H
#define STACKCALC_CORE_LIMB_VIEW_H

#include <gmp.h>

#include <NTL/RR.h>
#include <NTL/ZZ.h>
#include <NTL/ZZ_limbs.h>

// z, with its sign.
inline mpz_srcptr SignedView(mpz_t view, const NTL::ZZ& z) {
    const long limbs = z.size();
    return mpz_roinit_n(view, NTL::ZZ_limbs_get(z), NTL::sign(z) < 0 ? -limbs : limbs);
}

// |z|.
inline mpz_srcptr MagnitudeView(mpz_t view, const NTL::ZZ& z) {
    return mpz_roinit_n(view, NTL::ZZ_limbs_get(z), z.size());
}

// result := +-(the `count` limbs read as one integer) * 2^exponent exactly,
// in NTL's normal form (an odd mantissa), the value MakeRR gives without its
// temporary integer and its copy; the limbs must not be result's own.
inline void RRFromLimbs(NTL::RR& result, const mp_limb_t* limbs, long count, bool negative, long exponent) {
    while (count > 0 && limbs[0] == 0) {
        ++limbs;
        --count;
        exponent += GMP_NUMB_BITS;
    }
    if (count == 0) {
        clear(result);
        return;
    }
    const long zeros = static_cast<long>(mpn_scan1(limbs, 0));
    NTL::ZZ_limbs_set(result.x, limbs, count);
    if (zeros > 0) NTL::RightShift(result.x, result.x, zeros);
    if (negative) NTL::negate(result.x, result.x);
    result.e = exponent + zeros;
}

#endif
