// Shared set-up of the method benchmarks: the plug-in initialised without a
// host, methods found by declaration in the registered table and called
// through their guarded entry points exactly as a host calls them.
#ifndef STACKCALC_BENCH_METHOD_BENCH_H
#define STACKCALC_BENCH_METHOD_BENCH_H

#include <benchmark/benchmark.h>

#include <cstring>

#include <NTL/RR.h>

#include "core/calc_state.h"
#include "plugin/method_table.h"
#include "plugin/plugin_main.h"

inline void* NoHost(const char*) { return nullptr; }

// The registered entry point of `declaration`, or null.
inline REALproc FindMethod(const char* declaration) {
    for (std::size_t i = 0; i < MethodCount(); ++i)
        if (std::strcmp(MethodTable()[i].declaration, declaration) == 0) return MethodTable()[i].function;
    return nullptr;
}

inline PlainMethod Method(const char* declaration) {
    return reinterpret_cast<PlainMethod>(FindMethod(declaration));
}

inline StringQueryMethod StringQuery(const char* declaration) {
    return reinterpret_cast<StringQueryMethod>(FindMethod(declaration));
}

// Initialises the calculator at `digits` digits (and degree mode if asked).
inline void StartCalculator(int digits, bool degrees = false) {
    REALPluginMain(&NoHost);
    reinterpret_cast<IntegerArgumentMethod>(FindMethod("MPSetPrecision(userPrec as integer)"))(digits);
    if (degrees) Method("MPSetDegreeMode")();
}

struct MethodOperands {
    const char* x;
    const char* y = "0";
    bool degrees = false;
};

// Runs `declaration` once per iteration on x (and y), converted from text at
// the benchmark's precision (its argument) and put back before every call,
// and reads the display after it, as a host shows every result.
inline void BenchMethod(benchmark::State& state, const char* declaration, MethodOperands operands) {
    StartCalculator(static_cast<int>(state.range(0)), operands.degrees);
    const PlainMethod method = Method(declaration);
    if (method == nullptr) {
        state.SkipWithError("method not registered");
        return;
    }
    const StringQueryMethod output = StringQuery("MPOutput() as String");
    NTL::RR x;
    NTL::RR y;
    NTL::conv(x, operands.x);
    NTL::conv(y, operands.y);
    for (auto _ : state) {
        Reg(kX) = x;
        Reg(kY) = y;
        calc.entryPending = false;
        method();
        benchmark::DoNotOptimize(output());
    }
}

// The precisions every method is measured at.
inline void MethodDigits(benchmark::internal::Benchmark* b) {
    b->Arg(16)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

#endif
