// Times host methods through the function pointers the plug-in registers, as
// a host calls them, beside the bare Arb or MPFR call that computes the same
// value. Reads lines "DIGITS METHOD BARE OPERAND..." from standard input
// (operands pushed in order, the last one ends in x; BARE names a bare call
// of the table below, or "-" for none) and prints, for each, "OURS BARE GUARD
// ROUNDS": the median time of one call and one read of its display (MPOutput,
// as a host shows each result) in nanoseconds, the median time of the
// bare call ("-" for none) at the engine's width plus GUARD bits, and the
// average certification rounds of the kernel's calls ("-" where the method
// made none); or "refused: MESSAGE". The operands are put back before every
// call, outside the timed region.
//
// The bare call takes the operands as the calculator holds them (rounded to
// the working precision) and runs at the working precision plus the fewest
// guard bits of 16, 32, 64, ... that certify the working precision: the
// cost of one evaluation by an oracle that knew the guard beforehand. MPFR's
// correctly rounded functions need no guard. Some bare calls that miss take
// seconds to minutes (Arb's 2F1 next to x = 1 with c - a - b next to an
// integer falls back to a numerical integral): once one call takes over
// kSlowBareSeconds, the search stops raising the guard and halves it instead
// from the largest one below twice the working precision and 256, while it
// certifies in time. The search and its timing run in a child process given
// kBareSeconds in all; no answer in time, or none that certifies, gives
// "- slow" for the bare time and guard.
//
// The plug-in is linked in and attached as a host attaches a loaded one, so
// that the kernel's statistics are those of the timed calls.
//
//   build/method_timer < cases
#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arb.h>
#include <arb_hypgeom.h>
#include <mpfr.h>

#include <NTL/RR.h>

#include "host/host_runtime.h"
#include "kernels/special_kernel.h"
#include "plugin/plugin_main.h"

