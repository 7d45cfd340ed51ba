// Cost of the circular methods through the frame (fetch, checks, computation,
// store and display refresh) at 16, 100, 1000 and 10000 digits.
#include "method_bench.h"

BENCHMARK_CAPTURE(BenchMethod, sin, "MPsin", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, cos, "MPcos", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, tan, "MPtan", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Asin, "MPAsin", {"0.6"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Acos, "MPAcos", {"0.6"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Atan, "MPAtan", {"0.7"})->Apply(MethodDigits);
// Degree mode with a large angle: the exact reduction modulo 360 and the
// scaling by pi come on top of the sine.
BENCHMARK_CAPTURE(BenchMethod, sin_degrees_large, "MPsin", {"1e20", "0", true})->Apply(MethodDigits);
