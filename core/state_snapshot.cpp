#include "core/state_snapshot.h"

#include <cstring>

StateSnapshot::StateSnapshot()
    : display_(calc.displayBuffer),
      typed_(calc.typedBuffer),
      typedCount_(calc.typedCount),
      typingActive_(calc.typingActive),
      entryPending_(calc.entryPending),
      liftDisabled_(calc.liftDisabled),
      piCacheValid_(calc.piCacheValid),
      eulerCacheValid_(calc.eulerCacheValid),
      radianMode_(calc.radianMode),
      piCacheBits_(calc.piCacheBits),
      eulerCacheBits_(calc.eulerCacheBits),
      precisionDigits_(calc.precisionDigits),
      workingPrecision_(NTL::RR::precision()),
      outputPrecision_(NTL::RR::OutputPrecision()) {
    for (int i = 0; i < kRegisterCount; ++i) registers_[i] = calc.registers[i];
}

void StateSnapshot::Restore() const {
    for (int i = 0; i < kRegisterCount; ++i) calc.registers[i] = registers_[i];
    SetDisplayText(display_.data(), display_.size());
    std::memcpy(calc.typedBuffer, typed_.c_str(), typed_.size() + 1);
    calc.typedCount = typedCount_;
    calc.typingActive = typingActive_;
    calc.entryPending = entryPending_;
    calc.liftDisabled = liftDisabled_;
    calc.piCacheValid = piCacheValid_;
    calc.eulerCacheValid = eulerCacheValid_;
    calc.radianMode = radianMode_;
    calc.piCacheBits = piCacheBits_;
    calc.eulerCacheBits = eulerCacheBits_;
    calc.precisionDigits = precisionDigits_;
    NTL::RR::SetPrecision(workingPrecision_);
    NTL::RR::SetOutputPrecision(outputPrecision_);
}
