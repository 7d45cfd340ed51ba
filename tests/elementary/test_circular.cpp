// Circular functions through their methods and frame: the checks and their
// messages, both angle modes, the pi cache, the limiting values for tiny
// arguments, exact degree reduction, the conversion near a pole and
// identities across precisions (the mpmath reference tables are run by the
// shared runner).
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <NTL/RR.h>

#include "core/calc_state.h"
#include "core/format.h"
#include "core/modes.h"
#include "core/number_tests.h"
#include "core/precision_guard.h"
#include "elementary/circular.h"
#include "kernels/constants.h"
#include "support/calc_session.h"
#include "support/reference_table.h"

namespace {

using NTL::RR;
using Method = void (*)();

// The methods by table token. They are called directly, frame and display
// included, so the tests do not depend on their place in the method table.
const std::map<std::string, Method> kMethods = {{"sin", &MPsin},   {"cos", &MPcos},   {"tan", &MPtan},
                                                {"Asin", &MPAsin}, {"Acos", &MPAcos}, {"Atan", &MPAtan}};

// Pi to 120 digits (mpmath), for checking the cache.
const char* const kPiText =
    "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534211"
    "706798214808651328230664709";

void SetMode(CalcSession& session, bool degrees) { session.Run(degrees ? "SetDegreeMode" : "SetRadianMode"); }

void SetDigits(CalcSession& session, int digits) { session.Run("SetPrecision " + std::to_string(digits)); }

// What one method call left: the display and the messages it showed.
struct Shown {
    std::string display;
    std::vector<std::string> messages;
};

// Enters `entry` as text and calls `method`.
Shown EnterAndCall(CalcSession& session, Method method, const std::string& entry) {
    session.Input(entry);
    session.ClearMessages();
    method();
    Shown shown;
    shown.display = session.Display();
    shown.messages = session.Messages();
    return shown;
}

// Calls `method` on register x holding `x` (no entry pending) and returns
// the new x at full precision.
RR Apply(Method method, const RR& x) {
    Reg(kX) = x;
    calc.entryPending = false;
    calc.typingActive = false;
    method();
    return Reg(kX);
}

// The display form of v at the current output precision.
std::string Format(const RR& v) {
    std::vector<char> text(kDisplayBufferSize);
    FormatNumber(text.data(), text.size(), v);
    return text.data();
}

// An exact decimal text as an RR (at enough bits to hold it exactly).
RR Exactly(const char* text) {
    PrecisionGuard wide(4000);
    RR v;
    NTL::conv(v, text);
    return v;
}

// ---------------------------------------------------------------------------
// Checks and boundaries
// ---------------------------------------------------------------------------

struct RefusalCase {
    bool degrees;
    const char* method;
    const char* entry;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) {
    return out << c.method << (c.degrees ? " deg " : " rad ") << c.entry;
}

class CircularRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CircularRefusal, ShowsItsMessageAndChangesNothing) {
    const RefusalCase& c = GetParam();
    CalcSession session;
    SetMode(session, c.degrees);
    session.Run("7 Enter");
    session.Input(c.entry);
    const std::string before = session.Display();
    session.ClearMessages();
    kMethods.at(c.method)();
    EXPECT_TRUE(calc.entryPending);
    EXPECT_EQ(session.Display(), before);
    EXPECT_EQ(session.Messages(), std::vector<std::string>{c.message}) << c.method << " " << c.entry;
    EXPECT_EQ(Reg(kX), 7);
    EXPECT_EQ(Reg(kY), 7);
}

const char* const kTooLarge = "argument too large in absolute value.";

INSTANTIATE_TEST_SUITE_P(
    Checks, CircularRefusal,
    ::testing::Values(RefusalCase{false, "sin", "1e301", kTooLarge}, RefusalCase{true, "sin", "-1e301", kTooLarge},
                      RefusalCase{false, "cos", "-1e301", kTooLarge}, RefusalCase{true, "cos", "1e301", kTooLarge},
                      RefusalCase{false, "tan", "1e301", kTooLarge}, RefusalCase{true, "tan", "1e301", kTooLarge},
                      // The bound is strict and applies to x as entered: just above 1e300 at 16 digits.
                      RefusalCase{false, "sin", "1.000000000000001e300", kTooLarge},
                      RefusalCase{true, "tan", "-1.000000000000001e300", kTooLarge},
                      RefusalCase{false, "Asin", "1.0000001", "abs(sine) cannot be greater than one!"},
                      RefusalCase{true, "Asin", "-1.0000001", "abs(sine) cannot be greater than one!"},
                      RefusalCase{false, "Acos", "1.0000001", "abs(cosine) cannot be greater than one!"},
                      RefusalCase{true, "Acos", "-1.0000001", "abs(cosine) cannot be greater than one!"},
                      RefusalCase{false, "Atan", "1e10000001", "would give overflow or underflow!"},
                      RefusalCase{true, "Atan", "-1.000000000000001e10000000", "would give overflow or underflow!"}));

