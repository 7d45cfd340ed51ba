/*
 * Holds the calculator's vocabulary as constant tables (aliases, keywords, built-in words, method
 * help) and the text functions that classify, compare and quote tokens. The tables are static
 * locals built on first use and returned by reference, so references and pointers into them stay
 * valid while the program runs. Matching ignores case by lowering: functions whose parameter is
 * called lowerToken or lowerName compare it as it stands, so their callers must lower it first,
 * while FindMethodHelp lowers both sides itself. Nothing here calls the plug-in or changes state
 * after the tables are built.
 */
#include "host/words.h"

#include <algorithm>
#include <cctype>

namespace {

// Compares with the ASCII digits directly, so the locale has no say and a negative char is simply
// no digit.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Writes into the caller's string, whose storage can be used again from one token to the next.
// Only A to Z change; other bytes, those of UTF-8 text included, are copied as they are, so the
// length stays the same.
void LowerInto(std::string_view text, std::string& out) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The sum is computed as int and cast back: for 'C' it is 2 + 'a', which is 'c'.
        out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
}

std::string Lower(std::string_view text) {
    std::string out;
    LowerInto(text, out);
    return out;
}

// Looks at no more than the sign and one character after it, so "12abc" and ".x" pass;
// IsWholeNumber is the full check. A lone "-" fails, which leaves it free to mean Subtract. A
// leading "+" is not taken as a sign, so "+5" fails too.
bool StartsLikeNumber(std::string_view token) {
    if (token.empty()) return false;
    std::size_t i = token[0] == '-' ? 1 : 0;
    return i < token.size() && (IsDigit(token[i]) || token[i] == '.');
}

// Whole means that the number takes up the entire token, not that it is an integer: "1.5e-3"
// passes, "12abc" does not. The index moves through sign, digits, point, digits and exponent in
// turn, and whatever is left over at the end makes the token fail.
bool IsWholeNumber(std::string_view token) {
    std::size_t i = 0;
    const std::size_t n = token.size();
    if (i < n && token[i] == '-') ++i;
    bool mantissa = false;
    while (i < n && IsDigit(token[i])) {
        ++i;
        mantissa = true;
    }
    if (i < n && token[i] == '.') {
        ++i;
        while (i < n && IsDigit(token[i])) {
            ++i;
            mantissa = true;
        }
        // So "5." and ".5" pass, but "." and ".e5" fail here, before an exponent is looked for.
        if (!mantissa) return false;  // a point needs a digit beside it
    }
    bool exponent = false;
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < n && (token[i] == '-' || token[i] == '+')) ++i;
        while (i < n && IsDigit(token[i])) {
            ++i;
            exponent = true;
        }
        // An exponent mark without digits makes the token fail: "1e" and "1e-" are no numbers.
        if (!exponent) return false;
    }
    // Digits in the exponent alone are enough, so "e5" passes although StartsLikeNumber refuses
    // it. The empty token and a lone "-" reach the end of the text but have neither part, and
    // fail.
    return i == n && (mantissa || exponent);
}

// The second column names methods without the MP prefix, in the spelling meant for display.
// Several words may lead to one method, as "*" and "x" do to Multiply.
const std::vector<Alias>& Aliases() {
    static const std::vector<Alias> aliases = {
        {"+", "Add"},          {"-", "Subtract"},       {"*", "Multiply"},      {"x", "Multiply"},      {"/", "Divide"},
        {"^", "yTox"},         {"pow", "yTox"},         {"swap", "Interchangexy"},
        {"chs", "ChangeSignx"}, {"neg", "ChangeSignx"}, {"sqrt", "sqrtx"},      {"sq", "sqrx"},
        {"inv", "oneOverx"},   {"exp", "eTox"},         {"ln", "Lnx"},          {"log", "logTenx"},
        {"clx", "Clearx"},       {"!", "xFactorial"},    {"fact", "xFactorial"},
        {"deg", "SetDegreeMode"}, {"rad", "SetRadianMode"},
    };
    return aliases;
}

