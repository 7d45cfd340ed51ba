/*
 * Runs the plug-in's methods for the host and keeps a model of the calculator's entry beside them,
 * so that the stack can be read without disturbing it. Bind gives each method in the runtime's
 * table a role; Call switches on that role, runs the method and updates track_ from the messages
 * and the display text that follow. EnterNumber does the same for a number passed whole.
 * ReadLevels rolls the stack round to collect the levels and then restores the state track_
 * describes, so track_ must be right before it runs; levels_ keeps the reading while an entry is
 * open.
 */
#include "host/entry_tracker.h"

#include <cstdlib>

#include "host/words.h"

namespace {

// Position i means the same key here, in kTypingNames and in KnownMethods::typing, so the tables
// must change together: '-' is 11, and entry 11 is mptypeminussign.
const char kKeys[] = "0123456789e-.";
const char* const kTypingNames[13] = {"mptype0", "mptype1", "mptype2", "mptype3", "mptype4",
                                      "mptype5", "mptype6", "mptype7", "mptype8", "mptype9",
                                      "mptypee", "mptypeminussign", "mptypedecimalpoint"};

}  // namespace

// Expects the name without its prefix: "ChangeSignx" matches, "MPChangeSignx" does not. Null means
// either an unlisted name or a listed method the plug-in lacks; the caller cannot tell which.
const HostMethod* KnownMethods::ByName(const std::string& name) const {
    const std::string lower = Lower(name);
    const std::pair<const char*, const HostMethod*> byName[] = {
        {"input", input},       {"output", output},     {"enter", enter},
        {"clearx", clearx},     {"changesignx", changeSign}, {"interchangexy", swap},
        {"rolld", rollDown},    {"rollu", rollUp},      {"etox", eTox},
        {"setprecision", setPrecision}, {"getprecision", getPrecision}, {"isitradianmode", isRadian},
        {"cmpxtozero", cmpZero}, {"cmpxtoy", cmpY},
    };
    for (const auto& [known, method] : byName) {
        if (lower == known) return method;
    }
    return nullptr;
}

int KeyIndex(char key) {
    if (key == 'E') key = 'e';
    // The bound is the number of keys, not the array's size: the terminating zero is left out, so
    // a zero character gives -1.
    for (int i = 0; i < 13; ++i) {
        if (kKeys[i] == key) return i;
    }
    return -1;
}

const char* TypingMethodName(int index) { return kTypingNames[index]; }

