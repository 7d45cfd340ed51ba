/*
 * Saves calculator state before a method runs and puts it back if the call fails. Each way of
 * taking a snapshot records in flags which parts it saved, and Restore goes by those flags, so
 * they must match what was really stored.
 */
#include "core/state_snapshot.h"

#include <cstring>

namespace {

// The length of a buffer's text, at most size - 1 (the NUL).
std::size_t TextLength(const char* text, std::size_t size) {
    // The search stops at the buffer's end. Without a NUL the length is size - 1, so the NUL that
    // Restore writes still fits.
    const void* nul = std::memchr(text, '\0', size);
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size - 1;
}

}  // namespace

void StateSnapshot::Take() {
    // The copy that may run out of memory comes first and taken_ is set last, so a failure leaves
    // a new snapshot untaken.
    registers_.emplace(static_cast<const CalcRegisters&>(calc));
    flags_ = static_cast<const CalcFlags&>(calc);
    displayLength_ = TextLength(calc.displayBuffer, kDisplayBufferSize);
    typedLength_ = TextLength(calc.typedBuffer, kTypedBufferSize);
    std::memcpy(display_, calc.displayBuffer, displayLength_);
    std::memcpy(typed_, calc.typedBuffer, typedLength_);
    workingPrecision_ = NTL::RR::precision();
    outputPrecision_ = NTL::RR::OutputPrecision();
    allRegisters_ = true;
    fetchedSaved_ = false;
    displaySaved_ = true;
    taken_ = true;
}

void StateSnapshot::TakeAroundFrame() noexcept {
    TakeEntryAndDisplay();
    // Follows TakeEntryAndDisplay, which clears fetchedSaved_. In a new snapshot fetched_ is zero,
    // so fetchedX reads zero until it is filled again.
    NTL::swap(fetched_, calc.registers[kFetchedX]);
    fetchedSaved_ = true;
}

void StateSnapshot::TakeEntryAndDisplay(bool replacesDisplay) noexcept {
    flags_ = static_cast<const CalcFlags&>(calc);
    typedLength_ = TextLength(calc.typedBuffer, kTypedBufferSize);
    std::memcpy(typed_, calc.typedBuffer, typedLength_);
    // The display text is written only when typing is committed (or, when
    // it awaits its formatting, by the formatting, and such a text is not
    // yet seen and needs no copy).
    displaySaved_ = (replacesDisplay || calc.typingActive) && !calc.displayAwaitsFormat;
    if (displaySaved_) {
        displayLength_ = TextLength(calc.displayBuffer, kDisplayBufferSize);
        std::memcpy(display_, calc.displayBuffer, displayLength_);
    }
    workingPrecision_ = NTL::RR::precision();
    outputPrecision_ = NTL::RR::OutputPrecision();
    allRegisters_ = false;
    fetchedSaved_ = false;
    taken_ = true;
}

void StateSnapshot::Restore() noexcept {
    if (!taken_) return;
    // A second Restore must do nothing, since the swaps below leave the discarded values in the
    // snapshot.
    taken_ = false;
    if (allRegisters_) {
        for (int i = 0; i < kRegisterCount; ++i) NTL::swap(calc.registers[i], registers_->registers[i]);
    } else if (fetchedSaved_) {
        NTL::swap(calc.registers[kFetchedX], fetched_);
    }
    // Compared before the flags return, which would make both sides equal. With 200 bits saved and
    // 264 now, piRefilled is true and piCacheValid is cleared after the assignment.
    const bool piRefilled = calc.piCacheBits != flags_.piCacheBits;
    const bool eulerRefilled = calc.eulerCacheBits != flags_.eulerCacheBits;
    static_cast<CalcFlags&>(calc) = flags_;
    if (!allRegisters_) {
        if (piRefilled) calc.piCacheValid = false;
        if (eulerRefilled) calc.eulerCacheValid = false;
    }
    if (displaySaved_) {
        std::memcpy(calc.displayBuffer, display_, displayLength_);
        // The copy omits the NUL: without this line, "12" restored over "3456" would read "1256".
        calc.displayBuffer[displayLength_] = '\0';
    }
    std::memcpy(calc.typedBuffer, typed_, typedLength_);
    calc.typedBuffer[typedLength_] = '\0';
    // Both were valid precisions when saved: NTL accepts them again.
    NTL::RR::SetPrecision(workingPrecision_);
    NTL::RR::SetOutputPrecision(outputPrecision_);
}
