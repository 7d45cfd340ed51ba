// Raises NTL's working precision for a scope and restores it on every exit.
#ifndef STACKCALC_CORE_PRECISION_GUARD_H
#define STACKCALC_CORE_PRECISION_GUARD_H

#include <NTL/RR.h>

class PrecisionGuard {
public:
    // Keeps the current precision and sets `bits` (NTL raises it to 53).
    explicit PrecisionGuard(long bits) : saved_(NTL::RR::precision()) { NTL::RR::SetPrecision(bits); }
    // Keeps the current precision and leaves it as it is.
    PrecisionGuard() : saved_(NTL::RR::precision()) {}
    ~PrecisionGuard() { NTL::RR::SetPrecision(saved_); }
    PrecisionGuard(const PrecisionGuard&) = delete;
    PrecisionGuard& operator=(const PrecisionGuard&) = delete;

    // The precision in force when the guard was made.
    long saved() const { return saved_; }

private:
    long saved_;
};

#endif
