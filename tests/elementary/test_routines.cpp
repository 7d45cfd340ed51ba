// The routines that other families call at raised precision, tested directly
// at the precision they run at, in units of the last bit (ulp) of that
// precision, against exact values from tools/make_reference.py
// (tests/data/elementary_routines.txt). Through the display one unit of the
// 16th digit would hide the loss of half the working bits; here it cannot.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <NTL/RR.h>
#include <NTL/ZZ.h>

#include "core/number_tests.h"
#include "core/precision_guard.h"
#include "elementary/circular.h"
#include "elementary/hyperbolic.h"
#include "kernels/kernel.h"
#include "elementary/powers.h"
#include "kernels/series.h"
#include "support/reference_table.h"

namespace {

using NTL::RR;
using NTL::ZZ;

// An exact number written MANpEXP (MAN * 2^EXP).
RR Exact(const std::string& text) {
    const std::size_t p = text.find('p');
    if (p == std::string::npos) throw std::runtime_error("not MANpEXP: " + text);
    const ZZ mantissa = NTL::conv<ZZ>(text.substr(0, p).c_str());
    const long exponent = std::stol(text.substr(p + 1));
    RR value;
    if (!IsZero(mantissa)) NTL::MakeRRPrec(value, mantissa, exponent, NumBits(mantissa));
    return value;
}

using Routine = std::function<void(RR&, const std::vector<RR>&)>;

struct RoutineUnderTest {
    std::size_t arity;
    Routine call;
    // The error allowed, in ulps of the routine's precision: half for a
    // correctly rounded result, one for a result rounded once after guard
    // bits, more where the routine adds none.
    double ulps;
};

template <void (*F)(RR&, const RR&)>
Routine Unary() {
    return [](RR& r, const std::vector<RR>& a) { F(r, a[0]); };
}

template <bool (*F)(RR&, const RR&)>
Routine UnaryInRange() {
    return [](RR& r, const std::vector<RR>& a) {
        if (!F(r, a[0])) throw std::runtime_error("refused as out of range");
    };
}

const std::map<std::string, RoutineUnderTest>& Routines() {
    static const std::map<std::string, RoutineUnderTest> routines = {
        {"KernelExp", {1, Unary<KernelExp>(), 0.5}},
        {"KernelLog", {1, Unary<KernelLog>(), 0.5}},
        {"KernelLog10", {1, Unary<KernelLog10>(), 0.5}},
        {"KernelSin", {1, Unary<KernelSin>(), 0.5}},
        {"KernelCos", {1, Unary<KernelCos>(), 0.5}},
        {"KernelPow", {2, [](RR& r, const std::vector<RR>& a) { KernelPow(r, a[0], a[1]); }, 0.5}},
        {"KernelPi", {0, [](RR& r, const std::vector<RR>&) { KernelPi(r); }, 0.5}},
        {"KernelEuler", {0, [](RR& r, const std::vector<RR>&) { KernelEuler(r); }, 0.5}},
        {"PowerOfTen", {1, [](RR& r, const std::vector<RR>& a) { PowerOfTen(r, a[0]); }, 1.0}},
        {"PowerRR",
         {2,
          [](RR& r, const std::vector<RR>& a) {
              if (!PowerRR(r, a[0], a[1])) throw std::runtime_error("refused as out of range");
          },
          1.0}},
        {"SinhRR", {1, UnaryInRange<SinhRR>(), 1.0}},
        {"CoshRR", {1, UnaryInRange<CoshRR>(), 1.0}},
        {"TanhRR", {1, Unary<TanhRR>(), 1.0}},
        {"AsinhRR", {1, Unary<AsinhRR>(), 1.0}},
        {"AcoshRR", {1, Unary<AcoshRR>(), 1.0}},
        {"AtanhRR", {1, Unary<AtanhRR>(), 1.0}},
        {"ArcTanRR", {1, Unary<ArcTanRR>(), 2.0}},
        {"ArcSinRR", {1, Unary<ArcSinRR>(), 2.0}},
        {"ArcCosRR", {1, Unary<ArcCosRR>(), 2.0}},
    };
    return routines;
}

struct RoutineRow {
    std::string name;
    long bits = 0;
    std::vector<RR> arguments;
    RR expected;
    std::string source;
};

std::vector<RoutineRow> LoadRoutineRows() {
    const std::string path = ReferenceDataPath("elementary_routines.txt");
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<RoutineRow> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string fields = line.substr(0, line.find('#'));
        std::istringstream words(fields);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w.size() < 3) throw std::runtime_error(path + ":" + std::to_string(number) + ": short line");
        RoutineRow row;
        row.name = w[0];
        row.bits = std::stol(w[1]);
        for (std::size_t i = 2; i + 1 < w.size(); ++i) row.arguments.push_back(Exact(w[i]));
        row.expected = Exact(w.back());
        row.source = "elementary_routines.txt:" + std::to_string(number) + ": " + line;
        rows.push_back(row);
    }
    return rows;
}

// (value - expected) in ulps of `bits`-bit numbers at expected's magnitude.
double ErrorInUlps(const RR& value, const RR& expected, long bits) {
    if (IsZero(expected)) return IsZero(value) ? 0.0 : HUGE_VAL;
    PrecisionGuard wide(bits + 200);
    RR error = value - expected;
    error *= NTL::power2_RR(bits - BinaryMagnitude(expected));
    return std::fabs(NTL::conv<double>(error));
}

TEST(SharedRoutines, WithinTheirUlpsOfTheExactValue) {
    const std::vector<RoutineRow> rows = LoadRoutineRows();
    ASSERT_FALSE(rows.empty());
    std::map<std::string, double> worst;
    for (const RoutineRow& row : rows) {
        const auto found = Routines().find(row.name);
        ASSERT_NE(found, Routines().end()) << row.source;
        ASSERT_EQ(found->second.arity, row.arguments.size()) << row.source;
        RR value;
        {
            PrecisionGuard guard(row.bits);
            found->second.call(value, row.arguments);
            EXPECT_EQ(RR::precision(), row.bits) << row.source;
            EXPECT_LE(NumBits(value.mantissa()), row.bits) << row.source;
        }
        const double ulps = ErrorInUlps(value, row.expected, row.bits);
        EXPECT_LE(ulps, found->second.ulps) << row.source;
        worst[row.name] = std::max(worst[row.name], ulps);
    }
    for (const auto& [name, ulps] : worst) std::cout << "  " << name << ": at most " << ulps << " ulp\n";
}

// Every series has a hard cap on its terms that follows from its argument
// bound (|r| < 0.01); an argument beyond it reaches the cap and is refused,
// not summed short or looped on.
TEST(SeriesCaps, ReachingTheCapIsReported) {
    for (const long bits : {64L, 1000L, 150000L}) {
        PrecisionGuard guard(bits);
        const auto one = [](long) { return 1L; };
        RR sum;
        EXPECT_THROW(SumSeries(sum, RR(0.5), one, one), SeriesCapReached) << bits;
        // Just inside the bound the cap is not reached.
        RR r = RR(0.01) - NTL::power2_RR(-30);
        EXPECT_NO_THROW(SumSeries(sum, r, one, one)) << bits;
        RR geometric = 1 / (1 - r);
        EXPECT_LE(ErrorInUlps(sum, geometric, bits), 2.0) << bits;
    }
}

}  // namespace
