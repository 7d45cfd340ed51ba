// The cost of the display: FormatNumber at 16 to 30000 digits (5 bits a
// digit, as the calculator computes) with the calculator's kept cache, with
// a fresh one and by the exact quotient alone, for values near 1, near 2000!
// and near 2^-250000000; the formatter and GMP's mpz_get_str timed in turns
// (BM_FormatVersusGetStr, the ratio as a counter); and the entry validator
// and the conversion of an entered text.
#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <gmp.h>
#include <NTL/RR.h>

#include "core/entry_text.h"
#include "core/format.h"
#include "core/precision_guard.h"

namespace {

// sqrt(2) / 3 * 2^scale at the working precision.
NTL::RR ScaledRootTwo(long scale)
{
    NTL::RR value;
    NTL::SqrRoot(value, NTL::to_RR(2));
    value /= 3;
    value *= NTL::power2_RR(scale);
    return value;
}

// How the display is formatted: with the calculator's cache kept from call
// to call (a display of a like value at the same precision), with a cache
// of its own each time (the first display at a precision), or by the exact
// quotient alone.
enum class Way { kKeptCache, kFreshCache, kExact };

// Formats sqrt(2) / 3 * 2^scale at the benchmark's precision.
void FormatScaledRootTwo(benchmark::State& state, long scale, Way way)
{
    const long digits = static_cast<long>(state.range(0));
    PrecisionGuard guard(5 * digits);
    NTL::RROutputPush output;
    NTL::RR::SetOutputPrecision(digits);
    const NTL::RR value = ScaledRootTwo(scale);
    std::vector<char> display(32000);
    FormatCache cache;
    for (auto _ : state) {
        switch (way) {
            case Way::kKeptCache: FormatNumber(display.data(), display.size(), value, cache); break;
            case Way::kFreshCache: FormatNumber(display.data(), display.size(), value); break;
            case Way::kExact: FormatNumberExactly(display.data(), display.size(), value); break;
        }
        benchmark::DoNotOptimize(display.data());
    }
}

void BM_FormatNumber(benchmark::State& state) { FormatScaledRootTwo(state, 0, Way::kKeptCache); }
BENCHMARK(BM_FormatNumber)->Arg(16)->Arg(100)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
void BM_FormatNumberFreshCache(benchmark::State& state) { FormatScaledRootTwo(state, 0, Way::kFreshCache); }
BENCHMARK(BM_FormatNumberFreshCache)->Arg(16)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// A value far from 1, so that the scaling power of ten is large and inexact.
void BM_FormatNumberHugeExponent(benchmark::State& state) { FormatScaledRootTwo(state, -250000000, Way::kKeptCache); }
BENCHMARK(BM_FormatNumberHugeExponent)->Arg(16)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);
void BM_FormatNumberHugeExponentFreshCache(benchmark::State& state)
{
    FormatScaledRootTwo(state, -250000000, Way::kFreshCache);
}
BENCHMARK(BM_FormatNumberHugeExponentFreshCache)->Arg(16)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// A value near 2000! (about 3.3e5735): a gamma or factorial result whose
// display scales by a power of ten of thousands of digits.
void BM_FormatNumberLargeOrder(benchmark::State& state) { FormatScaledRootTwo(state, 19054, Way::kKeptCache); }
BENCHMARK(BM_FormatNumberLargeOrder)->Arg(16)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
void BM_FormatNumberLargeOrderFreshCache(benchmark::State& state)
{
    FormatScaledRootTwo(state, 19054, Way::kFreshCache);
}
BENCHMARK(BM_FormatNumberLargeOrderFreshCache)->Arg(16)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
void BM_FormatNumberLargeOrderExact(benchmark::State& state) { FormatScaledRootTwo(state, 19054, Way::kExact); }
BENCHMARK(BM_FormatNumberLargeOrderExact)->Arg(16)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The formatter and GMP's mpz_get_str of an integer of as many digits, timed
// in turns within one run so that both see the same load: the medians of
// each and their ratio (format / get_str) as counters.
void BM_FormatVersusGetStr(benchmark::State& state)
{
    const long digits = static_cast<long>(state.range(0));
    PrecisionGuard guard(5 * digits);
    NTL::RROutputPush output;
    NTL::RR::SetOutputPrecision(digits);
    const NTL::RR value = ScaledRootTwo(0);
    FormatCache cache;
    mpz_t n;
    mpz_init(n);
    mpz_ui_pow_ui(n, 10, static_cast<unsigned long>(digits));
    mpz_tdiv_q_ui(n, n, 7);  // 10^digits / 7 has `digits` digits
    std::vector<char> display(32000);
    std::vector<double> formatTimes;
    std::vector<double> getStrTimes;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        FormatNumber(display.data(), display.size(), value, cache);
        benchmark::DoNotOptimize(display.data());
        const auto middle = Clock::now();
        mpz_get_str(display.data(), 10, n);
        benchmark::DoNotOptimize(display.data());
        const auto end = Clock::now();
        formatTimes.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
        getStrTimes.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
    }
    mpz_clear(n);
    const auto median = [](std::vector<double>& times) {
        std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
        return times[times.size() / 2];
    };
    const double format = median(formatTimes);
    const double getStr = median(getStrTimes);
    state.counters["format_us"] = format;
    state.counters["get_str_us"] = getStr;
    state.counters["ratio"] = format / getStr;
}
BENCHMARK(BM_FormatVersusGetStr)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// GMP's own radix conversion of an integer with as many digits: the floor
// the formatter is measured against (it converts one such integer).
void BM_MpzGetStr(benchmark::State& state)
{
    const long digits = static_cast<long>(state.range(0));
    mpz_t n;
    mpz_init(n);
    mpz_ui_pow_ui(n, 10, static_cast<unsigned long>(digits));
    mpz_tdiv_q_ui(n, n, 7);  // 10^digits / 7 has `digits` digits
    std::vector<char> text(static_cast<std::size_t>(digits) + 2);
    for (auto _ : state) {
        mpz_get_str(text.data(), 10, n);
        benchmark::DoNotOptimize(text.data());
    }
    mpz_clear(n);
}
BENCHMARK(BM_MpzGetStr)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

