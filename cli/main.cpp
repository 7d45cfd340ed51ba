// stackcalc: the calculator plug-in on the command line. This file reads the
// options, finds and loads the plug-in and moves text between the session and
// the terminal; the tokens are interpreted by Session (cli/session.h).
#include <readline/history.h>
#include <readline/readline.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli/host_runtime.h"
#include "cli/session.h"

namespace {

const char kUsage[] =
    "usage: stackcalc [-p DIGITS] [--degrees] [--plugin PATH] [-f FILE] [TOKEN ...]\n"
    "       stackcalc --list | --help | --version\n"
    "\n"
    "Runs the tokens on the calculator, in order:\n"
    "  NAME         a method, with or without \"MP\", in any case (Enter, Divide, BesselJ)\n"
    "  SetPrecision N, Input TEXT   methods that take the next token as their argument\n"
    "  Type KEYS    one typing method per key (0-9, e, - and .)\n"
    "  NUMBER       a token beginning with a digit, '.', '-' or e and a digit: MPInput\n"
    "Query methods print their result on a line of their own; without a query the\n"
    "display text is printed at the end. Messages go to stderr.\n"
    "\n"
    "  -p DIGITS      set the precision first (MPSetPrecision)\n"
    "  --degrees      angles in degrees (MPSetDegreeMode)\n"
    "  --plugin PATH  the plug-in to load (else $STACKCALC_PLUGIN, else libstackcalc.so\n"
    "                 beside this program)\n"
    "  -f FILE        read tokens from FILE ('-' for stdin); '#' starts a comment\n"
    "  --list         print the plug-in's method declarations in registration order\n"
    "Without tokens, reads them from stdin, or starts an interactive session on a\n"
    "terminal (help lists the methods, quit leaves).\n"
    "\n"
    "Exit status: 0 no message, 1 a message was shown, 2 usage error.\n";

struct Options {
    bool help = false;
    bool version = false;
    bool list = false;
    bool degrees = false;
    bool hasPrecision = false;
    std::string precision;
    bool hasPlugin = false;
    std::string plugin;
    bool hasFile = false;
    std::string file;
    std::vector<std::string> tokens;
};

void PrintLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void PrintMessage(const std::string& line) {
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

int UsageError(const std::string& reason) {
    PrintMessage("stackcalc: " + reason);
    return kExitUsage;
}

// An argument that is meant as an option rather than as a token: negative
// numbers ("-5", "-.5", "-e3") are tokens.
bool LooksLikeOption(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    char next = arg[1];
    if (next == '-') return true;
    if (std::isdigit(static_cast<unsigned char>(next)) || next == '.') return false;
    if ((next == 'e' || next == 'E') &&
        (arg.size() == 2 || std::isdigit(static_cast<unsigned char>(arg[2])))) {
        return false;
    }
    return true;
}

// Parses the command line; returns false with a reason on a bad option.
bool ParseOptions(int argc, char** argv, Options& options, std::string& reason) {
    int i = 1;
    auto value = [&](const std::string& name, std::string& into) {
        if (i + 1 >= argc) {
            reason = "option " + name + " needs an argument";
            return false;
        }
        into = argv[++i];
        return true;
    };
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--degrees") {
            options.degrees = true;
        } else if (arg == "-p" || arg == "--precision") {
            if (!value(arg, options.precision)) return false;
            options.hasPrecision = true;
        } else if (arg.compare(0, 2, "-p") == 0 && arg.size() > 2) {
            options.precision = arg.substr(2);
            options.hasPrecision = true;
        } else if (arg == "--plugin") {
            if (!value(arg, options.plugin)) return false;
            options.hasPlugin = true;
        } else if (arg.compare(0, 9, "--plugin=") == 0) {
            options.plugin = arg.substr(9);
            options.hasPlugin = true;
        } else if (arg == "-f" || arg == "--file") {
            if (!value(arg, options.file)) return false;
            options.hasFile = true;
        } else if (LooksLikeOption(arg)) {
            reason = "unknown option \"" + arg + "\" (see stackcalc --help)";
            return false;
        } else {
            break;
        }
    }
    options.tokens.assign(argv + i, argv + argc);
    return true;
}

// libstackcalc.so in the directory of this executable.
std::string DefaultPluginPath() {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    std::string self = n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : "";
    std::size_t slash = self.rfind('/');
    std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
    return dir + "/libstackcalc.so";
}