// Both sides are lowered, so a lookup needs a lowered word and yields a lowered method name
// without prefix: "chs" gives "changesignx". The lambda runs once, when the static is initialised.
const std::unordered_map<std::string, std::string>& AliasIndex() {
    static const std::unordered_map<std::string, std::string> index = [] {
        std::unordered_map<std::string, std::string> built;
        // emplace keeps the first entry for a key, so if two aliases became equal once lowered,
        // the earlier row of the table would win.
        for (const Alias& a : Aliases()) built.emplace(Lower(a.word), Lower(a.method));
        return built;
    }();
    return index;
}

// Accepts "q" as well, which the list in Keywords does not contain; a new way to quit has to be
// added here to work as one.
bool IsQuitWord(std::string_view lowerToken) {
    return lowerToken == "quit" || lowerToken == "exit" || lowerToken == "q";
}

// The words are in mixed case, as "Type" and "Stack" show, so a comparison with a lowered token
// must lower the entry too.
const std::vector<std::string>& Keywords() {
    static const std::vector<std::string> words = {"Type", "Input", "Stack", "show", "digits", "sto", "rcl",
                                                   "def", "help", "undo", "quit", "exit"};
    return words;
}

// Each row has the word, its constant, its help text and the names of the methods it needs.
// Session::RunWord makes the calls, so when a sequence changes there, both the text and the method
// names here must follow. A new constant also needs a case in that switch, which otherwise treats
// the word as done without calling anything.
const std::vector<BuiltinWordInfo>& BuiltinWords() {
    static const std::vector<BuiltinWordInfo> words = {
        {"e", BuiltinWord::kE, "push e, the base of natural logarithms (1 eTox)", {"eTox", "Input", nullptr}},
        {"abs", BuiltinWord::kAbs, "x := |x| (ChangeSignx, then CmpxToZero, and ChangeSignx again when x < 0)",
         {"ChangeSignx", "CmpxToZero", nullptr}},
        {"drop", BuiltinWord::kDrop, "drop x: the stack moves down, the top becomes 0 (Clearx RollD)",
         {"Clearx", "RollD", nullptr}},
        {"dup", BuiltinWord::kDup,
         "push a copy of x; the next number pushes again (Enter, then ChangeSignx twice; Enter alone lets "
         "the next number replace the copy)",
         {"Enter", "ChangeSignx", nullptr}},
        {"over", BuiltinWord::kOver, "push a copy of y (Interchangexy Enter RollD Interchangexy RollU)",
         {"Interchangexy", "Enter", "RollD", "RollU"}},
        {"clear", BuiltinWord::kClear, "all seven levels := 0; the memories stay (Clearx and RollD, seven times)",
         {"Clearx", "RollD", nullptr}},
    };
    return words;
}

// Expects a lowered name and compares it exactly. The pointer leads into the static table and must
// not be freed; it is null when the name is no built-in word.
const BuiltinWordInfo* FindBuiltinWord(std::string_view lowerName) {
    for (const BuiltinWordInfo& w : BuiltinWords()) {
        if (lowerName == w.name) return &w;
    }
    return nullptr;
}

