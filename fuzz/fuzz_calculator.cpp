// libFuzzer target: byte-decoded programs drive the plug-in through the host
// layer, as an embedding program would: any registered method, MPInput with
// arbitrary texts, the typing keys, MPSetPrecision with any integer, both
// angle modes. After every call the calculator's invariants must hold; a
// violation traps, so the fuzzer reports the input.
//
// Precisions that MPSetPrecision accepts are folded to at most kMaxDigits, so
// that one input runs well under a second; values outside 1..30000 reach the
// method unchanged and must be refused. One input in kHighPrecisionShare
// (those whose first byte is 0 modulo it) folds them to at most
// kHighMaxDigits instead and makes one computing call above kMaxDigits, the
// precisions where a call may take up to its 2-second budget: the per-input
// limit of a run (-timeout) is that budget times the sanitizers' slowdown
// (about four) plus the rest of the input, 10 s, so an input that runs
// longer is a finding. For the same reason each registered
// method runs at most kMaxCallsPerMethod times in one input: a program that
// repeats one legal but slow call would otherwise time out as a whole while
// every call keeps its own bound. The two zero finders share one call an
// input: a Newton search that fails after its 101 steps within its work
// bound takes up to about a second, and three or four times as long under
// the sanitizers on a busy machine.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_runtime.h"
#include "core/calc_state.h"
#include "core/entry_text.h"
#include "core/format.h"
#include "core/number_tests.h"
#include "plugin/plugin_main.h"

