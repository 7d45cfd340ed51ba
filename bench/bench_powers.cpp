// Cost of the power, root, exponential and logarithm methods through the
// frame: each call fetches x (and y), checks, computes, stores and refreshes
// the display.
#include "method_bench.h"

BENCHMARK_CAPTURE(BenchMethod, sqrtx, "MPsqrtx", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, sqrx, "MPsqrx", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, yTox, "MPyTox", {"0.7", "2.5"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, yTox_integer, "MPyTox", {"37", "2.5"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, oneOverx, "MPoneOverx", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, eTox, "MPeTox", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, TenTox, "MPTenTox", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, TenTox_large, "MPTenTox", {"-79999999.5"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, Lnx, "MPLnx", {"0.7"})->Apply(MethodDigits);
BENCHMARK_CAPTURE(BenchMethod, logTenx, "MPlogTenx", {"0.7"})->Apply(MethodDigits);
