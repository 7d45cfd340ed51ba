// The elementary kernel: exp, log, log10, sin, cos, real power and pi,
// evaluated by MPFR correctly rounded to nearest at the current RR precision.
// The RR argument (an integer mantissa times a power of two) enters an mpfr_t
// of as many bits without rounding, MPFR works over its widest exponent range,
// and the result, of at most that precision, comes back as an RR exactly.
// NTL's own functions promise a relative error below 2^(1-p), one of the two
// p-bit neighbours of the true value; the correctly rounded value is the
// nearer one, so the two agree to every digit the display shows.
#include "elementary/kernel.h"

#include <NTL/ZZ_limbs.h>

#include "elementary/kernel_mpfr.h"

using NTL::RR;
using NTL::ZZ;

MpfrValue::MpfrValue(mpfr_prec_t bits) : bits_(bits < MPFR_PREC_MIN ? MPFR_PREC_MIN : bits) {
    void* storage = local_;
    if (bits_ > kLocalBits) {
        heap_.reset(new mp_limb_t[LimbCount()]);
        storage = heap_.get();
    }
    mpfr_custom_init(storage, bits_);
    mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, bits_, storage);
}

MpfrValue::MpfrValue(const RR& x) : MpfrValue(static_cast<mpfr_prec_t>(NumBits(x.mantissa()))) {
    const ZZ& mantissa = x.mantissa();
    if (IsZero(mantissa)) return;
    const long limbs = mantissa.size();
    mpz_t view;  // a read-only view of the ZZ's limbs, no copy
    mpz_srcptr z = mpz_roinit_n(view, NTL::ZZ_limbs_get(mantissa), sign(mantissa) < 0 ? -limbs : limbs);
    mpfr_set_z_2exp(value_, z, x.exponent(), MPFR_RNDN);  // exact: as many bits as the mantissa
}

std::size_t MpfrValue::LimbCount() const {
    return static_cast<std::size_t>((bits_ + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS);
}

bool MpfrValue::ToRR(RR& result) const {
    const int kind = mpfr_custom_get_kind(value_);
    if (kind == MPFR_ZERO_KIND || kind == -MPFR_ZERO_KIND) {
        clear(result);
        return true;
    }
    if (kind != MPFR_REGULAR_KIND && kind != -MPFR_REGULAR_KIND) return false;
    const std::size_t limbs = LimbCount();
    ZZ mantissa;
    NTL::ZZ_limbs_set(mantissa, static_cast<const mp_limb_t*>(mpfr_custom_get_significand(value_)),
                      static_cast<long>(limbs));
    if (kind < 0) NTL::negate(mantissa, mantissa);
    // The value is 0.b1b2... * 2^exp: all limbs read as one integer, scaled.
    const long exponent = mpfr_custom_get_exp(value_) - static_cast<long>(limbs) * GMP_NUMB_BITS;
    NTL::MakeRR(result, mantissa, exponent);
    return true;
}

WidestMpfrExponentRange::WidestMpfrExponentRange() : savedMin_(mpfr_get_emin()), savedMax_(mpfr_get_emax()) {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

WidestMpfrExponentRange::~WidestMpfrExponentRange() {
    mpfr_set_emin(savedMin_);
    mpfr_set_emax(savedMax_);
}

namespace {

// Stores f into result; a NaN or infinity means that a caller passed an
// argument outside the function's domain, which NTL's functions treat as a
// fatal error too.
void StoreResult(RR& result, const MpfrValue& f, const char* refusal) {
    if (!f.ToRR(result)) NTL::TerminalError(refusal);
}

using UnaryFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

void ApplyUnary(RR& result, const RR& x, UnaryFunction f, const char* refusal) {
    const WidestMpfrExponentRange range;
    const MpfrValue arg(x);
    MpfrValue value(RR::precision());
    f(value.get(), arg.get(), MPFR_RNDN);
    StoreResult(result, value, refusal);
}

}  // namespace

void KernelExp(RR& result, const RR& x) { ApplyUnary(result, x, mpfr_exp, "KernelExp: no value"); }

void KernelLog(RR& result, const RR& x) {
    ApplyUnary(result, x, mpfr_log, "KernelLog: argument must be positive");
}

void KernelLog10(RR& result, const RR& x) {
    ApplyUnary(result, x, mpfr_log10, "KernelLog10: argument must be positive");
}

void KernelSin(RR& result, const RR& x) { ApplyUnary(result, x, mpfr_sin, "KernelSin: no value"); }

void KernelCos(RR& result, const RR& x) { ApplyUnary(result, x, mpfr_cos, "KernelCos: no value"); }

void KernelPow(RR& result, const RR& base, const RR& exponent) {
    const WidestMpfrExponentRange range;
    const MpfrValue y(base);
    const MpfrValue x(exponent);
    MpfrValue value(RR::precision());
    mpfr_pow(value.get(), y.get(), x.get(), MPFR_RNDN);
    StoreResult(result, value, "KernelPow: base must be positive");
}

void KernelPi(RR& result) {
    const WidestMpfrExponentRange range;
    MpfrValue value(RR::precision());
    mpfr_const_pi(value.get(), MPFR_RNDN);
    StoreResult(result, value, "KernelPi: no value");
}

void KernelEuler(RR& result) {
    const WidestMpfrExponentRange range;
    MpfrValue value(RR::precision());
    mpfr_const_euler(value.get(), MPFR_RNDN);
    StoreResult(result, value, "KernelEuler: no value");
}
