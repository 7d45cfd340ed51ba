// Random effort search: the grid of the effort sweep misses operands between
// its points, so this draws them. Every computing method is called with
// operands drawn log-uniformly across magnitudes and both signs, some of
// them integers, half-integers, next to an integer, next to the operand
// drawn before, or next to a bound the checks guard, at a precision drawn
// log-uniformly from 16 to 1000 digits (or from --digits). Each call runs in
// a forked child with a time limit; every call past its budget (2 s up to
// 1000 digits, 60 s above) or ended by a signal is printed at once with the
// command that repeats it, and the slowest calls close the report.
//
//   build/effort_search [--seed N] [--calls N] [--time SECONDS] [--jobs N]
//                       [--digits 16,100,300,1000] [--method NAME,...] [--top N]
//                       [--every 1]
//
// The same seed draws the same calls, and --jobs N runs N of them at once,
// each child with its own time limit; the calls past their budget are
// printed in the order they were drawn whatever the order they end in. A
// loaded machine lengthens every time, so a call found slow among others
// is timed again alone before it is believed. --every 1 prints every call
// with its messages, so that two runs of a seed can be compared for calls
// whose outcome depends on the machine's load. Exit status 1 when a call was
// past its budget.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "plugin/plugin_main.h"
#include "tools/child_call.h"

namespace {

// Values the checks and the routes turn on: the edges of the number range,
// of the order and argument tests, and former switch points.
const char* const kBounds[] = {"0",        "1",         "-1",        "0.5",        "2147483647", "1e9",
                               "11792348", "186065279", "5677",      "541",        "1000",       "1e4",
                               "1e5",      "1e6",       "1e300",     "1e-300",     "1e80000000", "1e-80000000",
                               "-1e80000000", "0.9999",  "0.999999", "1.0000001",  "256",        "32"};

class Drawer {
public:
    explicit Drawer(unsigned long seed) : random_(seed) {}

    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    bool Chance(double p) { return Uniform(0, 1) < p; }

    // A magnitude 10^e, e uniform: mostly within 10^+-8, sometimes to 10^+-300.
    double Magnitude() { return std::pow(10.0, Chance(0.85) ? Uniform(-8, 8) : Uniform(-300, 300)); }

    std::string Operand(const std::string& previous) {
        const double sign = Chance(0.3) ? -1.0 : 1.0;
        const double kind = Uniform(0, 1);
        if (kind < 0.10) return kBounds[std::uniform_int_distribution<std::size_t>(0, std::size(kBounds) - 1)(random_)];
        if (kind < 0.15 && !previous.empty()) {  // next to the operand before
            const double p = std::atof(previous.c_str());
            return Text(p * (1 + std::pow(10.0, -Uniform(1, 12)) * (Chance(0.5) ? 1 : -1)));
        }
        const double m = std::floor(std::pow(10.0, Uniform(0, 7)));
        if (kind < 0.30) return Text(sign * m);                                  // an integer
        if (kind < 0.40) return Text(sign * (m + 0.5));                          // a half-integer
        if (kind < 0.50) return Text(sign * (m + std::pow(10.0, -Uniform(2, 9)) * (Chance(0.5) ? 1 : -1)));
        if (kind < 0.60) return Text(sign * (1 - std::pow(10.0, -Uniform(1, 9))));  // next to 1 below
        return Text(sign * Magnitude());
    }

    int Digits(const std::vector<int>& list) {
        if (!list.empty()) return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random_)];
        return static_cast<int>(std::lround(std::pow(10.0, Uniform(std::log10(16.0), 3.0))));
    }

    std::size_t Index(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

private:
    static std::string Text(double v) {
        char text[40];
        std::snprintf(text, sizeof text, "%.12g", v);
        return text;
    }

    std::mt19937_64 random_;
};

std::string Describe(const ChildCall& c) {
    char figures[64];
    std::snprintf(figures, sizeof figures, "%8.3f s  %5ld MB  ", c.seconds, c.peakKb / 1024);
    return figures + Reproduction(c) + "   # " + c.outcome;
}

