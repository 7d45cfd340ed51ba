// Cost of the error function, Fresnel, exponential integral, Kummer and
// Gauss methods through the frame, on representative operands and on the hard
// regions: cancellation near x = 1, small x, large order, x near 1 and large
// negative x. Operands are listed in entry order (x last).
#include <initializer_list>
#include <vector>

#include "method_bench.h"

namespace {

// Runs `declaration` once per iteration on the operands (entry order, up to
// four), converted at the benchmark's precision and put back before every call.
void BenchOperands(benchmark::State& state, const char* declaration, std::vector<const char*> operands) {
    StartCalculator(static_cast<int>(state.range(0)));
    const PlainMethod method = Method(declaration);
    if (method == nullptr) {
        state.SkipWithError("method not registered");
        return;
    }
    const RegisterIndex levels[] = {kX, kY, kZ, kT};
    std::vector<NTL::RR> values(operands.size());
    for (std::size_t i = 0; i < operands.size(); ++i) NTL::conv(values[i], operands[i]);
    for (auto _ : state) {
        for (std::size_t i = 0; i < values.size(); ++i) Reg(levels[values.size() - 1 - i]) = values[i];
        calc.entryPending = false;
        method();
    }
}

}  // namespace

BENCHMARK_CAPTURE(BenchOperands, erf, "MPerf", {"3"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchOperands, erf_near_1, "MPerf", {"1"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchOperands, erfc_large, "MPerfc", {"5677"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchOperands, FresnelS, "MPFresnelS", {"1.5"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchOperands, FresnelC_10_5, "MPFresnelC", {"10.5"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchOperands, FresnelS_huge, "MPFresnelS", {"1.6e299"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchOperands, ExpInt, "MPExpInt", {"2", "1.5"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchOperands, ExpInt_small_x, "MPExpInt", {"2", "5e-9"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchOperands, ExpInt_large_order, "MPExpInt", {"100000", "1"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchOperands, Kummer, "MPKummer", {"0.5", "1.5", "-2"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchOperands, Kummer_negative_x, "MPKummer", {"1", "2", "-50"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchOperands, Hypergeometric, "MPHypergeometric", {"0.5", "1.5", "2.5", "0.3"})
    ->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchOperands, Hypergeometric_near_1, "MPHypergeometric", {"1", "1", "1", "0.9999"})
    ->Apply(MethodDigits);