namespace {

const HostMethod* Named(HostRuntime& runtime, const std::string& name) {
    for (const HostMethod& m : runtime.Methods())
        if (m.signature.name == name) return &m;
    return nullptr;
}

// The median of repeated runs of `once`: at least 5 (1 when one run takes
// over 2 s), and until 0.2 s have passed.
double MedianNanoseconds(const std::function<void()>& prepare, const std::function<void()>& once,
                         const std::function<bool()>& failed) {
    std::vector<double> samples;
    double total = 0;
    while (samples.size() < 5 || (total < 0.2 && samples.size() < 200000)) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        once();
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (failed()) return -1;
        samples.push_back(ns);
        total += ns * 1e-9;
        if (ns > 2e9) break;
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// The medians of `first` and `second` run in turn, sample by sample, so that
// a change of the machine's speed during the run reaches both alike: at
// least 5 pairs, and until 0.4 s have passed (1 pair when one takes over
// 2 s).
std::pair<double, double> InterleavedMedians(const std::function<void()>& prepare,
                                             const std::function<void()>& first,
                                             const std::function<void()>& second) {
    std::vector<double> a, b;
    double total = 0;
    const auto timed = [](const std::function<void()>& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    };
    while (a.size() < 5 || (total < 0.4 && a.size() < 200000)) {
        prepare();
        a.push_back(timed(first));
        b.push_back(timed(second));
        total += (a.back() + b.back()) * 1e-9;
        if (a.back() + b.back() > 2e9) break;
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(a), median(b)};
}

// A bare call: out := f(args) at prec bits.
using ArbCall = std::function<void(arb_t out, const std::vector<std::unique_ptr<Ball>>& args, slong prec)>;

// out := sqrt(pi / (2x)) f_(n+1/2)(x), a spherical function from its cylinder one.
void Spherical(arb_t out, void (*f)(arb_t, const arb_t, const arb_t, slong), const arb_t n, const arb_t x,
               slong prec) {
    Ball order, factor;
    arb_set_d(order.get(), 0.5);
    arb_add(order.get(), order.get(), n, prec);
    f(out, order.get(), x, prec);
    arb_const_pi(factor.get(), prec);
    arb_div(factor.get(), factor.get(), x, prec);
    arb_mul_2exp_si(factor.get(), factor.get(), -1);
    arb_sqrt(factor.get(), factor.get(), prec);
    arb_mul(out, out, factor.get(), prec);
}

// The bare calls of bench/versus/*.py, by name, operands in push order.
const std::map<std::string, ArbCall>& ArbCalls() {
    using Args = std::vector<std::unique_ptr<Ball>>;
    static const std::map<std::string, ArbCall> calls = {
        // The elementary functions, beside MPFR's: the bare time is the faster.
        {"sqrt", [](arb_t out, const Args& a, slong prec) { arb_sqrt(out, a[0]->get(), prec); }},
        {"exp", [](arb_t out, const Args& a, slong prec) { arb_exp(out, a[0]->get(), prec); }},
        {"log", [](arb_t out, const Args& a, slong prec) { arb_log(out, a[0]->get(), prec); }},
        {"sin", [](arb_t out, const Args& a, slong prec) { arb_sin(out, a[0]->get(), prec); }},
        {"tan", [](arb_t out, const Args& a, slong prec) { arb_tan(out, a[0]->get(), prec); }},
        {"atan", [](arb_t out, const Args& a, slong prec) { arb_atan(out, a[0]->get(), prec); }},
        {"pow", [](arb_t out, const Args& a, slong prec) { arb_pow(out, a[0]->get(), a[1]->get(), prec); }},
        {"gamma1", [](arb_t out, const Args& a, slong prec) {
             arb_add_ui(out, a[0]->get(), 1, prec);
             arb_hypgeom_gamma(out, out, prec);
         }},
        {"lgamma1", [](arb_t out, const Args& a, slong prec) {
             arb_add_ui(out, a[0]->get(), 1, prec);
             arb_hypgeom_lgamma(out, out, prec);
         }},
        {"ibeta", [](arb_t out, const Args& a, slong prec) {
             arb_hypgeom_beta_lower(out, a[0]->get(), a[1]->get(), a[2]->get(), 0, prec);
         }},
        {"erf", [](arb_t out, const Args& a, slong prec) { arb_hypgeom_erf(out, a[0]->get(), prec); }},
        {"erfc", [](arb_t out, const Args& a, slong prec) { arb_hypgeom_erfc(out, a[0]->get(), prec); }},
        {"fresnel_s", [](arb_t out, const Args& a, slong prec) {
             arb_hypgeom_fresnel(out, nullptr, a[0]->get(), 1, prec);
         }},
        {"fresnel_c", [](arb_t out, const Args& a, slong prec) {
             arb_hypgeom_fresnel(nullptr, out, a[0]->get(), 1, prec);
         }},
        {"expint", [](arb_t out, const Args& a, slong prec) {
             arb_hypgeom_expint(out, a[0]->get(), a[1]->get(), prec);
         }},
        {"1f1", [](arb_t out, const Args& a, slong prec) {
             arb_hypgeom_1f1(out, a[0]->get(), a[1]->get(), a[2]->get(), 0, prec);
         }},
        {"2f1", [](arb_t out, const Args& a, slong prec) {
             arb_hypgeom_2f1(out, a[0]->get(), a[1]->get(), a[2]->get(), a[3]->get(), 0, prec);
         }},
        {"bessel_j", [](arb_t out, const Args& a, slong prec) {
             arb_hypgeom_bessel_j(out, a[0]->get(), a[1]->get(), prec);
         }},
        {"bessel_y", [](arb_t out, const Args& a, slong prec) {
             arb_hypgeom_bessel_y(out, a[0]->get(), a[1]->get(), prec);
         }},
        {"bessel_i", [](arb_t out, const Args& a, slong prec) {
             arb_hypgeom_bessel_i(out, a[0]->get(), a[1]->get(), prec);
         }},
        {"bessel_k", [](arb_t out, const Args& a, slong prec) {
             arb_hypgeom_bessel_k(out, a[0]->get(), a[1]->get(), prec);
         }},
        {"sph_j", [](arb_t out, const Args& a, slong prec) {
             Spherical(out, arb_hypgeom_bessel_j, a[0]->get(), a[1]->get(), prec);
         }},
        {"sph_y", [](arb_t out, const Args& a, slong prec) {
             Spherical(out, arb_hypgeom_bessel_y, a[0]->get(), a[1]->get(), prec);
         }},
        {"sph_i", [](arb_t out, const Args& a, slong prec) {
             Spherical(out, arb_hypgeom_bessel_i, a[0]->get(), a[1]->get(), prec);
         }},
        {"sph_k", [](arb_t out, const Args& a, slong prec) {
             Spherical(out, arb_hypgeom_bessel_k, a[0]->get(), a[1]->get(), prec);
         }},
    };
    return calls;
}

using MpfrCall = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

const std::map<std::string, MpfrCall>& MpfrCalls() {
    static const std::map<std::string, MpfrCall> calls = {
        {"sqrt", mpfr_sqrt}, {"exp", mpfr_exp}, {"log", mpfr_log}, {"sin", mpfr_sin}, {"tan", mpfr_tan},
        {"atan", mpfr_atan},
    };
    return calls;
}

// The operand text as the calculator holds it at the working precision.
std::unique_ptr<Ball> Operand(const std::string& text) {
    NTL::RR value;
    std::istringstream in(text);
    in >> value;
    return std::make_unique<Ball>(value);
}

// A bare call on the operands as the calculator holds them: MPFR's at guard
// 0 (pow or a function of MpfrCalls), else Arb's at the working precision
// plus the guard; usable() is false where there is no such call.
class BareRunner {
public:
    BareRunner(const std::string& name, const std::vector<std::string>& operands, long guard)
        : guard_(guard), wp_(NTL::RR::precision()) {
        for (const std::string& text : operands) args_.push_back(Operand(text));
        mpfr_inits2(wp_, x_, y_, r_, static_cast<mpfr_ptr>(nullptr));
        arf_get_mpfr(x_, arb_midref(args_[0]->get()), MPFR_RNDN);
        if (args_.size() > 1) arf_get_mpfr(y_, arb_midref(args_[1]->get()), MPFR_RNDN);
        if (guard_ == 0) {
            const auto mpfr = MpfrCalls().find(name);
            if (mpfr != MpfrCalls().end()) mpfr_ = mpfr->second;
            usable_ = mpfr_ != nullptr || name == "pow";
        } else {
            const auto arb = ArbCalls().find(name);
            if (arb != ArbCalls().end()) arb_ = arb->second;
            usable_ = static_cast<bool>(arb_);
        }
    }
    ~BareRunner() { mpfr_clears(x_, y_, r_, static_cast<mpfr_ptr>(nullptr)); }
    BareRunner(const BareRunner&) = delete;
    BareRunner& operator=(const BareRunner&) = delete;

    bool usable() const { return usable_; }

    void Run() {
        if (guard_ != 0) arb_(out_.get(), args_, wp_ + guard_);
        else if (mpfr_ != nullptr) mpfr_(r_, x_, MPFR_RNDN);
        else mpfr_pow(r_, x_, y_, MPFR_RNDN);
    }

private:
    long guard_;
    long wp_;
    std::vector<std::unique_ptr<Ball>> args_;
    Ball out_;
    mpfr_t x_, y_, r_;
    ArbCall arb_;
    MpfrCall mpfr_ = nullptr;
    bool usable_ = false;
};

// The bare MPFR call's median nanoseconds, or a negative number if there is none.
double TimeMpfr(const std::string& name, const std::vector<std::string>& operands) {
    BareRunner mpfr(name, operands, 0);
    if (!mpfr.usable()) return -1;
    return MedianNanoseconds([] {}, [&] { mpfr.Run(); }, [] { return false; });
}

// A bare call whose guard search passes this is left out, and so is one
// whose search and timing together pass kBareSeconds.
constexpr double kSlowBareSeconds = 2;
constexpr unsigned kBareSeconds = 20;
const char* const kSlowBare = "- slow";

// "NANOSECONDS GUARD" of the bare call, "- -" where there is none, or
// kSlowBare: the faster of MPFR's (guard 0) and Arb's at the fewest guard
// bits that certify.
std::string TimeBare(const std::string& name, const std::vector<std::string>& operands) {
    const long wp = NTL::RR::precision();
    std::vector<std::unique_ptr<Ball>> args;
    for (const std::string& text : operands) args.push_back(Operand(text));
    const double mpfr = TimeMpfr(name, operands);
    const auto arb = ArbCalls().find(name);
    if (arb == ArbCalls().end()) return mpfr < 0 ? "- -" : std::to_string(mpfr) + " 0";
    Ball out;
    // One call at wp + g: whether it certifies, and whether it took over kSlowBareSeconds.
    bool slow = false;
    const auto certifies = [&](long g) {
        const auto start = std::chrono::steady_clock::now();
        arb->second(out.get(), args, wp + g);
        slow = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > kSlowBareSeconds;
        return arb_rel_accuracy_bits(out.get()) >= wp;
    };
    const long top = 2 * wp + 256;
    long guard = 16;
    bool certified = false;
    for (; guard < top; guard *= 2) {
        certified = certifies(guard);
        if (certified || slow) break;
    }
    if (!certified && slow) {
        // The calls that miss are slow where the ones that certify need not
        // be: the guard is found downwards from the largest one, each
        // halving while it certifies in time, down to the slow one.
        long highest = guard;
        while (2 * highest < top) highest *= 2;
        long least = 0;
        for (long g = highest; g > guard; g /= 2) {
            const bool enough = certifies(g);
            if (enough) least = g;
            if (!enough || slow) break;
        }
        if (least == 0) return kSlowBare;
        guard = least;
    }
    BareRunner bare(name, operands, guard);
    const double ns = MedianNanoseconds([] {}, [&] { bare.Run(); }, [] { return false; });
    if (mpfr >= 0 && mpfr < ns) return std::to_string(mpfr) + " 0";
    return std::to_string(ns) + " " + std::to_string(guard);
}

// TimeBare in a child process that is ended after kBareSeconds: an Arb call
// cannot be interrupted. kSlowBare when the child gives no answer in time.
std::string TimeBareWithin(const std::string& name, const std::vector<std::string>& operands) {
    int ends[2];
    if (pipe(ends) != 0) return TimeBare(name, operands);
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return TimeBare(name, operands);
    }
    if (child == 0) {
        close(ends[0]);
        alarm(kBareSeconds);  // its default action ends the child
        const std::string answer = TimeBare(name, operands);
        const ssize_t written = write(ends[1], answer.data(), answer.size());
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(ends[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty()) return kSlowBare;
    return answer;
}

struct Timer {
    HostRuntime& runtime;
    const HostMethod* input;
    const HostMethod* enter;
    const HostMethod* store;  // commits the last entry without a lift after it
    const HostMethod* output;

    void Push(const std::vector<std::string>& operands) {
        for (std::size_t i = 0; i < operands.size(); ++i) {
            runtime.Call(*input, operands[i]);
            runtime.Call(i + 1 < operands.size() ? *enter : *store);
        }
    }

    // Outside the timed region: the operands back on the stack, no message.
    void Prepare(const std::vector<std::string>& operands) {
        Push(operands);
        runtime.TakeMessages();
    }

    // The timed region: one call and one read of its display.
    void CallAndRead(const HostMethod& method) {
        runtime.Call(method);
        runtime.Call(*output);
    }

    // "NANOSECONDS ROUNDS" of the method, or "refused: MESSAGE".
    std::string Time(const HostMethod& method, const std::vector<std::string>& operands) {
        std::string refusal;
        const SpecialKernelStatistics before = KernelStatistics();
        const double ns = MedianNanoseconds(
            [&] { Prepare(operands); }, [&] { CallAndRead(method); },
            [&] {
                for (const std::string& message : runtime.TakeMessages())
                    if (message.find("precision may be less") == std::string::npos &&
                        message.find("Precision may be less") == std::string::npos)
                        refusal = "refused: " + message;
                return !refusal.empty();
            });
        if (!refusal.empty()) return refusal;
        const SpecialKernelStatistics& after = KernelStatistics();
        const long calls = after.calls - before.calls;
        const std::string rounds =
            calls == 0 ? "-" : std::to_string(static_cast<double>(after.evaluations - before.evaluations) /
                                              static_cast<double>(calls));
        return std::to_string(ns) + " " + rounds;
    }

    // The medians of ours and of the bare call, timed in turn.
    std::pair<double, double> TimeBeside(const HostMethod& method, const std::vector<std::string>& operands,
                                         BareRunner& bare) {
        return InterleavedMedians([&] { Prepare(operands); }, [&] { CallAndRead(method); }, [&] { bare.Run(); });
    }
};

}  // namespace

int main(int argc, char**) {
    if (argc != 1) {
        std::cerr << "usage: method_timer < cases\n";
        return 2;
    }
    HostRuntime& runtime = HostRuntime::Instance();
    runtime.Attach(&REALPluginMain);
    Timer timer{runtime, Named(runtime, "MPInput"), Named(runtime, "MPEnter"), Named(runtime, "MPStoA"),
                Named(runtime, "MPOutput")};
    const HostMethod* setPrecision = Named(runtime, "MPSetPrecision");
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        int digits = 0;
        std::string name, bare;
        in >> digits >> name >> bare;
        std::vector<std::string> operands;
        for (std::string operand; in >> operand;) operands.push_back(operand);
        const HostMethod* method = Named(runtime, name);
        if (method == nullptr) {
            std::cout << "refused: no method " << name << std::endl;
            continue;
        }
        runtime.Call(*setPrecision, {}, digits);
        const std::string ours = timer.Time(*method, operands);
        if (ours.rfind("refused", 0) == 0) {
            std::cout << ours << std::endl;
            continue;
        }
        // "OURS BARE GUARD ROUNDS"; where the bare call has a time, both are
        // timed again in turn and those medians shown.
        const std::size_t space = ours.find(' ');
        std::string oursNs = ours.substr(0, space);
        std::string bareAnswer = TimeBareWithin(bare, operands);
        std::istringstream bareFields(bareAnswer);
        std::string bareNs, guardText;
        bareFields >> bareNs >> guardText;
        if (bareNs != "-" && !guardText.empty()) {
            BareRunner runner(bare, operands, std::stol(guardText));
            if (runner.usable()) {
                const std::pair<double, double> both = timer.TimeBeside(*method, operands, runner);
                oursNs = std::to_string(both.first);
                bareAnswer = std::to_string(both.second) + " " + guardText;
            }
        }
        std::cout << oursNs << " " << bareAnswer << ours.substr(space) << std::endl;
    }
    return 0;
}
