// Cost of the power, root, exponential and logarithm methods through the
// frame: each call fetches x (and y), checks, computes, stores and refreshes
// the display, called through the registered, guarded entry points as a host
// calls them. The operands are put back into the registers before each call.
#include <benchmark/benchmark.h>

#include <cstring>

#include <NTL/RR.h>

#include "core/calc_state.h"
#include "host/method_table.h"
#include "host/plugin_main.h"

namespace {

void* NoHost(const char*) { return nullptr; }

PlainMethod Method(const char* declaration) {
    for (std::size_t i = 0; i < MethodCount(); ++i)
        if (std::strcmp(MethodTable()[i].declaration, declaration) == 0)
            return reinterpret_cast<PlainMethod>(MethodTable()[i].function);
    return nullptr;
}

void SetPrecision(int digits) {
    reinterpret_cast<IntegerArgumentMethod>(
        reinterpret_cast<void (*)()>(Method("MPSetPrecision(userPrec as integer)")))(digits);
}

// Runs `declaration` on x (and y, when given), both converted from text at
// the benchmark's precision.
void BenchMethod(benchmark::State& state, const char* declaration, const char* x, const char* y) {
    REALPluginMain(&NoHost);
    SetPrecision(static_cast<int>(state.range(0)));
    const PlainMethod method = Method(declaration);
    if (method == nullptr) {
        state.SkipWithError("method not registered");
        return;
    }
    NTL::RR xValue;
    NTL::RR yValue;
    NTL::conv(xValue, x);
    NTL::conv(yValue, y != nullptr ? y : "0");
    for (auto _ : state) {
        Reg(kX) = xValue;
        Reg(kY) = yValue;
        calc.entryPending = false;
        method();
    }
}

void OneOperand(benchmark::State& state, const char* declaration, const char* x) {
    BenchMethod(state, declaration, x, nullptr);
}

void TwoOperands(benchmark::State& state, const char* declaration, const char* y, const char* x) {
    BenchMethod(state, declaration, x, y);
}

void Digits(benchmark::internal::Benchmark* b) {
    b->Arg(16)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(OneOperand, sqrtx, "MPsqrtx", "0.7")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, sqrx, "MPsqrx", "0.7")->Apply(Digits);
BENCHMARK_CAPTURE(TwoOperands, yTox, "MPyTox", "2.5", "0.7")->Apply(Digits);
BENCHMARK_CAPTURE(TwoOperands, yTox_integer, "MPyTox", "2.5", "37")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, oneOverx, "MPoneOverx", "0.7")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, eTox, "MPeTox", "0.7")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, TenTox, "MPTenTox", "0.7")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, TenTox_large, "MPTenTox", "-79999999.5")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, Lnx, "MPLnx", "0.7")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, logTenx, "MPlogTenx", "0.7")->Apply(Digits);

}  // namespace
