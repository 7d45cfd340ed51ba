// Effort sweep: every computing method on a grid of extreme operands at
// several precisions, each call in a forked child so that its time, its peak
// memory and any crash are its own. Prints the slowest calls, the largest
// memory peaks and every call over the limits (2 s at 1000 digits or fewer,
// 60 s above, 256 MB at any precision), then for each precision a table of the
// grid's calls per method by outcome: values, values with a warning, refusals
// by the method's own checks and refusals the engine adds.
//
//   build/effort_sweep [--digits 16,1000,30000] [--method NAME,NAME] [--top N]
//                      [--kill SECONDS] [--jobs N] [--added 1] [--fixed]
//
// A fixed list of calls found slow elsewhere runs beside the grid at the
// precisions asked for; --fixed (last) runs that list alone. --jobs N runs N
// children at once (a loaded machine lengthens every time), and --added 1
// prints every refusal the engine adds with the command that repeats it.

#include <algorithm>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/plugin_main.h"
#include "tools/child_call.h"

namespace {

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

using Case = ChildCall;

// Calls found slow outside the grid, each at its own precision; they run
// with the grid whenever their precision is among --digits, and alone with
// --fixed.
struct FixedRow {
    int digits;
    const char* method;
    std::vector<std::string> operands;
};
const std::vector<FixedRow> kFixed = {
    {300, "MPiBeta", {"1e4", "1e4", "0.45"}},
    {1000, "MPiBeta", {"1e4", "1e4", "0.45"}},
    {300, "MPiBeta", {"0.00232694", "106454", "0.2097"}},
    {300, "MPiBeta", {"100000", "0.638989", "0.7969"}},
    {300, "MPiBeta", {"76873.2", "0.00131816", "0.8688"}},
    {300, "MPiBeta", {"1000", "1000", "0.4"}},
    {1000, "MPiBeta", {"1e4", "1e4", "0.4"}},
    {1000, "MPiBeta", {"5000", "5000", "0.5"}},
    {1000, "MPExpInt", {"1", "1000"}},
    {1000, "MPBesselY", {"100000", "3.3"}},
    {1000, "MPBesselY", {"100000", "0.191964"}},
    {1000, "MPBesselY", {"100000", "74.19"}},
    {1000, "MPBesselY", {"10000", "3365.8"}},
    {1000, "MPBesselY", {"-47036.5064647", "1.34170826146e+264"}},
    {300, "MPBesselJ", {"85490.5", "50382.1422524"}},
    {300, "MPBesselJ", {"758353.935853", "273640.99996"}},
    {300, "MPBesselJ", {"6267005", "-1028470.82552"}},
    {100, "MPBesselJ", {"45344.0000006", "1e5"}},
    {1000, "MPBesselJ", {"100430.111548", "100430.111474"}},
    {16, "MPBesselJ", {"922", "6.87139319545e+16"}},
    {300, "MPBesselI", {"758353.935853", "273640.99996"}},
    {1000, "MPBesselI", {"100430.111548", "100430.111474"}},
    {1000, "MPBesselI", {"99008.3555863", "99008.355794"}},
    {300, "MPBesselI", {"84407.4357885", "84407.4357883"}},
    {300, "MPBesselK", {"30749", "29044.111266"}},
    {100, "MPBesselK", {"34427", "34426.9997165"}},
    {100, "MPBesselK", {"5896.15399689", "26907.9999998"}},
    {100, "MPBesselK", {"29339", "43449.048118"}},
    {100, "MPBesselK", {"5486", "27648.0003964"}},
    {1000, "MPBesselK", {"19538.6364208", "19538.1588904"}},
    {16, "MPSphericalBessely", {"20000", "18888.94"}},
    {100, "MPSphericalBessely", {"104811", "104811.711929"}},
    {300, "MPSphericalBessely", {"2059448", "47895976.0488"}},
    {1000, "MPSphericalBessely", {"1e5", "99999.9933794"}},
    {300, "MPSphericalBessely", {"341310", "3465717.49854"}},
    {16, "MPZeroBesselY", {"10000", "10000"}},
    {100, "MPZeroBesselY", {"5677", "0.999"}},
    {1000, "MPZeroBesselY", {"1e4", "10000.0000007"}},
    {1000, "MPZeroBesselY", {"4537.00093429", "4537.00081409"}},
    {1000, "MPZeroBesselY", {"-47036.5064647", "1.34170826146e+264"}},
    {1000, "MPZeroBesselJ", {"86984.6781862", "1850546.00002"}},
    {300, "MPZeroBesselJ", {"242436", "46483"}},
    {16, "MPZeroBesselJ", {"1187851", "1e5"}},
    {100, "MPHypergeometric", {"3.3", "1", "5.3", "0.999999"}},
    {50, "MPHypergeometric", {"3.3", "10", "12.3", "0.9"}},
    {30, "MPHypergeometric", {"3.3", "1000", "1002.3", "0.5001"}},
    {50, "MPHypergeometric", {"3.3", "1000", "1002.3", "0.5001"}},
    {1000, "MPHypergeometric", {"0.8499", "2", "-78465.3", "-0.5493"}},
    {16, "MPKummer", {"1e5", "10", "-1e4"}},
    {16, "MPHypergeometric", {"1000", "1000", "10", "-0.5"}},
    {20000, "MPExpInt", {"2492", "0.946291120036"}},
    {30000, "MPExpInt", {"300.7", "5000"}},
    {30000, "MPExpInt", {"541", "541"}},
};

std::string Describe(const Case& c) {
    std::ostringstream out;
    out << c.digits << " digits  " << c.method << "(";
    for (std::size_t i = 0; i < c.operands.size(); ++i) out << (i ? ", " : "") << c.operands[i];
    out << ")  " << c.seconds << " s  " << c.peakKb / 1024 << " MB  " << c.outcome;
    return out.str();
}

bool OverLimit(const Case& c) {
    return c.seconds > BudgetSeconds(c.digits) || c.peakKb > 256 * 1024 || c.ended;
}

// The grid's calls of one method at one precision, by outcome; a value
// delivered past the budget is counted apart as well.
struct Tally {
    int values = 0, warnings = 0, ownChecks = 0, added = 0, ended = 0, slowValues = 0;
};

void PrintTallies(int digits, const std::vector<std::string>& names, const std::map<std::string, Tally>& tallies) {
    std::printf("== %d digits: grid calls by outcome\n", digits);
    std::printf("  %-20s %6s %6s %6s %6s %6s %6s %6s\n", "method", "calls", "value", "warn", "own", "added",
                "ended", "slow");
    for (const std::string& name : names) {
        const auto found = tallies.find(name);
        if (found == tallies.end()) continue;
        const Tally& t = found->second;
        std::printf("  %-20s %6d %6d %6d %6d %6d %6d %6d\n", name.c_str(),
                    t.values + t.warnings + t.ownChecks + t.added + t.ended, t.values, t.warnings, t.ownChecks,
                    t.added, t.ended, t.slowValues);
    }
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

int Usage() {
    std::fprintf(stderr,
                 "usage: effort_sweep [--digits 16,1000,30000] [--method NAME,NAME] [--top N]\n"
                 "                    [--kill SECONDS] [--jobs N] [--added 1] [--fixed]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> digits = {16, 1000, 30000};
    std::string only;
    std::size_t top = 15;
    int killSeconds = 120;
    long jobs = 1;
    bool listAdded = false;
    const bool fixedOnly = argc > 1 && std::string(argv[argc - 1]) == "--fixed";
    const int flagsEnd = fixedOnly ? argc - 1 : argc;
    for (int i = 1; i < flagsEnd; i += 2) {
        const std::string flag = argv[i];
        // Anything else (--help, a flag without its value) runs nothing:
        // the whole sweep takes an hour.
        if (i + 1 >= flagsEnd) return Usage();
        if (flag == "--digits") digits = ParseDigits(argv[i + 1]);
        else if (flag == "--method") only = argv[i + 1];
        else if (flag == "--top") top = static_cast<std::size_t>(std::atoi(argv[i + 1]));
        else if (flag == "--kill") killSeconds = std::atoi(argv[i + 1]);
        else if (flag == "--jobs") jobs = std::max(1L, std::atol(argv[i + 1]));
        else if (flag == "--added") listAdded = std::atoi(argv[i + 1]) != 0;
        else return Usage();
    }
    const auto wanted = [&](const std::string& name) {
        return only.empty() || ("," + only + ",").find("," + name + ",") != std::string::npos;
    };
    HostRuntime& runtime = HostRuntime::Instance();
    runtime.Attach(&REALPluginMain);
    std::vector<std::string> names;
    for (const HostMethod& m : runtime.Methods())
        if (IsComputing(m) && wanted(m.signature.name)) names.push_back(m.signature.name);

    std::vector<Case> cases;
    for (const FixedRow& row : kFixed) {
        if (!wanted(row.method) ||
            (!fixedOnly && std::find(digits.begin(), digits.end(), row.digits) == digits.end()))
            continue;
        Case c;
        c.method = row.method;
        c.operands = row.operands;
        c.digits = row.digits;
        cases.push_back(c);
    }
    const std::size_t fixedCount = cases.size();
    if (fixedOnly) digits.clear();
    for (int d : digits)
        for (const std::string& name : names)
            for (const auto& operands : Tuples(Arity(name))) {
                Case c;
                c.method = name;
                c.operands = operands;
                c.digits = d;
                cases.push_back(c);
            }

    // Up to `jobs` children at once; each call's lines are printed as it ends.
    const auto finished = [&](const Case& c) {
        if (OverLimit(c)) std::printf("OVER  %s\n", Describe(c).c_str());
        if (listAdded && Classify(c) == Outcome::kAdded)
            std::printf("ADDED  %s  |  %s\n", Describe(c).c_str(), Reproduction(c).c_str());
        std::fflush(stdout);
    };
    RunningCalls running;
    std::size_t next = 0;
    while (next < cases.size() || !running.empty()) {
        while (static_cast<long>(running.size()) < jobs && next < cases.size()) {
            running.emplace_back(next, StartChild(runtime, cases[next], killSeconds));
            ++next;
        }
        CollectEnded(running, [&](std::size_t index, RunningChild& child) {
            FinishChild(child, cases[index], killSeconds);
            finished(cases[index]);
        });
    }

    std::map<int, std::map<std::string, Tally>> tallies;
    for (std::size_t i = fixedCount; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Tally& t = tallies[c.digits][c.method];
        const Outcome kind = Classify(c);
        switch (kind) {
            case Outcome::kValue: ++t.values; break;
            case Outcome::kWarning: ++t.warnings; break;
            case Outcome::kOwnCheck: ++t.ownChecks; break;
            case Outcome::kAdded: ++t.added; break;
            case Outcome::kEnded: ++t.ended; break;
        }
        if ((kind == Outcome::kValue || kind == Outcome::kWarning) && c.seconds > BudgetSeconds(c.digits))
            ++t.slowValues;
    }

    std::vector<int> shown;
    for (const Case& c : cases)
        if (std::find(shown.begin(), shown.end(), c.digits) == shown.end()) shown.push_back(c.digits);
    for (int d : shown) {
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
    std::printf("\n");
    for (const auto& at : tallies) PrintTallies(at.first, names, at.second);
    const bool clean = std::none_of(cases.begin(), cases.end(), OverLimit);
    std::printf("\n%s\n", clean ? "all calls within the limits" : "calls over the limits: see OVER lines");
    return clean ? 0 : 1;
}
