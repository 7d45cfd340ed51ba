/*
 * Turns calculator words into steps and runs them on the plug-in's methods, while keeping its own
 * record of what the calculator is doing. Run reads a source twice: Compile first checks every
 * token before anything runs, then, after Restart, each token is compiled again and passed to
 * Execute. Method steps go through CallTracked and numbers through EnterNumber; both keep track_
 * (typing, pending entry, precision, lift) in step with the calculator. ReadLevels relies on that
 * record to roll through the stack and put back what the rolls disturbed. Bind has to come first,
 * since it finds the methods and resets the record whenever the runtime's generation changes.
 */
#include "cli/session.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <unordered_map>

#include "cli/words.h"

namespace {

// A whole token that is a signed 32-bit integer in decimal.
bool ParseInteger(const std::string& token, int32_t& value) {
    // strtoll skips leading blanks, so without this test a quoted token such as " 5" would pass as
    // an integer.
    if (token.empty() || !(token[0] == '-' || token[0] == '+' || (token[0] >= '0' && token[0] <= '9'))) {
        return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // make a good number fail.
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(token.c_str(), &end, 10);
    // With "12x" the end stops at the x, and with a lone "-" it stays at the start; both are
    // refused.
    if (errno != 0 || end == token.c_str() || *end != '\0') return false;
    // 2147483648 fits a long long but not an int32_t, so it is refused here, and value is left
    // untouched.
    if (parsed < std::numeric_limits<int32_t>::min() || parsed > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

// The index of a key among the typing methods, or -1.
int KeyIndex(char key) {
    // The position in this string is the index into kTypingNames, kTypedKeys and typingMethods_:
    // digits at 0 to 9, e at 10, minus at 11, the point at 12. A change of order has to be made in
    // all of them.
    static const char kKeys[] = "0123456789e-.";
    if (key == 'E') key = 'e';
    for (int i = 0; i < 13; ++i) {
        if (kKeys[i] == key) return i;
    }
    return -1;
}

// Lower case and with the "mp" prefix, as Bind looks them up with FindLower; CallTracked skips the
// first two characters to compare them with a name without its prefix.
const char* const kTypingNames[13] = {"mptype0", "mptype1", "mptype2", "mptype3", "mptype4",
                                      "mptype5", "mptype6", "mptype7", "mptype8", "mptype9",
                                      "mptypee", "mptypeminussign", "mptypedecimalpoint"};
const char kTypedKeys[] = "0123456789e-.";

// Lower-case alias -> lower-case method name.
const std::unordered_map<std::string, std::string>& AliasIndex() {
    // Built once, at the first use. When two aliases have the same lower-case spelling, emplace
    // keeps the first one in the table.
    static const std::unordered_map<std::string, std::string> index = [] {
        std::unordered_map<std::string, std::string> built;
        for (const Alias& a : Aliases()) built.emplace(Lower(a.word), Lower(a.method));
        return built;
    }();
    return index;
}

// The level must be 0 (x) to 6 (the top); it indexes the table unchecked.
const char* LevelLabel(int level) {
    static const char* const kLabels[7] = {"x", "y", "z", "t", "5", "6", "7"};
    return kLabels[level];
}

}  // namespace

// Ranks method names, aliases and keywords by edit distance to the token and returns at most
// three, nearest first. The result may be empty.
std::vector<std::string> ClosestWords(const HostRuntime& runtime, const std::string& token) {
    if (token.empty() || token.size() > kLongToken) return {};
    const std::string wanted = Lower(token);
    // Method names are compared without their prefix, so "mpsine" is also tried as "sine". A bare
    // "mp" is kept, as nothing would be left of it.
    const std::string wantedShort = wanted.size() > 2 && wanted.compare(0, 2, "mp") == 0 ? wanted.substr(2) : wanted;
    // Half the length, but at least 2: a 5-letter word allows 2 edits, a 9-letter word 4.
    const std::size_t limit = std::max<std::size_t>(2, wantedShort.size() / 2);
    // Distance, then the order considered (methods in table order first).
    std::vector<std::tuple<std::size_t, std::size_t, std::string>> ranked;
    // The current size of ranked serves as a sequence number, so that the sort puts the earlier
    // word first when two distances are equal.
    auto consider = [&](const std::string& key, const std::string& shown) {
        std::size_t d = std::min(EditDistance(wanted, key, limit), EditDistance(wantedShort, key, limit));
        if (d <= limit) ranked.emplace_back(d, ranked.size(), shown);
    };
    for (const HostMethod& m : runtime.Methods()) {
        std::string name = WithoutPrefix(m.signature.name);
        consider(Lower(name), name);
    }
    for (const Alias& a : Aliases()) {
        // An alias is offered only when the plug-in registers the method behind it.
        if (runtime.FindLower(Lower(a.method)) == nullptr) continue;
        const HostMethod* target = runtime.FindLower(Lower(a.method));
        consider(Lower(a.word), std::string(a.word) + " (" + WithoutPrefix(target->signature.name) + ")");
    }
    for (const std::string& k : Keywords()) consider(Lower(k), k);
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> words;
    for (const auto& [distance, order, word] : ranked) {
        // The list is sorted, so the first word more than one edit worse than the best ends it:
        // distances 1, 2, 4 give two words.
        if (words.size() == 3 || distance > std::get<0>(ranked.front()) + 1) break;
        if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    }
    return words;
}

// Either sink may be empty; lines and messages are then only gathered in the RunResult.
void Session::EchoTo(LineSink out, LineSink messages) {
    echoOut_ = std::move(out);
    echoMessages_ = std::move(messages);
}

// Finds the methods that the session itself calls and gives each registered method a role. It does
// nothing while the runtime's generation is unchanged; a new generation also discards the tracked
// entry, precision and lift.
void Session::Bind() {
    // Stored as generation plus one, so that generation 0 still differs from a bound_ of 0.
    if (bound_ == runtime_.Generation() + 1) return;
    bound_ = runtime_.Generation() + 1;
    const std::vector<HostMethod>& methods = runtime_.Methods();
    // Runs parallel to Methods(): RoleOf uses a method's position there as the index here.
    roles_.assign(methods.size(), Role::kComputing);
    for (std::size_t i = 0; i < methods.size(); ++i) {
        std::string name = Lower(WithoutPrefix(methods[i].signature.name));
        Role role = Role::kComputing;
        if (name == "setprecision") {
            role = Role::kSetPrecision;
        } else if (name == "getprecision" || name == "setradianmode" || name == "setdegreemode" ||
                   name == "isitradianmode" || name.compare(0, 4, "cmpx") == 0) {
            // CallTracked leaves the entry alone for these. The "cmpx" prefix covers the two
            // comparisons that ReadLevels makes as well.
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
    // A method with the right name but another signature counts as missing, so the members below
    // can be null and a caller has to allow for that.
    auto find = [&](const char* name, ParamKind param, ReturnKind result) -> const HostMethod* {
        const HostMethod* m = runtime_.FindLower(name);
        if (m == nullptr || !m->callable || m->signature.param != param || m->signature.result != result) {
            return nullptr;
        }
        return m;
    };
    input_ = find("mpinput", ParamKind::kString, ReturnKind::kNone);
    output_ = find("mpoutput", ParamKind::kNone, ReturnKind::kString);
    enter_ = find("mpenter", ParamKind::kNone, ReturnKind::kNone);
    clearx_ = find("mpclearx", ParamKind::kNone, ReturnKind::kNone);
    rollDown_ = find("mprolld", ParamKind::kNone, ReturnKind::kNone);
    rollUp_ = find("mprollu", ParamKind::kNone, ReturnKind::kNone);
    setPrecision_ = find("mpsetprecision", ParamKind::kInteger, ReturnKind::kNone);
    getPrecision_ = find("mpgetprecision", ParamKind::kNone, ReturnKind::kInteger);
    isRadian_ = find("mpisitradianmode", ParamKind::kNone, ReturnKind::kBoolean);
    cmpZero_ = find("mpcmpxtozero", ParamKind::kNone, ReturnKind::kInteger);
    cmpY_ = find("mpcmpxtoy", ParamKind::kNone, ReturnKind::kInteger);
    for (int i = 0; i < 13; ++i) typingMethods_[i] = find(kTypingNames[i], ParamKind::kNone, ReturnKind::kNone);

    // The calculator as the plug-in leaves it at load.
    track_ = Tracking();
    // 16 is assumed when the call returns no value.
    if (getPrecision_ != nullptr) {
        track_.precision = static_cast<int32_t>(std::strtol(CallRaw(getPrecision_).value_or("16").c_str(), nullptr, 10));
    }
    track_.displayPrecision = track_.precision;
    levelsValid_ = false;
    // Messages from the precision query above are dropped, so that they are not counted against
    // the first run.
    runtime_.TakeMessages();
}

// The position comes from pointer subtraction, so the method has to be an element of
// runtime_.Methods() and not a copy of one.
Session::Role Session::RoleOf(const HostMethod* method) const {
    std::size_t index = static_cast<std::size_t>(method - runtime_.Methods().data());
    return index < roles_.size() ? roles_[index] : Role::kComputing;
}

std::string Session::Where(const SourceToken& token) const {
    if (token.file == nullptr) return "";
    return *token.file + ":" + std::to_string(token.line) + ": ";
}

std::string Session::UnknownTokenError(const std::string& token) const {
    std::string error = "unknown token " + QuotedToken(token);
    std::vector<std::string> closest = ClosestWords(runtime_, token);
    for (std::size_t i = 0; i < closest.size(); ++i) {
        error += (i == 0 ? "; closest: " : ", ") + closest[i];
    }
    return error;
}

// Has three outcomes: true with more set gives a step, true with more cleared is a clean end, and
// false gives an error. The caller therefore tests the result before more.
bool Session::Compile(ProgramSource& source, Step& step, bool& more, std::string& error) {
    more = source.Next(step.token);
    if (!more) {
        if (!source.Error().empty()) {
            error = source.Error();
            return false;
        }
        return true;
    }
    if (CompileWord(source, step, error)) return true;
    // A failed read can look like a missing argument, so the source's own error takes precedence
    // over what CompileWord reported.
    if (!source.Error().empty()) {
        error = source.Error();
    } else {
        error = Where(step.token) + error;
    }
    return false;
}

// Calls no calculator method, so a program can be compiled twice without effect. The order of the
// tests decides what a word means: number, built-in word, method, alias, and last a number that
// begins with its exponent.
bool Session::CompileWord(ProgramSource& source, Step& step, std::string& error) {
    const std::string& token = step.token.text;
    step.method = nullptr;
    step.number = 0;
    // Reads into a token of its own, because step.token.text is still needed for the error
    // messages.
    auto argument = [&](const char* what, std::string& into) {
        SourceToken next;
        if (!source.Next(next)) {
            error = QuotedToken(token) + " needs " + what;
            return false;
        }
        into.swap(next.text);
        return true;
    };
    // Whatever starts like a number must be one entirely; a token such as 12x ends here with the
    // number message and is not looked up as a name.
    if (StartsLikeNumber(token)) {
        if (!IsWholeNumber(token)) {
            error = "bad number " + QuotedToken(token) +
                    ": a number token is a whole number such as 12, -1.5 or 2.5e-3 (Input TEXT passes any text)";
            return false;
        }
        if (input_ == nullptr) {
            error = "the number " + QuotedToken(token) + " needs MPInput, which the plug-in lacks";
            return false;
        }
        step.kind = StepKind::kNumber;
        step.text = token;
        return true;
    }
    LowerInto(token, lower_);
    if (lower_ == "type") {
        if (!argument("the keys to type", step.text)) return false;
        // All keys are checked before any is typed: "12a" is refused as a whole and does not leave
        // 12 half entered.
        for (char key : step.text) {
            int index = KeyIndex(key);
            if (index < 0) {
                error = "\"Type\" cannot type " + QuotedToken(std::string(1, key)) + " in " +
                        QuotedToken(step.text) + " (keys are 0-9, e, - and .)";
                return false;
            }
            if (typingMethods_[index] == nullptr) {
                error = "\"Type\" needs the method " + std::string(kTypingNames[index]) + ", which the plug-in lacks";
                return false;
            }
        }
        step.kind = StepKind::kType;
        return true;
    }
    if (lower_ == "stack") {
        step.kind = StepKind::kView;
        return true;
    }
    if (IsQuitWord(lower_)) {
        step.kind = StepKind::kQuit;
        return true;
    }
    if (lower_ == "help") {
        error = "\"help\" begins a line at the prompt (help NAME); in a program use stackcalc --help NAME";
        return false;
    }
    step.kind = StepKind::kMethod;
    // The two tokens are joined into one method name: sto followed by B becomes "stob", which the
    // lookup below then finds like any other name.
    if (lower_ == "sto" || lower_ == "rcl") {
        std::string name = lower_;
        std::string reg;
        if (!argument("a memory name, A to D", reg)) return false;
        std::string lowerReg = Lower(reg);
        if (lowerReg != "a" && lowerReg != "b" && lowerReg != "c" && lowerReg != "d") {
            error = QuotedToken(token) + " needs a memory name, A to D, not " + QuotedToken(reg);
            return false;
        }
        lower_ = name + lowerReg;
    }
    // The method table is asked before the aliases, so a registered name wins over an alias with
    // the same spelling.
    step.method = runtime_.FindLower(lower_);
    if (step.method == nullptr) {
        auto alias = AliasIndex().find(lower_);
        if (alias != AliasIndex().end()) {
            step.method = runtime_.FindLower(alias->second);
            if (step.method == nullptr) {
                error = QuotedToken(token) + " stands for a method the plug-in does not register";
                return false;
            }
        }
    }
    if (step.method == nullptr) {
        // Tried only after both lookups have failed, so a method or alias spelled like e5 would
        // keep its meaning.
        if (IsWholeNumber(token) && input_ != nullptr) {  // e5, -e3, E+2
            step.kind = StepKind::kNumber;
            step.text = token;
            return true;
        }
        error = UnknownTokenError(token);
        return false;
    }
    // A registered method whose declaration cannot be called is refused while compiling, and thus
    // before any step of the program has run.
    if (!step.method->callable) {
        error = "method " + step.method->signature.name + " cannot be called: " + step.method->problem + " in \"" +
                step.method->declaration + "\"";
        return false;
    }
    switch (step.method->signature.param) {
    case ParamKind::kNone:
        break;
    case ParamKind::kString:
        // The next token is taken as it stands, even when it looks like a number or a method name.
        if (!argument("a text argument", step.text)) return false;
        break;
    case ParamKind::kInteger: {
        std::string value;
        if (!argument("an integer argument", value)) return false;
        if (!ParseInteger(value, step.number)) {
            error = QuotedToken(token) + " needs an integer argument, not " + QuotedToken(value);
            return false;
        }
        break;
    }
    }
    return true;
}

// Bypasses track_. The caller has to see to the messages and to any change in the entry, the lift
// or the display.
std::optional<std::string> Session::CallRaw(const HostMethod* method, const std::string& text, int32_t number) {
    return runtime_.Call(*method, text, number);
}

// Moves the waiting messages to the sink and the result and returns their number, which callers
// use as the first sign of a refusal. Both pointers may be null: no result means nothing is
// stored, no token means no name or location is shown.
std::size_t Session::Collect(RunResult* result, const SourceToken* token) {
    std::vector<std::string> messages = runtime_.TakeMessages();
    for (std::string& message : messages) {
        anyMessage_ = true;
        if (echoMessages_) {
            if (style_ == MessageStyle::kNamed && token != nullptr) {
                std::string name = token->text.size() > kLongToken ? QuotedToken(token->text) : token->text;
                echoMessages_(name + ": " + message);
            } else {
                // The location is a line of its own before each message, so a call that gives two
                // messages shows it twice. The result stores the bare message in either style.
                if (style_ == MessageStyle::kWithLocation && token != nullptr && token->file != nullptr) {
                    echoMessages_(*token->file + ":" + std::to_string(token->line) + ": " +
                                  (token->text.size() > kLongToken ? QuotedToken(token->text) : token->text));
                }
                echoMessages_(message);
            }
        }
        if (result != nullptr) result->messages.push_back(std::move(message));
    }
    return messages.size();
}

// Output ends an entry that is being typed, which this raw call does not record, so it may be used
// only while track_.typing is false.
std::string Session::DisplayNow() {
    if (output_ == nullptr) return "";
    return CallRaw(output_).value_or("");
}

// Gives a whole text to Input. fromNumber tells a number token from the Input method, and only a
// number token is pushed by the number after it.
void Session::EnterNumber(const std::string& text, bool fromNumber, RunResult* result, const SourceToken* token) {
    // In 3 4 + the 3 is still pending when 4 arrives, so Enter pushes it first and + finds both
    // operands. A pending entry from Input or Type is not pushed this way.
    if (fromNumber && track_.pending && track_.pendingFromNumber && !track_.typing && enter_ != nullptr) {
        CallTracked(enter_, {}, 0, result, token);  // the implicit Enter
    }
    // The levels have to be read before the entry starts, as the rolls in ReadLevels would commit
    // it.
    if (keepLevels_ && !levelsValid_ && !track_.pending && !track_.typing) ReadLevels();
    CallRaw(input_, text);
    std::size_t shown = Collect(result, token);
    track_.typing = false;
    // A message alone does not prove a refusal: when the display holds exactly the given text, the
    // entry was taken. Empty text with a message counts as refused.
    bool accepted = shown == 0 || (!text.empty() && DisplayNow() == text);
    track_.pending = accepted;
    track_.displayEmpty = !accepted;
    if (accepted) {
        track_.entryText = text;
        track_.pendingFromNumber = fromNumber;
    }
}

// Makes one call and brings track_ up to date. The call itself does not say whether it was carried
// out, so that is worked out from the method's role, the messages and the display before and
// after.
std::optional<std::string> Session::CallTracked(const HostMethod* method, const std::string& text, int32_t number,
                                                RunResult* result, const SourceToken* token) {
    Tracking& t = track_;
    const Role role = RoleOf(method);
    switch (role) {
    case Role::kNoCommit: {
        std::optional<std::string> shown = CallRaw(method, text, number);
        Collect(result, token);
        return shown;
    }
    case Role::kSetPrecision: {
        CallRaw(method, text, number);
        std::size_t shown = Collect(result, token);
        // The precision is read back, so a refused value does not enter the record.
        // displayPrecision stays as it was: after a change from 16 to 30 the display still shows
        // 16 digits until a call formats it anew.
        if (getPrecision_ != nullptr) {
            t.precision = static_cast<int32_t>(std::strtol(CallRaw(getPrecision_).value_or("16").c_str(), nullptr, 10));
        } else if (shown == 0) {
            t.precision = number;
        }
        return std::nullopt;
    }
    case Role::kTyping: {
        if (!t.typing) {
            // The last chance to read the stack before the first key opens an entry.
            if (keepLevels_ && !levelsValid_ && !t.pending) ReadLevels();
            t.typing = true;
            t.typed.clear();
        }
        CallRaw(method, text, number);
        Collect(result, token);
        std::string name = Lower(WithoutPrefix(method->signature.name));
        for (int i = 0; i < 13; ++i) {
            // The + 2 skips "mp", so "typee" matches "mptypee" and adds an e to the record.
            if (name == kTypingNames[i] + 2 && t.typed.size() < 255) t.typed += kTypedKeys[i];
        }
        return std::nullopt;
    }
    case Role::kInput:
        EnterNumber(text, false, result, token);
        return std::nullopt;
    case Role::kOutput: {
        const bool wasTyping = t.typing;
        std::optional<std::string> shown = CallRaw(method, text, number);
        std::size_t messages = Collect(result, token);
        // Output commits a typed entry without computing anything: with no message it becomes
        // pending under the typed text, otherwise the display counts as empty.
        if (wasTyping) {
            t.typing = false;
            t.pending = messages == 0;
            t.displayEmpty = messages != 0;
            t.entryText = t.typed;
            t.pendingFromNumber = false;
        }
        return shown;
    }
    case Role::kEnter:
    case Role::kClearx:
    case Role::kComputing:
        break;
    }

    const bool wasTyping = t.typing;
    const bool wasPending = t.pending;
    // Whether a refusal would leave something that a completed call changes.
    const bool probe = role == Role::kComputing && !wasTyping && !wasPending && (t.liftDisabled || t.displayPrecision != t.precision || t.displayEmpty);
    std::string before;
    // Safe for the entry, as probe is set only when nothing is being typed or pending.
    if (probe) before = DisplayNow();
    std::optional<std::string> shown = CallRaw(method, text, number);
    std::size_t messages = Collect(result, token);
    t.typing = false;
    // Stays true when there is no entry and no probe, even after a refusal. The lift, precision
    // and display flags then already hold the values set below, so the only cost is another
    // reading of the levels.
    bool completed = true;
    if (messages > 0 && role == Role::kComputing) {
        // A refusal changes nothing but the commit of the entry; a completed
        // call formats its result into the display.
        const std::string now = DisplayNow();
        if (wasTyping) {
            // The display still shows the typed keys: the entry was committed but the operation
            // refused, so the entry is now pending.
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
            // An unchanged display means a refusal, and the entry stays pending; with entry 0 and
            // a display still reading 0, the call did not complete.
            completed = now != t.entryText;
        } else if (probe) {
            completed = now != before;
        }
    }
    if (completed) {
        t.pending = false;
        // Of the roles that reach this point, Enter and Clearx leave the lift disabled and a
        // computing method enables it again.
        t.liftDisabled = role != Role::kComputing;
        t.displayPrecision = t.precision;
        t.displayEmpty = false;
        levelsValid_ = false;
    }
    return shown;
}

// Reads all seven levels by rolling the stack once round, then restores the lift and the display.
// It must not run while an entry is typed or pending, because the rolls would commit it.
void Session::ReadLevels() {
    // levelsValid_ stays false here, and StackLines then shows "?" for each level.
    if (rollDown_ == nullptr || output_ == nullptr) return;
    Tracking& t = track_;
    bool zero = false;
    bool equalY = false;
    // These comparisons have to come before the rolls, which move x; they are needed only to
    // choose how to disable the lift again.
    if (t.liftDisabled) {
        zero = cmpZero_ != nullptr && CallRaw(cmpZero_) == std::optional<std::string>("0");
        equalY = cmpY_ != nullptr && CallRaw(cmpY_) == std::optional<std::string>("0");
    }
    levels_.assign(7, std::string());
    for (int i = 1; i <= 7; ++i) {
        CallRaw(rollDown_);
        // After the first roll y stands in x and goes to index 1; after the seventh x is back and
        // 7 % 7 puts it at index 0.
        levels_[i % 7] = DisplayNow();
    }
    // Seven rolls leave every level where it was; now put back what they
    // changed: the lift, and the display text when x was shown at another
    // precision or not at all.
    const bool stale = t.displayPrecision != t.precision && setPrecision_ != nullptr;
    // Runs the calls at the precision the display was formatted with. With 16 shown and 30 set, it
    // sets 16, makes the calls and sets 30 again.
    auto atDisplayPrecision = [&](auto calls) {
        if (stale) CallRaw(setPrecision_, {}, t.displayPrecision);
        calls();
        if (stale) CallRaw(setPrecision_, {}, t.precision);
    };
    if (t.liftDisabled && zero && clearx_ != nullptr) {
        CallRaw(clearx_);  // x is 0 and shown as "0" at any precision
    } else if (t.liftDisabled && equalY && enter_ != nullptr) {
        // x equals y: roll x away and copy y back with Enter.
        atDisplayPrecision([&] {
            // With x = y = 5 and z = 3, the roll gives x = 5, y = 3 and 5 at the top; Enter then
            // gives 5, 5, 3 and pushes the 5 at the top out. The levels are as before and the lift
            // is disabled.
            CallRaw(rollDown_);
            CallRaw(enter_);
        });
    } else {
        t.liftDisabled = false;  // x is neither 0 nor y, so no Enter or Clearx left it
        if (stale && rollUp_ != nullptr) {
            atDisplayPrecision([&] {
                // Down and up again leaves the levels alone and only formats x anew at the old
                // precision.
                CallRaw(rollDown_);
                CallRaw(rollUp_);
            });
        }
    }
    if (t.displayEmpty && input_ != nullptr) CallRaw(input_, "");  // refused: the display is empty again
    // The calls above are internal, so what they report, such as the refusal of the empty text,
    // must not reach the user.
    runtime_.TakeMessages();
    levelsValid_ = true;
}

std::vector<std::string> Session::StackLines(bool all) {
    Bind();
    // With an entry open or pending the levels read before it are shown instead, and "?" when
    // there was no such reading.
    if (!track_.typing && !track_.pending) ReadLevels();
    std::vector<std::string> lines;
    for (int level = all ? 6 : 3; level >= 0; --level) {
        lines.push_back(std::string(LevelLabel(level)) + ": " + (levelsValid_ ? levels_[level] : "?"));
    }
    // The trailing underscore marks an entry that is still being typed; a pending one is shown
    // without it.
    if (track_.typing) lines.push_back("entry: " + track_.typed + "_");
    else if (track_.pending) lines.push_back("entry: " + track_.entryText);
    return lines;
}

void Session::Emit(RunResult& result, const std::string& line) {
    result.out.push_back(line);
    if (echoOut_) echoOut_(line);
}

void Session::EmitView(RunResult& result, bool all) {
    for (const std::string& line : StackLines(all)) {
        // Taken before Emit appends, so it is the index of this very line in result.out.
        result.viewLines.push_back(result.out.size());
        Emit(result, line);
    }
}

// Runs one compiled step and returns false when the run has to stop, after an interrupt or, in
// strict mode, after a message. queried is set once a method has returned a value, and Run then
// leaves out the final display.
bool Session::Execute(const Step& step, RunResult& result, bool& queried) {
    switch (step.kind) {
    case StepKind::kNumber:
        EnterNumber(step.text, true, &result, &step.token);
        break;
    case StepKind::kType:
        // KeyIndex cannot give -1 here, as CompileWord has checked each key and its method.
        for (char key : step.text) CallTracked(typingMethods_[KeyIndex(key)], {}, 0, &result, &step.token);
        break;
    case StepKind::kView:
        EmitView(result, true);
        break;
    case StepKind::kQuit:
        result.quit = true;
        break;
    case StepKind::kMethod: {
        std::optional<std::string> shown = CallTracked(step.method, step.text, step.number, &result, &step.token);
        if (shown) {
            queried = true;
            Emit(result, *shown);
        }
        break;
    }
    }
    // Tested after the step, so what the step did stands. The flag is cleared, or the next run
    // would stop at its first step.
    if (interrupt_ != nullptr && *interrupt_ != 0) {
        *interrupt_ = 0;
        result.interrupted = true;
        if (echoMessages_) echoMessages_("interrupted: the rest of the line was skipped");
        return false;
    }
    return !(strict_ && !result.messages.empty());
}

RunResult Session::Run(const std::vector<std::string>& tokens, DisplayRule rule) {
    TokenListSource source(tokens);
    return Run(source, rule);
}

RunResult Session::Run(ProgramSource& program, DisplayRule rule) {
    Bind();
    RunResult result;
    runtime_.TakeMessages();  // messages from outside a run (none, normally) are not this run's

    // First reading: every token is checked, and the source read to its end.
    Step step;
    bool more = true;
    bool views = false;
    for (;;) {
        // An error at this stage returns with kExitUsage before any step of the program has run.
        if (!Compile(program, step, more, result.error)) {
            result.status = kExitUsage;
            return result;
        }
        if (!more) break;
        views = views || step.kind == StepKind::kView;
    }
    if (!program.Restart()) {
        result.error = program.Error();
        result.status = kExitUsage;
        return result;
    }
    // Set before the second reading, because in "3 Stack" the levels must be read before the 3 is
    // entered. Once on, it stays on for later runs.
    keepLevels_ = keepLevels_ || views;

    // Second reading: run.
    bool queried = false;
    bool stopped = false;
    const std::string* quitFile = nullptr;
    long quitLine = 0;
    for (;;) {
        // Steps that ran before an error here keep their effect.
        if (!Compile(program, step, more, result.error)) {
            // The source changed under us between the readings.
            result.status = kExitUsage;
            return result;
        }
        if (!more) break;
        if (result.quit && (step.token.file != quitFile || step.token.line != quitLine)) break;
        if (!Execute(step, result, queried)) {
            stopped = true;
            break;
        }
        if (step.kind == StepKind::kQuit && quitFile == nullptr && quitLine == 0) {
            quitFile = step.token.file;
            quitLine = step.token.line;
        }
    }
    result.queried = queried;
    bool showDisplay = !stopped && (rule == DisplayRule::kAlways || (rule == DisplayRule::kWhenNoQuery && !queried));
    if (showDisplay && output_ != nullptr) {
        // Goes through CallTracked and not DisplayNow, since a program may end while keys are
        // being typed and Output then commits the entry. Without a token, messages appear with no
        // name or location.
        std::optional<std::string> shown = CallTracked(output_, {}, 0, &result, nullptr);
        if (shown) Emit(result, *shown);
    }
    result.status = result.messages.empty() ? kExitClean : kExitMessages;
    return result;
}

// The method has to be an element of the runtime's own list, as RoleOf finds its role by position.
std::optional<std::string> Session::Call(const HostMethod& method, const std::string& text, int32_t number,
                                         RunResult& result) {
    Bind();
    return CallTracked(&method, text, number, &result, nullptr);
}

std::string Session::Prompt() {
    Bind();
    // Without the query method the mode is shown as RAD. The raw call is enough, since this method
    // does not touch the entry.
    bool radians = isRadian_ == nullptr || CallRaw(isRadian_) == std::optional<std::string>("true");
    runtime_.TakeMessages();
    return std::string("[") + (radians ? "RAD" : "DEG") + " " + std::to_string(track_.precision) + "] ";
}

// Returns false only when the line asked to quit. A bad line also returns true, with its error and
// status in result, so the prompt goes on.
bool Session::HandleLine(const std::string& line, RunResult& result) {
    result = RunResult();
    // Each line may end with a view of the stack, so the levels have to be read before every entry
    // from now on.
    keepLevels_ = true;
    std::vector<std::string> tokens = SplitProgram(line);
    if (!tokens.empty() && Lower(tokens[0]) == "help") {
        std::vector<std::string> lines;
        if (!Help(tokens.size() > 1 ? tokens[1] : "", lines)) {
            result.status = kExitUsage;
            result.error = lines.empty() ? "no help for that" : lines.front();
            return true;
        }
        for (const std::string& text : lines) Emit(result, text);
        return true;
    }
    result = Run(tokens, DisplayRule::kNever);
    // The short view appears only when the line gave no output of its own through a query or
    // Stack. A line that merely caused messages still gets it.
    if (result.status != kExitUsage && !result.interrupted && !result.quit && !result.queried &&
        result.viewLines.empty()) {
        EmitView(result, false);
    }
    return !result.quit;
}

// Fills lines with the general help or the help for one name. It returns false only for an unknown
// name, and lines then holds a single message with the closest words.
bool Session::Help(const std::string& name, std::vector<std::string>& lines) {
    Bind();
    lines.clear();
    if (name.empty()) {
        lines = {
            "Tokens run in order; method names need no \"MP\" and may be in any case.",
            "  NAME           call a method (SetPrecision N and Input TEXT take the next token)",
            "  NUMBER         enter a number (2, -1.5, .5, 1e-9); a number after a pending",
            "                 number pushes it first, so 3 4 + is 7",
            "  Type KEYS      type keys one at a time (0-9, e, - and .)",
            "  Stack          show all seven levels (after each line t, z, y and x show)",
            "  help NAME      what one method or alias does",
            "  quit, exit, q  leave (the rest of the line runs first); Ctrl-D leaves too",
        };
        std::string aliases = "Aliases:";
        for (const Alias& a : Aliases()) {
            const HostMethod* m = runtime_.FindLower(Lower(a.method));
            if (m == nullptr) continue;
            std::string item = std::string(" ") + a.word + "=" + WithoutPrefix(m->signature.name);
            // Starts a new row before an alias that would pass column 78; the eight blanks match
            // the width of "Aliases:".
            if (aliases.size() + item.size() > 78) {
                lines.push_back(aliases);
                aliases = "        ";
            }
            aliases += item;
        }
        lines.push_back(aliases + "; sto A, rcl A (A to D)");
        // The registered methods by family, in the order of the families.
        std::vector<std::pair<std::string, std::string>> families;
        for (const HostMethod& m : runtime_.Methods()) {
            std::string shortName = WithoutPrefix(m.signature.name);
            const MethodHelp* h = FindMethodHelp(shortName);
            std::string family = h != nullptr ? h->family : "other";
            // A linear search in a vector keeps the families in the order in which their first
            // methods are met.
            auto it = std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.first == family; });
            if (it == families.end()) {
                families.emplace_back(family, shortName);
            } else {
                it->second += ", " + shortName;
            }
        }
        lines.push_back("Methods (help NAME for one):");
        for (const auto& [family, names] : families) {
            std::string row = "  " + family + ":";
            std::size_t start = 0;
            while (start < names.size()) {
                // The names may fill the row up to 78 characters; the joining blank and the
                // closing comma can bring it to 80.
                std::size_t room = 78 > row.size() ? 78 - row.size() : 20;
                std::size_t cut = names.size() - start <= room ? names.size() : names.rfind(", ", start + room);
                // With no separator within reach the whole rest goes on this row, so the loop
                // still moves forward.
                if (cut == std::string::npos || cut <= start) cut = names.size();
                row += " " + names.substr(start, cut - start) + (cut < names.size() ? "," : "");
                lines.push_back(row);
                row = "   ";
                // Skips the ", " at which the row was cut.
                start = cut < names.size() ? cut + 2 : cut;
            }
        }
        return true;
    }
    std::string lower = Lower(name);
    std::string methodName = lower;
    auto alias = AliasIndex().find(lower);
    const HostMethod* method = runtime_.FindLower(lower);
    if (method == nullptr && alias != AliasIndex().end()) {
        method = runtime_.FindLower(alias->second);
        if (method != nullptr) lines.push_back(name + " stands for " + WithoutPrefix(method->signature.name));
    }
    std::string shortName = method != nullptr ? WithoutPrefix(method->signature.name) : WithoutPrefix(name);
    const MethodHelp* h = FindMethodHelp(shortName);
    // The built-in words are tried only when neither a method nor a help text has the name.
    if (h == nullptr && method == nullptr) {
        if (lower == "type") {
            lines = {"Type KEYS: type the keys one at a time through MPType0 ... MPTypeDecimalPoint (0-9, e, - and .)"};
            return true;
        }
        if (lower == "stack") {
            lines = {"Stack: show the seven levels, top first; the calculator stays exactly as it was"};
            return true;
        }
        if (IsQuitWord(lower)) {
            lines = {name + ": end the session once the rest of the line has run"};
            return true;
        }
        if (lower == "sto" || lower == "rcl") {
            lines = {lower == "sto" ? "sto R: store x in the memory R, A to D (StoA ... StoD)"
                                    : "rcl R: push the memory R, A to D (RclA ... RclD)"};
            return true;
        }
        lines = {"no method or word " + QuotedToken(name)};
        std::vector<std::string> closest = ClosestWords(runtime_, name);
        for (std::size_t i = 0; i < closest.size(); ++i) lines[0] += (i == 0 ? "; closest: " : ", ") + closest[i];
        return false;
    }
    // method cannot be null here, as the case with both missing has returned above.
    if (h == nullptr) {
        lines.push_back(shortName + ": registered as \"" + method->declaration + "\"");
        return true;
    }
    lines.push_back(std::string(h->name) + ": " + h->does);
    if (*h->operands != '\0') lines.push_back(std::string("  operands, in stack order: ") + h->operands);
    lines.push_back(std::string("  refuses: ") + (*h->refuses != '\0' ? h->refuses : "nothing"));
    lines.push_back(h->angleMode ? "  the angle mode applies" : "  the angle mode does not apply");
    if (method == nullptr) lines.push_back("  (this plug-in does not register it)");
    return true;
}