void BM_IsValidEntryText(benchmark::State& state)
{
    const char* text = "-1234.5678901234e-56";
    for (auto _ : state) {
        benchmark::DoNotOptimize(IsValidEntryText(text));
    }
}
BENCHMARK(BM_IsValidEntryText);

// A typed 16-digit number at 16 digits.
void BM_ConvertEntryText(benchmark::State& state)
{
    PrecisionGuard guard(80);
    const char* text = "-1234.5678901234e-56";
    NTL::RR value;
    for (auto _ : state) {
        ConvertEntryText(value, text);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ConvertEntryText);

// A text of as many digits as the precision (30000 at most: what a display
// shows), and one far longer than 16 digits need, each with its point in the
// middle; and a long text on a tie at 16 digits (an odd 82-bit integer over
// 2^20000, 20000 decimal places), which only all its digits decide.
std::string MiddlePointText(long digits)
{
    std::string text;
    for (long i = 0; i < digits; ++i) {
        text += static_cast<char>('1' + (i * 7 + i / 3) % 9);
    }
    text.insert(static_cast<std::size_t>(digits / 2), ".");
    return text;
}

void BM_ConvertLongEntryText(benchmark::State& state)
{
    PrecisionGuard guard(5 * state.range(0));
    const std::string text = MiddlePointText(state.range(1));
    NTL::RR value;
    for (auto _ : state) {
        ConvertEntryText(value, text.c_str());
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ConvertLongEntryText)->Args({1000, 1000})->Args({30000, 30000})->Args({16, 30000})
    ->Unit(benchmark::kMicrosecond);

void BM_ConvertLongTieText(benchmark::State& state)
{
    PrecisionGuard guard(80);
    NTL::ZZ odd = NTL::power2_ZZ(80) + 12345678901;
    odd = 2 * odd + 1;
    // odd / 2^20000 = odd * 5^20000 / 10^20000.
    const NTL::ZZ scaled = odd * NTL::power(NTL::ZZ(5), 20000);
    std::ostringstream digits;
    digits << scaled;
    const std::string text = "0." + std::string(20000 - digits.str().size(), '0') + digits.str();
    NTL::RR value;
    for (auto _ : state) {
        ConvertEntryText(value, text.c_str());
        benchmark::DoNotOptimize(value);
    }
    state.SetLabel(std::to_string(text.size()) + " characters");
}
BENCHMARK(BM_ConvertLongTieText)->Unit(benchmark::kMicrosecond);

}  // namespace
