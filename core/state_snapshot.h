// A copy of everything a method may change: the whole calculator state, part
// by part (core/calc_state.h), and NTL's two precisions. Taking it may
// allocate (the registers are copied); putting it back never does, so that a
// failed call can always be undone.
#ifndef STACKCALC_CORE_STATE_SNAPSHOT_H
#define STACKCALC_CORE_STATE_SNAPSHOT_H

#include <cstddef>

#include "core/calc_state.h"

class StateSnapshot {
public:
    // An empty snapshot; Take fills it.
    StateSnapshot() noexcept {}
    StateSnapshot(const StateSnapshot&) = delete;
    StateSnapshot& operator=(const StateSnapshot&) = delete;

    // Copies the state now. May fail for want of memory, and then leaves the
    // snapshot empty.
    void Take();

    // If taken, puts the state back as it was then. The saved registers are
    // swapped in, so a snapshot restores once.
    void Restore() noexcept;

private:
    bool taken_ = false;
    CalcRegisters registers_;
    CalcFlags flags_;
    // The texts up to their NUL; the rest of the buffers is never read.
    std::size_t displayLength_ = 0;
    std::size_t typedLength_ = 0;
    char display_[kDisplayBufferSize];
    char typed_[kTypedBufferSize];
    long workingPrecision_ = 0;
    long outputPrecision_ = 0;
};

#endif
