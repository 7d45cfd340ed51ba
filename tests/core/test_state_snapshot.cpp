// The snapshot puts back every part of the calculator state and NTL's two
// precisions, and restoring one that was never taken changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/calc_state.h"
#include "core/state_snapshot.h"
#include "support/calc_session.h"

namespace {

// Every field away from its default, each with its own value.
void SetDistinctState() {
    // Halves such as 3.5 are exact in binary, so the later equality checks hold whatever precision
    // is in force.
    for (int i = 0; i < kRegisterCount; ++i) Reg(static_cast<RegisterIndex>(i)) = NTL::to_RR(i) + 0.5;
    // The longest text the buffer can hold, leaving one byte for the terminating null.
    const std::string longText(kDisplayBufferSize - 1, '7');
    SetDisplayText(longText.data(), longText.size());
    std::strcpy(calc.typedBuffer, "1.5e");
    calc.typedCount = 4;
    calc.typingActive = true;
    calc.entryPending = true;
    calc.liftDisabled = false;
    calc.piCacheValid = true;
    calc.eulerCacheValid = true;
    // The two bit counts differ, so a restore that swapped the caches' fields would show.
    calc.piCacheBits = 777;
    calc.eulerCacheBits = 555;
    calc.radianMode = false;
    calc.precisionDigits = 20;
    calc.displayAwaitsFormat = true;
    calc.displayDigits = 9;
    // Deliberately not what 20 digits would give (output precision 20, not 17), so a restore that
    // derived NTL's settings from precisionDigits would fail.
    NTL::RR::SetPrecision(123);
    NTL::RR::SetOutputPrecision(17);
}

void ExpectDistinctState() {
    for (int i = 0; i < kRegisterCount; ++i) EXPECT_EQ(Reg(static_cast<RegisterIndex>(i)), NTL::to_RR(i) + 0.5) << i;
    // Reads the buffer directly: displayAwaitsFormat is set, and reading through the session could
    // format register x over the text.
    EXPECT_EQ(std::strlen(calc.displayBuffer), kDisplayBufferSize - 1);
    EXPECT_EQ(calc.displayBuffer[kDisplayBufferSize - 2], '7');
    EXPECT_STREQ(calc.typedBuffer, "1.5e");
    EXPECT_EQ(calc.typedCount, 4);
    EXPECT_TRUE(calc.typingActive);
    EXPECT_TRUE(calc.entryPending);
    EXPECT_FALSE(calc.liftDisabled);
    EXPECT_TRUE(calc.piCacheValid);
    EXPECT_TRUE(calc.eulerCacheValid);
    EXPECT_EQ(calc.piCacheBits, 777);
    EXPECT_EQ(calc.eulerCacheBits, 555);
    EXPECT_FALSE(calc.radianMode);
    EXPECT_EQ(calc.precisionDigits, 20);
    EXPECT_TRUE(calc.displayAwaitsFormat);
    EXPECT_EQ(calc.displayDigits, 9);
    EXPECT_EQ(NTL::RR::precision(), 123);
    EXPECT_EQ(NTL::RR::OutputPrecision(), 17);
}

TEST(StateSnapshot, RestoresEveryPartOfTheState) {
    CalcSession session;
    SetDistinctState();
    StateSnapshot snapshot;
    snapshot.Take();
    // Load-time defaults everywhere, then shorter texts than the saved ones.
    ResetCalcState();
    // A restore that copied only as many characters as the buffers hold now would fail the length
    // check.
    SetDisplayText("1", 1);
    std::strcpy(calc.typedBuffer, "9");
    snapshot.Restore();
    ExpectDistinctState();
    // calc outlives the test, so the artificial state is cleared for whatever runs next.
    ResetCalcState();
}

TEST(StateSnapshot, NotTakenRestoresNothing) {
    CalcSession session;
    SetDistinctState();
    StateSnapshot snapshot;
    // Without Take, a restore that wrote blank or default values would wipe the distinct state.
    snapshot.Restore();
    ExpectDistinctState();
    ResetCalcState();
}

}  // namespace
