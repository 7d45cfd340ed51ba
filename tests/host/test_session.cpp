// The host runtime and the token interpreter, driven in-process. Most cases
// use a small stand-in plug-in that logs every call it receives, so that the
// exact calls, their order and their arguments can be checked; the last group
// runs the real engine through CalcSession.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_runtime.h"
#include "host/session.h"
#include "host/words.h"
#include "support/calc_session.h"

namespace {

using Lines = std::vector<std::string>;

// The stand-in plug-in's state: what it was called with, and what it shows.
struct FakePlugin {
    // Null until FakePluginMain stores it; MakeString and ShowMessage call through it, so neither
    // works before an attach.
    REALResolver resolver = nullptr;
    Lines log;
    // FakeInput overwrites it with the raw text and FakeOutput hands it back; the other fakes
    // leave it alone, so a computing method shows no new result here.
    std::string display = "0";
    // Starts at 16, which the query tests expect from GetPrecision.
    int32_t precision = 16;
};

// Registered methods are plain functions with no context argument, so their state has to be
// reachable from one static object. FakePluginMain resets it by assignment at each attach.
FakePlugin& Fake() {
    static FakePlugin fake;
    return fake;
}

void Log(const std::string& entry) { Fake().log.push_back(entry); }

// A host string filled the way the plug-in fills one: made empty, then written.
REALstring MakeString(const std::string& text) {
    auto build = BitCast<REALBuildStringFn>(Fake().resolver("REALBuildString"));
    // Null contents with a length give a zero-filled string of that size, which the copy below
    // then fills. The length has to be right here, since the copy writes exactly text.size()
    // bytes.
    REALstring s = build(nullptr, static_cast<int32_t>(text.size()));
    std::memcpy(s->chars, text.data(), text.size());
    return s;
}

// The host takes the string over and frees it when it records the message, so nothing is released
// here.
void ShowMessage(const std::string& text) {
    BitCast<RuntimeMsgBoxFn>(Fake().resolver("RuntimeMsgBox"))(MakeString(text));
}

void FakeEnter() { Log("Enter"); }
void FakeAdd() { Log("Add"); }
void FakeBesselJ() { Log("BesselJ"); }
void FakeBesselY() { Log("BesselY"); }
// Two messages from a single call let the tests check that both are kept, and in which order.
void FakeWarn() {
    Log("Warn");
    ShowMessage("first warning!");
    ShowMessage("second warning!");
}
void FakeInput(REALstring text) {
    // The text is copied by its length and not checked at all, so blanks and words such as "x y"
    // come back unchanged from FakeOutput.
    Fake().display.assign(HostStringData(text), static_cast<std::size_t>(HostStringLength(text)));
    Log("Input(" + Fake().display + ")");
}
REALstring FakeOutput() {
    Log("Output");
    return MakeString(Fake().display);
}
// Logs before it refuses, so a refused call still shows up among the calls. Zero raises a message
// and leaves the precision as it was.
void FakeSetPrecision(int32_t digits) {
    Log("SetPrecision(" + std::to_string(digits) + ")");
    if (digits == 0) {
        ShowMessage("bad precision!");
        return;
    }
    Fake().precision = digits;
}
// Neither this query nor the next one logs itself, so expected call lists leave them out; their
// effect is seen in the printed results.
int32_t FakeGetPrecision() { return Fake().precision; }
bool FakeIsItRadianMode() { return true; }
// The key methods take no parameter, so each key needs a function of its own; the template
// argument is the character it logs, and 'e' therefore appears as "Typee".
template <char Key>
void FakeType() {
    Log(std::string("Type") + Key);
}
// Registered only under a declaration with a Double parameter, which the host refuses to call, so
// its own signature need not match.
void FakeUnused() {}

// The cast drops the function's type, and the declaration text is then all that tells the host how
// to call it. Parameter and result in the text must agree with the C++ signature.
template <typename F>
REALmethodDefinition Def(F function, const char* declaration) {
    return {BitCast<REALproc>(function), nullptr, declaration};
}

void FakePluginMain(REALResolver resolver) {
    // Static, so that the definitions whose addresses are registered outlive this call. Their
    // order is the order of Methods(): a test expects MPEnter first and MPBroken last.
    static REALmethodDefinition table[] = {
        Def(&FakeEnter, "MPEnter"),
        Def(&FakeAdd, "MPAdd"),
        Def(&FakeInput, "MPInput(inputString as String)"),
        Def(&FakeOutput, "MPOutput() as String"),
        Def(&FakeSetPrecision, "MPSetPrecision(userPrec as integer)"),
        Def(&FakeGetPrecision, "MPGetPrecision() as integer"),
        Def(&FakeIsItRadianMode, "MPIsItRadianMode() As Boolean"),
        Def(&FakeType<'0'>, "MPType0"), Def(&FakeType<'1'>, "MPType1"),
        Def(&FakeType<'2'>, "MPType2"), Def(&FakeType<'3'>, "MPType3"),
        Def(&FakeType<'4'>, "MPType4"), Def(&FakeType<'5'>, "MPType5"),
        Def(&FakeType<'6'>, "MPType6"), Def(&FakeType<'7'>, "MPType7"),
        Def(&FakeType<'8'>, "MPType8"), Def(&FakeType<'9'>, "MPType9"),
        Def(&FakeType<'e'>, "MPTypeE"),
        Def(&FakeType<'-'>, "MPTypeMinusSign"),
        Def(&FakeType<'.'>, "MPTypeDecimalPoint"),
        Def(&FakeBesselJ, "MPBesselJ"),
        Def(&FakeBesselY, "MPBesselY"),
        Def(&FakeWarn, "MPWarn"),
        Def(&FakeUnused, "MPBroken(x as Double)"),
    };
    // The reset comes before the resolver is stored; the other way round it would wipe the
    // resolver, and the first built string would call through null.
    Fake() = FakePlugin();
    Fake().resolver = resolver;
    BitCast<RegisterPluginVersionFn>(resolver("RegisterPluginVersion"))(7);
    auto registerMethod = BitCast<PluginRegisterMethodFn>(resolver("PluginRegisterMethod"));
    for (REALmethodDefinition& definition : table) registerMethod(&definition);
}

class FakeSessionTest : public ::testing::Test {
protected:
    void SetUp() override { runtime.Attach(&FakePluginMain); }