bool PastBudget(const ChildCall& c) { return c.seconds > BudgetSeconds(c.digits) || c.ended; }

int Usage() {
    std::fprintf(stderr,
                 "usage: effort_search [--seed N] [--calls N] [--time SECONDS] [--jobs N]\n"
                 "                     [--digits 16,100,300,1000] [--method NAME,...] [--top N] [--every 1]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long seed = 1;
    long calls = 1000000000;
    double seconds = HUGE_VAL;
    std::vector<int> digits;
    std::string only;
    std::size_t top = 10;
    long jobs = 1;
    bool every = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        // Anything else (--help, a flag without its value) runs nothing.
        if (i + 1 >= argc) return Usage();
        if (flag == "--seed") seed = std::strtoul(argv[i + 1], nullptr, 10);
        else if (flag == "--calls") calls = std::atol(argv[i + 1]);
        else if (flag == "--time") seconds = std::atof(argv[i + 1]);
        else if (flag == "--digits") digits = ParseDigits(argv[i + 1]);
        else if (flag == "--method") only = argv[i + 1];
        else if (flag == "--jobs") jobs = std::max(1L, std::atol(argv[i + 1]));
        else if (flag == "--every") every = std::atoi(argv[i + 1]) != 0;
        else if (flag == "--top") top = static_cast<std::size_t>(std::atoi(argv[i + 1]));
        else return Usage();
    }
    HostRuntime& runtime = HostRuntime::Instance();
    runtime.Attach(&REALPluginMain);
    std::vector<std::string> names;
    for (const HostMethod& m : runtime.Methods())
        if (IsComputing(m) && (only.empty() || ("," + only + ",").find("," + m.signature.name + ",") != std::string::npos))
            names.push_back(m.signature.name);
    if (names.empty()) {
        std::fprintf(stderr, "no computing method %s\n", only.c_str());
        return 2;
    }

    Drawer draw(seed);
    std::vector<ChildCall> done;
    std::vector<bool> finished;
    std::size_t reported = 0;  // the calls before this one are finished and reported
    std::size_t past = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // Killed well past the budget, so that the report still says by how much.
    const auto killSeconds = [](const ChildCall& c) { return static_cast<int>(2 * BudgetSeconds(c.digits)) + 10; };
    const auto report = [&] {
        for (; reported < done.size() && finished[reported]; ++reported) {
            if (every) std::printf("CALL %zu %s\n", reported, Describe(done[reported]).c_str());
            if (!PastBudget(done[reported])) continue;
            ++past;
            std::printf("PAST BUDGET %s\n", Describe(done[reported]).c_str());
            std::fflush(stdout);
        }
    };
    RunningCalls running;
    long drawn = 0;
    while (true) {
        while (static_cast<long>(running.size()) < jobs && drawn < calls && elapsed() < seconds) {
            ChildCall c;
            c.method = names[draw.Index(names.size())];
            c.digits = draw.Digits(digits);
            for (int k = 0; k < Arity(c.method); ++k) c.operands.push_back(draw.Operand(k ? c.operands.back() : ""));
            done.push_back(c);
            finished.push_back(false);
            running.emplace_back(done.size() - 1, StartChild(runtime, c, killSeconds(c)));
            ++drawn;
        }
        if (running.empty()) break;
        CollectEnded(running, [&](std::size_t index, RunningChild& child) {
            FinishChild(child, done[index], killSeconds(done[index]));
            finished[index] = true;
        });
        report();
    }

    std::stable_sort(done.begin(), done.end(),
                     [](const ChildCall& a, const ChildCall& b) { return a.seconds > b.seconds; });
    double total = 0;
    for (const ChildCall& c : done) total += c.seconds;
    std::printf("\nseed %lu: %zu calls in %.0f s (%.1f s in the calls), %zu past their budget\nslowest:\n", seed,
                done.size(), elapsed(), total, past);
    for (std::size_t i = 0; i < std::min(top, done.size()); ++i) std::printf("  %s\n", Describe(done[i]).c_str());
    return past == 0 ? 0 : 1;
}
