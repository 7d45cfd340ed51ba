// Cost of the circular methods through the frame (fetch, checks, computation,
// store and display refresh) at 16, 100, 1000 and 10000 digits.
#include <benchmark/benchmark.h>

#include <NTL/RR.h>

#include "core/calc_state.h"
#include "core/modes.h"
#include "elementary/circular.h"
#include "host/plugin_main.h"

namespace {

void* NoHost(const char*) { return nullptr; }

// Calls `method` on register x holding `argument` (text converted at the
// benchmark's precision), once per iteration.
void RunMethod(benchmark::State& state, void (*method)(), const char* argument, bool degrees = false) {
    REALPluginMain(&NoHost);
    MPSetPrecision(static_cast<int32_t>(state.range(0)));
    if (degrees) MPSetDegreeMode();
    NTL::RR x;
    NTL::conv(x, argument);
    for (auto _ : state) {
        Reg(kX) = x;
        method();
        benchmark::DoNotOptimize(Reg(kX));
    }
}

void BM_sin(benchmark::State& state) { RunMethod(state, &MPsin, "0.7"); }
void BM_cos(benchmark::State& state) { RunMethod(state, &MPcos, "0.7"); }
void BM_tan(benchmark::State& state) { RunMethod(state, &MPtan, "0.7"); }
void BM_Asin(benchmark::State& state) { RunMethod(state, &MPAsin, "0.6"); }
void BM_Acos(benchmark::State& state) { RunMethod(state, &MPAcos, "0.6"); }
void BM_Atan(benchmark::State& state) { RunMethod(state, &MPAtan, "0.7"); }
// Degree mode with a large angle: the exact reduction modulo 360 and the
// scaling by pi come on top of the sine.
void BM_sinDegreesLarge(benchmark::State& state) { RunMethod(state, &MPsin, "1e20", true); }

BENCHMARK(BM_sin)->Arg(16)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_cos)->Arg(16)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_tan)->Arg(16)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Asin)->Arg(16)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Acos)->Arg(16)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Atan)->Arg(16)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_sinDegreesLarge)->Arg(16)->Arg(1000);

}  // namespace
