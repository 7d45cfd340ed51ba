// The exact passage of RR values to MPFR and back on which the elementary
// kernel rests. An RR is a ZZ mantissa times 2^exponent; MpfrValue takes its
// limbs into an mpfr_t of as many bits (or rounds them to a given width), and
// ToRR gives an mpfr_t of at most RR::precision() bits back without rounding.
#ifndef STACKCALC_KERNELS_KERNEL_MPFR_H
#define STACKCALC_KERNELS_KERNEL_MPFR_H

#include <cstddef>
#include <memory>

#include <gmp.h>
#include <mpfr.h>

#include <NTL/RR.h>

// An mpfr_t over storage of its own (MPFR's custom interface): significands
// up to kLocalBits bits in the object itself, so that a call at the everyday
// precisions allocates nothing for MPFR; larger ones on the heap.
class MpfrValue {
public:
    static constexpr mpfr_prec_t kLocalBits = 1024;

    // A value of `bits` bits (at least MPFR's minimum), set to zero.
    explicit MpfrValue(mpfr_prec_t bits);
    // Exactly x, with NumBits(x.mantissa()) bits.
    explicit MpfrValue(const NTL::RR& x);
    // x rounded to nearest to at most maxBits bits (exactly x when it has
    // no more).
    MpfrValue(const NTL::RR& x, mpfr_prec_t maxBits);
    MpfrValue(const MpfrValue&) = delete;
    MpfrValue& operator=(const MpfrValue&) = delete;

    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }

    // result := this value; exact when it has at most RR::precision() bits
    // (else NTL rounds it). False, leaving result unchanged, for NaN and
    // infinities.
    bool ToRR(NTL::RR& result) const;

private:
    std::size_t LimbCount() const;

    mpfr_prec_t bits_;
    mp_limb_t local_[kLocalBits / GMP_NUMB_BITS];
    std::unique_ptr<mp_limb_t[]> heap_;
    mpfr_t value_;
};

// The exponent range and flags of one kernel call. For the life of the
// object MPFR's exponents run over +-2^kKernelExponentBits, far beyond the
// calculator's magnitude range and inside NTL's (2^60), so that every value
// MPFR gives back converts to an RR; MPFR's flags start clear, and a result
// beyond that range raises its overflow or underflow flag. The range and
// flags the process had are put back after.
class KernelExponentRange {
public:
    static constexpr int kKernelExponentBits = 58;

    KernelExponentRange();
    ~KernelExponentRange();
    KernelExponentRange(const KernelExponentRange&) = delete;
    KernelExponentRange& operator=(const KernelExponentRange&) = delete;

    // True when a value made since the start of the scope overflowed or
    // underflowed.
    bool Exceeded() const;

private:
    mpfr_exp_t savedMin_;
    mpfr_exp_t savedMax_;
    mpfr_flags_t savedFlags_;
};

#endif