struct ValueCase {
    bool degrees;
    const char* method;
    const char* entry;
    const char* expected;  // shown digits at 16 digits; null: any value, no message
};

std::ostream& operator<<(std::ostream& out, const ValueCase& c) {
    return out << c.method << (c.degrees ? " deg " : " rad ") << c.entry;
}

class CircularValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CircularValue, ShowsTheValueWithoutMessage) {
    const ValueCase& c = GetParam();
    CalcSession session;
    SetMode(session, c.degrees);
    const Shown shown = EnterAndCall(session, kMethods.at(c.method), c.entry);
    EXPECT_TRUE(shown.messages.empty()) << c.method << " " << c.entry << ": " << shown.messages.front();
    if (c.expected != nullptr) {
        EXPECT_TRUE(ShownDigitsMatch(shown.display, c.expected, 16))
            << c.method << " " << c.entry << " shows " << shown.display << ", expected " << c.expected;
    }
}

// pi = 3.14159265358979323846..., pi/2 = 1.57079632679489661923..., pi/4 =
// 0.785398163397448309615...; 180/pi = 57.2957795130823208767...
INSTANTIATE_TEST_SUITE_P(
    Boundaries, CircularValue,
    ::testing::Values(
        ValueCase{false, "sin", "0", "0"}, ValueCase{false, "cos", "0", "1"}, ValueCase{false, "tan", "0", "0"},
        ValueCase{true, "sin", "0", "0"}, ValueCase{true, "cos", "0", "1"}, ValueCase{true, "tan", "0", "0"},
        ValueCase{false, "sin", "1e299", nullptr}, ValueCase{true, "cos", "-1e299", nullptr},
        ValueCase{false, "tan", "1e300", nullptr}, ValueCase{true, "sin", "-1e300", nullptr},
        ValueCase{false, "Asin", "1", "1.570796326794897"}, ValueCase{false, "Asin", "-1", "-1.570796326794897"},
        ValueCase{false, "Asin", "0", "0"}, ValueCase{false, "Acos", "1", "0"},
        ValueCase{false, "Acos", "-1", "3.141592653589793"}, ValueCase{false, "Acos", "0", "1.570796326794897"},
        ValueCase{false, "Atan", "0", "0"}, ValueCase{false, "Atan", "1", "0.7853981633974483"},
        ValueCase{false, "Atan", "-1", "-0.7853981633974483"},
        ValueCase{false, "Atan", "1e10000000", "1.570796326794897"},
        ValueCase{false, "Atan", "-1e9999999", "-1.570796326794897"}, ValueCase{true, "Asin", "1", "90"},
        ValueCase{true, "Asin", "-1", "-90"}, ValueCase{true, "Acos", "-1", "180"}, ValueCase{true, "Acos", "0", "90"},
        ValueCase{true, "Acos", "1", "0"}, ValueCase{true, "Atan", "-1", "-45"},
        ValueCase{true, "Atan", "1e9999999", "90"}));

// Arguments whose square or reciprocal square leaves the number range (below
// 2^-(2^27) ~ 1e-40403239) give the limiting values x, x and pi/2 - x.
INSTANTIATE_TEST_SUITE_P(
    TinyArguments, CircularValue,
    ::testing::Values(ValueCase{false, "Atan", "1e-80000000", "1.e-80000000"},
                      ValueCase{false, "Atan", "-1e-41000000", "-1.e-41000000"},
                      ValueCase{false, "Asin", "-1e-80000000", "-1.e-80000000"},
                      ValueCase{false, "Acos", "1e-80000000", "1.570796326794897"},
                      ValueCase{false, "Acos", "-1e-80000000", "1.570796326794897"},
                      ValueCase{true, "Atan", "1e-80000000", "5.729577951308232e-79999999"},
                      ValueCase{true, "Asin", "-1e-80000000", "-5.729577951308232e-79999999"},
                      ValueCase{true, "Acos", "1e-80000000", "90"}));

