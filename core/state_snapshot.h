// A copy of everything a method may change: the whole calculator state, part
// by part (core/calc_state.h), and NTL's two precisions. Taking it may
// allocate (the registers are copied); putting it back never does, so that a
// failed call can always be undone. A method that runs the function frame
// (core/frame.h) needs less: TakeAroundFrame saves only what that frame may
// change and cannot put back itself.
#ifndef STACKCALC_CORE_STATE_SNAPSHOT_H
#define STACKCALC_CORE_STATE_SNAPSHOT_H

#include <cstddef>
#include <optional>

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

    // Saves what a method running the function frame may change: the flags,
    // the typed text, the display text when a commit of typing may replace
    // it, NTL's precisions and fetchedX (swapped out, so nothing is copied).
    // The stack and memories it leaves to the frame, whose changes are swaps
    // it undoes itself; the constant caches it does not copy, and a cache
    // refilled at another precision by a failed call is dropped on restore
    // (a refill at the same precision gives the same value). Never fails.
    void TakeAroundFrame() noexcept;

    // The same without fetchedX: for the typing keys, MPOutput and MPInput,
    // which change only the entry, the display text and the flags; MPInput
    // (`replacesDisplay`) writes the display text whether typing or not.
    void TakeEntryAndDisplay(bool replacesDisplay = false) noexcept;

    // If taken, puts the state back as it was then. The saved registers are
    // swapped in, so a snapshot restores once.
    void Restore() noexcept;

private:
    bool taken_ = false;
    bool allRegisters_ = false;
    bool fetchedSaved_ = false;
    bool displaySaved_ = false;
    // The whole register file only for Take, so that the snapshots of the
    // frame and the entry make and free no register they do not use.
    std::optional<CalcRegisters> registers_;
    NTL::RR fetched_;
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
