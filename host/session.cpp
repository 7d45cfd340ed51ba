/*
 * Runs calculator programs on the plug-in and turns the outcome of its calls into collected, and
 * if wanted echoed, lines and messages. Run reads a program twice: the first reading checks it
 * without running a step, the second hands the compiled steps to Execute, which calls methods
 * through the entry tracker and passes their messages to Present. HandleLine wraps Run for the
 * prompt and adds help, undo and the stack view. Undo relies on Run having recorded the tokens of
 * the steps that ran, because it restores an earlier state by attaching the plug-in anew and
 * running those tokens again.
 */
#include "host/session.h"

#include <chrono>
#include <numeric>

#include "host/words.h"

namespace {

// The level must be 0 to 6, since the table is indexed unchecked. Level 0 is x, so a view that
// counts down to 0 ends with x.
const char* LevelLabel(int level) {
    static const char* const kLabels[7] = {"x", "y", "z", "t", "5", "6", "7"};
    return kLabels[level];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A session keeps at most this many tokens for undo; a longer session stops
// keeping them, and undo says so.
constexpr std::size_t kMaxKeptTokens = 1000000;

}  // namespace

// With digits above 0 the column limit is ignored. For 3 digits, 1.41421356 gives "1.41", the
// ellipsis and "(9 digits)"; a sign or point is kept without being counted. Digits of the exponent
// do not count either.
std::string ShortenNumber(const std::string& text, std::size_t columns, std::size_t digits) {
    const std::size_t e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    const std::string exponent = e == std::string::npos ? "" : text.substr(e);
    std::size_t count = 0;
    for (char c : mantissa) count += IsDigit(c) ? 1 : 0;
    // A text without a digit is no number, so its length is given in characters instead.
    const std::string size = count > 0 ? "(" + std::to_string(count) + " digits)"
                                        : "(" + std::to_string(text.size()) + " characters)";
    std::string kept;
    if (digits > 0) {
        if (count <= digits) return text;
        std::size_t seen = 0;
        for (char c : mantissa) {
            // Stops at the first digit too many rather than after the last one wanted, so a point
            // that directly follows the last kept digit stays.
            if (IsDigit(c) && seen == digits) break;
            seen += IsDigit(c) ? 1 : 0;
            kept += c;
        }
    } else {
        if (columns == 0 || text.size() <= columns) return text;
        const std::size_t suffix = 1 + exponent.size() + size.size();  // the ellipsis takes one column
        // The suffix is reserved first and the mantissa gets what is left. In 20 columns, a number
        // of 21 digits without exponent has a suffix of 1 + 0 + 11 = 12, so 8 characters are kept.
        // At least one is kept even when the suffix fills the width, and the result is then wider
        // than asked.
        const std::size_t room = columns > suffix + 1 ? columns - suffix : 1;
        kept = count > 0 ? mantissa.substr(0, room) : text.substr(0, room);
    }
    // Without digits, an "e" found above was just a letter of the text, so the part after it is
    // not put back as an exponent.
    return kept + "\u2026" + (count > 0 ? exponent : "") + size;
}

// Either sink may be empty: each is tested before it is called, and the RunResult is filled
// without them.
void Session::EchoTo(LineSink out, LineSink messages) {
    echoOut_ = std::move(out);
    echoMessages_ = std::move(messages);
}

// Callers take a return of 0 as success. A null result means the messages are only echoed, and a
// null token means no name is put before them, whatever the style.
std::size_t Session::Present(CallOutcome& outcome, RunResult* result, const SourceToken* token) {
    for (std::string& message : outcome.messages) {
        anyMessage_ = true;
        if (echoMessages_) {
            std::string line = message;
            if (token != nullptr && style_ != MessageStyle::kPlain) {
                const std::string name = token->text.size() > kLongToken ? QuotedToken(token->text) : token->text;
                if (style_ == MessageStyle::kNamed) {
                    line = name + ": " + message;
                } else if (token->file != nullptr) {
                    line = Where(*token) + name + ": " + message;
                } else if (token->position > 0) {
                    // A token of the command line has no file, so its position stands in for one:
                    // "sqrt (token 3): text". Position 0 means there is no place to tell, and the
                    // name alone is used.
                    line = name + " (token " + std::to_string(token->position) + "): " + message;
                } else {
                    line = name + ": " + message;
                }
            }
            echoMessages_(context_ + line);
        }
        // The move comes after the echo, which still needs the text. It empties the strings but
        // leaves the vector's size alone, so the count returned below holds.
        if (result != nullptr) result->messages.push_back(std::move(message));
    }
    return outcome.messages.size();
}

void Session::Emit(RunResult& result, const std::string& line) {
    result.out.push_back(line);
    if (echoOut_) echoOut_(line);
}

// With full set, only x is shown, unshortened; otherwise it is four levels, or seven with all. The
// tracker must be bound already: StackLines does that itself, and within a run Run has done it.
std::vector<std::string> Session::ViewLines(bool all, bool full) {
    std::optional<std::vector<std::string>> levels = tracker_.Levels();
    auto fit = [&](const std::string& label, const std::string& text) {
        if (full) return label + text;
        const std::size_t room = viewColumns_ > label.size() ? viewColumns_ - label.size() : 0;
        // For ShortenNumber 0 columns means no limit, so a view too narrow for its label must not
        // pass on a room of 0. The floor of 8 prevents that: width 3 and label "x: " leave 0,
        // which becomes 8. Only a view width of 0 itself passes 0.
        return label + ShortenNumber(text, viewColumns_ == 0 ? 0 : std::max<std::size_t>(room, 8), viewDigits_);
    };
    std::vector<std::string> lines;
    for (int level = all ? 6 : (full ? 0 : 3); level >= 0; --level) {
        const std::string label = std::string(LevelLabel(level)) + ": ";
        // When the tracker cannot give the levels, each one is shown as "?" and the view keeps its
        // number of level lines.
        lines.push_back(levels ? fit(label, (*levels)[static_cast<std::size_t>(level)]) : label + "?");
    }
    if (tracker_.Typing()) {
        lines.push_back(fit("entry: ", tracker_.Typed() + "_"));
    } else if (tracker_.Pending()) {
        lines.push_back(fit("entry: ", tracker_.EntryText()));
    }
    return lines;
}

std::vector<std::string> Session::StackLines(bool all) {
    tracker_.Bind();
    return ViewLines(all, false);
}

void Session::EmitView(RunResult& result, bool all) {
    for (const std::string& line : StackLines(all)) {
        // The index is taken before Emit appends the line, so it is the place the line is about to
        // get in out.
        result.viewLines.push_back(result.out.size());
        Emit(result, line);
    }
}

// Each word is a chain of method calls joined by &&, so the first call that brings a message ends
// the word and leaves the remaining calls undone. The method pointers are used without a test, so
// the methods a word needs must be present before its step gets here.
bool Session::RunWord(const Step& step, RunResult& result) {
    const KnownMethods& k = tracker_.Known();
    auto call = [&](const HostMethod* method) {
        CallOutcome out = tracker_.Call(*method);
        return Present(out, &result, &step.token) == 0;
    };
    switch (step.word) {
    case BuiltinWord::kE: {
        CallOutcome out = tracker_.EnterNumber("1", true);
        return Present(out, &result, &step.token) == 0 && call(k.eTox);
    }
    case BuiltinWord::kAbs: {
        // -x first, so that x < 0 is the case to change back: two or three
        // calls, each an operation, whatever the sign.
        if (!call(k.changeSign)) return false;
        CallOutcome sign = tracker_.Call(*k.cmpZero);
        if (Present(sign, &result, &step.token) != 0) return false;
        // For x = -3 the sign change gives 3, the comparison does not return "-1", and the word
        // ends after two calls. For x = 5 it gives -5, the comparison returns "-1", and a third
        // call brings back 5.
        return sign.result != std::optional<std::string>("-1") || call(k.changeSign);
    }
    case BuiltinWord::kDrop:
        // Clearx comes first so that the value rolled from x to the top of the stack is 0.
        return call(k.clearx) && call(k.rollDown);
    case BuiltinWord::kDup:
        // With x = 5, Enter leaves y = 5 and x = 5, and the sign changes pass through -5 back to
        // 5. They keep the value but count as operations, so that the next number pushes instead
        // of replacing the copy.
        return call(k.enter) && call(k.changeSign) && call(k.changeSign);
    case BuiltinWord::kOver:
        // From y = a, x = b: the swap gives y = b, x = a; Enter puts b in z and a in y and x;
        // RollD sends one a to the top and leaves y = b, x = a; the swap gives y = a, x = b; RollU
        // brings the a back to x. The end is z = a, y = b, x = a.
        return call(k.swap) && call(k.enter) && call(k.rollDown) && call(k.swap) && call(k.rollUp);
    case BuiltinWord::kClear: {
        bool ok = call(k.clearx);
        // One Clearx before the loop and six in it reach all seven levels, each roll bringing the
        // next level to x.
        for (int i = 0; i < 6 && ok; ++i) ok = call(k.rollDown) && call(k.clearx);
        return ok;
    }
    }
    return true;
}

// Marks what the step did for the display rule: changed is set by steps that may alter x, and a
// query clears it again, so at the end it tells whether x may have changed since the last query. A
// message alone does not stop the run unless strict_ is set.
bool Session::Execute(const Step& step, RunResult& result, bool& queried, bool& changed) {
    switch (step.kind) {
    case StepKind::kNumber: {
        CallOutcome out = tracker_.EnterNumber(step.text, true);
        Present(out, &result, &step.token);
        changed = true;
        break;
    }
    case StepKind::kType:
        for (char key : step.text) {
            // KeyIndex turns the character into its place in the typing table. Keys go on being
            // sent after a message, one call for each character.
            CallOutcome out = tracker_.Call(*tracker_.Known().typing[KeyIndex(key)]);
            Present(out, &result, &step.token);
        }
        changed = true;
        break;
    case StepKind::kWord:
        RunWord(step, result);
        changed = true;
        break;
    case StepKind::kView:
        EmitView(result, true);
        break;
    case StepKind::kShow:
        for (const std::string& line : ViewLines(false, true)) {
            result.viewLines.push_back(result.out.size());
            Emit(result, line);
        }
        break;
    case StepKind::kDigits:
        // A setting of the session, not of the run: it stays in force for the views of later
        // lines.
        viewDigits_ = static_cast<std::size_t>(step.number);
        break;
    case StepKind::kQuit:
        result.quit = true;
        break;
    case StepKind::kMethod: {
        // A comparison right after a number token compares that number: its
        // entry is committed first, as the next operation would commit it.
        if (tracker_.IsComparison(*step.method) && tracker_.NumberPending()) {
            CallOutcome commit = tracker_.CommitNumber();
            // When the commit is refused, this leaves the switch and the comparison is not made.
            // Whether the run goes on is still decided by the checks after the switch.
            if (Present(commit, &result, &step.token) != 0) break;
        }
        CallOutcome out = tracker_.Call(*step.method, step.text, step.number);
        Present(out, &result, &step.token);
        if (out.result) {
            queried = true;
            changed = false;
            Emit(result, *out.result);
        } else if (tracker_.ChangesDisplay(*step.method)) {
            changed = true;
        }
        break;
    }
    }
    if (interrupt_ != nullptr && *interrupt_ != 0) {
        *interrupt_ = 0;
        result.interrupted = true;
        // This text goes to the sink alone and not into the messages of the result, so it does not
        // affect the exit status; the interrupted flag carries the fact to the caller.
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
    tracker_.Bind();
    RunResult result;
    runtime_.TakeMessages();  // messages from outside a run (none, normally) are not this run's
    const auto started = std::chrono::steady_clock::now();

    // First reading: every word is checked, and the source read to its end.
    // Definitions made in it are made again in the second reading.
    const Definitions words = compiler_.Words();
    std::vector<Step> steps;
    bool more = true;
    bool views = false;
    for (;;) {
        if (!compiler_.Next(program, steps, more, result.error)) {
            // Puts back the definitions from before the run, so a program that fails its check
            // leaves no new words behind.
            compiler_.SetWords(words);
            result.status = kExitUsage;
            return result;
        }
        if (!more) break;
        for (const Step& step : steps) views = views || step.kind == StepKind::kView || step.kind == StepKind::kShow;
    }
    compiler_.SetWords(words);
    if (!program.Restart()) {
        result.error = program.Error();
        result.status = kExitUsage;
        return result;
    }
    tracker_.KeepLevels(views);

    // Second reading: run.
    KeptLine* record = undoKept_ ? (recording_ && !kept_.empty() ? &kept_.back() : &start_) : nullptr;
    bool queried = false;
    bool changed = false;
    bool stopped = false;
    const std::string* quitFile = nullptr;
    long quitLine = 0;
    bool quitSeen = false;
    bool done = false;
    while (!done) {
        if (!compiler_.Next(program, steps, more, result.error)) {
            // The source changed under us between the readings.
            result.status = kExitUsage;
            return result;
        }
        if (!more) break;
        for (const Step& step : steps) {
            // A quit word ends the run once the rest of its line has run.
            if (result.quit && (step.token.file != quitFile || step.token.line != quitLine)) {
                done = true;
                break;
            }
            if (!Execute(step, result, queried, changed)) {
                stopped = done = true;
                break;
            }
            // View, show, digits and quit leave the calculator's registers alone, so a replay does
            // not need them.
            if (record != nullptr && step.kind != StepKind::kView && step.kind != StepKind::kShow &&
                step.kind != StepKind::kDigits && step.kind != StepKind::kQuit) {
                if (step.replay.empty()) {
                    record->tokens.push_back(step.token.text);
                } else {
                    record->tokens.insert(record->tokens.end(), step.replay.begin(), step.replay.end());
                }
            }
            if (step.kind == StepKind::kQuit && !quitSeen) {
                quitSeen = true;
                quitFile = step.token.file;
                quitLine = step.token.line;
            }
        }
    }
    if (record != nullptr) {
        record->seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    result.queried = queried;
    result.changedAfterQuery = queried && changed;
    // Under kWhenNoQuery, "2 sqrt" shows the display, "2 CmpxToZero" does not, and "2 CmpxToZero
    // 3" does, because the 3 came after the query.
    const bool showDisplay =
        !stopped && (rule == DisplayRule::kAlways || (rule == DisplayRule::kWhenNoQuery && (!queried || changed)));
    const KnownMethods& k = tracker_.Known();
    if (showDisplay && k.output != nullptr) {
        // Reading the display commits keys still being typed; a refusal then
        // names this last step.
        SourceToken end;
        end.text = "Output (the display at the end)";
        CallOutcome shown = tracker_.Call(*k.output);
        Present(shown, &result, &end);
        if (shown.result) Emit(result, *shown.result);
    }
    result.status = result.messages.empty() ? kExitClean : kExitMessages;
    return result;
}

std::optional<std::string> Session::Call(const HostMethod& method, const std::string& text, int32_t number,
                                         RunResult& result) {
    tracker_.Bind();
    CallOutcome out = tracker_.Call(method, text, number);
    Present(out, &result, nullptr);
    return out.result;
}

std::string Session::Prompt() {
    tracker_.Bind();
    const HostMethod* isRadian = tracker_.Known().isRadian;
    // The call bypasses the tracker, and its messages are dropped below so that they do not turn
    // up in a later run. Without the method the prompt says RAD.
    bool radians = isRadian == nullptr || runtime_.Call(*isRadian) == std::optional<std::string>("true");
    runtime_.TakeMessages();
    return std::string("[") + (radians ? "RAD" : "DEG") + " " + std::to_string(tracker_.Precision()) + "] ";
}

// The tests for refusal come before anything is altered, so a refused undo leaves the calculator
// and the kept lines as they were.
bool Session::Undo(std::string& reason) {
    if (!undoKept_) {
        reason = "undo: this session keeps no lines to undo";
        return false;
    }
    if (kept_.empty()) {
        reason = "undo: no line to undo";
        return false;
    }
    double seconds = start_.seconds;
    // The last line is left out, since it will not run again. With 1 s at the start and lines of
    // 4, 6 and 3 s, the sum is 11 s, which is over a limit of 10.
    for (std::size_t i = 0; i + 1 < kept_.size(); ++i) seconds += kept_[i].seconds;
    if (seconds > undoSeconds_) {
        reason = "undo: the " + std::to_string(kept_.size() - 1) + " lines before the last took " +
                 std::to_string(static_cast<long>(seconds + 0.5)) + " s and would all run again (more than " +
                 std::to_string(static_cast<long>(undoSeconds_)) + " s): nothing changed";
        return false;
    }
    kept_.pop_back();
    std::vector<std::string> tokens = start_.tokens;
    for (const KeptLine& line : kept_) tokens.insert(tokens.end(), line.tokens.begin(), line.tokens.end());

    // The lines run again on the plug-in as loaded, silently.
    runtime_.Reattach();
    LineSink out = std::move(echoOut_), messages = std::move(echoMessages_);
    echoOut_ = nullptr;
    echoMessages_ = nullptr;
    const bool strict = strict_, any = anyMessage_;
    volatile std::sig_atomic_t* interrupt = interrupt_;
    // With strict off and no interrupt flag, the replay runs through messages to its last token.
    // With undoKept_ off, Run neither records these tokens a second time nor adds to the times.
    strict_ = false;
    interrupt_ = nullptr;
    undoKept_ = false;
    RunResult replay = Run(tokens, DisplayRule::kNever);
    undoKept_ = true;
    echoOut_ = std::move(out);
    echoMessages_ = std::move(messages);
    strict_ = strict;
    // The replayed messages were counted when the lines first ran, so the flag goes back to its
    // earlier value.
    anyMessage_ = any;
    interrupt_ = interrupt;
    tracker_.KeepLevels(true);
    if (replay.status == kExitUsage) {
        reason = "undo: the lines did not run again: " + replay.error;
        return false;
    }
    return true;
}

bool Session::ResetToLoadState() {
    tracker_.Bind();
    const KnownMethods& k = tracker_.Known();
    const HostMethod* stores[4] = {runtime_.FindLower("mpstoa"), runtime_.FindLower("mpstob"),
                                   runtime_.FindLower("mpstoc"), runtime_.FindLower("mpstod")};
    const HostMethod* radians = runtime_.FindLower("mpsetradianmode");
    // Everything is tested before the first call, so a plug-in that lacks a method is left
    // untouched.
    if (k.input == nullptr || k.clearx == nullptr || k.rollDown == nullptr || k.setPrecision == nullptr ||
        radians == nullptr) {
        return false;
    }
    for (const HostMethod* m : stores) {
        if (m == nullptr || !m->callable || m->signature.param != ParamKind::kNone) return false;
    }
    if (!radians->callable || radians->signature.param != ParamKind::kNone) return false;
    bool clean = tracker_.EnterNumber("0", false).messages.empty();  // ends any entry or typing
    // The call stands before "&& clean" on purpose: the other way round, one message would skip
    // the remaining calls and leave the reset half done. The stores come while x is still the 0
    // just entered.
    for (const HostMethod* m : stores) clean = tracker_.Call(*m).messages.empty() && clean;
    clean = tracker_.Call(*k.clearx).messages.empty() && clean;
    for (int i = 0; i < 6; ++i) {
        clean = tracker_.Call(*k.rollDown).messages.empty() && clean;
        clean = tracker_.Call(*k.clearx).messages.empty() && clean;
    }
    clean = tracker_.Call(*radians).messages.empty() && clean;
    clean = tracker_.Call(*k.setPrecision, {}, tracker_.LoadPrecision()).messages.empty() && clean;
    return clean;
}

// Help and undo are handled here and return early; anything else goes to Run. Undo counts only as
// the sole word of the line, while help takes a second word as a name and ignores further ones.
bool Session::HandleLine(const std::string& line, RunResult& result) {
    result = RunResult();
    tracker_.KeepLevels(true);
    std::vector<std::string> tokens = SplitProgram(line);
    if (line.find_first_not_of(" \t\r\n") == std::string::npos) tokens = {"Enter"};  // as on RPN calculators
    if (!tokens.empty() && Lower(tokens[0]) == "help") {
        std::vector<std::string> lines;
        if (!Help(tokens.size() > 1 ? tokens[1] : "", lines)) {
            result.status = kExitUsage;
            result.error = lines.empty() ? "no help for that" : lines.front();
            return true;
        }
        if (pages_) {
            // The lines are put in the result directly, not through Emit, which would also echo
            // what the pager shows.
            result.out = lines;
            pages_(lines);
        } else {
            for (const std::string& text : lines) Emit(result, text);
        }
        return true;
    }
    if (tokens.size() == 1 && Lower(tokens[0]) == "undo") {
        if (!Undo(result.error)) {
            result.status = kExitUsage;
            return true;
        }
        EmitView(result, false);
        return true;
    }
    if (undoKept_) {
        kept_.emplace_back();
        recording_ = true;
    }
    result = Run(tokens, DisplayRule::kNever);
    if (undoKept_) {
        recording_ = false;
        // A line that failed its check, or held only views and settings, recorded nothing; it is
        // removed so that undo does not spend a turn on it.
        if (kept_.back().tokens.empty()) kept_.pop_back();
        std::size_t total = start_.tokens.size();
        for (const KeptLine& kept : kept_) total += kept.tokens.size();
        if (total > kMaxKeptTokens) {
            kept_.clear();
            undoKept_ = false;  // Undo then says it keeps no lines
        }
    }
    // No view follows a line whose last word was a query, as its result is the answer, nor one
    // that printed a view itself.
    if (result.status != kExitUsage && !result.interrupted && !result.quit &&
        (!result.queried || result.changedAfterQuery) && result.viewLines.empty()) {
        EmitView(result, false);
    }
    return !result.quit;
}

// The user's words are looked up before the general help, so a definition is what is shown for its
// name. A word dbl with the body "2 *" gives "dbl: your word, def dbl 2 * ;".
bool Session::Help(const std::string& name, std::vector<std::string>& lines) {
    tracker_.Bind();
    lines.clear();
    auto word = compiler_.Words().find(Lower(name));
    if (!name.empty() && word != compiler_.Words().end()) {
        std::string body;
        for (const std::string& token : word->second.body) body += " " + token;
        lines.push_back(word->second.name + ": your word, def " + word->second.name + body + " ;");
        return true;
    }
    return HelpLines(runtime_, name, lines);
}