void EntryTracker::Rebind() {
    // One more than the generation because bound_ starts at 0: the first Bind thus rebinds even at
    // generation 0.
    bound_ = runtime_.Generation() + 1;
    const std::vector<HostMethod>& methods = runtime_.Methods();
    // Runs parallel to the runtime's method table, where RoleOf finds the index by pointer
    // distance; a HostMethod given to the tracker must therefore be an element of that table, not
    // a copy. A name matched by no test below stays kComputing, the role that assumes x may
    // change.
    roles_.assign(methods.size(), Role::kComputing);
    for (std::size_t i = 0; i < methods.size(); ++i) {
        std::string name = Lower(WithoutPrefix(methods[i].signature.name));
        Role role = Role::kComputing;
        if (name == "setprecision") {
            role = Role::kSetPrecision;
        } else if (name.compare(0, 4, "cmpx") == 0) {
            role = Role::kCompare;
        } else if (name == "getprecision" || name == "setradianmode" || name == "setdegreemode" ||
                   name == "isitradianmode") {
            role = Role::kNoCommit;
        } else if (name == "input") {
            role = Role::kInput;
        } else if (name == "output") {
            role = Role::kOutput;
        } else if (name == "enter") {
            role = Role::kEnter;
        } else if (name == "clearx") {
            role = Role::kClearx;
        } else if (name.compare(0, 4, "type") == 0) {
            role = Role::kTyping;
        }
        roles_[i] = role;
    }
    // Demands the signature as well as the name, so later calls can pass arguments and use results
    // without checking. A method declared otherwise counts as absent, and the code that wants it
    // takes its fallback.
    auto find = [&](const char* name, ParamKind param, ReturnKind result) -> const HostMethod* {
        const HostMethod* m = runtime_.FindLower(name);
        if (m == nullptr || !m->callable || m->signature.param != param || m->signature.result != result) {
            return nullptr;
        }
        return m;
    };
    const ParamKind none = ParamKind::kNone;
    known_ = KnownMethods();
    known_.input = find("mpinput", ParamKind::kString, ReturnKind::kNone);
    known_.output = find("mpoutput", none, ReturnKind::kString);
    known_.enter = find("mpenter", none, ReturnKind::kNone);
    known_.clearx = find("mpclearx", none, ReturnKind::kNone);
    known_.changeSign = find("mpchangesignx", none, ReturnKind::kNone);
    known_.swap = find("mpinterchangexy", none, ReturnKind::kNone);
    known_.rollDown = find("mprolld", none, ReturnKind::kNone);
    known_.rollUp = find("mprollu", none, ReturnKind::kNone);
    known_.eTox = find("mpetox", none, ReturnKind::kNone);
    known_.setPrecision = find("mpsetprecision", ParamKind::kInteger, ReturnKind::kNone);
    known_.getPrecision = find("mpgetprecision", none, ReturnKind::kInteger);
    known_.isRadian = find("mpisitradianmode", none, ReturnKind::kBoolean);
    known_.cmpZero = find("mpcmpxtozero", none, ReturnKind::kInteger);
    known_.cmpY = find("mpcmpxtoy", none, ReturnKind::kInteger);
    for (int i = 0; i < 13; ++i) known_.typing[i] = find(kTypingNames[i], none, ReturnKind::kNone);

    // The calculator as the plug-in leaves it at load.
    track_ = Tracking();
    // The reset above must come first: without a getPrecision method, PrecisionNow returns
    // track_.precision, which must by then be the default 16 and not the former plug-in's value.
    track_.precision = PrecisionNow();
    track_.displayPrecision = track_.precision;
    loadPrecision_ = track_.precision;
    levelsValid_ = false;
    // Drops messages left from before, which the next call would otherwise report as its own and
    // might take for a refusal.
    runtime_.TakeMessages();
}

// Does not bind: while roles_ is still empty, RoleOf answers kComputing and the result is true.
bool EntryTracker::ChangesDisplay(const HostMethod& method) const {
    switch (RoleOf(method)) {
    case Role::kComputing:
    case Role::kTyping:
    case Role::kInput:
    case Role::kEnter:
    case Role::kClearx:
        return true;
    default:
        return false;
    }
}

bool EntryTracker::IsComparison(const HostMethod& method) const { return RoleOf(method) == Role::kCompare; }

std::optional<std::string> EntryTracker::Raw(const HostMethod* method, CallOutcome* out, const std::string& text,
                                             int32_t number) {
    std::optional<std::string> result = runtime_.Call(*method, text, number);
    // Emptied after each call, so that a message belongs to the call that raised it; with a null
    // `out` it is dropped, which keeps the view's own reads silent.
    std::vector<std::string> messages = runtime_.TakeMessages();
    if (out != nullptr) {
        for (std::string& m : messages) out->messages.push_back(std::move(m));
    }
    return result;
}

std::optional<std::string> EntryTracker::Watched(const HostMethod* method, CallOutcome& out, const std::string& text,
                                                 int32_t number) {
    // The watcher gets the precision from before the call; for SetPrecision that is the old one.
    if (watchBegin_) watchBegin_(*method, track_.precision);
    std::optional<std::string> result = Raw(method, &out, text, number);
    if (watchEnd_) watchEnd_();
    return result;
}

std::string EntryTracker::DisplayNow() {
    if (known_.output == nullptr) return "";
    return Raw(known_.output, nullptr).value_or("");
}

int32_t EntryTracker::PrecisionNow() {
    if (known_.getPrecision == nullptr) return track_.precision;
    return static_cast<int32_t>(std::strtol(Raw(known_.getPrecision, nullptr).value_or("16").c_str(), nullptr, 10));
}

