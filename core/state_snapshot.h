// A copy of everything a method may change: the registers, the texts, the
// flags, the caches and NTL's two precisions.
#ifndef STACKCALC_CORE_STATE_SNAPSHOT_H
#define STACKCALC_CORE_STATE_SNAPSHOT_H

#include <cstdint>
#include <string>

#include <NTL/RR.h>

#include "core/calc_state.h"

class StateSnapshot {
public:
    StateSnapshot();
    void Restore() const;

private:
    NTL::RR registers_[kRegisterCount];
    std::string display_;
    std::string typed_;
    int32_t typedCount_;
    bool typingActive_, entryPending_, liftDisabled_, piCacheValid_, eulerCacheValid_, radianMode_;
    long piCacheBits_, eulerCacheBits_;
    int32_t precisionDigits_;
    long workingPrecision_;
    long outputPrecision_;
};

#endif
