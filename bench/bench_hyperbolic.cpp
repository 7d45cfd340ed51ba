// Cost of the hyperbolic methods and their inverses through the frame: each
// call fetches x, checks, computes, stores and refreshes the display.
#include "method_bench.h"

// 0.7 takes the closed forms, 0.09 the series (near its slowest argument);
// acosh next to 1 raises the precision.
BENCHMARK_CAPTURE(BenchMethod, sinh, "MPsinh", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, sinh_series, "MPsinh", {"0.09"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, cosh, "MPcosh", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, tanh, "MPtanh", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, tanh_series, "MPtanh", {"0.09"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Asinh, "MPAsinh", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Asinh_series, "MPAsinh", {"0.09"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Acosh, "MPAcosh", {"1.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Acosh_near_one, "MPAcosh", {"1.0000001"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Atanh, "MPAtanh", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Atanh_series, "MPAtanh", {"0.09"})->Apply(MethodDigits);