    // Runs the tokens on a freshly loaded plug-in and returns the calls it
    // received.
    Lines CallsOf(const Lines& tokens) {
        // Attaching again for each call puts the display, the precision and the host's view of the
        // stack back to load state, so the rows of a table do not depend on their order.
        runtime.Attach(&FakePluginMain);
        Fake().log.clear();
        // The result is kept in a member because the function returns the calls; tests read
        // status, output and messages from it afterwards.
        last = session.Run(tokens);
        return Fake().log;
    }

    // Must stay above session, whose initializer uses it: members are initialized in the order of
    // their declaration.
    HostRuntime& runtime = HostRuntime::Instance();
    Session session{runtime};
    RunResult last;
};

TEST(DeclarationTest, ParsesTheHostSyntax) {
    struct Case {
        const char* text;
        const char* name;
        ParamKind param;
        ReturnKind result;
    };
    // The rows cover optional parentheses, blanks around each part, keywords and types in either
    // case, and a result type without parentheses. The MP prefix stays in the parsed name.
    const Case cases[] = {
        {"MPEnter", "MPEnter", ParamKind::kNone, ReturnKind::kNone},
        {"MPEnter()", "MPEnter", ParamKind::kNone, ReturnKind::kNone},
        {"MPInput(inputString as String)", "MPInput", ParamKind::kString, ReturnKind::kNone},
        {"MPSetPrecision(userPrec as integer)", "MPSetPrecision", ParamKind::kInteger, ReturnKind::kNone},
        {"MPIsItRadianMode() As Boolean", "MPIsItRadianMode", ParamKind::kNone, ReturnKind::kBoolean},
        {"MPGetPrecision() as integer", "MPGetPrecision", ParamKind::kNone, ReturnKind::kInteger},
        {"MPCmpxToy() As Integer", "MPCmpxToy", ParamKind::kNone, ReturnKind::kInteger},
        {"MPOutput() as String", "MPOutput", ParamKind::kNone, ReturnKind::kString},
        {"  F ( s  AS  STRING )  AS  STRING ", "F", ParamKind::kString, ReturnKind::kString},
        {"G as Boolean", "G", ParamKind::kNone, ReturnKind::kBoolean},
    };
    for (const Case& c : cases) {
        MethodSignature sig;
        std::string reason;
        ASSERT_TRUE(ParseDeclaration(c.text, sig, reason)) << c.text << ": " << reason;
        EXPECT_EQ(sig.name, c.name) << c.text;
        EXPECT_EQ(sig.param, c.param) << c.text;
        EXPECT_EQ(sig.result, c.result) << c.text;
    }
}

TEST(DeclarationTest, RefusesWhatItCannotCall) {
    // In turn: no text, no name, an unsupported parameter type, an unsupported result type, a
    // result type left out, a parameter without type, two parameters, an unclosed parenthesis,
    // trailing text, and a result without "as".
    for (const char* text : {"", "(x as String)", "MPX(x as Double)", "MPX() as Real", "MPX() as",
                             "MPX(x)", "MPX(a as String, b as String)", "MPX(x as String",
                             "MPX() as String trailing", "MPX() String"}) {
        MethodSignature sig;
        std::string reason;
        EXPECT_FALSE(ParseDeclaration(text, sig, reason)) << text;
        EXPECT_FALSE(reason.empty()) << text;
    }
}

TEST_F(FakeSessionTest, RuntimeRecordsRegistrationsAndAnswersOnlyItsEntryPoints) {
    EXPECT_EQ(runtime.PluginVersion(), 7);
    // Seven general methods, ten digits, three other keys, two Bessel functions, Warn and Broken.
    ASSERT_EQ(runtime.Methods().size(), 24u);
    EXPECT_EQ(runtime.Methods().front().declaration, "MPEnter");
    EXPECT_EQ(runtime.Methods().back().declaration, "MPBroken(x as Double)");
    // A declaration that cannot be parsed is still recorded, only marked as not callable, so that
    // a program using it can be told why.
    EXPECT_FALSE(runtime.Methods().back().callable);
    EXPECT_EQ(HostRuntime::Resolve("REALGetStringData"), nullptr);
    EXPECT_EQ(HostRuntime::Resolve("runtimemsgbox"), nullptr);  // names are exact
    EXPECT_EQ(HostRuntime::Resolve(nullptr), nullptr);

    // A second attach starts from nothing.
    runtime.Attach(&FakePluginMain);
    // Still 24 and not 48: the earlier registrations are gone.
    EXPECT_EQ(runtime.Methods().size(), 24u);
}

TEST_F(FakeSessionTest, BuiltStringsCopyContentsAndAreFreed) {
    // The given length decides, not the terminator: 3 of the 6 characters are taken.
    REALstring s = HostRuntime::BuildString("abcdef", 3);
    EXPECT_EQ(std::string(HostStringData(s), static_cast<std::size_t>(HostStringLength(s))), "abc");
    REALstring blank = HostRuntime::BuildString(nullptr, 4);
    EXPECT_EQ(HostStringLength(blank), 4);
    EXPECT_EQ(runtime.LiveStrings(), 2u);
    // Showing a string as a message also releases it, which is why the live count falls from 2 to
    // 0 below.
    HostRuntime::RuntimeMsgBox(s);
    HostRuntime::RuntimeMsgBox(blank);
    EXPECT_EQ(runtime.LiveStrings(), 0u);
    // The four zero bytes survive, so message texts are carried by length and not cut at the first
    // NUL.
    EXPECT_EQ(runtime.TakeMessages(), (Lines{"abc", std::string(4, '\0')}));
}

TEST_F(FakeSessionTest, TokensBecomeCallsInOrder) {
    struct Case {
        Lines tokens;
        Lines calls;
    };
    // The closing "Output" in each row is the host reading the display once the program has run.
    // The token after Input is taken as text even when it names a method, and Type makes one call
    // per character, so "1.5e-3" gives six.
    const Case cases[] = {
        {{"2", "Enter", "3", "Add"}, {"Input(2)", "Enter", "Input(3)", "Add", "Output"}},
        {{"MPEnter", "enter", "ENTER", "mpENTER"}, {"Enter", "Enter", "Enter", "Enter", "Output"}},
        // With the lift disabled (as at load) the display is read before a
        // computing method, to tell a refusal from a result if a message comes.
        {{"besselj", "MPBesselY"}, {"Output", "BesselJ", "BesselY", "Output"}},
        // A number after a pending number token pushes it first.
        {{".5", "-2", "e5", "E-1", "-e3", "1.5e-7"},
         {"Input(.5)", "Enter", "Input(-2)", "Enter", "Input(e5)", "Enter", "Input(E-1)", "Enter", "Input(-e3)",
          "Enter", "Input(1.5e-7)", "Output"}},
        {{"2", "Enter", "3"}, {"Input(2)", "Enter", "Input(3)", "Output"}},
        {{"Input", "1", "Input", "2"}, {"Input(1)", "Input(2)", "Output"}},  // the engine's own rule
        {{"2", "Type", "3", "4"}, {"Input(2)", "Type3", "Input(4)", "Output"}},  // typing is no number token
        {{"SetPrecision", "30"}, {"SetPrecision(30)", "Output"}},
        {{"setprecision", "-5"}, {"SetPrecision(-5)", "Output"}},
        {{"Input", "  42 "}, {"Input(  42 )", "Output"}},
        {{"Input", "Enter"}, {"Input(Enter)", "Output"}},
        {{"Type", "1.5e-3"}, {"Type1", "Type.", "Type5", "Typee", "Type-", "Type3", "Output"}},
        {{"type", "E9"}, {"Typee", "Type9", "Output"}},
        {{"Type0"}, {"Type0", "Output"}},
        {{}, {"Output"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CallsOf(c.tokens), c.calls) << ::testing::PrintToString(c.tokens);
        EXPECT_EQ(last.status, kExitClean) << last.error;
    }
}

TEST_F(FakeSessionTest, UsageErrorsRunNothingAndSayWhy) {
    struct Case {
        Lines tokens;
        std::vector<const char*> saying;
    };
    // A wrong token anywhere stops the whole program, even behind valid ones as in "2 Enter Entr".
    // 4294967296 is 2^32, too large for the int32_t argument, and "-.e5" fails because it has no
    // digit before the exponent.
    const Case cases[] = {
        {{"2", "Enter", "Entr"}, {"\"Entr\"", "closest: Enter"}},
        {{"Besselj2"}, {"\"Besselj2\"", "BesselJ", "BesselY"}},
        {{"+5"}, {"\"+5\""}},
        {{"e"}, {"\"e\""}},
        {{"2", "1,5"}, {"bad number \"1,5\""}},
        {{"12abc"}, {"bad number \"12abc\""}},
        {{"1.2.3"}, {"bad number \"1.2.3\""}},
        {{"0x10"}, {"bad number \"0x10\""}},
        {{"5-"}, {"bad number \"5-\""}},
        {{"."}, {"bad number \".\""}},
        {{"-.e5"}, {"bad number \"-.e5\""}},
        {{"1e"}, {"bad number \"1e\""}},
        {{"1", "SetPrecision"}, {"\"SetPrecision\"", "integer"}},
        {{"SetPrecision", "1.5"}, {"\"SetPrecision\"", "\"1.5\""}},
        {{"SetPrecision", "abc"}, {"\"abc\""}},
        {{"SetPrecision", "4294967296"}, {"\"4294967296\""}},
        {{"SetPrecision", ""}, {"\"SetPrecision\""}},
        {{"Input"}, {"\"Input\"", "text"}},
        {{"Type"}, {"\"Type\"", "keys"}},
        {{"Type", "12x"}, {"\"x\"", "\"12x\""}},
        {{"Broken"}, {"MPBroken", "Double"}},
    };
    for (const Case& c : cases) {
        // An empty log also means that the display was not read.
        EXPECT_EQ(CallsOf(c.tokens), Lines{}) << ::testing::PrintToString(c.tokens);
        EXPECT_EQ(last.status, kExitUsage) << ::testing::PrintToString(c.tokens);
        EXPECT_TRUE(last.out.empty());
        // Only fragments are compared, so the rest of the wording may change without breaking the
        // test.
        for (const char* part : c.saying) {
            EXPECT_NE(last.error.find(part), std::string::npos) << last.error << " lacks " << part;
        }
    }
}

TEST_F(FakeSessionTest, SuggestsTheClosestNames) {
    EXPECT_EQ(ClosestWords(runtime, "Ad").front(), "Add");
    // The MP prefix is ignored in the comparison, and two swapped letters still lead to Input.
    EXPECT_EQ(ClosestWords(runtime, "mpinptu").front(), "Input");
    Lines bessel = ClosestWords(runtime, "BESSELK");
    // Both names are one letter away from the token, so both are offered.
    EXPECT_EQ(bessel, (Lines{"BesselJ", "BesselY"}));
}

// A query's result replaces the display at the end, unless something that
// changes x ran after the last query: then the display follows as well.
TEST_F(FakeSessionTest, QueriesPrintTheirResultsAndReplaceTheDisplay) {
    // No Output call at the end: the queries have printed, and SetPrecision after them changes no
    // x. The printed precision is 16 because the query ran before the change to 20.
    EXPECT_EQ(CallsOf({"Enter", "GetPrecision", "IsItRadianMode", "SetPrecision", "20"}),
              (Lines{"Enter", "SetPrecision(20)"}));
    EXPECT_EQ(last.out, (Lines{"16", "true"}));

    // Output counts as a query itself, so the display is read once, not twice.
    EXPECT_EQ(CallsOf({"Input", "x y", "Output"}), (Lines{"Input(x y)", "Output"}));
    EXPECT_EQ(last.out, (Lines{"x y"}));

    EXPECT_EQ(CallsOf({"GetPrecision", "IsItRadianMode", "Enter"}), (Lines{"Enter", "Output"}));
    EXPECT_EQ(last.out, (Lines{"16", "true", "0"}));
    EXPECT_EQ(CallsOf({"Input", "x y", "Output", "Enter"}), (Lines{"Input(x y)", "Output", "Enter", "Output"}));
    EXPECT_EQ(last.out, (Lines{"x y", "x y"}));
    // The strings returned by FakeOutput have been released by the host as well.
    EXPECT_EQ(runtime.LiveStrings(), 0u);
}

TEST_F(FakeSessionTest, MessagesAreKeptInOrderAndSetTheStatus) {
    // A message does not stop the program: Warn and GetPrecision still run after the refused
    // SetPrecision.
    CallsOf({"SetPrecision", "0", "Warn", "GetPrecision"});
    EXPECT_EQ(last.messages, (Lines{"bad precision!", "first warning!", "second warning!"}));
    // The refused zero left the precision at 16.
    EXPECT_EQ(last.out, (Lines{"16"}));
    EXPECT_EQ(last.status, kExitMessages);
    EXPECT_TRUE(session.AnyMessage());
    EXPECT_EQ(runtime.LiveStrings(), 0u);
}

TEST_F(FakeSessionTest, EchoSeesLinesAndMessagesAsTheyHappen) {
    Lines seen;
    // RunResult keeps output and messages in separate lists, which cannot show how they
    // interleave; one shared list with a prefix for each kind can.
    session.EchoTo([&](const std::string& l) { seen.push_back("out:" + l); },
                   [&](const std::string& m) { seen.push_back("msg:" + m); });
    session.Run({"GetPrecision", "Warn", "Input", "7"}, DisplayRule::kAlways);
    EXPECT_EQ(seen, (Lines{"out:16", "msg:first warning!", "msg:second warning!", "out:7"}));
}

TEST_F(FakeSessionTest, InteractiveLinesSurviveErrorsAndQuitAfterTheirLine) {
    RunResult r;
    // The log is cleared once here and then collects over several lines, up to the check after the
    // mistyped one.
    Fake().log.clear();
    // HandleLine returns true while the session should go on; a usage error is reported in the
    // result and does not end it.
    EXPECT_TRUE(session.HandleLine("2 Enter", r));
    EXPECT_TRUE(session.HandleLine("GetPrecision", r));
    EXPECT_EQ(r.out, (Lines{"16"}));  // a query's result once, and no view after it
    EXPECT_TRUE(session.HandleLine("3 Ad", r));
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_NE(r.error.find("closest: Add"), std::string::npos) << r.error;
    EXPECT_EQ(Fake().log, (Lines{"Input(2)", "Enter"}));  // "3 Ad" ran nothing

    EXPECT_TRUE(session.HandleLine("help", r));
    bool listsBessel = false;
    // The position of the line is not fixed, so all are searched, but both Bessel names must stand
    // together on one of them.
    for (const std::string& line : r.out) listsBessel |= line.find("BesselJ, BesselY") != std::string::npos;
    EXPECT_TRUE(listsBessel) << ::testing::PrintToString(r.out);

    Fake().log.clear();
    EXPECT_FALSE(session.HandleLine("q 5 Enter", r));  // the rest of the line runs first
    EXPECT_EQ(Fake().log, (Lines{"Input(5)", "Enter"}));
    // Blanks around the word and its case do not matter.
    EXPECT_FALSE(session.HandleLine("  EXIT  ", r));
}

TEST(ProgramTextTest, SplitsOnWhitespaceAndDropsComments) {
    // A # starts a comment even when it touches a token, so "3#no blank needed" yields 3, and the
    // comment ends with its line, so Add is still read.
    EXPECT_EQ(SplitProgram("2 Enter # push two\n\t3#no blank needed\nAdd # last\n#only\n  Output"),
              (Lines{"2", "Enter", "3", "Add", "Output"}));
    EXPECT_EQ(SplitProgram(""), Lines{});
    EXPECT_EQ(SplitProgram("# just a comment"), Lines{});
    // The carriage return counts as whitespace; otherwise the argument would be "30\r" and not an
    // integer.
    EXPECT_EQ(SplitProgram("SetPrecision 30\r\n1 Enter 3 Divide\n"),
              (Lines{"SetPrecision", "30", "1", "Enter", "3", "Divide"}));
}

TEST(HostRuntimeLoadTest, FailuresGiveAOneLineReason) {
    HostRuntime& runtime = HostRuntime::Instance();
    std::string reason;
    EXPECT_FALSE(runtime.Load("/nonexistent/libstackcalc.so", reason));
    EXPECT_NE(reason.find("/nonexistent/libstackcalc.so"), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos);

    // A real shared library that is no plug-in: the C library itself.
    Dl_info info{};
    // dladdr gives the path of the library holding this function, so the test need not know where
    // the C library is installed. It returns zero on failure.
    ASSERT_NE(dladdr(BitCast<void*>(&posix_openpt), &info), 0);
    // The file opens as a library, so the refusal has to come from the lack of the entry point,
    // which the reason must name.
    EXPECT_FALSE(runtime.Load(info.dli_fname, reason));
    EXPECT_NE(reason.find("REALPluginMain"), std::string::npos) << reason;

    // A bare name is a file here, never a library found on the search path.
    EXPECT_FALSE(runtime.Load("libc.so.6", reason));
    EXPECT_NE(reason.find("./libc.so.6"), std::string::npos) << reason;
}

// The real engine, attached in-process.
TEST(EngineSessionTest, RunsTheCommandLineExample) {
    CalcSession calc;
    RunResult r = calc.Run("SetPrecision 30 2 Enter 3 Divide");
    // Thirty digits, the last one rounded up from 6 to 7.
    EXPECT_EQ(r.out, (Lines{"0.666666666666666666666666666667"}));
    EXPECT_EQ(r.status, kExitClean);
    EXPECT_TRUE(r.messages.empty());
}

TEST(EngineSessionTest, RefusalReachesTheMessagesWithStatusOne) {
    CalcSession calc;
    RunResult r = calc.Run("1 Enter 0 Divide");
    EXPECT_EQ(r.messages, (Lines{"cannot divide by zero!"}));
    EXPECT_EQ(r.status, kExitMessages);
    // The fixture's own list holds the same refusal as the result of the run.
    EXPECT_EQ(calc.Messages(), r.messages);
}

TEST(EngineSessionTest, EveryDeclarationParsesAndQueriesAnswer) {
    CalcSession calc;
    EXPECT_EQ(calc.PluginVersion(), 5);
    ASSERT_FALSE(calc.Methods().empty());
    EXPECT_EQ(calc.Methods().front().declaration, "MPSetRadianMode");
    for (const HostMethod& m : calc.Methods()) EXPECT_TRUE(m.callable) << m.declaration;

    RunResult r = calc.Run("GetPrecision IsItRadianMode SetDegreeMode IsItRadianMode CmpxToZero");
    // 16 digits and radian mode are the load state, SetDegreeMode turns the second answer to
    // false, and x is still 0, so the comparison gives 0. The program ends on a query, so no
    // display follows.
    EXPECT_EQ(r.out, (Lines{"16", "true", "false", "0"}));
}

// help lists the methods by the families of its table; a registered method
// missing from it, or spelt otherwise, would fall into no family.
TEST(EngineSessionTest, EveryRegisteredMethodHasItsHelpLine) {
    CalcSession calc;
    for (const HostMethod& m : calc.Methods()) {
        const std::string name = WithoutPrefix(m.signature.name);
        const MethodHelp* h = FindMethodHelp(name);
        // Stops the test before the dereference below when the table has no entry.
        ASSERT_NE(h, nullptr) << m.declaration;
        // The exact spelling is compared too, since finding an entry does not by itself show that
        // the names agree.
        EXPECT_EQ(std::string(h->name), name) << m.declaration;
    }
}

TEST(EngineSessionTest, TypedKeysAndFixtureCalls) {
    CalcSession calc;
    // The typed 3.5 replaces the copy that Enter left in x, so the sum is 12 + 3.5 = 15.5.
    calc.Run("Type 12 Enter Type 3.5 Add");
    EXPECT_EQ(calc.Display(), "15.5");
    calc.Input("  42");
    // A pending entry is shown as it was entered, leading blanks included.
    EXPECT_EQ(calc.Display(), "  42");
    calc.Call("MPEnter");
    // Enter has copied x into y, so the two are equal and the comparison gives 0. Names work here
    // with or without the MP prefix.
    EXPECT_EQ(calc.Call("CmpxToy"), "0");
    EXPECT_TRUE(calc.Messages().empty());
    // Unlike a program, a direct call has no usage status to report, so an unknown name and,
    // below, a missing argument are thrown as exceptions.
    EXPECT_THROW(calc.Call("NoSuchMethod"), std::invalid_argument);
    EXPECT_THROW(calc.Call("SetPrecision"), std::invalid_argument);
}

}  // namespace
