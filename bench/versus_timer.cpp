// The C++ half of bench/versus_mpmath.py: loads the plug-in as the
// command-line host does and times methods through their registered function
// pointers. Reads one case a line from standard input,
//
//   <digits> <method> <operand>...      e.g.  100 MPBeta 2.5 3.5
//
// (operands in entry order, x last) and prints one line a case: the seconds
// a call takes, or "error <reason>". Each timed call is preceded by entering
// the operands (MPInput and MPEnter); the same entries are timed alone and
// their cost subtracted, so the figure is the method's own, display included.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/host_runtime.h"

namespace {

using Clock = std::chrono::steady_clock;
using PlainMethod = void (*)();

// Shortest total time of one measurement, and measurements per figure.
constexpr double kMinimumSeconds = 0.05;
constexpr int kRepeats = 3;

struct Case {
    int digits = 16;
    const HostMethod* method = nullptr;
    std::vector<std::string> operands;
};

class Timer {
public:
    explicit Timer(HostRuntime& runtime)
        : runtime_(runtime), input_(runtime.Find("MPInput")), enter_(runtime.Find("MPEnter")),
          precision_(runtime.Find("MPSetPrecision")) {}

    bool Ready() const { return input_ != nullptr && enter_ != nullptr && precision_ != nullptr; }

    // Seconds a call of c.method takes, or a negative value when it showed a
    // message.
    double Time(const Case& c) {
        runtime_.Call(*precision_, {}, c.digits);
        runtime_.TakeMessages();
        const PlainMethod method = BitCast<PlainMethod>(c.method->function);
        Push(c.operands);
        method();  // warms the caches (pi, Arb's constants) at this precision
        if (!runtime_.TakeMessages().empty()) return -1;
        long n = 1;
        double once = Measure(c, method, n, true);
        while (once < kMinimumSeconds) {
            n *= once > 0 ? std::max(2L, static_cast<long>(kMinimumSeconds / once * 1.2)) : 10;
            once = Measure(c, method, n, true);
        }
        double best = once - Measure(c, method, n, false);
        for (int i = 1; i < kRepeats; ++i) best = std::min(best, Measure(c, method, n, true) - Measure(c, method, n, false));
        runtime_.TakeMessages();
        return std::max(best, 0.0) / static_cast<double>(n);
    }

private:
    void Push(const std::vector<std::string>& operands) {
        for (std::size_t i = 0; i < operands.size(); ++i) {
            if (i > 0) runtime_.Call(*enter_);
            runtime_.Call(*input_, operands[i]);
        }
    }

    // Seconds for n rounds of entering the operands and, when asked, calling.
    double Measure(const Case& c, PlainMethod method, long n, bool call) {
        const Clock::time_point start = Clock::now();
        for (long i = 0; i < n; ++i) {
            Push(c.operands);
            if (call) method();
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    HostRuntime& runtime_;
    const HostMethod* input_;
    const HostMethod* enter_;
    const HostMethod* precision_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: versus_timer <plug-in library>  (cases on standard input)\n";
        return 2;
    }
    HostRuntime& runtime = HostRuntime::Instance();
    std::string reason;
    if (!runtime.Load(argv[1], reason)) {
        std::cerr << "versus_timer: " << reason << "\n";
        return 1;
    }
    Timer timer(runtime);
    if (!timer.Ready()) {
        std::cerr << "versus_timer: the plug-in lacks MPInput, MPEnter or MPSetPrecision\n";
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        Case c;
        std::string name;
        if (!(fields >> c.digits >> name)) continue;
        c.method = runtime.Find(name);
        for (std::string op; fields >> op;) c.operands.push_back(op);
        if (c.method == nullptr || !c.method->callable || c.method->signature.param != ParamKind::kNone) {
            std::cout << "error no such method " << name << std::endl;
            continue;
        }
        const double seconds = timer.Time(c);
        if (seconds < 0)
            std::cout << "error the method showed a message" << std::endl;
        else
            std::cout << seconds << std::endl;
    }
    return 0;
}
