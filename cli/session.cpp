#include "cli/session.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <sstream>

namespace {

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A token that the calculator should read as a number.
bool LooksLikeNumber(const std::string& token) {
    if (token.empty()) return false;
    char first = token[0];
    if (IsDigit(first) || first == '.' || first == '-') return true;
    return (first == 'e' || first == 'E') && token.size() > 1 && IsDigit(token[1]);
}

// A whole token that is a signed 32-bit integer in decimal.
bool ParseInteger(const std::string& token, int32_t& value) {
    if (token.empty() || std::isspace(static_cast<unsigned char>(token[0]))) return false;
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(token.c_str(), &end, 10);
    if (errno != 0 || end == token.c_str() || *end != '\0') return false;
    if (parsed < std::numeric_limits<int32_t>::min() ||
        parsed > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

// The typing method for one key, by name.
const char* TypingMethodFor(char key) {
    switch (key) {
    case '0': return "MPType0";
    case '1': return "MPType1";
    case '2': return "MPType2";
    case '3': return "MPType3";
    case '4': return "MPType4";
    case '5': return "MPType5";
    case '6': return "MPType6";
    case '7': return "MPType7";
    case '8': return "MPType8";
    case '9': return "MPType9";
    case 'e':
    case 'E': return "MPTypeE";
    case '-': return "MPTypeMinusSign";
    case '.': return "MPTypeDecimalPoint";
    default: return nullptr;
    }
}

// Levenshtein distance; both texts are short method names.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            std::size_t substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string WithoutPrefix(const std::string& lowerName) {
    return lowerName.compare(0, 2, "mp") == 0 ? lowerName.substr(2) : lowerName;
}

std::string UnknownTokenError(const HostRuntime& runtime, const std::string& token) {
    std::string error = "unknown token " + Quoted(token);
    std::vector<std::string> closest = ClosestMethodNames(runtime, token);
    if (!closest.empty()) {
        error += "; closest methods:";
        for (std::size_t i = 0; i < closest.size(); ++i) {
            error += (i == 0 ? " " : ", ") + closest[i];
        }
    }
    return error;
}

// Adds the calls of "Type KEYS".
bool CompileTyping(const HostRuntime& runtime, const std::string& word, const std::string& keys,
                   std::vector<Step>& steps, std::string& error) {
    for (char key : keys) {
        const char* name = TypingMethodFor(key);
        if (name == nullptr) {
            error = Quoted(word) + " cannot type " + Quoted(std::string(1, key)) + " in " +
                    Quoted(keys) + " (keys are 0-9, e, - and .)";
            return false;
        }
        const HostMethod* method = runtime.Find(name);
        if (method == nullptr || !method->callable) {
            error = Quoted(word) + " needs the method " + name + ", which the plug-in lacks";
            return false;
        }
        Step step;
        step.method = method;
        steps.push_back(step);
    }
    return true;
}

}  // namespace

std::vector<std::string> ClosestMethodNames(const HostRuntime& runtime, const std::string& token) {
    std::string wanted = Lower(token);
    std::string wantedShort = WithoutPrefix(wanted);
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const HostMethod& m : runtime.Methods()) {
        std::string name = Lower(m.signature.name);
        std::size_t d = std::min({EditDistance(wanted, name), EditDistance(wanted, WithoutPrefix(name)),
                                  EditDistance(wantedShort, WithoutPrefix(name))});
        ranked.emplace_back(d, m.signature.name);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& [distance, name] : ranked) {
        if (names.size() == 3 || distance > ranked.front().first + 1) break;
        names.push_back(name);
    }
    return names;
}

bool CompileTokens(const HostRuntime& runtime, const std::vector<std::string>& tokens,
                   std::vector<Step>& steps, std::string& error) {
    std::vector<Step> compiled;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (Lower(token) == "type") {
            if (i + 1 == tokens.size()) {
                error = Quoted(token) + " needs the keys to type";
                return false;
            }
            if (!CompileTyping(runtime, token, tokens[++i], compiled, error)) return false;
            continue;
        }
        Step step;
        step.method = runtime.Find(token);
        if (step.method == nullptr) {
            if (!LooksLikeNumber(token)) {
                error = UnknownTokenError(runtime, token);
                return false;
            }
            step.method = runtime.Find("MPInput");
            if (step.method == nullptr || !step.method->callable ||
                step.method->signature.param != ParamKind::kString) {
                error = "the number " + Quoted(token) + " needs MPInput, which the plug-in lacks";
                return false;
            }
            step.text = token;
            compiled.push_back(step);
            continue;
        }
        if (!step.method->callable) {
            error = "method " + step.method->signature.name + " cannot be called: " +
                    step.method->problem + " in " + Quoted(step.method->declaration);
            return false;
        }
        switch (step.method->signature.param) {
        case ParamKind::kNone:
            break;
        case ParamKind::kString:
            if (i + 1 == tokens.size()) {
                error = Quoted(token) + " needs a text argument";
                return false;
            }
            step.text = tokens[++i];
            break;
        case ParamKind::kInteger:
            if (i + 1 == tokens.size()) {
                error = Quoted(token) + " needs an integer argument";
                return false;
            }
            if (!ParseInteger(tokens[i + 1], step.number)) {
                error = Quoted(token) + " needs an integer argument, not " + Quoted(tokens[i + 1]);
                return false;
            }
            ++i;
            break;
        }
        compiled.push_back(step);
    }
    steps.swap(compiled);
    return true;
}

