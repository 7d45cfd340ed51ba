// The cost of the display: FormatNumber at 16 to 30000 digits (5 bits a
// digit, as the calculator computes), and the entry validator on a typical
// typed number.
#include <vector>

#include <benchmark/benchmark.h>
#include <gmp.h>
#include <NTL/RR.h>

#include "core/entry_text.h"
#include "core/format.h"
#include "core/precision_guard.h"

namespace {

// Formats sqrt(2) / 3 * 2^scale at the benchmark's precision.
void FormatScaledRootTwo(benchmark::State& state, long scale)
{
    const long digits = static_cast<long>(state.range(0));
    PrecisionGuard guard(5 * digits);
    NTL::RROutputPush output;
    NTL::RR::SetOutputPrecision(digits);
    NTL::RR value;
    NTL::SqrRoot(value, NTL::to_RR(2));
    value /= 3;
    value *= NTL::power2_RR(scale);
    std::vector<char> display(32000);
    for (auto _ : state) {
        FormatNumber(display.data(), display.size(), value);
        benchmark::DoNotOptimize(display.data());
    }
}

void BM_FormatNumber(benchmark::State& state) { FormatScaledRootTwo(state, 0); }
BENCHMARK(BM_FormatNumber)->Arg(16)->Arg(100)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// A value far from 1, so that the scaling power of ten is large and inexact.
void BM_FormatNumberHugeExponent(benchmark::State& state) { FormatScaledRootTwo(state, -250000000); }
BENCHMARK(BM_FormatNumberHugeExponent)->Arg(16)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);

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

}  // namespace
