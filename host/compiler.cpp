/*
 * Turns the tokens of a program into steps, one word for each call of Next: a definition gives no
 * step, a plain word one, a user's word as many as its body holds. Next, the check of a new
 * definition and the use of a user's word share CompileWord, which draws arguments from the source
 * it is given. Steps of plain words are kept by spelling in compiled_; since they point at methods
 * of the runtime, they are dropped when its generation changes, and also when the user's words
 * change.
 */
#include "host/compiler.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "host/help.h"

namespace {

// A whole token that is a signed 32-bit integer in decimal.
bool ParseInteger(const std::string& token, int32_t& value) {
    // strtoll skips leading white space, so the first character is tested here; otherwise " 5"
    // would pass as an integer.
    if (token.empty() || !(token[0] == '-' || token[0] == '+' || (token[0] >= '0' && token[0] <= '9'))) {
        return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an older error would be
    // taken for a failure. The end pointer catches the rest: a lone "-" converts nothing, and
    // "12x" stops before its end.
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(token.c_str(), &end, 10);
    if (errno != 0 || end == token.c_str() || *end != '\0') return false;
    // The wider type makes this range test possible: 2147483648 parses but is refused, -2147483648
    // is accepted. value is written only on success.
    if (parsed < std::numeric_limits<int32_t>::min() || parsed > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

// The compiled words kept at most: the names a program can use are few, but
// their spellings in mixed case are not.
constexpr std::size_t kMaxCompiled = 4096;

}  // namespace

// The prefix of a message, such as "prog:3: ", or nothing for a token that came from no file.
std::string Where(const SourceToken& token) {
    if (token.file == nullptr) return "";
    return *token.file + ":" + std::to_string(token.line) + ": ";
}

std::string Compiler::UnknownTokenError(const std::string& token) const {
    std::string error = "unknown token " + QuotedToken(token);
    std::vector<std::string> closest = ClosestWords(runtime_, token);
    for (std::size_t i = 0; i < closest.size(); ++i) {
        error += (i == 0 ? "; closest: " : ", ") + closest[i];
    }
    return error;
}

// Next looks among the kept words before the user's words, so a kept step of the same name would
// hide a new definition.
void Compiler::SetWords(Definitions words) {
    words_ = std::move(words);
    ForgetCompiled();
}

void Compiler::ForgetCompiled() { compiled_.clear(); }

// False means failure, with error set. True with more false is the end of the source; true with
// more true and no steps is what a definition leaves.
bool Compiler::Next(ProgramSource& source, std::vector<Step>& steps, bool& more, std::string& error) {
    tracker_.Bind();
    if (compiledFor_ != runtime_.Generation()) {
        ForgetCompiled();
        compiledFor_ = runtime_.Generation();
    }
    // Most words are one step: the first is kept from the call before, so
    // that its strings keep their room.
    steps.resize(1);
    Step& step = steps.front();
    more = source.Next(step.token);
    if (!more) {
        steps.clear();
        // The source returns false both at its end and when reading fails; only its error text
        // tells the two apart.
        if (!source.Error().empty()) {
            error = source.Error();
            return false;
        }
        return true;
    }
    // A number is neither "def" nor a user's word (no word may be named like
    // a number) and is never kept. A word kept from before is not "def"
    // either, nor a user's word: defining one forgets the kept words.
    if (StartsLikeNumber(step.token.text)) return CompileWord(source, step, error) || Failed(source, steps, error);
    // The key is the spelling as written, so "Sin" and "SIN" are two entries and a hit needs no
    // lowering. The fields are copied one by one because the kept token is blank: step.token must
    // go on holding the place just read.
    if (auto known = compiled_.find(step.token.text); known != compiled_.end()) {
        const Step& kept = known->second;
        step.kind = kept.kind;
        step.method = kept.method;
        step.word = kept.word;
        step.text.clear();  // a kept word took no argument and is no number
        step.number = kept.number;
        step.replay.clear();
        return true;
    }
    LowerInto(step.token.text, lower_);
    if (lower_ == "def") {
        // step lives inside steps, so the token is copied before clear destroys it; a failure
        // message still needs its place.
        const SourceToken at = step.token;
        steps.clear();
        if (!Define(source, error)) return Failed(source, at, error);
        ForgetCompiled();
        return true;
    }
    if (auto word = words_.find(lower_); word != words_.end()) {
        const SourceToken at = step.token;
        steps.clear();
        return UseWord(word->second, at, steps, error) || Failed(source, at, error);
    }
    if (!CompileWord(source, step, error)) return Failed(source, steps, error);
    // An argument leaves its tokens in replay, so "digits 20" is not kept and the next "digits"
    // reads its own argument. The test of the kind is needed too: "e5" passes StartsLikeNumber by
    // and is found to be a number only in CompileWord.
    if (step.replay.empty() && step.kind != StepKind::kNumber) {
        // A full table is emptied whole; a word lost this way is just compiled again when it next
        // appears.
        if (compiled_.size() >= kMaxCompiled) ForgetCompiled();
        Step kept = step;
        kept.token = SourceToken();
        compiled_.emplace(step.token.text, std::move(kept));
    }
    return true;
}

// steps must still hold the step being compiled, whose token gives the place.
bool Compiler::Failed(const ProgramSource& source, std::vector<Step>& steps, std::string& error) const {
    const SourceToken at = steps.front().token;
    steps.clear();
    return Failed(source, at, error);
}

// An error of the source goes before the compiler's own: a read that breaks off inside a word
// would otherwise be reported as a missing argument. The result is false in all cases, so that
// callers can write "attempt || Failed(...)".
bool Compiler::Failed(const ProgramSource& source, const SourceToken& at, std::string& error) const {
    if (!source.Error().empty()) {
        error = source.Error();
    } else {
        error = Where(at) + error;
    }
    return false;
}

// Expects a name already in lower case and returns a phrase that completes "is ... and cannot be
// defined", or an empty string for a free name. The user's own words are not looked at, so they
// may be defined again.
std::string Compiler::ReservedBy(const std::string& lowerName) const {
    if (runtime_.FindLower(lowerName) != nullptr) return "a method of the plug-in";
    if (AliasIndex().count(lowerName) != 0) return "an alias of a method";
    if (FindBuiltinWord(lowerName) != nullptr) return "a word of stackcalc";
    for (const std::string& k : Keywords()) {
        if (Lower(k) == lowerName) return "a word of stackcalc";
    }
    if (IsQuitWord(lowerName) || lowerName == ";") return "a word of stackcalc";
    if (StartsLikeNumber(lowerName) || IsWholeNumber(lowerName)) return "a number";
    return "";
}

// Nothing is stored until the whole body has been read and compiled, so a failed redefinition
// leaves the older word as it was.
bool Compiler::Define(ProgramSource& source, std::string& error) {
    SourceToken name;
    if (!source.Next(name) || name.text == ";") {
        error = "\"def\" needs a name, then the words, then \";\": def half 2 / ;";
        return false;
    }
    const std::string lowerName = Lower(name.text);
    const std::string reserved = ReservedBy(lowerName);
    if (!reserved.empty()) {
        error = "def: " + QuotedToken(name.text) + " is " + reserved + " and cannot be defined";
        return false;
    }
    Definition definition{name.text, {}};
    for (SourceToken token;;) {
        if (!source.Next(token)) {
            error = "def " + QuotedToken(name.text) + " has no \";\" at its end";
            return false;
        }
        if (token.text == ";") break;
        const std::string lower = Lower(token.text);
        // This must come before the lookup in words_, where a word being redefined would find its
        // own older body.
        if (lower == lowerName) {
            error = "def " + QuotedToken(name.text) + " uses itself: a word cannot call itself";
            return false;
        }
        if (lower == "def") {
            error = "def " + QuotedToken(name.text) + ": a definition cannot hold another";
            return false;
        }
        // A user's word is replaced by its body, so stored bodies stay flat and a later change of
        // the inner word does not reach this one. With half as "2 /", the body "half half" becomes
        // "2 / 2 /".
        auto used = words_.find(lower);
        if (used != words_.end()) {
            definition.body.insert(definition.body.end(), used->second.body.begin(), used->second.body.end());
        } else {
            definition.body.push_back(token.text);
        }
        // Copying bodies can double the size with each definition: twenty words that each use the
        // one before twice would turn 2 tokens into over 2 million.
        if (definition.body.size() > kMaxWordTokens) {
            error = "def " + QuotedToken(name.text) + " would hold more than " + std::to_string(kMaxWordTokens) +
                    " tokens";
            return false;
        }
    }
    // Every word of the body must compile now, not when the word is used.
    TokenListSource body(definition.body);
    // The steps are thrown away; only success counts. Arguments come from the body alone, so "def
    // keep sto ;" fails here instead of taking the token after the later use. An empty body passes
    // and gives a word without steps.
    for (Step step; body.Next(step.token);) {
        if (!CompileWord(body, step, error)) {
            error = "def " + QuotedToken(name.text) + ": " + error;
            return false;
        }
    }
    words_[lowerName] = std::move(definition);
    return true;
}

// Compiles the stored tokens afresh at each use, so the steps point at the methods the runtime has
// now.
bool Compiler::UseWord(const Definition& word, const SourceToken& at, std::vector<Step>& steps, std::string& error) {
    TokenListSource body(word.body);
    for (Step step; body.Next(step.token);) {
        if (!CompileWord(body, step, error)) {
            error = QuotedToken(word.name) + ": " + error;  // a method the plug-in no longer has
            return false;
        }
        // Must come before the token is overwritten with the user's word, as the step's own
        // spelling would be lost. Using half ("2 /") gives two steps with replay "2" and "/", both
        // placed where half stands.
        if (step.replay.empty()) step.replay = {step.token.text};
        step.token = at;
        steps.push_back(step);
    }
    return true;
}

bool Compiler::CompileWord(ProgramSource& source, Step& step, std::string& error) {
    const KnownMethods& known = tracker_.Known();
    const std::string& token = step.token.text;
    // Callers pass the same step again and again, so what the last word left must go. The kind is
    // set on each successful path, and word only for kWord.
    step.method = nullptr;
    step.number = 0;
    step.text.clear();
    step.replay.clear();
    // Reads into a token of its own, so that the word itself stays available for messages. Replay
    // gets the word once, then the argument: "sto" and "a".
    auto argument = [&](const char* what, std::string& into) {
        SourceToken next;
        if (!source.Next(next)) {
            error = QuotedToken(token) + " needs " + what;
            return false;
        }
        into = next.text;
        if (step.replay.empty()) step.replay.push_back(token);
        step.replay.push_back(next.text);
        return true;
    };
    auto needs = [&](const HostMethod* method, const char* name) {
        if (method != nullptr) return true;
        error = QuotedToken(token) + " needs the method " + name + ", which the plug-in lacks";
        return false;
    };
    if (StartsLikeNumber(token)) {
        if (!IsWholeNumber(token)) {
            error = "bad number " + QuotedToken(token) +
                    ": a number token is a whole number such as 12, -1.5 or 2.5e-3 (Input TEXT passes any text)";
            return false;
        }
        // The number is kept as text and not converted here, so no digit is lost at this point.
        if (!needs(known.input, "MPInput")) return false;
        step.kind = StepKind::kNumber;
        step.text = token;
        return true;
    }
    LowerInto(token, lower_);
    if (lower_ == "type") {
        if (!argument("the keys to type", step.text)) return false;
        // All keys are checked before the step is accepted, so a bad or missing key is reported at
        // compile time and not after part of the text was typed.
        for (char key : step.text) {
            int index = KeyIndex(key);
            if (index < 0) {
                error = "\"Type\" cannot type " + QuotedToken(std::string(1, key)) + " in " +
                        QuotedToken(step.text) + " (keys are 0-9, e, - and .)";
                return false;
            }
            if (known.typing[index] == nullptr) {
                error = "\"Type\" needs the method " + std::string(TypingMethodName(index)) +
                        ", which the plug-in lacks";
                return false;
            }
        }
        step.kind = StepKind::kType;
        return true;
    }
    if (lower_ == "stack" || lower_ == "show") {
        step.kind = lower_ == "stack" ? StepKind::kView : StepKind::kShow;
        return true;
    }
    if (lower_ == "digits") {
        std::string value;
        if (!argument("a number of digits (0: as many as fit)", value)) return false;
        if (!ParseInteger(value, step.number) || step.number < 0) {
            error = "\"digits\" needs a number of digits, 0 or more, not " + QuotedToken(value);
            return false;
        }
        step.kind = StepKind::kDigits;
        return true;
    }
    if (IsQuitWord(lower_)) {
        step.kind = StepKind::kQuit;
        return true;
    }
    // This word and the next two are recognised only to explain where they belong; otherwise they
    // would go on to the method lookup.
    if (lower_ == "help") {
        error = "\"help\" begins a line at the prompt (help NAME); in a program use stackcalc --help NAME";
        return false;
    }
    if (lower_ == "undo") {
        error = "\"undo\" stands alone on a line at the prompt";
        return false;
    }
    if (lower_ == ";") {
        error = "\";\" ends a definition (def NAME ... ;) and stands nowhere else";
        return false;
    }
    step.kind = StepKind::kMethod;
    if (lower_ == "sto" || lower_ == "rcl") {
        std::string name = lower_;
        std::string reg;
        if (!argument("a memory name, A to D", reg)) return false;
        std::string lowerReg = Lower(reg);
        if (lowerReg != "a" && lowerReg != "b" && lowerReg != "c" && lowerReg != "d") {
            error = QuotedToken(token) + " needs a memory name, A to D, not " + QuotedToken(reg);
            return false;
        }
        // Word and memory name join into one method name: "STO" with "B" is looked up as "stob".
        lower_ = name + lowerReg;
    }
    // The order sets which meaning wins: a method's own name, then an alias, then a built-in word.
    // An alias whose method is absent is an error and does not fall through to the built-in words.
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
        if (const BuiltinWordInfo* word = FindBuiltinWord(lower_)) {
            // The list of needed methods ends at its first null entry. One absent method refuses
            // the word now, before a step for it exists.
            for (const char* method : word->methods) {
                if (method == nullptr) break;
                if (known.ByName(method) == nullptr) {
                    error = QuotedToken(token) + " needs the method " + method + ", which the plug-in lacks";
                    return false;
                }
            }
            step.kind = StepKind::kWord;
            step.word = word->word;
            return true;
        }
        // Tried last, so a method, alias or built-in word spelled like this would win over the
        // number.
        if (IsWholeNumber(token) && known.input != nullptr) {  // e5, -e3, E+2
            step.kind = StepKind::kNumber;
            step.text = token;
            return true;
        }
        error = UnknownTokenError(token);
        return false;
    }
    if (!step.method->callable) {
        error = "method " + step.method->signature.name + " cannot be called: " + step.method->problem + " in \"" +
                step.method->declaration + "\"";
        return false;
    }
    // The parameter kind decides whether another token is consumed; with kNone the next token is
    // left to begin the next word. An integer must fit 32 bits, so 3000000000 is refused.
    switch (step.method->signature.param) {
    case ParamKind::kNone:
        break;
    case ParamKind::kString:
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
