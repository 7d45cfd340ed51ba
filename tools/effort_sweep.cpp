// Effort sweep: every computing method on a grid of extreme operands at
// several precisions, each call in a forked child so that its time, its peak
// memory and any crash are its own. Prints the slowest calls, the largest
// memory peaks and every call over the limits (2 s at 1000 digits or fewer,
// 60 s above, 256 MB at any precision).
//
//   build/effort_sweep [--digits 16,1000,30000] [--method NAME] [--top N]
//                      [--kill SECONDS]
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/host_runtime.h"
#include "plugin/plugin_main.h"

namespace {

// Methods that do not compute: modes, stack moves, typing, queries.
const std::set<std::string> kNotComputing = {
    "MPSetRadianMode", "MPSetDegreeMode", "MPGetRadianMode", "MPEnter", "MPClear", "MPClearx",
    "MPInterchangexy", "MPRolldown", "MPRollup", "MPLastx", "MPOutput", "MPInput", "MPSetPrecision",
    "MPGetPrecision", "MPType0", "MPType1", "MPType2", "MPType3", "MPType4", "MPType5", "MPType6",
    "MPType7", "MPType8", "MPType9", "MPTypeE", "MPTypeMinusSign", "MPTypeDecimalPoint",
    "MPBackspace"};

int Arity(const std::string& name) {
    static const std::set<std::string> two = {
        "MPAdd", "MPSubtract", "MPMultiply", "MPDivide", "MPyTox", "MPBeta", "MPExpInt",
        "MPBesselJ", "MPBesselY", "MPBesselI", "MPBesselK", "MPSphericalBesselj", "MPSphericalBessely",
        "MPSphericalBesseli", "MPSphericalBesselk", "MPZeroBesselJ", "MPZeroBesselY"};
    if (name == "MPHypergeometric") return 4;
    if (name == "MPiBeta" || name == "MPKummer") return 3;
    return two.count(name) ? 2 : 1;
}

// Operands by arity: each check's bound and just inside it, huge and tiny
// magnitudes, negative and non-integer values, former switch points.
const std::vector<std::string> kOne = {
    "0", "1e-300", "-1e-300", "1e-80000000", "0.5", "-0.5", "1", "-1", "1.0000000001", "2", "-99.5",
    "-1000000.5", "100", "125", "541", "5677", "5677.8753", "186065279", "1e9", "11792348",
    "1e20", "1e300", "-1e300", "1e80000000", "-1e80000000", "2147483647"};
// The two-operand grid adds a large negative non-integer order (J's series
// past its order) and a large integer order (spherical y above its argument).
const std::vector<std::string> kTwo = {"0",    "1e-300", "-0.5", "0.5",  "1",         "2.5",    "-99.5",  "100",
                                       "541",  "1e4",    "-100000.7", "820000", "1000000.5", "1e300", "-1e300"};
const std::vector<std::string> kThree = {"0", "1e-300", "-0.5", "0.5", "1", "100", "1e6", "-1e6"};
const std::vector<std::string> kFour = {"0", "-0.5", "0.5", "0.9999", "1", "100", "-1e6"};

const std::vector<std::string>& OperandsFor(int arity) {
    switch (arity) {
        case 1: return kOne;
        case 2: return kTwo;
        case 3: return kThree;
        default: return kFour;
    }
}

struct Case {
    std::string method;
    std::vector<std::string> operands;  // first pushed first; the last is x
    int digits = 16;
    double seconds = 0;
    long peakKb = 0;
    std::string outcome;
};

std::string Describe(const Case& c) {
    std::ostringstream out;
    out << c.digits << " digits  " << c.method << "(";
    for (std::size_t i = 0; i < c.operands.size(); ++i) out << (i ? ", " : "") << c.operands[i];
    out << ")  " << c.seconds << " s  " << c.peakKb / 1024 << " MB  " << c.outcome;
    return out.str();
}

const HostMethod* Named(HostRuntime& runtime, const std::string& name) {
    for (const HostMethod& m : runtime.Methods())
        if (m.signature.name == name) return &m;
    return nullptr;
}

// In the child: set up the stack, time the one call, write "seconds|message".
[[noreturn]] void RunChild(HostRuntime& runtime, const Case& c, int fd) {
    runtime.Call(*Named(runtime, "MPSetPrecision"), {}, c.digits);
    // Enter between the operands; the last entry is committed by StoA, which
    // does not lift the stack again, so that it stays outside the timed call.
    for (std::size_t i = 0; i < c.operands.size(); ++i) {
        runtime.Call(*Named(runtime, "MPInput"), c.operands[i]);
        runtime.Call(*Named(runtime, i + 1 < c.operands.size() ? "MPEnter" : "MPStoA"));
    }
    runtime.TakeMessages();
    const auto start = std::chrono::steady_clock::now();
    runtime.Call(*Named(runtime, c.method));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string report = std::to_string(seconds) + "|";
    for (const std::string& m : runtime.TakeMessages()) report += m + " ";
    ssize_t written = write(fd, report.data(), report.size());
    (void)written;
    _exit(0);
}

void RunCase(HostRuntime& runtime, Case& c, int killSeconds) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFd[0]);
        alarm(static_cast<unsigned>(killSeconds));
        RunChild(runtime, c, pipeFd[1]);
    }
    close(pipeFd[1]);
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFd[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<std::size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    c.peakKb = usage.ru_maxrss;
    const std::size_t bar = report.find('|');
    if (WIFSIGNALED(status)) {
        c.outcome = WTERMSIG(status) == SIGALRM ? "KILLED after " + std::to_string(killSeconds) + " s"
                                                 : "CRASHED with signal " + std::to_string(WTERMSIG(status));
        c.seconds = killSeconds;
    } else if (bar != std::string::npos) {
        c.seconds = std::atof(report.substr(0, bar).c_str());
        c.outcome = report.substr(bar + 1);
    } else {
        c.outcome = "EXITED with status " + std::to_string(WEXITSTATUS(status));
    }
}

