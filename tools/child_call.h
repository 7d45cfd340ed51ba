// One method call in a forked child, for the effort tools: the child sets the
// precision, pushes the operands, times the one call and reports its time
// and messages through a pipe, so that a crash, a hang (ended by an alarm)
// or a memory peak belongs to that call alone.
#ifndef STACKCALC_TOOLS_CHILD_CALL_H
#define STACKCALC_TOOLS_CHILD_CALL_H

#include <poll.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/host_runtime.h"

// Methods that compute nothing: modes, stack moves, memories, typing, queries.
inline bool IsComputing(const HostMethod& m) {
    static const std::set<std::string> notComputing = {
        "MPSetRadianMode", "MPSetDegreeMode", "MPEnter", "MPClearx", "MPInterchangexy", "MPRollD", "MPRollU",
        "MPChangeSignx", "MPStoA", "MPStoB", "MPStoC", "MPStoD", "MPRclA", "MPRclB", "MPRclC", "MPRclD",
        "MPType0", "MPType1", "MPType2", "MPType3", "MPType4", "MPType5", "MPType6", "MPType7", "MPType8",
        "MPType9", "MPTypeE", "MPTypeMinusSign", "MPTypeDecimalPoint"};
    return m.callable && m.signature.param == ParamKind::kNone && m.signature.result == ReturnKind::kNone &&
           !notComputing.count(m.signature.name);
}

// The operands a method takes from the stack.
inline int Arity(const std::string& name) {
    static const std::set<std::string> two = {
        "MPAdd", "MPSubtract", "MPMultiply", "MPDivide", "MPyTox", "MPBeta", "MPExpInt",
        "MPBesselJ", "MPBesselY", "MPBesselI", "MPBesselK", "MPSphericalBesselj", "MPSphericalBessely",
        "MPSphericalBesseli", "MPSphericalBesselk", "MPZeroBesselJ", "MPZeroBesselY"};
    if (name == "MPHypergeometric") return 4;
    if (name == "MPiBeta" || name == "MPKummer") return 3;
    if (name == "MPpi" || name == "MPEuler") return 0;
    return two.count(name) ? 2 : 1;
}

struct ChildCall {
    std::string method;
    std::vector<std::string> operands;  // first pushed first; the last is x
    int digits = 16;
    double seconds = 0;
    long peakKb = 0;
    std::string outcome;  // the messages, or how the child ended
    bool ended = false;   // crashed, killed or exited without a report
};

// What became of a call: a value (with or without a warning stored beside
// it), a refusal by one of the method's own checks, a refusal the engine adds
// where it cannot deliver the value (the price of the call, a size the
// routes cannot reach, memory, a failure caught at the method's boundary),
// or a child that did not report.
enum class Outcome { kValue, kWarning, kOwnCheck, kAdded, kEnded };

inline Outcome Classify(const ChildCall& c) {
    if (c.ended) return Outcome::kEnded;
    if (c.outcome.find_first_not_of(' ') == std::string::npos) return Outcome::kValue;
    static const char* const added[] = {
        "cannot compute this", "a and b are too large for this x", "a or b is too large for this precision",
        "Newton's method would take too long", "not enough memory for this calculation"};
    for (const char* text : added)
        if (c.outcome.find(text) != std::string::npos) return Outcome::kAdded;
    static const char* const warnings[] = {"precision may be less then requested!",
                                           "Precision may be less than asked for!",
                                           "no convergence after 10,000 terms!"};
    for (const char* text : warnings)
        if (c.outcome.find(text) != std::string::npos) return Outcome::kWarning;
    return Outcome::kOwnCheck;
}

// The budget of one call: 2 s up to 1000 digits, 60 s above.
inline double BudgetSeconds(int digits) { return digits <= 1000 ? 2.0 : 60.0; }

// The command line that repeats the call with the command-line host.
inline std::string Reproduction(const ChildCall& c) {
    std::string line = "build/stackcalc -p " + std::to_string(c.digits);
    for (std::size_t i = 0; i < c.operands.size(); ++i) line += (i ? " Enter " : " ") + c.operands[i];
    return line + " " + c.method.substr(2);
}

inline const HostMethod* Named(HostRuntime& runtime, const std::string& name) {
    for (const HostMethod& m : runtime.Methods())
        if (m.signature.name == name) return &m;
    return nullptr;
}

// In the child: set up the stack, time the one call, write "seconds|messages".
[[noreturn]] inline void RunChild(HostRuntime& runtime, const ChildCall& c, int fd) {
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

// A child started and not yet reaped: its pid and the pipe its report comes through.
struct RunningChild {
    pid_t pid = -1;
    int fd = -1;
    std::string report;
};

// Forks the child for the call; it is killed by its own alarm after killSeconds.
inline RunningChild StartChild(HostRuntime& runtime, const ChildCall& c, int killSeconds) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) std::exit(1);
    const pid_t pid = fork();
    if (pid < 0) std::exit(1);
    if (pid == 0) {
        close(pipeFd[0]);
        alarm(static_cast<unsigned>(killSeconds));
        RunChild(runtime, c, pipeFd[1]);
    }
    close(pipeFd[1]);
    RunningChild child;
    child.pid = pid;
    child.fd = pipeFd[0];
    return child;
}

// Reads what is waiting in the child's pipe; false once the pipe is at its end.
inline bool ReadReport(RunningChild& child) {
    char buffer[4096];
    const ssize_t n = read(child.fd, buffer, sizeof buffer);
    if (n > 0) {
        child.report.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return false;
}

// Reaps a child whose pipe is at its end and fills the call's figures.
inline void FinishChild(RunningChild& child, ChildCall& c, int killSeconds) {
    close(child.fd);
    int status = 0;
    rusage usage{};
    wait4(child.pid, &status, 0, &usage);
    c.peakKb = usage.ru_maxrss;
    const std::string& report = child.report;
    const std::size_t bar = report.find('|');
    c.ended = true;
    if (WIFSIGNALED(status)) {
        c.outcome = WTERMSIG(status) == SIGALRM ? "KILLED after " + std::to_string(killSeconds) + " s"
                                                 : "CRASHED with signal " + std::to_string(WTERMSIG(status));
        c.seconds = killSeconds;
    } else if (bar != std::string::npos) {
        c.seconds = std::atof(report.substr(0, bar).c_str());
        c.outcome = report.substr(bar + 1);
        c.ended = false;
    } else {
        c.outcome = "EXITED with status " + std::to_string(WEXITSTATUS(status));
    }
}

// The children running at once, each with the index of its call.
using RunningCalls = std::vector<std::pair<std::size_t, RunningChild>>;

// Waits until a running child has something to read, reads what has come,
// and for each child whose report has ended calls ended(index, child), which
// finishes it, and drops it from `running`.
inline void CollectEnded(RunningCalls& running, const std::function<void(std::size_t, RunningChild&)>& ended) {
    std::vector<pollfd> fds;
    for (const auto& r : running) fds.push_back({r.second.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) return;
    for (std::size_t i = running.size(); i-- > 0;) {
        if (fds[i].revents == 0 || ReadReport(running[i].second)) continue;
        ended(running[i].first, running[i].second);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

inline std::vector<int> ParseDigits(const std::string& list) {
    std::vector<int> digits;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) digits.push_back(std::atoi(item.c_str()));
    return digits;
}

#endif
