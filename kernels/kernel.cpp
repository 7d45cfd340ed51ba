// The elementary kernel: exp, log, log10, sin, cos, tan, real power, pi and
// Euler's constant, evaluated by MPFR correctly rounded to nearest at the
// current RR precision. The RR argument (an integer mantissa times a power of
// two) enters an mpfr_t of as many bits without rounding, or rounded to the
// working precision plus NTL's guard bits when it carries more, and the
// result, of at most that precision, comes back as an RR exactly. MPFR's Ziv
// loop cannot end on a value that is exactly representable unless it
// recognises it; its log10 finds 10^k only by chance, at seconds to minutes
// of raised precision, so the kernel answers k itself. exp, log, sin, cos, tan,
// atan, asin, acos and the power first try Arb (kernels/kernel_arb.h), faster at every width,
// which answers whenever its ball certifies the same correctly rounded value,
// and leaves MPFR the exact and undecided cases.
#include "kernels/kernel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/limb_view.h"
#include "kernels/kernel_arb.h"
#include "kernels/kernel_mpfr.h"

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

MpfrValue::MpfrValue(const RR& x) : MpfrValue(x, static_cast<mpfr_prec_t>(NumBits(x.mantissa()))) {}

MpfrValue::MpfrValue(const RR& x, mpfr_prec_t maxBits)
    : MpfrValue(std::min(static_cast<mpfr_prec_t>(NumBits(x.mantissa())), maxBits)) {
    const ZZ& mantissa = x.mantissa();
    if (IsZero(mantissa)) return;
    mpz_t view;
    mpfr_set_z_2exp(value_, SignedView(view, mantissa), x.exponent(), MPFR_RNDN);  // exact unless the mantissa has more bits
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
    const long limbs = static_cast<long>(LimbCount());
    // The value is 0.b1b2... * 2^exp: all limbs read as one integer, scaled.
    RRFromLimbs(result, static_cast<const mp_limb_t*>(mpfr_custom_get_significand(value_)), limbs, kind < 0,
                mpfr_custom_get_exp(value_) - limbs * GMP_NUMB_BITS);
    return true;
}

KernelExponentRange::KernelExponentRange()
    : savedMin_(mpfr_get_emin()), savedMax_(mpfr_get_emax()), savedFlags_(mpfr_flags_save()) {
    mpfr_set_emin(-(mpfr_exp_t{1} << kKernelExponentBits));
    mpfr_set_emax(mpfr_exp_t{1} << kKernelExponentBits);
    mpfr_clear_flags();
}

KernelExponentRange::~KernelExponentRange() {
    mpfr_set_emin(savedMin_);
    mpfr_set_emax(savedMax_);
    mpfr_flags_restore(savedFlags_, MPFR_FLAGS_ALL);
}

bool KernelExponentRange::Exceeded() const { return mpfr_overflow_p() != 0 || mpfr_underflow_p() != 0; }

long KernelOperandBits() {
    const long p = RR::precision();
    return p + NTL::NumBits(p) + 10;
}

NTL::RR KernelOperand(const NTL::RR& x) {
    const long bits = KernelOperandBits();
    if (NTL::NumBits(x.mantissa()) <= bits) return x;
    RR rounded;
    NTL::RoundToPrecision(rounded, x, bits);
    return rounded;
}