// Gives advice for words people may try that the calculator calls something else. The result is
// text for the reader, not a name to look up: some entries offer two choices or add a formula. An
// empty string means there is no advice.
std::string MeaningOf(std::string_view lowerToken) {
    struct Meaning {
        const char* word;
        const char* means;
    };
    // The note on gamma matters when choosing the operand: gamma(5) is 4!, so the user enters 4
    // and not 5 before xFactorial, and gets 24.
    static const Meaning kMeanings[] = {
        {"gamma", "xFactorial (gamma(x) = (x-1)!)"},
        {"tgamma", "xFactorial (gamma(x) = (x-1)!)"},
        {"lgamma", "LnxFactorial (ln gamma(x) = ln (x-1)!)"},
        {"lngamma", "LnxFactorial (ln gamma(x) = ln (x-1)!)"},
        {"gammaln", "LnxFactorial (ln gamma(x) = ln (x-1)!)"},
        {"factorial", "! (xFactorial)"},
        {"duplicate", "dup, or Enter"},
        {"mul", "* or x (Multiply)"},
        {"times", "* or x (Multiply)"},
        {"plus", "+ (Add)"},
        {"sum", "+ (Add)"},
        {"sub", "- (Subtract)"},
        {"minus", "- (Subtract)"},
        {"div", "/ (Divide)"},
        {"recip", "inv (oneOverx)"},
        {"reciprocal", "inv (oneOverx)"},
        {"power", "^ (yTox)"},
        {"square", "sq (sqrx)"},
        {"root", "sqrt (sqrtx)"},
        {"negate", "neg (ChangeSignx)"},
        {"log10", "log (logTenx)"},
        {"exp10", "TenTox"},
        {"arcsin", "Asin"},
        {"arccos", "Acos"},
        {"arctan", "Atan"},
        {"pop", "drop"},
        {"roll", "RollD or RollU"},
        {"rot", "RollD or RollU"},
        {"store", "sto A (StoA ... StoD)"},
        {"recall", "rcl A (RclA ... RclD)"},
        {"clr", "clear (all levels), clx (x only)"},
        {"ei", "ExpInt (E_n(x))"},
        {"expint", "ExpInt (E_n(x))"},
        {"hyp1f1", "Kummer (M(a, b, x))"},
        {"hyp2f1", "Hypergeometric (2F1(a, b; c; x))"},
        {"print", "Output, or show"},
        {"view", "Stack, or show"},
    };
    for (const Meaning& m : kMeanings) {
        if (lowerToken == m.word) return m.means;
    }
    return "";
}

// Tells whether the word uses up the token after it. The match is exact, so "type" does, while
// "type5" and "stoa", which are complete in themselves, do not.
bool TakesArgument(std::string_view lowerToken) {
    // "mpinput" is thus treated like "input". The length test leaves a bare "mp" alone instead of
    // making it empty. The view was passed by value, so the caller's own view keeps its prefix.
    if (lowerToken.size() > 2 && lowerToken.compare(0, 2, "mp") == 0) lowerToken.remove_prefix(2);
    return lowerToken == "type" || lowerToken == "input" || lowerToken == "setprecision" || lowerToken == "sto" ||
           lowerToken == "rcl" || lowerToken == "digits";
}

// Unlike TakesArgument, this takes the prefix in either case and keeps the spelling of the rest:
// "MPAdd" gives "Add" and "mpadd" gives "add". A name that is just the two letters comes back
// unchanged, so a name that is not empty never becomes empty.
std::string WithoutPrefix(const std::string& name) {
    return (name.size() > 2 && (name[0] == 'M' || name[0] == 'm') && (name[1] == 'P' || name[1] == 'p'))
               ? name.substr(2)
               : name;
}

