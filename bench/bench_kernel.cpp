// The elementary kernel beside the bare MPFR and Arb calls it wraps, at 16,
// 100, 1000, 10000 and 30000 digits (5 bits a digit; Arb at those bits plus
// the 16 guard bits of the method timer's first try). The difference is the cost of taking
// the RR argument into MPFR and the result back, which should stay a few
// hundred nanoseconds and vanish beside the evaluation at high precision.
#include <benchmark/benchmark.h>

#include <arb.h>
#include <gmp.h>
#include <mpfr.h>

#include <NTL/RR.h>

#include "core/limb_view.h"
#include "core/precision_guard.h"
#include "kernels/kernel.h"
#include "kernels/kernel_mpfr.h"

namespace {

using NTL::RR;

// Picks the call that the three benchmarks below time. Each of them switches on it inside its
// timed loop, so the cost of that branch is in all their figures alike.
enum class Function { kExp, kLog, kLog10, kSin, kCos, kTan, kPow, kPi };

// Full-precision arguments of ordinary size: x = 0.7..., y = 2.3...
void Arguments(RR& x, RR& y) {
    // 7/9 and 23/10 + 1/7 (2.442857...) have no finite binary form, so each division is rounded at
    // the precision in force and fills the mantissa. The caller must therefore set its
    // PrecisionGuard first.
    x = RR(7) / 9;
    y = RR(23) / 10 + RR(1) / 7;
}

// Times the kernel calls on RR operands, so taking the argument in and handing the result back is
// part of every iteration. exp takes x, the logarithms and circular functions take y, and pow
// computes y^x, about 2.00.
void BM_Kernel(benchmark::State& state, Function f) {
    // Five bits a digit: 80 bits at 16 digits, 150000 at 30000.
    PrecisionGuard guard(5 * state.range(0));
    RR x;
    RR y;
    Arguments(x, y);
    RR r;
    for (auto _ : state) {
        switch (f) {
            case Function::kExp: KernelExp(r, x); break;
            case Function::kLog: KernelLog(r, y); break;
            case Function::kLog10: KernelLog10(r, y); break;
            case Function::kSin: KernelSin(r, y); break;
            case Function::kCos: KernelCos(r, y); break;
            case Function::kTan: KernelTan(r, y); break;
            case Function::kPow: KernelPow(r, y, x); break;
            case Function::kPi: KernelPi(r); break;
        }
        benchmark::DoNotOptimize(r);
    }
}

// Times the bare MPFR call. The operands are converted before the loop, so the gap to BM_Kernel
// shows what the RR passage costs.
void BM_Mpfr(benchmark::State& state, Function f) {
    const long bits = 5 * state.range(0);
    PrecisionGuard guard(bits);
    RR x;
    RR y;
    Arguments(x, y);
    // A named object, so it stays alive through the conversions, the timed calls and the final
    // clears.
    const KernelExponentRange range;
    mpfr_t mx, my, r;
    // The argument list is variadic and ends at a null mpfr_ptr; the cast gives that terminator
    // the pointer type MPFR reads.
    mpfr_inits2(static_cast<mpfr_prec_t>(bits), mx, my, r, static_cast<mpfr_ptr>(nullptr));
    // The MpfrValue temporary ends with this statement, so its number is copied into mx, which has
    // the same precision as x.
    mpfr_set(mx, MpfrValue(x).get(), MPFR_RNDN);
    mpfr_set(my, MpfrValue(y).get(), MPFR_RNDN);
    for (auto _ : state) {
        switch (f) {
            case Function::kExp: mpfr_exp(r, mx, MPFR_RNDN); break;
            case Function::kLog: mpfr_log(r, my, MPFR_RNDN); break;
            case Function::kLog10: mpfr_log10(r, my, MPFR_RNDN); break;
            case Function::kSin: mpfr_sin(r, my, MPFR_RNDN); break;
            case Function::kCos: mpfr_cos(r, my, MPFR_RNDN); break;
            case Function::kTan: mpfr_tan(r, my, MPFR_RNDN); break;
            case Function::kPow: mpfr_pow(r, my, mx, MPFR_RNDN); break;
            // MPFR caches pi, so once the first call has computed it, later iterations mostly
            // measure reading the cache.
            case Function::kPi: mpfr_const_pi(r, MPFR_RNDN); break;
        }
        // The result lies in limbs reached through a pointer, so the compiler is made to treat
        // that memory as observed.
        benchmark::ClobberMemory();
    }
    mpfr_clears(mx, my, r, static_cast<mpfr_ptr>(nullptr));
}

// out := v exactly, radius 0.
void ExactBall(arb_t out, const RR& v) {
    mpz_t view;
    // An RR is mantissa * 2^exponent, so 0.75 is 3 * 2^-2: the integer is set without rounding,
    // then the next line shifts it by the exponent. The view is neither initialised nor cleared
    // here; SignedView fills it in.
    arf_set_mpz(arb_midref(out), SignedView(view, v.mantissa()));
    arf_mul_2exp_si(arb_midref(out), arb_midref(out), v.exponent());
    mag_zero(arb_radref(out));
}

// x and y as exact balls; the functions Arb has for the kernel's.
void BM_Arb(benchmark::State& state, Function f) {
    const long bits = 5 * state.range(0);
    PrecisionGuard guard(bits);
    RR x;
    RR y;
    Arguments(x, y);
    arb_t ax, ay, r;
    arb_init(ax);
    arb_init(ay);
    arb_init(r);
    ExactBall(ax, x);
    ExactBall(ay, y);
    // At 16 digits this is 80 + 16 = 96 bits, at 1000 digits 5016.
    const slong prec = bits + 16;
    for (auto _ : state) {
        switch (f) {
            case Function::kExp: arb_exp(r, ax, prec); break;
            case Function::kLog: arb_log(r, ay, prec); break;
            case Function::kSin: arb_sin(r, ay, prec); break;
            case Function::kCos: arb_cos(r, ay, prec); break;
            case Function::kTan: arb_tan(r, ay, prec); break;
            case Function::kPow: arb_pow(r, ay, ax, prec); break;
            case Function::kLog10:
            case Function::kPi: arb_const_pi(r, prec); break;
        }
        benchmark::ClobberMemory();
    }
    arb_clear(ax);
    arb_clear(ay);
    arb_clear(r);
}

// Goes up to 30000 digits, with times in microseconds at every precision so that rows compare
// directly.
void Digits(benchmark::internal::Benchmark* b) {
    b->Arg(16)->Arg(100)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
}

// Rows for one function stand together, kernel first and then the bare calls; Arb is registered
// for exp and tan only.
BENCHMARK_CAPTURE(BM_Kernel, exp, Function::kExp)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Mpfr, exp, Function::kExp)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Arb, exp, Function::kExp)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Kernel, log, Function::kLog)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Mpfr, log, Function::kLog)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Kernel, log10, Function::kLog10)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Mpfr, log10, Function::kLog10)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Kernel, sin, Function::kSin)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Mpfr, sin, Function::kSin)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Kernel, cos, Function::kCos)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Mpfr, cos, Function::kCos)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Kernel, tan, Function::kTan)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Mpfr, tan, Function::kTan)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Arb, tan, Function::kTan)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Kernel, pow, Function::kPow)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Mpfr, pow, Function::kPow)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Kernel, pi, Function::kPi)->Apply(Digits);
BENCHMARK_CAPTURE(BM_Mpfr, pi, Function::kPi)->Apply(Digits);

}  // namespace
