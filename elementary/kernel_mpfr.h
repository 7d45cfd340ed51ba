// The exact passage of RR values to MPFR and back on which the elementary
// kernel rests. An RR is a ZZ mantissa times 2^exponent; MpfrValue takes its
// limbs into an mpfr_t of as many bits, and ToRR gives an mpfr_t of at most
// RR::precision() bits back without rounding.
#ifndef STACKCALC_ELEMENTARY_KERNEL_MPFR_H
#define STACKCALC_ELEMENTARY_KERNEL_MPFR_H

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

// Widens MPFR's exponent range to the widest it has, far beyond the RR range,
// for the life of the object, so that no intermediate value of a kernel call
// overflows or underflows; the range the process had is put back after.
class WidestMpfrExponentRange {
public:
    WidestMpfrExponentRange();
    ~WidestMpfrExponentRange();
    WidestMpfrExponentRange(const WidestMpfrExponentRange&) = delete;
    WidestMpfrExponentRange& operator=(const WidestMpfrExponentRange&) = delete;

private:
    mpfr_exp_t savedMin_;
    mpfr_exp_t savedMax_;
};

#endif