// The operand column lists the deepest level first and x last, the order in which the values are
// entered: "y, x" for Divide means that 6, 3 gives 6 / 3 = 2. Names are without the MP prefix, the
// form that FindMethodHelp searches for.
const std::vector<MethodHelp>& MethodHelps() {
    // The family headings are named once and shared by their rows, so that methods of one family
    // carry exactly the same text and a heading is reworded in one place.
    static const char kModes[] = "modes and precision";
    static const char kEntry[] = "entry and display";
    static const char kStack[] = "stack";
    static const char kArith[] = "arithmetic";
    static const char kMemory[] = "memories";
    static const char kCompare[] = "comparisons (queries: 1, 0 or -1)";
    static const char kPowers[] = "powers and logarithms";
    static const char kCircular[] = "circular";
    static const char kHyperbolic[] = "hyperbolic";
    static const char kConstants[] = "constants";
    static const char kGamma[] = "gamma family";
    static const char kIntegrals[] = "integrals and hypergeometric series";
    static const char kBessel[] = "Bessel functions";
    // Not a family but a shared text for the fifth column, which says what the method refuses; an
    // empty string there means that no such case is listed.
    static const char kRange[] = "a result beyond the number range";
    // The last column is true for the six circular functions, whose operand or result is an angle
    // and so depends on the angle mode. Rows of one family stand together, and a new method should
    // join its own family.
    static const std::vector<MethodHelp> helps = {
        {"SetRadianMode", kModes, "angles in radians", "", "", false},
        {"SetDegreeMode", kModes, "angles in degrees", "", "", false},
        {"IsItRadianMode", kModes, "query: true in radian mode", "", "", false},
        {"SetPrecision", kModes, "set the precision to N decimal digits (takes the next token)", "N",
         "N outside 1 to 30000", false},
        {"GetPrecision", kModes, "query: the precision in decimal digits", "", "", false},
        {"Enter", kStack, "push x (copy it into y); the next number replaces the copy", "x", "", false},
        {"Clearx", kStack, "x := 0; the next number replaces it", "", "", false},
        {"ChangeSignx", kStack, "x := -x", "x", "", false},
        {"Interchangexy", kStack, "exchange x and y", "y, x", "", false},
        {"RollD", kStack, "roll the seven levels down: x goes to the top", "", "", false},
        {"RollU", kStack, "roll the seven levels up: the top comes to x", "", "", false},
        {"Add", kArith, "y + x", "y, x", "", false},
        {"Subtract", kArith, "y - x", "y, x", "", false},
        {"Multiply", kArith, "y * x", "y, x", kRange, false},
        {"Divide", kArith, "y / x", "y, x", "x = 0; a result beyond the number range", false},
        {"Input", kEntry,
         "enter the next token as a number text, verbatim; the engine takes the longest number at its "
         "start (Input 12abc enters 12) and shows the text as given",
         "TEXT", "a text that begins with no number (bad entry number!, when the entry is used)", false},
        {"Type0", kEntry, "type the digit 0", "", "more than 255 keys", false},
        {"Type1", kEntry, "type the digit 1", "", "more than 255 keys", false},
        {"Type2", kEntry, "type the digit 2", "", "more than 255 keys", false},
        {"Type3", kEntry, "type the digit 3", "", "more than 255 keys", false},
        {"Type4", kEntry, "type the digit 4", "", "more than 255 keys", false},
        {"Type5", kEntry, "type the digit 5", "", "more than 255 keys", false},
        {"Type6", kEntry, "type the digit 6", "", "more than 255 keys", false},
        {"Type7", kEntry, "type the digit 7", "", "more than 255 keys", false},
        {"Type8", kEntry, "type the digit 8", "", "more than 255 keys", false},
        {"Type9", kEntry, "type the digit 9", "", "more than 255 keys", false},
        {"TypeE", kEntry, "type the exponent mark", "", "more than 255 keys", false},
        {"TypeMinusSign", kEntry, "type a minus sign", "", "more than 255 keys", false},
        {"TypeDecimalPoint", kEntry, "type the decimal point", "", "more than 255 keys", false},
        {"Output", kEntry, "query: the display text (ends typing)", "", "", false},
        {"StoA", kMemory, "A := x", "x", "", false},
        {"StoB", kMemory, "B := x", "x", "", false},
        {"StoC", kMemory, "C := x", "x", "", false},
        {"StoD", kMemory, "D := x", "x", "", false},
        {"RclA", kMemory, "push A", "", "", false},
        {"RclB", kMemory, "push B", "", "", false},
        {"RclC", kMemory, "push C", "", "", false},
        {"RclD", kMemory, "push D", "", "", false},
        {"CmpxToZero", kCompare, "query: compare x with 0 (a number being typed is ignored)", "x", "", false},
        {"CmpxToy", kCompare, "query: compare x with y", "y, x", "", false},
        {"CmpxToA", kCompare, "query: compare x with A", "x", "", false},
        {"CmpxToB", kCompare, "query: compare x with B", "x", "", false},
        {"CmpxToC", kCompare, "query: compare x with C", "x", "", false},
        {"CmpxToD", kCompare, "query: compare x with D", "x", "", false},
        {"sqrtx", kPowers, "square root of x", "x", "x < 0", false},
        {"sqrx", kPowers, "x squared", "x", kRange, false},
        {"yTox", kPowers, "y to the power x", "y, x", "0 to a power <= 0; y < 0 with x not an integer; "
                                                       "a result beyond the number range", false},
        {"oneOverx", kPowers, "1 / x", "x", "x = 0", false},
        {"eTox", kPowers, "e to the power x", "x", kRange, false},
        {"TenTox", kPowers, "10 to the power x", "x", kRange, false},
        {"Lnx", kPowers, "natural logarithm of x", "x", "x <= 0", false},
        {"logTenx", kPowers, "common logarithm of x", "x", "x <= 0", false},
        {"sin", kCircular, "sine of x", "x", "", true},
        {"cos", kCircular, "cosine of x", "x", "", true},
        {"tan", kCircular, "tangent of x", "x", "x at an odd multiple of a right angle", true},
        {"Asin", kCircular, "arcsine of x, result in the angle mode", "x", "|x| > 1", true},
        {"Acos", kCircular, "arccosine of x, result in the angle mode", "x", "|x| > 1", true},
        {"Atan", kCircular, "arctangent of x, result in the angle mode", "x", "", true},
        {"sinh", kHyperbolic, "hyperbolic sine of x", "x", kRange, false},
        {"cosh", kHyperbolic, "hyperbolic cosine of x", "x", kRange, false},
        {"tanh", kHyperbolic, "hyperbolic tangent of x", "x", "", false},
        {"Asinh", kHyperbolic, "inverse hyperbolic sine of x", "x", "", false},
        {"Acosh", kHyperbolic, "inverse hyperbolic cosine of x", "x", "x < 1", false},
        {"Atanh", kHyperbolic, "inverse hyperbolic tangent of x", "x", "|x| >= 1", false},
        {"pi", kConstants, "push pi", "", "", false},
        {"Euler", kConstants, "push Euler's constant gamma", "", "", false},
        {"xFactorial", kGamma, "x! (the gamma function of x + 1)", "x",
         "x a negative integer; x too large; precision too high for x", false},
        {"LnxFactorial", kGamma, "ln(x!)", "x", "x < 0; x too large", false},
        {"Beta", kGamma, "beta function B(y, x)", "y, x", "y or x <= 0 or too large", false},
        {"iBeta", kGamma, "incomplete beta function of x with a = z, b = y", "z, y, x",
         "a or b <= 0 or too large; x outside 0 to 1; a call too long at the precision", false},
        {"Bernoulli", kGamma, "Bernoulli number B(x)", "x", "x not an integer from 0 to 1000", false},
        {"erf", kIntegrals, "error function of x", "x", "", false},
        {"erfc", kIntegrals, "complementary error function of x", "x", "a result that would underflow",
         false},
        {"FresnelS", kIntegrals, "Fresnel integral S(x)", "x", "|x| too large", false},
        {"FresnelC", kIntegrals, "Fresnel integral C(x)", "x", "|x| too large", false},
        {"ExpInt", kIntegrals, "exponential integral E of order n = y at x", "y, x",
         "n < 0; x < 0; x = 0 with n <= 1", false},
        {"Kummer", kIntegrals, "Kummer's confluent hypergeometric function, a = z, b = y, at x", "z, y, x",
         "b an integer <= 0; a call too long at the precision", false},
        {"Hypergeometric", kIntegrals, "Gauss's hypergeometric function, a = t, b = z, c = y, at x",
         "t, z, y, x", "c an integer <= 0; |x| >= 1; a call too long at the precision", false},
        {"BesselJ", kBessel, "Bessel J of order y at x", "y, x", "x < 0 with y not an integer; |x| or |y| too large",
         false},
        {"BesselY", kBessel, "Bessel Y of order y at x", "y, x", "x <= 0; |x| or |y| too large", false},
        {"BesselI", kBessel, "modified Bessel I of order y at x", "y, x",
         "x < 0 with y not an integer; |x| or |y| too large", false},
        {"BesselK", kBessel, "modified Bessel K of order y at x", "y, x", "x <= 0; |x| or |y| too large", false},
        {"SphericalBesselj", kBessel, "spherical Bessel j of order y at x", "y, x",
         "y not an integer >= 0; x or y too large", false},
        {"SphericalBessely", kBessel, "spherical Bessel y of order y at x", "y, x",
         "y not an integer >= 0; x <= 0; x or y too large", false},
        {"SphericalBesseli", kBessel, "modified spherical Bessel i of order y at x", "y, x",
         "y not an integer >= 0; x or y too large", false},
        {"SphericalBesselk", kBessel, "modified spherical Bessel k of order y at x", "y, x",
         "y not an integer >= 0; x <= 0; x or y too large", false},
        {"ZeroBesselJ", kBessel, "a zero of J of order y, by Newton's method from the guess x", "y, x",
         "a guess <= 0; x or y too large; no convergence", false},
        {"ZeroBesselY", kBessel, "a zero of Y of order y, by Newton's method from the guess x", "y, x",
         "a guess <= 0; x or y too large; no convergence", false},
    };
    return helps;
}

