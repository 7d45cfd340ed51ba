// Read-only GMP views of an NTL integer's limbs, without a copy: the
// mantissas of RR values enter MPFR, Arb, FLINT and the decimal formatter
// this way. A view is valid while the integer lives unchanged.
#ifndef STACKCALC_CORE_LIMB_VIEW_H
#define STACKCALC_CORE_LIMB_VIEW_H

#include <gmp.h>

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

#endif
