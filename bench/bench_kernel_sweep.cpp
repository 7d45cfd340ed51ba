// A sweep for stalls: every kernel function once at exact and special
// arguments (1, exact powers of 2 and 10, exact squares, neighbours of 1,
// tiny and huge values) at 300, 1000 and 30000 digits, and every elementary
// method once on operands kept from 30000 digits at 16 and 1000 digits. MPFR's
// Ziv loop can stall on a result that is exactly representable (its log10 of
// 10^k took minutes); each row is one call, so a stall shows as one long time.
// A refused call is labelled with the refusal. Run:
//   build/bench_kernel_sweep --benchmark_format=console
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <NTL/RR.h>

#include "core/calc_state.h"
#include "core/precision_guard.h"
#include "kernels/kernel.h"
#include "method_bench.h"

namespace {

using NTL::RR;

// The mantissa is a single bit, so the value is exact at any precision and even 2^200000000 costs
// no more to make than 2.
RR PowerOfTwo(long e) { return NTL::power2_RR(e); }

// 10^k exactly, whatever the precision in force.
RR ExactPowerOfTen(long k) {
    // 10^k is 5^k shifted by k places, and 5^k takes about 2.33 bits per unit of k, so 3k + 8 bits
    // hold it without rounding. For k = 22 that is 74 bits for a 52-bit number.
    PrecisionGuard exact(3 * k + 8);
    return NTL::power(RR(10), k);
}

// The largest k whose 10^k the precision p holds exactly: 5^k within p bits.
long LargestExactPowerOfTen(long p) { return static_cast<long>(static_cast<double>(p) / 2.3219281) - 1; }

// An argument made at precision p, with its name.
struct Argument {
    std::string name;
    std::function<RR(long)> make;
};

// Expects a negative e. 1 + 2^e spans -e + 1 bits, so the few spare bits keep the sum exact. With
// p = 1500 the caller passes e = -1499, and the sum takes exactly 1500 bits: the next number above
// 1 at that precision.
RR OnePlus(long e) {
    PrecisionGuard exact(-e + 4);
    return RR(1) + PowerOfTwo(e);
}

// For negative e this is a run of -e one bits: e = -1500 gives 1500 of them, the nearest number
// below 1 that 1500 bits can hold.
RR OneMinus(long e) {
    PrecisionGuard exact(-e + 4);
    return RR(1) - PowerOfTwo(e);
}

// Each maker is called with the row's precision p already in force. Those that need more bits
// raise it themselves, while 0.1 is deliberately left as the quotient rounded to p bits.
std::vector<Argument> UnaryArguments() {
    return {
        {"1", [](long) { return RR(1); }},
        {"2", [](long) { return RR(2); }},
        {"2^64", [](long) { return PowerOfTwo(64); }},
        {"2^-64", [](long) { return PowerOfTwo(-64); }},
        {"2^4000", [](long) { return PowerOfTwo(4000); }},
        {"2^-4000", [](long) { return PowerOfTwo(-4000); }},
        {"2^1000000", [](long) { return PowerOfTwo(1000000); }},
        {"2^200000000", [](long) { return PowerOfTwo(200000000); }},
        {"2^-200000000", [](long) { return PowerOfTwo(-200000000); }},
        {"10", [](long) { return RR(10); }},
        {"10^22", [](long) { return ExactPowerOfTen(22); }},
        {"10^478", [](long) { return ExactPowerOfTen(478); }},
        {"10^kmax", [](long p) { return ExactPowerOfTen(LargestExactPowerOfTen(p)); }},
        {"10^kmax+ulp",
         [](long p) {
             // At p = 1500 the exponent k is 645, and 5^645 takes 1498 bits, so the power of ten
             // fits the precision.
             const RR t = ExactPowerOfTen(LargestExactPowerOfTen(p));
             PrecisionGuard exact(p + 2);
             // NTL keeps mantissas odd, so the exponent of t is k and the sum is (5^k + 1) 2^k: t
             // moved by its own lowest set bit, no longer a power of ten but very close to one.
             return t + PowerOfTwo(t.exponent());
         }},
        {"0.1", [](long) { return RR(1) / 10; }},
        {"9", [](long) { return RR(9); }},
        {"(2^(p/2)+1)^2",
         [](long p) {
             PrecisionGuard exact(p + 4);
             // The exponent p/2 - 1 keeps the square within p bits. At p = 1500, s is 2^749 + 1
             // and its square 2^1498 + 2^750 + 1 takes 1499 bits, so the argument is an exact
             // square.
             const RR s = PowerOfTwo(p / 2 - 1) + 1;
             return s * s;
         }},
        {"1+2^-(p-1)", [](long p) { return OnePlus(-(p - 1)); }},
        {"1-2^-p", [](long p) { return OneMinus(-p); }},
    };
}

// Pairs are base first, then exponent. Some results are exact, such as 16^0.25 = 2; others only
// come close, since 2^60 to the rounded 1/3 just misses 2^20.
std::vector<std::pair<Argument, Argument>> PowerArguments() {
    // Only for values a double holds exactly; 1/3 has its own maker so that it is rounded at p
    // bits and not at 53.
    auto value = [](const char* name, double v) { return Argument{name, [v](long) { return RR(v); }}; };
    return {
        {value("2", 2), value("0.5", 0.5)},
        {value("9", 9), value("0.5", 0.5)},
        {value("4", 4), value("1.5", 1.5)},
        {value("16", 16), value("0.25", 0.25)},
        {value("2", 2), value("1000", 1000)},
        {value("10", 10), value("22", 22)},
        {Argument{"10^478", [](long) { return ExactPowerOfTen(478); }}, value("0.5", 0.5)},
        {Argument{"2^-1000", [](long) { return PowerOfTwo(-1000); }}, value("0.5", 0.5)},
        {value("0.5", 0.5), Argument{"2^40", [](long) { return PowerOfTwo(40); }}},
        {Argument{"1+2^-(p-1)", [](long p) { return OnePlus(-(p - 1)); }},
         Argument{"2^(p-1)", [](long p) { return PowerOfTwo(p - 1); }}},
        {value("3", 3), Argument{"1/3", [](long) { return RR(1) / 3; }}},
        {Argument{"2^60", [](long) { return PowerOfTwo(60); }}, Argument{"1/3", [](long) { return RR(1) / 3; }}},
        {value("3", 3), value("1e9", 1e9)},
    };
}

// Runs one call, once, labelled with a refusal if there is one.
void RunOnce(benchmark::State& state, const std::function<void()>& call) {
    for (auto _ : state) {
        try {
            // Caught inside the loop, so a refused call still completes its iteration and the row
            // keeps its time.
            call();
        } catch (const std::exception& refusal) {
            state.SetLabel(std::string("refused: ") + refusal.what());
        }
    }
}

void RegisterKernelSweep() {
    using Unary = void (*)(RR&, const RR&);
    const std::pair<const char*, Unary> functions[] = {{"KernelExp", KernelExp}, {"KernelLog", KernelLog},
                                                      {"KernelLog10", KernelLog10}, {"KernelSin", KernelSin},
                                                      {"KernelCos", KernelCos}};
    for (const int digits : {300, 1000, 30000}) {
        // Five bits a digit, above the 3.33 a decimal digit needs: 300 digits run at 1500 bits,
        // 30000 at 150000.
        const long p = 5L * digits;
        const std::string at = "/" + std::to_string(digits);
        for (const auto& [name, f] : functions) {
            for (const Argument& a : UnaryArguments()) {
                benchmark::RegisterBenchmark((std::string(name) + "/" + a.name + at).c_str(),
                                             [f = f, a, p](benchmark::State& state) {
                                                 PrecisionGuard guard(p);
                                                 // Made before the timed loop, so the row measures
                                                 // the kernel call alone.
                                                 const RR x = a.make(p);
                                                 RR r;
                                                 RunOnce(state, [&] { f(r, x); });
                                             })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
            }
        }
        for (const auto& [y, x] : PowerArguments()) {
            benchmark::RegisterBenchmark(("KernelPow/" + y.name + "^" + x.name + at).c_str(),
                                         [y = y, x = x, p](benchmark::State& state) {
                                             PrecisionGuard guard(p);
                                             const RR base = y.make(p);
                                             const RR exponent = x.make(p);
                                             RR r;
                                             RunOnce(state, [&] { KernelPow(r, base, exponent); });
                                         })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        }
    }
}

// The elementary methods on operands kept from 30000 digits (150000 bits):
// pi/2 for most, 1/pi where the domain asks for |x| < 1.
void RegisterHeldOperandSweep() {
    // MPAcosh belongs here because pi/2, about 1.571, is above 1.
    const char* const wide[] = {"MPsqrtx", "MPsqrx",   "MPoneOverx", "MPeTox",  "MPTenTox", "MPLnx",
                                "MPlogTenx", "MPsin", "MPcos",      "MPtan",   "MPAtan",   "MPsinh",
                                "MPcosh",  "MPtanh",   "MPAsinh",    "MPAcosh", "MPyTox"};
    const char* const unit[] = {"MPAsin", "MPAcos", "MPAtanh"};
    for (const int digits : {16, 1000}) {
        for (const bool degrees : {false, true}) {
            auto add = [digits, degrees](const char* method, bool belowOne) {
                const std::string name = std::string("Held150000Bits/") + method + (degrees ? "/deg/" : "/rad/") +
                                         std::to_string(digits);
                // Copying the method pointer is enough: it points to a string literal, which
                // outlives the local arrays.
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                    RR held;
                    {
                        // The scope ends this precision before StartCalculator sets the
                        // calculator's own. NTL does not round on assignment, so held keeps its
                        // long mantissa.
                        PrecisionGuard kept(150000);
                        KernelPi(held);
                        if (belowOne)
                            held = 1 / held;
                        else
                            held /= 2;
                    }
                    StartCalculator(digits, degrees);
                    const PlainMethod call = Method(method);
                    for (auto _ : state) {
                        // Both registers get the operand, so MPyTox has its base and exponent too.
                        // The copies carry all the bits, leaving any reduction to the method being
                        // timed.
                        Reg(kY) = held;
                        Reg(kX) = held;
                        call();
                    }
                })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
            };
            for (const char* method : wide) add(method, false);
            for (const char* method : unit) add(method, true);
        }
    }
}

// The initialiser registers the rows during static initialisation; the comma expression only gives
// the constant a value. No kernel or calculator work happens here, since the bodies run later.
[[maybe_unused]] const bool kRegistered = (RegisterKernelSweep(), RegisterHeldOperandSweep(), true);

}  // namespace
