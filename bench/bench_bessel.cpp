// Cost of the Bessel methods through the frame, on representative (order,
// argument) pairs: small and large orders, each side of the textbook
// series/asymptotic switch points (40 + 5|nu| at 16 digits, 45 for K), huge
// arguments where the phase needs log2 x more bits, and the zero finders
// (their Newton steps times the cost of J or Y and its neighbour order).
#include "method_bench.h"

// The precisions of the comparison with mpmath; at 10000 digits the large
// orders run for seconds.
void BesselDigits(benchmark::internal::Benchmark* b) { b->Arg(16)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond); }

BENCHMARK_CAPTURE(BenchMethod, J_small, "MPBesselJ", {"3", "2.5"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, J_below_switch, "MPBesselJ", {"39", "0"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, J_above_switch, "MPBesselJ", {"41", "0"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, J_order_100, "MPBesselJ", {"541", "100"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, J_order_minus_99_5, "MPBesselJ", {"30", "-99.5"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, J_order_1000, "MPBesselJ", {"1000", "1000"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, J_huge_argument, "MPBesselJ", {"1e300", "0"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, Y_integer, "MPBesselY", {"7.5", "1"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, Y_fraction, "MPBesselY", {"2", "0.7"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, Y_order_100, "MPBesselY", {"541", "100"})->Apply(BesselDigits);
// The upward recurrence of an integer order above an argument beyond 64.
BENCHMARK_CAPTURE(BenchMethod, Y_order_10000_upward, "MPBesselY", {"3365.8", "10000"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, I_half, "MPBesselI", {"10", "0.5"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, I_order_100, "MPBesselI", {"541", "100"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, I_large_argument, "MPBesselI", {"1e5", "0"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, K_integer, "MPBesselK", {"3", "2"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, K_below_switch, "MPBesselK", {"44", "0"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, K_above_switch, "MPBesselK", {"46", "0"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, K_half, "MPBesselK", {"1", "2.5"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, spherical_j, "MPSphericalBesselj", {"5", "2"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, spherical_y, "MPSphericalBessely", {"2.5", "3"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, spherical_y_order_1000, "MPSphericalBessely", {"100", "1000"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, spherical_y_order_20000, "MPSphericalBessely", {"18888.94", "20000"})
    ->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, spherical_i, "MPSphericalBesseli", {"30", "5"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, spherical_k, "MPSphericalBesselk", {"2", "3"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, zero_J0, "MPZeroBesselJ", {"2.4", "0"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, zero_J100, "MPZeroBesselJ", {"109", "100"})->Apply(BesselDigits);
BENCHMARK_CAPTURE(BenchMethod, zero_Y1, "MPZeroBesselY", {"2.2", "1"})->Apply(BesselDigits);
// A search priced step by step: a few steps of a large order.
BENCHMARK_CAPTURE(BenchMethod, zero_Y2000, "MPZeroBesselY", {"2000", "2000"})->Apply(BesselDigits);