TEST(TinyArguments, KeepTheirDigitsAtHighPrecision) {
    CalcSession session;
    SetDigits(session, 1000);
    EXPECT_EQ(EnterAndCall(session, &MPAtan, "-1e-80000000").display, "-1.e-80000000");
    EXPECT_EQ(EnterAndCall(session, &MPAsin, "1e-80000000").display, "1.e-80000000");
    // pi/2 to 1000 digits, shown by acos 0 and acos of a tiny number alike.
    const std::string halfPi = EnterAndCall(session, &MPAcos, "0").display;
    EXPECT_EQ(EnterAndCall(session, &MPAcos, "-1e-80000000").display, halfPi);
    EXPECT_EQ(halfPi.substr(0, 22), "1.57079632679489661923");
}

// ---------------------------------------------------------------------------
// Degree mode
// ---------------------------------------------------------------------------

struct QuarterTurnCase {
    Method method;
    const char* entry;
    const char* shown;    // nullptr: refused
};

// Exact multiples of 90 degrees have exact values, at any precision: the
// conversion with a rounded pi once showed sin 180 as 2.541311752027976e-29
// and tan 90 as 7.869951407590954e28. Angles beyond a turn reduce first, and
// a tangent at an odd multiple of 90 degrees is a pole.
TEST(DegreeMode, MultiplesOfNinetyAreExact) {
    const QuarterTurnCase cases[] = {
        {&MPsin, "0", "0"},     {&MPsin, "90", "1"},     {&MPsin, "180", "0"},   {&MPsin, "270", "-1"},
        {&MPsin, "-90", "-1"},  {&MPsin, "-540", "0"},   {&MPsin, "450", "1"},
        {&MPcos, "90", "0"},    {&MPcos, "180", "-1"},   {&MPcos, "-270", "0"},  {&MPcos, "720", "1"},
        {&MPtan, "180", "0"},   {&MPtan, "-360", "0"},   {&MPtan, "90", nullptr}, {&MPtan, "-270", nullptr},
    };
    for (int digits : {1, 16, 300}) {
        CalcSession session;
        SetDigits(session, digits);
        SetMode(session, true);
        for (const QuarterTurnCase& c : cases) {
            const Shown shown = EnterAndCall(session, c.method, c.entry);
            if (c.shown == nullptr) {
                EXPECT_EQ(shown.messages, std::vector<std::string>{"infinity!"}) << c.entry << " at " << digits;
                EXPECT_EQ(shown.display, c.entry) << "a refusal leaves the entry shown";
            } else {
                EXPECT_TRUE(shown.messages.empty()) << c.entry << " at " << digits;
                EXPECT_EQ(shown.display, c.shown) << c.entry << " at " << digits;
            }
        }
    }
    // Only exact multiples: 1e20 is 280 degrees, and 90 + 2^-60 is no pole.
    CalcSession session;
    SetMode(session, true);
    EXPECT_NE(EnterAndCall(session, &MPsin, "1e20").display, "0");
    SetDigits(session, 30);
    const Shown nearPole = EnterAndCall(session, &MPtan, "90.000000000000000000867361737988403547205962240695953369140625");
    EXPECT_TRUE(nearPole.messages.empty());
    EXPECT_GT(BinaryMagnitude(Reg(kX)), 60);
}

// Near a pole the result is as good as the distance of the angle from it:
// 269.9999991082 degrees lies 8.9e-7 degrees from 270, and a conversion at
// the bare working precision lost two units of the 16th digit there.
TEST(DegreeMode, ConversionCarriesGuardBitsNearAPole) {
    CalcSession session;
    SetMode(session, true);
    const Shown shown = EnterAndCall(session, &MPtan, "269.9999991082");
    EXPECT_TRUE(shown.messages.empty());
    EXPECT_TRUE(ShownDigitsMatch(shown.display, "64247341.90747064", 16)) << shown.display;
}

// A large angle is reduced modulo 360 exactly before it meets pi, so
// 1e20 degrees is exactly 280 degrees (1e20 = 277777777777777777 * 360 + 280).
TEST(DegreeMode, LargeAnglesEqualTheirExactRemainder) {
    CalcSession session;
    SetMode(session, true);
    for (Method method : {&MPsin, &MPcos, &MPtan}) {
        EXPECT_EQ(Apply(method, Exactly("1e20")), Apply(method, Exactly("280")));
        EXPECT_EQ(Apply(method, Exactly("-100000000000000000000.5")), Apply(method, Exactly("-280.5")));
    }
}

struct ReductionCase {
    const char* degrees;
    const char* expected;
};

