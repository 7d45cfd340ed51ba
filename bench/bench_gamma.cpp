// The gamma family: the kernel's GammaRR and log-gamma beside the bare Arb
// call at the precision the kernel's first evaluation uses (the difference is
// the kernel's passage of numbers and its certification; target at most 30 %
// at 1000 digits and more), the seven methods through their registered entry
// points at 16 to 10000 digits (target under 1 s each at 10000), and the
// plug-in's start-up with the Bernoulli table (target under 5 ms).
#include <benchmark/benchmark.h>

#include <arb_hypgeom.h>

#include <NTL/RR.h>

#include "core/calc_state.h"
#include "core/precision_guard.h"
#include "gamma/gamma.h"
#include "kernels/special_kernel.h"
#include "method_bench.h"

namespace {

using NTL::RR;

// A full-precision argument near `value`: value + 1/7 rounded at the
// working precision, so that no operand is a short binary number.
RR FullArgument(double value) { return RR(value) + RR(1) / 7; }

void BM_GammaKernel(benchmark::State& state) {
    PrecisionGuard guard(5 * state.range(0));
    const RR x = FullArgument(10.2);
    RR r;
    GammaRR(r, x);  // Arb fills its caches for this precision once
    for (auto _ : state) {
        GammaRR(r, x);
        benchmark::DoNotOptimize(r);
    }
}

void BM_GammaArb(benchmark::State& state) {
    PrecisionGuard guard(5 * state.range(0));
    const Ball x(FullArgument(10.2));
    Ball r;
    arb_hypgeom_gamma(r.get(), x.get(), RR::precision() + 32);
    for (auto _ : state) {
        arb_hypgeom_gamma(r.get(), x.get(), RR::precision() + 32);
        benchmark::ClobberMemory();
    }
}

void BM_LogGammaKernel(benchmark::State& state) {
    PrecisionGuard guard(5 * state.range(0));
    const Ball x(FullArgument(125.3));
    RR r;
    SpecialEvaluate(r, [&x](arb_t out, slong prec) { arb_hypgeom_lgamma(out, x.get(), prec); });
    for (auto _ : state) {
        SpecialEvaluate(r, [&x](arb_t out, slong prec) { arb_hypgeom_lgamma(out, x.get(), prec); });
        benchmark::DoNotOptimize(r);
    }
}

void BM_LogGammaArb(benchmark::State& state) {
    PrecisionGuard guard(5 * state.range(0));
    const Ball x(FullArgument(125.3));
    Ball r;
    arb_hypgeom_lgamma(r.get(), x.get(), RR::precision() + 32);
    for (auto _ : state) {
        arb_hypgeom_lgamma(r.get(), x.get(), RR::precision() + 32);
        benchmark::ClobberMemory();
    }
}

void Digits(benchmark::internal::Benchmark* b) {
    b->Arg(16)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_GammaKernel)->Apply(Digits);
BENCHMARK(BM_GammaArb)->Apply(Digits);
BENCHMARK(BM_LogGammaKernel)->Apply(Digits);
BENCHMARK(BM_LogGammaArb)->Apply(Digits);

BENCHMARK_CAPTURE(BenchMethod, xFactorial, "MPxFactorial", {"10.3"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, xFactorial_negative, "MPxFactorial", {"-99.3"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, LnxFactorial, "MPLnxFactorial", {"124.4"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, LnxFactorial_Stirling, "MPLnxFactorial", {"123456789.5"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Bernoulli, "MPBernoulli", {"1000"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Beta, "MPBeta", {"3.7", "2.5"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, pi, "MPpi", {"5"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Euler, "MPEuler", {"5"})->Apply(MethodDigits);

// MPiBeta takes a third operand, z.
void BM_iBeta(benchmark::State& state) {
    StartCalculator(static_cast<int>(state.range(0)));
    const PlainMethod method = Method("MPiBeta");
    RR a, b, x;
    NTL::conv(a, "2.5");
    NTL::conv(b, "3.7");
    NTL::conv(x, "0.3");
    for (auto _ : state) {
        Reg(kZ) = a;
        Reg(kY) = b;
        Reg(kX) = x;
        calc.entryPending = false;
        method();
    }
}
BENCHMARK(BM_iBeta)->Apply(MethodDigits);

void BM_PluginStart(benchmark::State& state) {
    for (auto _ : state) REALPluginMain(&NoHost);
}
BENCHMARK(BM_PluginStart)->Unit(benchmark::kMillisecond);

}  // namespace
