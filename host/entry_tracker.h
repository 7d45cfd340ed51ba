// Where the calculator's entry stands, followed from the calls a host makes:
// a number being typed, a pending entry, a disabled lift, the precision the
// display was formatted at, an empty display after a refused entry. Every
// call a host makes on a user's behalf goes through the tracker, so that the
// stack view, which reads the levels through the rolls and MPOutput, can put
// every observable part of that state back and never commits a pending entry.
// The engine's entry rules are known here and nowhere else; the differential
// view test (tests/host/test_stack_view.cpp) guards them.
//
// The tracker has no terminal and prints nothing: each call returns the
// method's result and the messages it showed, for the host to present.
#ifndef STACKCALC_HOST_ENTRY_TRACKER_H
#define STACKCALC_HOST_ENTRY_TRACKER_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/host_runtime.h"

// What one tracked call gave: a query's result, and the messages shown.
struct CallOutcome {
    std::optional<std::string> result;
    std::vector<std::string> messages;
};

// The methods the host itself needs, looked up once per plug-in (null when
// the plug-in lacks one or declares it otherwise).
struct KnownMethods {
    const HostMethod* input = nullptr;
    const HostMethod* output = nullptr;
    const HostMethod* enter = nullptr;
    const HostMethod* clearx = nullptr;
    const HostMethod* changeSign = nullptr;
    const HostMethod* swap = nullptr;
    const HostMethod* rollDown = nullptr;
    const HostMethod* rollUp = nullptr;
    const HostMethod* eTox = nullptr;
    const HostMethod* setPrecision = nullptr;
    const HostMethod* getPrecision = nullptr;
    const HostMethod* isRadian = nullptr;
    const HostMethod* cmpZero = nullptr;
    const HostMethod* cmpY = nullptr;
    const HostMethod* typing[13] = {};  // keys 0-9, e, - and . (KeyIndex)

    // One of the methods above by its name without "MP" ("ChangeSignx"), or null.
    const HostMethod* ByName(const std::string& name) const;
};

// The index of a key among the typing methods ("0123456789e-.", E for e), or -1.
int KeyIndex(char key);
// The lower-case name of the typing method of key `index`: "mptype0".
const char* TypingMethodName(int index);

class EntryTracker {
public:
    // Called before and after every method a user's token runs (not the
    // calls that read the view), with the method and the precision in force.
    using CallWatch = std::function<void(const HostMethod& method, int32_t precision)>;
    using CallEnd = std::function<void()>;

    explicit EntryTracker(HostRuntime& runtime) : runtime_(runtime) {}

    // Looks the methods up when the plug-in has changed since the last
    // binding, and then takes the calculator to be at its load-time state.
    void Bind() {
        if (bound_ != runtime_.Generation() + 1) Rebind();
    }
    const KnownMethods& Known() const { return known_; }

    void WatchCalls(CallWatch begin, CallEnd end) {
        watchBegin_ = std::move(begin);
        watchEnd_ = std::move(end);
    }

    // One method with its argument, its effect on the entry followed.
    CallOutcome Call(const HostMethod& method, const std::string& text = {}, int32_t number = 0);
    // A number passed whole through MPInput. `fromNumber` marks a number
    // token: one that arrives while an earlier number token's entry is still
    // pending pushes that entry first (an implicit Enter), so "3 4 +" is 7.
    CallOutcome EnterNumber(const std::string& text, bool fromNumber);
    // A number token's entry that is still pending, committed as the next
    // operation would commit it (ChangeSignx twice, exact in binary): a
    // comparison then sees that number, not the old x. Does nothing when no
    // number token's entry is pending.
    CallOutcome CommitNumber();
    bool NumberPending() const { return track_.pending && track_.pendingFromNumber && !track_.typing; }

    // Whether a method may change x or the display (a computing method, the
    // stack and entry methods), as opposed to a query or a mode setting.
    bool ChangesDisplay(const HostMethod& method) const;
    // Whether a method is one of the comparisons.
    bool IsComparison(const HostMethod& method) const;

    // The seven levels, x first, read without changing anything; while an
    // entry is pending or being typed, the levels read before it began when
    // KeepLevels was on then, else nothing.
    std::optional<std::vector<std::string>> Levels();
    // Read the levels before an entry begins, so that a view can follow.
    void KeepLevels(bool keep) { keepLevels_ = keepLevels_ || keep; }

    bool Typing() const { return track_.typing; }
    const std::string& Typed() const { return track_.typed; }
    bool Pending() const { return track_.pending; }
    const std::string& EntryText() const { return track_.entryText; }
    int32_t Precision() const { return track_.precision; }
    // The precision the plug-in set at load.
    int32_t LoadPrecision() const { return loadPrecision_; }

private:
    enum class Role { kComputing, kNoCommit, kCompare, kSetPrecision, kTyping, kInput, kOutput, kEnter, kClearx };

    struct Tracking {
        bool typing = false;
        std::string typed;            // keys typed since typing began (at most 255)
        bool pending = false;         // an entered number waits in the display
        bool pendingFromNumber = false;
        std::string entryText;        // the pending entry's text
        bool liftDisabled = true;
        int32_t precision = 16;
        int32_t displayPrecision = 16;  // x was last formatted at this precision
        bool displayEmpty = false;      // the display text is empty (a rejected entry)
    };

    void Rebind();
    Role RoleOf(const HostMethod& method) const {
        const std::size_t index = static_cast<std::size_t>(&method - runtime_.Methods().data());
        return index < roles_.size() ? roles_[index] : Role::kComputing;
    }
    // An untracked call; its messages go to `out`, or are dropped.
    std::optional<std::string> Raw(const HostMethod* method, CallOutcome* out, const std::string& text = {},
                                   int32_t number = 0);
    std::optional<std::string> Watched(const HostMethod* method, CallOutcome& out, const std::string& text,
                                       int32_t number);
    std::string DisplayNow();
    int32_t PrecisionNow();
    void ReadLevels();

    HostRuntime& runtime_;
    unsigned bound_ = 0;
    KnownMethods known_;
    std::vector<Role> roles_;
    Tracking track_;
    int32_t loadPrecision_ = 16;
    CallWatch watchBegin_;
    CallEnd watchEnd_;
    bool keepLevels_ = false;
    bool levelsValid_ = false;
    std::vector<std::string> levels_;  // x first
};

#endif