std::vector<std::string> SplitProgram(const std::string& text) {
    std::vector<std::string> tokens;
    std::string current;
    bool inComment = false;
    for (char c : text) {
        if (inComment) {
            if (c == '\n') inComment = false;
            continue;
        }
        if (c == '#' || std::isspace(static_cast<unsigned char>(c))) {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
            inComment = (c == '#');
            continue;
        }
        current += c;
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

std::vector<std::string> ReadProgram(std::istream& in) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return SplitProgram(text);
}

void Session::EchoTo(LineSink out, LineSink messages) {
    echoOut_ = std::move(out);
    echoMessages_ = std::move(messages);
}

void Session::Emit(RunResult& result, const std::string& line) {
    result.out.push_back(line);
    if (echoOut_) echoOut_(line);
}

void Session::CollectMessages(RunResult& result) {
    for (std::string& message : runtime_.TakeMessages()) {
        anyMessage_ = true;
        if (echoMessages_) echoMessages_(message);
        result.messages.push_back(std::move(message));
    }
}

RunResult Session::Run(const std::vector<std::string>& tokens, DisplayRule rule) {
    RunResult result;
    std::vector<Step> steps;
    // Messages left from outside a run (none, normally) are not this run's.
    runtime_.TakeMessages();
    if (!CompileTokens(runtime_, tokens, steps, result.error)) {
        result.status = kExitUsage;
        return result;
    }
    bool queried = false;
    for (const Step& step : steps) {
        std::optional<std::string> shown = runtime_.Call(*step.method, step.text, step.number);
        CollectMessages(result);
        if (shown) {
            queried = true;
            Emit(result, *shown);
        }
    }
    bool showDisplay = rule == DisplayRule::kAlways || (rule == DisplayRule::kWhenNoQuery && !queried);
    const HostMethod* output = runtime_.Find("MPOutput");
    if (showDisplay && output != nullptr && output->callable &&
        output->signature.param == ParamKind::kNone) {
        std::optional<std::string> shown = runtime_.Call(*output);
        CollectMessages(result);
        if (shown) Emit(result, *shown);
    }
    result.status = result.messages.empty() ? kExitClean : kExitMessages;
    return result;
}

bool Session::HandleLine(const std::string& line, RunResult& result) {
    std::vector<std::string> tokens = SplitProgram(line);
    if (tokens.size() == 1) {
        std::string word = Lower(tokens[0]);
        if (word == "quit" || word == "exit") {
            result = RunResult();
            return false;
        }
        if (word == "help" || word == "?") {
            result = RunResult();
            for (const std::string& text : HelpLines()) Emit(result, text);
            return true;
        }
    }
    result = Run(tokens, DisplayRule::kAlways);
    return true;
}

std::vector<std::string> Session::HelpLines() const {
    std::vector<std::string> lines = {
        "Tokens run in order; names need no \"MP\" and may be in any case.",
        "  NAME           call a method (SetPrecision N and Input TEXT take the next token)",
        "  NUMBER         enter a number (2, -1.5, .5, e5, 1e-9)",
        "  Type KEYS      type keys one at a time (0-9, e, - and .)",
        "  help, quit     this list; leave",
        "Methods:"};
    const std::size_t width = 20;
    const std::size_t perLine = 4;
    std::string row;
    std::size_t inRow = 0;
    for (const HostMethod& m : runtime_.Methods()) {
        std::string name = m.signature.name;
        if (m.signature.param == ParamKind::kString) name += " TEXT";
        if (m.signature.param == ParamKind::kInteger) name += " N";
        if (m.signature.result != ReturnKind::kNone) name += " ?";
        row += "  " + name;
        if (++inRow == perLine) {
            lines.push_back(row);
            row.clear();
            inRow = 0;
        } else if (name.size() + 2 < width) {
            row.append(width - name.size() - 2, ' ');
        }
    }
    if (!row.empty()) lines.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    lines.push_back("(? marks a query: its result is shown on a line of its own)");
    return lines;
}
