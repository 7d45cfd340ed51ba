// Host strings as the plug-in reads them: a null string, and one whose
// character pointer is null whatever length it claims, read as empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/host_interface.h"
#include "core/calc_state.h"
#include "support/calc_session.h"

namespace {

TEST(HostString, WithoutCharactersReadsAsEmpty) {
    HostStringRecord claimsFive{5, nullptr};
    HostStringRecord negative{-3, nullptr};
    for (REALstring s : {static_cast<REALstring>(nullptr), &claimsFive, &negative}) {
        EXPECT_EQ(HostStringLength(s), 0);
        EXPECT_STREQ(HostStringData(s), "");
        EXPECT_EQ(HostStringText(s), "");
    }
    char text[] = {'4', '2', '9'};
    HostStringRecord two{2, text};
    EXPECT_EQ(HostStringText(&two), "42");
}

// MPInput given such a string refuses it as the empty entry it is, through
// its registered entry point, instead of reading past a literal.
TEST(HostString, WithoutCharactersIsAnEmptyEntry) {
    CalcSession session;
    session.Run("7 Enter");
    StringArgumentMethod input = nullptr;
    for (const HostMethod& m : session.Methods())
        if (m.declaration == "MPInput(inputString as String)") input = reinterpret_cast<StringArgumentMethod>(m.function);
    ASSERT_NE(input, nullptr);
    HostRuntime::Instance().TakeMessages();
    HostStringRecord claimsFive{5, nullptr};
    input(&claimsFive);
    EXPECT_EQ(HostRuntime::Instance().TakeMessages(), std::vector<std::string>{"bad entry number!"});
    EXPECT_STREQ(DisplayText(), "");
    EXPECT_FALSE(calc.entryPending);
    EXPECT_EQ(Reg(kX), 7);
}

}  // namespace
