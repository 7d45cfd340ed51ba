// Times host methods through the function pointers the plug-in registers, as
// a host calls them. Reads lines "DIGITS METHOD OPERAND..." from standard
// input (operands pushed in order, the last one ends in x) and prints, for
// each, the median time of one call and one read of its display (MPOutput,
// as a host shows each result) in nanoseconds, or "refused: MESSAGE". The
// operands are put back before every call, outside the timed region.
//
//   build/method_timer path/to/libstackcalc.so < cases
#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/host_runtime.h"

namespace {

const HostMethod* Named(HostRuntime& runtime, const std::string& name) {
    for (const HostMethod& m : runtime.Methods())
        if (m.signature.name == name) return &m;
    return nullptr;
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

    // The median of repeated calls: at least 5, and until 0.2 s have passed.
    std::string Time(const HostMethod& method, const std::vector<std::string>& operands) {
        std::vector<double> samples;
        double total = 0;
        while (samples.size() < 5 || (total < 0.2 && samples.size() < 200000)) {
            Push(operands);
            runtime.TakeMessages();
            const auto start = std::chrono::steady_clock::now();
            runtime.Call(method);
            runtime.Call(*output);
            const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            for (const std::string& message : runtime.TakeMessages())
                if (message.find("precision may be less") == std::string::npos &&
                    message.find("Precision may be less") == std::string::npos)
                    return "refused: " + message;
            samples.push_back(ns);
            total += ns * 1e-9;
        }
        std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
        return std::to_string(samples[samples.size() / 2]);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: method_timer PLUGIN < cases\n";
        return 2;
    }
    HostRuntime& runtime = HostRuntime::Instance();
    std::string reason;
    if (!runtime.Load(argv[1], reason)) {
        std::cerr << reason << "\n";
        return 2;
    }
    Timer timer{runtime, Named(runtime, "MPInput"), Named(runtime, "MPEnter"), Named(runtime, "MPStoA"),
                Named(runtime, "MPOutput")};
    const HostMethod* setPrecision = Named(runtime, "MPSetPrecision");
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        int digits = 0;
        std::string name;
        in >> digits >> name;
        std::vector<std::string> operands;
        for (std::string operand; in >> operand;) operands.push_back(operand);
        const HostMethod* method = Named(runtime, name);
        if (method == nullptr) {
            std::cout << "refused: no method " << name << std::endl;
            continue;
        }
        runtime.Call(*setPrecision, {}, digits);
        std::cout << timer.Time(*method, operands) << std::endl;
    }
    return 0;
}
