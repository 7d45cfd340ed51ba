// The compiler of stackcalc's token language: reads a program's words and
// turns each into the steps that run it, checking every word before any
// runs. A program is a sequence of words:
//   NAME            a registered method, with or without "MP", in any case
//                   (BesselJ, MPBesselJ, besselj); a method taking an argument
//                   takes the next token: "SetPrecision 30", "Input ' 42'"
//   ALIAS           the usual RPN words, each standing for one registered
//                   method: + - * x / ^ pow swap chs neg ... (Aliases())
//   WORD            e, abs, drop, dup, over, clear: short sequences of
//                   registered methods (BuiltinWords())
//   Type KEYS       one typing method per key: 0-9, e, - and .
//   NUMBER          a whole number, passed to MPInput
//   Stack, show     the seven stack levels; x in full
//   digits N        how many digits the view shows of each level (0: as the
//                   width allows)
//   def NAME ... ;  defines a word of the user's own
//   quit, exit, q   end the session once the rest of their line has run
#ifndef STACKCALC_HOST_COMPILER_H
#define STACKCALC_HOST_COMPILER_H

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/entry_tracker.h"
#include "host/host_runtime.h"
#include "host/program_source.h"
#include "host/words.h"

enum class StepKind { kMethod, kNumber, kType, kWord, kView, kShow, kDigits, kQuit };

struct Step {
    StepKind kind = StepKind::kMethod;
    const HostMethod* method = nullptr;
    BuiltinWord word = BuiltinWord::kE;
    std::string text;     // argument text, number text or keys
    int32_t number = 0;   // argument of an Integer method, or of digits
    SourceToken token;    // the token a message names: as written, or the user's word that holds the step
    // The tokens that run this step again; empty when the step's own token
    // alone does (a word that took no argument).
    std::vector<std::string> replay;
};

// A word of the user's own: its name as written and its body, in tokens
// that name no other user word (those are replaced by their bodies).
struct Definition {
    std::string name;
    std::vector<std::string> body;
};
using Definitions = std::map<std::string, Definition>;  // by lower-case name

// A defined word may hold at most this many tokens, its words' bodies counted.
constexpr std::size_t kMaxWordTokens = 100000;

class Compiler {
public:
    Compiler(HostRuntime& runtime, EntryTracker& tracker) : runtime_(runtime), tracker_(tracker) {}

    // Reads the next word of `source` into `steps` (in place of what they held): one step
    // for most words, the steps of its body for a user's word, none for a
    // definition. `more` is false at the end of the source. False, with a
    // reason naming the token (and its file and line), for a wrong word.
    bool Next(ProgramSource& source, std::vector<Step>& steps, bool& more, std::string& error);

    const Definitions& Words() const { return words_; }
    void SetWords(Definitions words);

private:
    bool CompileWord(ProgramSource& source, Step& step, std::string& error);
    bool Define(ProgramSource& source, std::string& error);
    bool UseWord(const Definition& word, const SourceToken& at, std::vector<Step>& steps, std::string& error);
    std::string ReservedBy(const std::string& lowerName) const;
    std::string UnknownTokenError(const std::string& token) const;
    void ForgetCompiled();
    // Names the failed word's place in `error` (or the read error); false.
    bool Failed(const ProgramSource& source, const SourceToken& at, std::string& error) const;
    // The same for the word of the first step, with the steps cleared.
    bool Failed(const ProgramSource& source, std::vector<Step>& steps, std::string& error) const;

    HostRuntime& runtime_;
    EntryTracker& tracker_;
    Definitions words_;
    std::string lower_;  // scratch: the current token in lower case
    // The steps of the words already compiled that took no argument and are
    // no number, by the token as written: a long program repeats a few words
    // many times, and each is then looked up once. Valid while the plug-in's
    // methods (their attach) and the user's words stay as they were.
    std::unordered_map<std::string, Step> compiled_;
    unsigned compiledFor_ = 0;  // the runtime's generation the steps were compiled for
};

// Where a token was written, as messages begin: "FILE:LINE: ", or "".
std::string Where(const SourceToken& token);

#endif