bool OverLimit(const Case& c) {
    const double limit = c.digits <= 1000 ? 2.0 : 60.0;
    return c.seconds > limit || c.peakKb > 256 * 1024 || c.outcome.rfind("CRASHED", 0) == 0 ||
           c.outcome.rfind("KILLED", 0) == 0 || c.outcome.rfind("EXITED", 0) == 0;
}

// Every operand tuple of the method's arity from its grid.
std::vector<std::vector<std::string>> Tuples(int arity) {
    const std::vector<std::string>& grid = OperandsFor(arity);
    std::vector<std::vector<std::string>> tuples = {{}};
    for (int k = 0; k < arity; ++k) {
        std::vector<std::vector<std::string>> longer;
        for (const auto& t : tuples)
            for (const std::string& v : grid) {
                longer.push_back(t);
                longer.back().push_back(v);
            }
        tuples.swap(longer);
    }
    return tuples;
}

std::vector<int> ParseDigits(const std::string& list) {
    std::vector<int> digits;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) digits.push_back(std::atoi(item.c_str()));
    return digits;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> digits = {16, 1000, 30000};
    std::string only;
    std::size_t top = 15;
    int killSeconds = 120;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--digits") digits = ParseDigits(argv[i + 1]);
        else if (flag == "--method") only = argv[i + 1];
        else if (flag == "--top") top = static_cast<std::size_t>(std::atoi(argv[i + 1]));
        else if (flag == "--kill") killSeconds = std::atoi(argv[i + 1]);
    }
    HostRuntime& runtime = HostRuntime::Instance();
    runtime.Attach(&REALPluginMain);
    std::vector<std::string> names;
    for (const HostMethod& m : runtime.Methods())
        if (m.callable && m.signature.param == ParamKind::kNone && !kNotComputing.count(m.signature.name) &&
            (only.empty() || m.signature.name == only))
            names.push_back(m.signature.name);

    std::vector<Case> cases;
    for (int d : digits)
        for (const std::string& name : names)
            for (const auto& operands : Tuples(Arity(name))) {
                Case c;
                c.method = name;
                c.operands = operands;
                c.digits = d;
                RunCase(runtime, c, killSeconds);
                if (OverLimit(c)) std::printf("OVER  %s\n", Describe(c).c_str());
                std::fflush(stdout);
                cases.push_back(c);
            }

    for (int d : digits) {
        std::vector<Case> at;
        for (const Case& c : cases)
            if (c.digits == d) at.push_back(c);
        std::sort(at.begin(), at.end(), [](const Case& a, const Case& b) { return a.seconds > b.seconds; });
        std::printf("\n== %d digits: %zu calls; slowest\n", d, at.size());
        for (std::size_t i = 0; i < std::min(top, at.size()); ++i) std::printf("  %s\n", Describe(at[i]).c_str());
        std::sort(at.begin(), at.end(), [](const Case& a, const Case& b) { return a.peakKb > b.peakKb; });
        std::printf("== %d digits: largest memory peaks\n", d);
        for (std::size_t i = 0; i < std::min<std::size_t>(5, at.size()); ++i)
            std::printf("  %s\n", Describe(at[i]).c_str());
    }
    const bool clean = std::none_of(cases.begin(), cases.end(), OverLimit);
    std::printf("\n%s\n", clean ? "all calls within the limits" : "calls over the limits: see OVER lines");
    return clean ? 0 : 1;
}