TEST(DegreeMode, ReductionIsExact) {
    CalcSession session;
    const ReductionCase cases[] = {
        {"359.75", "359.75"},  {"-359.75", "-359.75"},  {"360", "0"},        {"-720", "0"},
        {"720.5", "0.5"},      {"-725.25", "-5.25"},    {"12345.625", "105.625"},
        {"1e20", "280"},       {"-1e20", "-280"},       {"100000000000000000000.5", "280.5"},
        // 2^-40 more than 10^15: the remainder keeps every fractional bit.
        {"1000000000000000.0000000000009094947017729282379150390625", "280.0000000000009094947017729282379150390625"},
    };
    for (const ReductionCase& c : cases) {
        RR reduced;
        ReduceDegrees(reduced, Exactly(c.degrees));
        EXPECT_EQ(reduced, Exactly(c.expected)) << c.degrees;
    }
    // Binary exponents far beyond the mantissa: 2^996 = 136 and
    // 2^996 + 2^990 = 200 modulo 360.
    RR big, bigger;
    NTL::power2(big, 996);
    NTL::power2(bigger, 990);
    bigger += big;
    RR reduced;
    ReduceDegrees(reduced, big);
    EXPECT_EQ(reduced, 136);
    ReduceDegrees(reduced, -bigger);
    EXPECT_EQ(reduced, -200);
}

// ---------------------------------------------------------------------------
// The pi cache
// ---------------------------------------------------------------------------

TEST(PiCache, FilledOnceAtAPrecisionAndRefilledAfterSetPrecision) {
    CalcSession session;
    const RR pi = Exactly(kPiText);
    ASSERT_FALSE(calc.piCacheValid);
    RR error = abs(CachedPi() - pi);
    EXPECT_TRUE(calc.piCacheValid);
    EXPECT_LE(error, NTL::power2_RR(-79));  // half an ulp at 80 bits
    EXPECT_LE(NumBits(CachedPi().mantissa()), 80);

    // While valid the cache is used as it stands: atan 1 = pi/4, asin 1 = pi/2.
    Reg(kPiCache) = 3;
    EXPECT_EQ(CachedPi(), 3);
    EXPECT_EQ(EnterAndCall(session, &MPAtan, "1").display, "0.75");
    EXPECT_EQ(EnterAndCall(session, &MPAsin, "-1").display, "-1.5");

    MPSetPrecision(50);
    EXPECT_FALSE(calc.piCacheValid);
    error = abs(CachedPi() - pi);
    EXPECT_LE(error, NTL::power2_RR(-249));  // half an ulp at 250 bits
    EXPECT_LE(NumBits(CachedPi().mantissa()), 250);
    EXPECT_EQ(EnterAndCall(session, &MPAtan, "1").display, "0.78539816339744830961566084581987572104929234984378");
}

// ---------------------------------------------------------------------------
// Identities across precisions
// ---------------------------------------------------------------------------

// Checks that a and b show the same digits at the current precision.
void ExpectSameShown(const RR& a, const RR& b, const std::string& what) {
    EXPECT_TRUE(ShownDigitsMatch(Format(a), Format(b), calc.precisionDigits))
        << what << " at " << calc.precisionDigits << " digits: " << Format(a) << " vs " << Format(b);
}

TEST(CircularIdentities, HoldAtEveryPrecision) {
    CalcSession session;
    for (int digits : {1, 7, 16, 35, 120, 600}) {
        SetDigits(session, digits);
        for (bool degrees : {false, true}) {
            SetMode(session, degrees);
            const std::string where = degrees ? " deg " : " rad ";
            const RR quarter = degrees ? RR(90) : CachedPi() / 2;
            for (const char* text : {"0.7", "-2.9", "123.4", "1e15", "100000000000000000000.5"}) {
                const RR x = NTL::to_RR(text);
                const RR s = Apply(&MPsin, x), c = Apply(&MPcos, x);
                ExpectSameShown(sqr(s) + sqr(c), RR(1), std::string("sin^2 + cos^2 of ") + text + where);
            }
            for (const char* text : {"0.7", "-1.5706", "1e-8", "-89.5", "45.5"}) {
                const RR x = NTL::to_RR(text);
                if (!degrees && abs(x) > 1.57) continue;
                ExpectSameShown(Apply(&MPAtan, Apply(&MPtan, x)), x, std::string("atan(tan ") + text + ")" + where);
            }
            for (const char* text : {"0.5", "-1.4", "60.25", "-89"}) {
                const RR x = NTL::to_RR(text);
                if (!degrees && abs(x) > 1.5) continue;
                ExpectSameShown(Apply(&MPAsin, Apply(&MPsin, x)), x, std::string("asin(sin ") + text + ")" + where);
            }
            for (const char* text : {"0.999", "-0.3", "1e-12", "0.9999999999", "-0.9999999999"}) {
                const RR x = NTL::to_RR(text);
                ExpectSameShown(Apply(&MPAcos, x) + Apply(&MPAsin, x), quarter,
                                std::string("acos + asin of ") + text + where);
            }
        }
    }
}

}  // namespace