namespace {

constexpr int32_t kMaxDigits = 64;
constexpr int32_t kHighMaxDigits = 1000;
constexpr uint8_t kHighPrecisionShare = 8;
constexpr int kMaxHighPrecisionCalls = 1;
constexpr int kMaxCallsPerMethod = 2;
constexpr int kMaxSearches = 1;

bool IsSearch(const HostMethod& method) {
    return method.signature.name == "MPZeroBesselJ" || method.signature.name == "MPZeroBesselY";
}

// Entries near the edges the checks guard, picked by index.
const char* const kEdgeEntries[] = {
    "0", "-1", "0.5", "1e300", "1e-300", "1e80000000", "-1e80000000", "1e-80000000", "186065280",
    "2147483647", "2147483648", "268435455", "1.0000001", "0.9999999", "90", "180", "1e20", "5677",
    "100", "1000", "-99.5", "1e9", "11792348", "11792349", "1e536870911", "", "e", "-", ".",
};

// Reads the program's bytes one at a time; zeros once they run out.
class Bytes {
public:
    Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t Next16() { return static_cast<uint16_t>(Next() | (Next() << 8)); }
    std::string Text(std::size_t n) {
        std::string s;
        while (n-- > 0 && More()) s.push_back(static_cast<char>(Next()));
        return s;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void Require(bool holds) {
    if (!holds) __builtin_trap();
}

// The state an embedding program can observe or that a later call reads.
struct Observed {
    std::vector<NTL::RR> registers;
    std::string display;
    std::string typed;
    bool typingActive = false, entryPending = false, liftDisabled = false, radianMode = false;
    int32_t digits = 0;

    static Observed Now() {
        Observed o;
        for (int i = 0; i < kRegisterCount; ++i)
            if (i != kFetchedX && i != kPiCache && i != kEulerCache) o.registers.push_back(calc.registers[i]);
        o.display = DisplayText();
        o.typed = calc.typedBuffer;
        o.typingActive = calc.typingActive;
        o.entryPending = calc.entryPending;
        o.liftDisabled = calc.liftDisabled;
        o.radianMode = calc.radianMode;
        o.digits = calc.precisionDigits;
        return o;
    }
};

bool IsWarning(const std::string& message) {
    return message == "precision may be less then requested!" ||
           message == "Precision may be less than asked for!" || message == "no convergence after 10,000 terms!";
}

void CheckInvariants() {
    if (calc.entryPending) Require(IsValidEntryText(calc.displayBuffer));
    Require(NTL::RR::precision() == std::max(53L, kBitsPerDigit * calc.precisionDigits));
    Require(NTL::RR::OutputPrecision() == calc.precisionDigits);
    Require(calc.precisionDigits >= kMinPrecisionDigits && calc.precisionDigits <= kMaxPrecisionDigits);
    for (int i = 0; i < kRegisterCount; ++i) Require(std::labs(BinaryMagnitude(calc.registers[i])) <= kMagnitudeRange);
    Require(std::strlen(calc.typedBuffer) < kTypedBufferSize);
}

struct Methods {
    std::vector<const HostMethod*> plain;  // no argument
    const HostMethod* input = nullptr;
    const HostMethod* setPrecision = nullptr;
    const HostMethod* keys[13] = {};
};

Methods Collect(HostRuntime& runtime) {
    Methods m;
    const char* keyNames[13] = {"MPType0", "MPType1", "MPType2", "MPType3", "MPType4", "MPType5", "MPType6",
                                "MPType7", "MPType8", "MPType9", "MPTypeE", "MPTypeMinusSign", "MPTypeDecimalPoint"};
    for (const HostMethod& method : runtime.Methods()) {
        if (!method.callable) continue;
        if (method.signature.param == ParamKind::kNone) m.plain.push_back(&method);
        if (method.signature.name == "MPInput") m.input = &method;
        if (method.signature.name == "MPSetPrecision") m.setPrecision = &method;
        for (int k = 0; k < 13; ++k)
            if (method.signature.name == keyNames[k]) m.keys[k] = &method;
    }
    return m;
}

int32_t FoldPrecision(int32_t raw, int32_t most) {
    if (raw < kMinPrecisionDigits || raw > kMaxPrecisionDigits) return raw;  // must be refused
    return 1 + (raw - 1) % most;
}

// A refused call leaves the registers, the modes and the lift as they were,
// and the display and the entry too once typed keys have been committed (the
// refused method still finishes the typing first). A bad entry is not such a
// refusal: it empties the display, drops the entry, and a method that
// committed typed keys then goes on with the old x.
void CheckRefusal(const Observed& before, const std::vector<std::string>& messages) {
    for (const std::string& message : messages)
        if (message == "bad entry number!") return;
    const Observed after = Observed::Now();
    Require(after.registers == before.registers && after.liftDisabled == before.liftDisabled &&
            after.radianMode == before.radianMode && after.digits == before.digits);
    if (!before.typingActive) Require(after.display == before.display && after.entryPending == before.entryPending);
}

std::string ShortText(const NTL::RR& v) {
    // Mantissa and binary exponent: the register at double precision
    // whatever its magnitude, without touching NTL's output precision.
    const long m = BinaryMagnitude(v);
    std::ostringstream out;
    out << std::setprecision(17) << NTL::to_double(v * NTL::power2_RR(-m)) << "*2^" << m;
    return out.str();
}

// With STACKCALC_FUZZ_TRACE set, each call's outcome goes to standard error.
void Trace(const Observed& before, const std::vector<std::string>& messages) {
    std::fprintf(stderr, "[%d digits] display '%s' -> '%s'", before.digits, before.display.c_str(),
                 DisplayText());
    for (const std::string& m : messages) std::fprintf(stderr, " [%s]", m.c_str());
    std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    HostRuntime& runtime = HostRuntime::Instance();
    runtime.Attach(&REALPluginMain);  // a fresh calculator for every input
    const Methods methods = Collect(runtime);
    Bytes bytes(data, size);
    static const bool trace = std::getenv("STACKCALC_FUZZ_TRACE") != nullptr;
    std::vector<int> calls(methods.plain.size(), 0);
    int searches = 0;
    const bool high = size > 0 && data[0] % kHighPrecisionShare == 0;
    int highCalls = 0;
    while (bytes.More()) {
        const Observed before = Observed::Now();
        const uint8_t op = bytes.Next();
        switch (op % 8) {
            case 0:
            case 1:
            case 2:
            case 3: {
                const std::size_t index = bytes.Next16() % methods.plain.size();
                if (++calls[index] > kMaxCallsPerMethod) continue;
                const HostMethod& method = *methods.plain[index];
                if (IsSearch(method) && ++searches > kMaxSearches) continue;
                if (calc.precisionDigits > kMaxDigits && ++highCalls > kMaxHighPrecisionCalls) continue;
                if (trace)
                    std::fprintf(stderr, "%s(t %s, z %s, y %s, x %s): ", method.signature.name.c_str(),
                                 ShortText(calc.registers[kT]).c_str(), ShortText(calc.registers[kZ]).c_str(),
                                 ShortText(calc.registers[kY]).c_str(), ShortText(calc.registers[kX]).c_str());
                runtime.Call(method);
                break;
            }
            case 4: {
                const uint8_t n = bytes.Next();
                std::string text;
                if (n < 32) {
                    text = kEdgeEntries[n % (sizeof kEdgeEntries / sizeof kEdgeEntries[0])];
                } else if (n == 255) {
                    text = std::string(bytes.Next16() % 40000, static_cast<char>('0' + bytes.Next() % 10));
                } else {
                    text = bytes.Text(n - 32u);
                }
                if (trace) std::fprintf(stderr, "MPInput('%s'): ", text.substr(0, 80).c_str());
                runtime.Call(*methods.input, text);
                break;
            }
            case 5: {
                const int32_t raw = static_cast<int16_t>(bytes.Next16());
                runtime.Call(*methods.setPrecision, {}, FoldPrecision(raw, high ? kHighMaxDigits : kMaxDigits));
                break;
            }
            default: {
                const HostMethod& key = *methods.keys[bytes.Next() % 13];
                if (trace) std::fprintf(stderr, "%s: ", key.signature.name.c_str());
                runtime.Call(key);
                break;
            }
        }
        const std::vector<std::string> messages = runtime.TakeMessages();
        if (trace) Trace(before, messages);
        CheckInvariants();
        bool refused = false;
        for (const std::string& message : messages) refused = refused || !IsWarning(message);
        if (refused) CheckRefusal(before, messages);
    }
    return 0;
}
