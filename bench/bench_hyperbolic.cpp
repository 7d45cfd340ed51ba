// Cost of the hyperbolic methods and their inverses through the frame: each
// call fetches x, checks, computes, stores and refreshes the display, called
// through the registered, guarded entry points as a host calls them. The
// operand is put back into register x before each call.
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

// Runs `declaration` on x, converted from text at the benchmark's precision.
void OneOperand(benchmark::State& state, const char* declaration, const char* x) {
    REALPluginMain(&NoHost);
    SetPrecision(static_cast<int>(state.range(0)));
    const PlainMethod method = Method(declaration);
    if (method == nullptr) {
        state.SkipWithError("method not registered");
        return;
    }
    NTL::RR xValue;
    NTL::conv(xValue, x);
    for (auto _ : state) {
        Reg(kX) = xValue;
        calc.entryPending = false;
        method();
    }
}

void Digits(benchmark::internal::Benchmark* b) {
    b->Arg(16)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

// 0.7 takes the closed forms, 0.09 the series (near its slowest argument);
// acosh next to 1 raises the precision.
BENCHMARK_CAPTURE(OneOperand, sinh, "MPsinh", "0.7")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, sinh_series, "MPsinh", "0.09")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, cosh, "MPcosh", "0.7")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, tanh, "MPtanh", "0.7")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, tanh_series, "MPtanh", "0.09")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, Asinh, "MPAsinh", "0.7")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, Asinh_series, "MPAsinh", "0.09")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, Acosh, "MPAcosh", "1.7")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, Acosh_near_one, "MPAcosh", "1.0000001")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, Atanh, "MPAtanh", "0.7")->Apply(Digits);
BENCHMARK_CAPTURE(OneOperand, Atanh_series, "MPAtanh", "0.09")->Apply(Digits);

}  // namespace
