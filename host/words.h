// The words of stackcalc's token language that are not method names: the
// grammar of a number token, the usual RPN aliases, the session's own
// keywords, the one-line help of each method of the plug-in's table, and the
// small text helpers that messages about tokens need.
#ifndef STACKCALC_HOST_WORDS_H
#define STACKCALC_HOST_WORDS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// `text` in lower case, written into `out` (reused, so a loop allocates once).
void LowerInto(std::string_view text, std::string& out);
std::string Lower(std::string_view text);

// A token that a reader takes for a number: it begins with a digit or ".",
// or with "-" followed by a digit or ".". Such a token must be a whole number.
bool StartsLikeNumber(std::string_view token);

// The whole token is one number in the entry grammar, with nothing before or
// after it: an optional "-", digits with an optional point and fraction (a
// point needs a digit beside it), and an optional exponent "e" or "E" with an
// optional sign and at least one digit; the mantissa may be left out when the
// exponent is there ("e5", "-e3"). The engine still applies its own range
// rules to the text.
bool IsWholeNumber(std::string_view token);

// An RPN alias and the registered method it stands for (without "MP").
struct Alias {
    const char* word;
    const char* method;
};
const std::vector<Alias>& Aliases();
// Lower-case alias -> lower-case method name (without "MP").
const std::unordered_map<std::string, std::string>& AliasIndex();

// The words stackcalc builds from registered methods.
enum class BuiltinWord { kE, kAbs, kDrop, kDup, kOver, kClear };
struct BuiltinWordInfo {
    const char* name;
    BuiltinWord word;
    const char* does;              // what `help NAME` says
    const char* methods[4];        // the registered methods it runs (without "MP"), null-ended
};
const std::vector<BuiltinWordInfo>& BuiltinWords();
// The word of that lower-case name; null when there is none.
const BuiltinWordInfo* FindBuiltinWord(std::string_view lowerName);

// A word that people reach for by its meaning rather than its spelling
// ("gamma", "mul") and what stackcalc calls it: "xFactorial (gamma(x) =
// (x-1)!)". Empty when the lower-case token has none.
std::string MeaningOf(std::string_view lowerToken);

// Whether the token after this one (in lower case) is always its argument,
// whatever it looks like: Type, Input, SetPrecision, sto, rcl, digits.
bool TakesArgument(std::string_view lowerToken);

// The words that end a session ("quit", "exit", "q").
bool IsQuitWord(std::string_view lowerToken);

// The session's keywords, for help, completion and suggestions.
const std::vector<std::string>& Keywords();

// What `help NAME` says about one method of the plug-in's table.
struct MethodHelp {
    const char* name;      // without "MP": "Subtract"
    const char* family;    // the group `help` lists it under
    const char* does;      // one line
    const char* operands;  // in stack order, "" for none
    const char* refuses;   // what it refuses, "" for nothing
    bool angleMode;        // the angle mode applies
};
const std::vector<MethodHelp>& MethodHelps();
// The entry for a name without "MP", in any case; null when there is none.
const MethodHelp* FindMethodHelp(std::string_view nameWithoutPrefix);

// A registered name without its "MP" prefix.
std::string WithoutPrefix(const std::string& name);

// Levenshtein distance, giving up (returning limit + 1) once it must exceed
// `limit`.
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit);

// Tokens longer than this get no suggestions and are cut in messages.
constexpr std::size_t kLongToken = 60;

// The token in double quotes, or for a long token its first 60 characters
// and its length: "aaaa..." (1048576 characters).
std::string QuotedToken(std::string_view token);

#endif
