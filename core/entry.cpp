// Key-by-key typing and whole-text entry. Typing checks only the length; the
// text is validated when it is committed, and stays as text (the pending
// entry) until an operation converts it.
#include "core/entry.h"

#include <cstring>

#include "core/calc_state.h"
#include "core/entry_methods.h"
#include "core/entry_text.h"
#include "binding/host_interface.h"

namespace {

constexpr const char* kBadEntry = "bad entry number!";

// Marks the display text pending if it is a valid number, else reports it and
// empties the display.
void AcceptDisplayText() {
    if (IsValidEntryText(calc.displayBuffer)) {
        calc.entryPending = true;
        return;
    }
    ReportError(kBadEntry);
    SetDisplayText("", 0);
    calc.entryPending = false;
}

void TypeKey(char key) {
    if (!calc.typingActive) {
        calc.typedBuffer[0] = '\0';
        calc.typedCount = 0;
        calc.typingActive = true;
    }
    ++calc.typedCount;
    if (calc.typedCount > static_cast<int32_t>(kTypedBufferSize - 1)) {
        ReportError("too many typed characters!");
        return;
    }
    const std::size_t length = std::strlen(calc.typedBuffer);
    calc.typedBuffer[length] = key;
    calc.typedBuffer[length + 1] = '\0';
}

}  // namespace

void CommitEntry() {
    if (!calc.typingActive) return;
    calc.typingActive = false;
    SetDisplayText(calc.typedBuffer, std::strlen(calc.typedBuffer));
    AcceptDisplayText();
}

void MPInput(REALstring text) {
    CommitEntry();
    const int32_t length = HostStringLength(text);
    if (length < 0 || static_cast<std::size_t>(length) >= kDisplayBufferSize) {
        // Too long for the display: refused whole rather than cut short.
        ReportError(kBadEntry);
        SetDisplayText("", 0);
        calc.entryPending = false;
        return;
    }
    SetDisplayText(HostStringData(text), static_cast<std::size_t>(length));
    AcceptDisplayText();
}

void MPType0() { TypeKey('0'); }
void MPType1() { TypeKey('1'); }
void MPType2() { TypeKey('2'); }
void MPType3() { TypeKey('3'); }
void MPType4() { TypeKey('4'); }
void MPType5() { TypeKey('5'); }
void MPType6() { TypeKey('6'); }
void MPType7() { TypeKey('7'); }
void MPType8() { TypeKey('8'); }
void MPType9() { TypeKey('9'); }
void MPTypeE() { TypeKey('e'); }
void MPTypeMinusSign() { TypeKey('-'); }
void MPTypeDecimalPoint() { TypeKey('.'); }

REALstring MPOutput() {
    CommitEntry();
    const char* text = DisplayText();
    return MakeHostString(text, std::strlen(text));
}