// Any case will do, but the prefix must already be gone: "add" is found, "MPAdd" is not. Null
// means there is no row for the name; otherwise the pointer leads into the static table.
const MethodHelp* FindMethodHelp(std::string_view nameWithoutPrefix) {
    const std::string wanted = Lower(nameWithoutPrefix);
    for (const MethodHelp& h : MethodHelps()) {
        if (Lower(h.name) == wanted) return &h;
    }
    return nullptr;
}

// Counts the insertions, deletions and substitutions that turn a into b, and answers limit + 1 for
// anything beyond the limit, however far. With limit 2, "sqt" and "sqrt" give 1. The limit must be
// below the largest size_t, or limit + 1 would wrap round to 0.
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit) {
    const std::size_t longer = std::max(a.size(), b.size());
    const std::size_t shorter = std::min(a.size(), b.size());
    // The lengths alone demand at least this many insertions or deletions, so "sin" against
    // "sphericalbesselj", 3 characters against 16, is rejected before any row is computed.
    if (longer - shorter > limit) return limit + 1;
    // A single row replaces the full table: row[j] is the distance between the part of a read so
    // far and the first j characters of b. At the start nothing of a has been read, so that
    // distance is j insertions.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the value of the previous row one column to the left, which the loop is about to
        // overwrite but the substitution still needs.
        std::size_t diagonal = row[0];
        row[0] = i;
        std::size_t best = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            std::size_t substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            // The three ways in are dropping a character of a, inserting one of b, and matching or
            // replacing. At this point row[j - 1] already belongs to the new row, while above and
            // diagonal come from the old one.
            row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
            diagonal = above;
            best = std::min(best, row[j]);
        }
        // A later row can never hold less than the smallest value of this one, so once that is
        // past the limit the answer is settled.
        if (best > limit) return limit + 1;
    }
    // The last cell can exceed the limit although some other cell of its row did not. "ab" and
    // "ba" with limit 1 end in a row of 2, 1, 2; the answer is 2, the same limit + 1 as the early
    // returns give.
    return std::min(row[b.size()], limit + 1);
}

// A token of up to kLongToken characters is quoted in full; one that is longer by even a single
// character is cut there. The count in brackets is the length of the whole token, not of the part
// shown, so a pasted number of thousands of digits stays recognisable in a short message.
std::string QuotedToken(std::string_view token) {
    if (token.size() <= kLongToken) return "\"" + std::string(token) + "\"";
    return "\"" + std::string(token.substr(0, kLongToken)) + "...\" (" + std::to_string(token.size()) +
           " characters)";
}