CallOutcome EntryTracker::EnterNumber(const std::string& text, bool fromNumber) {
    Bind();
    CallOutcome out;
    if (known_.input == nullptr) return out;
    if (fromNumber && NumberPending() && known_.enter != nullptr) {
        out = Call(*known_.enter);  // the implicit Enter
    }
    // Rolling would commit an entry, so the levels must be read before one begins. After an
    // implicit Enter the pending flag is clear and levels_ is out of date, so this reading already
    // includes the pushed number.
    if (keepLevels_ && !levelsValid_ && !track_.pending && !track_.typing) ReadLevels();
    // Counts what Enter may have shown, so that its messages are not taken for a refusal of the
    // input.
    const std::size_t before = out.messages.size();
    Watched(known_.input, out, text, 0);
    track_.typing = false;
    // A message alone does not prove a refusal: the entry stands if the display shows its text.
    // Empty text is excluded because a refused entry leaves an empty display, which would equal
    // it.
    bool accepted = out.messages.size() == before || (!text.empty() && DisplayNow() == text);
    track_.pending = accepted;
    track_.displayEmpty = !accepted;
    if (accepted) {
        track_.entryText = text;
        track_.pendingFromNumber = fromNumber;
    }
    return out;
}

CallOutcome EntryTracker::CommitNumber() {
    Bind();
    CallOutcome out;
    if (!NumberPending() || known_.changeSign == nullptr) return out;
    // A pending 3 becomes -3 and then 3 again: the first change commits the entry, the second
    // restores the sign.
    out = Call(*known_.changeSign);
    if (out.messages.empty()) out = Call(*known_.changeSign);  // a refused entry changed nothing
    return out;
}

CallOutcome EntryTracker::Call(const HostMethod& method, const std::string& text, int32_t number) {
    Bind();
    Tracking& t = track_;
    CallOutcome out;
    const Role role = RoleOf(method);
    switch (role) {
    case Role::kNoCommit:
    case Role::kCompare:
        out.result = Watched(&method, out, text, number);
        return out;
    case Role::kSetPrecision: {
        Watched(&method, out, text, number);
        // Asks the plug-in instead of relying on `number`, which may have been refused.
        // displayPrecision stays as it was, since x has not been formatted anew; ReadLevels
        // compares the two.
        if (known_.getPrecision != nullptr) {
            t.precision = PrecisionNow();
        } else if (out.messages.empty()) {
            t.precision = number;
        }
        return out;
    }
    case Role::kTyping: {
        if (!t.typing) {
            if (keepLevels_ && !levelsValid_ && !t.pending) ReadLevels();
            t.typing = true;
            t.typed.clear();
        }
        Watched(&method, out, text, number);
        std::string name = Lower(WithoutPrefix(method.signature.name));
        for (int i = 0; i < 13; ++i) {
            // The + 2 skips "mp", since `name` has lost its prefix: "mptype7" is compared as
            // "type7" and appends '7'.
            if (name == kTypingNames[i] + 2 && t.typed.size() < 255) t.typed += kKeys[i];
        }
        return out;
    }
    case Role::kInput:
        return EnterNumber(text, false);
    case Role::kOutput: {
        const bool wasTyping = t.typing;
        out.result = Watched(&method, out, text, number);
        // Reading the output ends typing: the typed keys become a pending entry or, if a message
        // came, a rejected one with an empty display.
        if (wasTyping) {
            t.typing = false;
            t.pending = out.messages.empty();
            t.displayEmpty = !out.messages.empty();
            t.entryText = t.typed;
            t.pendingFromNumber = false;
        }
        return out;
    }
    case Role::kEnter:
    case Role::kClearx:
    case Role::kComputing:
        break;
    }

    const bool wasTyping = t.typing;
    const bool wasPending = t.pending;
    // Whether a refusal would leave something that a completed call changes.
    const bool probe = role == Role::kComputing && !wasTyping && !wasPending &&
                       (t.liftDisabled || t.displayPrecision != t.precision || t.displayEmpty);
    std::string before;
    // With no entry open, a refusal shows as an unchanged display, so the text is read beforehand.
    // When `probe` is false here, the lift, precision and display flags end the same either way,
    // and the extra read is spared.
    if (probe) before = DisplayNow();
    out.result = Watched(&method, out, text, number);
    t.typing = false;
    bool completed = true;
    if (!out.messages.empty() && role == Role::kComputing) {
        // A refusal changes nothing but the commit of the entry; a completed
        // call formats its result into the display.
        const std::string now = DisplayNow();
        if (wasTyping) {
            // If the typed text is still displayed, the operation was refused and the entry stays
            // pending; an empty display means the entry itself was rejected. Other text is taken
            // for a result.
            if (!t.typed.empty() && now == t.typed) {
                completed = false;
                t.pending = true;
                t.pendingFromNumber = false;
                t.entryText = t.typed;
                t.displayEmpty = false;
            } else if (now.empty()) {
                completed = false;
                t.pending = false;
                t.displayEmpty = true;
            }
        } else if (wasPending) {
            // With "0" pending, a refused operation leaves "0" displayed, and the entry stays
            // pending.
            completed = now != t.entryText;
        } else if (probe) {
            completed = now != before;
        }
    }
    if (completed) {
        t.pending = false;
        // Enter and Clearx disable the lift, so the next number replaces x; a computing method
        // enables it again.
        t.liftDisabled = role != Role::kComputing;
        t.displayPrecision = t.precision;
        t.displayEmpty = false;
        levelsValid_ = false;
    }
    return out;
}