namespace {

// Stores f into result. A flag raised during the call means a value beyond the
// exponent range (MPFR gave 0 or an infinity for it); a NaN or infinity
// otherwise means an argument outside the function's domain.
void StoreResult(RR& result, const MpfrValue& f, const KernelExponentRange& range, const char* name) {
    if (range.Exceeded()) throw KernelRangeError(std::string(name) + ": would overflow or underflow");
    if (!f.ToRR(result)) throw KernelDomainError(std::string(name) + ": argument outside the domain");
}

mpfr_prec_t OperandBits() { return static_cast<mpfr_prec_t>(KernelOperandBits()); }

using UnaryFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

void ApplyUnary(RR& result, const RR& x, UnaryFunction f, const char* name) {
    const KernelExponentRange range;
    const MpfrValue arg(x, OperandBits());
    MpfrValue value(RR::precision());
    f(value.get(), arg.get(), MPFR_RNDN);
    StoreResult(result, value, range, name);
}

// True when x is 10^k exactly, k >= 0: 10^k = 5^k 2^k with 5^k odd, so the
// odd mantissa is 5^e for the exponent e. The bit length of 5^e is
// floor(e log2 5) + 1, which screens out all but one e before any power is
// formed.
bool IsExactPowerOfTen(const RR& x, long& k) {
    const long e = x.exponent();
    if (sign(x.mantissa()) <= 0 || e < 0) return false;
    const double expectedBits = std::floor(static_cast<double>(e) * 2.321928094887362) + 1.0;
    if (std::abs(static_cast<double>(NumBits(x.mantissa())) - expectedBits) > 1.0) return false;
    if (NTL::power(ZZ(5), e) != x.mantissa()) return false;
    k = e;
    return true;
}

void CheckTrigArgument(const RR& x, const char* name) {
    if (!IsZero(x) && x.exponent() + NumBits(x.mantissa()) > kKernelTrigMagnitudeLimit)
        throw KernelDomainError(std::string(name) + ": argument too large for the reduction");
}

}  // namespace

void KernelSqrt(RR& result, const RR& x) {
    if (sign(x) < 0) throw KernelDomainError("KernelSqrt: argument outside the domain");
    const KernelExponentRange range;
    const MpfrValue arg(x);
    MpfrValue value(RR::precision());
    mpfr_sqrt(value.get(), arg.get(), MPFR_RNDN);
    StoreResult(result, value, range, "KernelSqrt");
}

void KernelExp(RR& result, const RR& x) {
    if (ArbExp(result, x)) return;
    ApplyUnary(result, x, mpfr_exp, "KernelExp");
}

void KernelLog(RR& result, const RR& x) {
    if (ArbLog(result, x)) return;
    ApplyUnary(result, x, mpfr_log, "KernelLog");
}

void KernelLog10(RR& result, const RR& x) {
    long k = 0;
    if (IsExactPowerOfTen(x, k)) {
        NTL::conv(result, k);  // k < 2^60 has at most 60 bits: exact at any precision
        return;
    }
    ApplyUnary(result, x, mpfr_log10, "KernelLog10");
}

void KernelSin(RR& result, const RR& x) {
    CheckTrigArgument(x, "KernelSin");
    if (ArbSin(result, x)) return;
    ApplyUnary(result, x, mpfr_sin, "KernelSin");
}

void KernelCos(RR& result, const RR& x) {
    CheckTrigArgument(x, "KernelCos");
    if (ArbCos(result, x)) return;
    ApplyUnary(result, x, mpfr_cos, "KernelCos");
}

void KernelTan(RR& result, const RR& x) {
    CheckTrigArgument(x, "KernelTan");
    if (ArbTan(result, x)) return;
    ApplyUnary(result, x, mpfr_tan, "KernelTan");
}

void KernelAtan(RR& result, const RR& x) {
    if (ArbAtan(result, x)) return;
    ApplyUnary(result, x, mpfr_atan, "KernelAtan");
}

void KernelAsin(RR& result, const RR& x) {
    if (ArbAsin(result, x)) return;
    ApplyUnary(result, x, mpfr_asin, "KernelAsin");
}

void KernelAcos(RR& result, const RR& x) {
    if (ArbAcos(result, x)) return;
    ApplyUnary(result, x, mpfr_acos, "KernelAcos");
}

void KernelPow(RR& result, const RR& base, const RR& exponent) {
    if (ArbPow(result, base, exponent)) return;
    const KernelExponentRange range;
    const MpfrValue y(base, OperandBits());
    const MpfrValue x(exponent, OperandBits());
    MpfrValue value(RR::precision());
    mpfr_pow(value.get(), y.get(), x.get(), MPFR_RNDN);
    StoreResult(result, value, range, "KernelPow");
}

void KernelPi(RR& result) {
    const KernelExponentRange range;
    MpfrValue value(RR::precision());
    mpfr_const_pi(value.get(), MPFR_RNDN);
    StoreResult(result, value, range, "KernelPi");
}

void KernelEuler(RR& result) {
    const KernelExponentRange range;
    MpfrValue value(RR::precision());
    mpfr_const_euler(value.get(), MPFR_RNDN);
    StoreResult(result, value, range, "KernelEuler");
}