std::string PluginPath(const Options& options) {
    if (options.hasPlugin) return options.plugin;
    const char* fromEnvironment = std::getenv("STACKCALC_PLUGIN");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    return DefaultPluginPath();
}

// Tab completion over the method names (without "MP") and the keywords.
std::vector<std::string>& CompletionWords() {
    static std::vector<std::string> words;
    return words;
}

char* CompletionCandidate(const char* text, int state) {
    static std::size_t next = 0;
    if (state == 0) next = 0;
    std::size_t length = std::strlen(text);
    const std::vector<std::string>& words = CompletionWords();
    while (next < words.size()) {
        const std::string& word = words[next++];
        if (strncasecmp(word.c_str(), text, length) == 0) return strdup(word.c_str());
    }
    return nullptr;
}

char** CompleteToken(const char* text, int, int) {
    rl_attempted_completion_over = 1;
    return rl_completion_matches(text, CompletionCandidate);
}

int RunInteractive(HostRuntime& runtime, Session& session) {
    for (const HostMethod& m : runtime.Methods()) {
        const std::string& name = m.signature.name;
        CompletionWords().push_back(name.compare(0, 2, "MP") == 0 ? name.substr(2) : name);
    }
    for (const char* word : {"Type", "help", "quit"}) CompletionWords().push_back(word);
    rl_readline_name = "stackcalc";
    rl_attempted_completion_function = CompleteToken;

    PrintLine("stackcalc " STACKCALC_VERSION ": type help for the methods, quit to leave");
    for (;;) {
        char* raw = readline("stackcalc> ");
        if (raw == nullptr) {  // end of input: leave the shell's prompt on a line of its own
            PrintLine("");
            break;
        }
        std::string line = raw;
        std::free(raw);
        if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
        RunResult result;
        bool goOn = session.HandleLine(line, result);
        if (result.status == kExitUsage) PrintMessage("stackcalc: " + result.error);
        std::fflush(stdout);
        if (!goOn) break;
    }
    return session.AnyMessage() ? kExitMessages : kExitClean;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string reason;
    if (!ParseOptions(argc, argv, options, reason)) return UsageError(reason);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return kExitClean;
    }
    if (options.version) {
        PrintLine("stackcalc " STACKCALC_VERSION);
        return kExitClean;
    }

    std::vector<std::string> prefix;
    if (options.hasPrecision) {
        char* end = nullptr;
        errno = 0;
        long digits = std::strtol(options.precision.c_str(), &end, 10);
        if (options.precision.empty() || *end != '\0' || errno != 0 || digits < INT32_MIN ||
            digits > INT32_MAX) {
            return UsageError("option -p needs an integer number of digits, not \"" +
                              options.precision + "\"");
        }
        prefix = {"MPSetPrecision", options.precision};
    }
    if (options.degrees) prefix.push_back("MPSetDegreeMode");

    HostRuntime& runtime = HostRuntime::Instance();
    if (!runtime.Load(PluginPath(options), reason)) return UsageError(reason);

    if (options.list) {
        for (const HostMethod& m : runtime.Methods()) PrintLine(m.declaration);
        runtime.Unload();
        return kExitClean;
    }

    std::vector<std::string> tokens;
    bool fromStdin = options.hasFile ? options.file == "-" : options.tokens.empty() && !isatty(0);
    if (fromStdin) {
        tokens = ReadProgram(std::cin);
    } else if (options.hasFile) {
        std::ifstream in(options.file);
        if (!in) return UsageError("cannot read " + options.file + ": " + std::strerror(errno));
        tokens = ReadProgram(in);
    }
    bool interactive = !options.hasFile && !fromStdin && options.tokens.empty();
    tokens.insert(tokens.end(), options.tokens.begin(), options.tokens.end());

    Session session(runtime);
    session.EchoTo(PrintLine, PrintMessage);
    int status = kExitClean;
    if (interactive) {
        RunResult setup = session.Run(prefix, DisplayRule::kNever);
        status = setup.status == kExitUsage ? UsageError(setup.error) : RunInteractive(runtime, session);
    } else {
        prefix.insert(prefix.end(), tokens.begin(), tokens.end());
        RunResult result = session.Run(prefix);
        status = result.status == kExitUsage ? UsageError(result.error) : result.status;
    }
    std::fflush(stdout);
    runtime.Unload();
    return status;
}