void EntryTracker::ReadLevels() {
    const KnownMethods& k = known_;
    if (k.rollDown == nullptr || k.output == nullptr) return;
    Tracking& t = track_;
    bool zero = false;
    bool equalY = false;
    if (t.liftDisabled) {
        // Asked before the rolls, while x and y are in place. "0" means equal; a missing
        // comparison counts as unequal.
        zero = k.cmpZero != nullptr && Raw(k.cmpZero, nullptr) == std::optional<std::string>("0");
        equalY = k.cmpY != nullptr && Raw(k.cmpY, nullptr) == std::optional<std::string>("0");
    }
    levels_.assign(7, std::string());
    for (int i = 1; i <= 7; ++i) {
        Raw(k.rollDown, nullptr);
        // The first roll brings y into x, stored at index 1; the seventh brings x home, and 7 % 7
        // stores it at index 0.
        levels_[i % 7] = DisplayNow();
    }
    // Seven rolls leave every level where it was; now put back what they
    // changed: the lift, and the display text when x was shown at another
    // precision or not at all.
    const bool stale = t.displayPrecision != t.precision && k.setPrecision != nullptr;
    auto atDisplayPrecision = [&](auto calls) {
        // Formatting uses the precision in force, so the old one is set just for these calls:
        // after a change from 16 to 30, x is shown as formatted at 16 while the precision ends at
        // 30.
        if (stale) Raw(k.setPrecision, nullptr, {}, t.displayPrecision);
        calls();
        if (stale) Raw(k.setPrecision, nullptr, {}, t.precision);
    };
    if (t.liftDisabled && zero && k.clearx != nullptr) {
        Raw(k.clearx, nullptr);  // x is 0 and shown as "0" at any precision
    } else if (t.liftDisabled && equalY && k.enter != nullptr) {
        // x equals y: roll x away and copy y back with Enter.
        atDisplayPrecision([&] {
            // With x=5, y=5, z=3 the roll gives 5, 3 and sends the old x to the top; Enter then
            // copies x upwards, giving 5, 5, 3 again as the top level drops off.
            Raw(k.rollDown, nullptr);
            Raw(k.enter, nullptr);
        });
    } else {
        t.liftDisabled = false;  // x is neither 0 nor y, so no Enter or Clearx left it
        if (stale && k.rollUp != nullptr) {
            // Down and up leaves the order alone but formats x anew at the old precision. When the
            // precisions agree, the seventh roll has already done so.
            atDisplayPrecision([&] {
                Raw(k.rollDown, nullptr);
                Raw(k.rollUp, nullptr);
            });
        }
    }
    if (t.displayEmpty && k.input != nullptr) Raw(k.input, nullptr, "");  // refused: the display is empty again
    levelsValid_ = true;
}

std::optional<std::vector<std::string>> EntryTracker::Levels() {
    Bind();
    // With an entry open, a roll would commit it, so the last reading serves, or nothing if there
    // is none.
    if (!track_.typing && !track_.pending) ReadLevels();
    if (!levelsValid_) return std::nullopt;
    return levels_;
}
