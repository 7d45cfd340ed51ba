// stackcalc: the calculator plug-in on the command line. This file reads the
// options, finds and loads the plug-in, opens the program's sources and hands
// them to a mode: a program run once (Session, host/session.h), once per line
// of standard input (cli/each_line.h), the prompt (cli/interactive.h), or the
// web host, loaded as a module for --web alone (cli/web_module.h).
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/each_line.h"
#include "host/host_runtime.h"
#include "cli/interactive.h"
#include "host/program_source.h"
#include "host/session.h"
#include "cli/usage.h"
#include "cli/web_module.h"
#include "host/words.h"

namespace {

// The size of the blocks results are written in when not to a terminal.
constexpr std::size_t kOutputBlock = 1 << 16;

struct Options {
    bool help = false;
    std::string helpName;
    bool version = false;
    bool list = false;
    bool degrees = false;
    bool strict = false;
    bool noHistory = false;
    bool hasPrecision = false;
    std::string precision;
    bool hasPlugin = false;
    std::string plugin;
    bool hasFile = false;
    std::string file;
    bool hasProgram = false;  // -e TEXT
    std::string program;
    bool each = false;
    bool noInit = false;
    std::vector<std::string> tokens;
    bool web = false;
    bool hasPort = false;
    std::string port;
    bool noBrowser = false;
};

int UsageError(const std::string& reason) {
    PrintMessage("stackcalc: " + reason);
    return kExitUsage;
}

// An argument meant as an option rather than as a token: negative numbers
// ("-5", "-.5", "-e3") and the lone "-" (Subtract) are tokens.
bool LooksLikeOption(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    if (arg[1] == '-') return true;
    return !StartsLikeNumber(arg) && !IsWholeNumber(arg);
}

// The options: each a name (and its other spellings), whether it takes a
// value, and what it sets. A new option is one more row.
struct OptionRule {
    std::vector<const char*> names;
    bool takesValue;
    void (*apply)(Options& options, const std::string& value);
};

const std::vector<OptionRule>& OptionRules() {
    static const std::vector<OptionRule> rules = {
        {{"--version"}, false, [](Options& o, const std::string&) { o.version = true; }},
        {{"--list"}, false, [](Options& o, const std::string&) { o.list = true; }},
        {{"--degrees"}, false, [](Options& o, const std::string&) { o.degrees = true; }},
        {{"--strict"}, false, [](Options& o, const std::string&) { o.strict = true; }},
        {{"--no-history"}, false, [](Options& o, const std::string&) { o.noHistory = true; }},
        {{"--no-init"}, false, [](Options& o, const std::string&) { o.noInit = true; }},
        {{"--each"}, false, [](Options& o, const std::string&) { o.each = true; }},
        {{"--web"}, false, [](Options& o, const std::string&) { o.web = true; }},
        {{"--no-browser"}, false, [](Options& o, const std::string&) { o.noBrowser = true; }},
        {{"--port"}, true,
         [](Options& o, const std::string& v) {
             o.port = v;
             o.hasPort = true;
         }},
        {{"-p", "--precision"}, true,
         [](Options& o, const std::string& v) {
             o.precision = v;
             o.hasPrecision = true;
         }},
        {{"--plugin"}, true,
         [](Options& o, const std::string& v) {
             o.plugin = v;
             o.hasPlugin = true;
         }},
        {{"-f", "--file"}, true,
         [](Options& o, const std::string& v) {
             o.file = v;
             o.hasFile = true;
         }},
        {{"-e", "--expression"}, true,
         [](Options& o, const std::string& v) {
             o.program = v;
             o.hasProgram = true;
         }},
    };
    return rules;
}

// The rule for `arg` ("-p", "--plugin=PATH", "-p30"), with the value given
// in the same argument, if any.
const OptionRule* FindOption(const std::string& arg, std::string& attached, bool& hasAttached) {
    hasAttached = false;
    for (const OptionRule& rule : OptionRules()) {
        for (const char* name : rule.names) {
            const std::string n = name;
            if (arg == n) return &rule;
            if (!rule.takesValue) continue;
            if (n.compare(0, 2, "--") == 0 && arg.compare(0, n.size() + 1, n + "=") == 0) {
                attached = arg.substr(n.size() + 1);
                hasAttached = true;
                return &rule;
            }
            if (n.size() == 2 && arg.size() > 2 && arg.compare(0, 2, n) == 0) {  // -p30
                attached = arg.substr(2);
                hasAttached = true;
                return &rule;
            }
        }
    }
    return nullptr;
}

// Parses the command line; returns false with a reason on a bad option.
bool ParseOptions(int argc, char** argv, Options& options, std::string& reason) {
    int i = 1;
    bool endOfOptions = false;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            endOfOptions = true;
            break;
        }
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            if (i + 1 < argc && !LooksLikeOption(argv[i + 1])) options.helpName = argv[++i];
            continue;
        }
        std::string value;
        bool attached = false;
        const OptionRule* rule = FindOption(arg, value, attached);
        if (rule != nullptr) {
            if (rule->takesValue && !attached) {
                if (i + 1 >= argc) {
                    reason = "option " + arg + " needs an argument";
                    return false;
                }
                value = argv[++i];
            }
            rule->apply(options, value);
        } else if (LooksLikeOption(arg)) {
            reason = "unknown option \"" + arg + "\" (see stackcalc --help)";
            return false;
        } else {
            break;
        }
    }
    options.tokens.assign(argv + i, argv + argc);
    // One argument with blanks is a whole program: stackcalc '2 3 + 4 x'.
    if (options.tokens.size() == 1 && options.tokens[0].find_first_of(" \t\n") != std::string::npos) {
        options.tokens = SplitProgram(options.tokens[0]);
    }
    if (!endOfOptions) {
        // An option among the tokens is a mistake, except as the argument
        // of a word that takes one (Type --5, Input -x, SetPrecision -3).
        for (std::size_t t = 0; t < options.tokens.size(); ++t) {
            const std::string& arg = options.tokens[t];
            bool argument = t > 0 && TakesArgument(Lower(options.tokens[t - 1]));
            if (!argument && LooksLikeOption(arg)) {
                reason = "option \"" + arg + "\" after the tokens: options come first (stackcalc [OPTION ...] [TOKEN ...])";
                return false;
            }
        }
    }
    if (options.hasProgram && options.hasFile) {
        reason = "-e and -f both give the program: use one";
        return false;
    }
    return true;
}

// The -p value: decimal digits only, 1 to 30000.
bool ParsePrecision(const std::string& text, int32_t& digits) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < 1 || value > 30000) return false;
    digits = static_cast<int32_t>(value);
    return true;
}

// A library of this program (libstackcalc.so, the web module) in the
// directory of this executable, as in the build tree, else where cmake
// --install puts it beside the installed program.
std::string LibraryPath(const std::string& file) {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    std::string self = n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : "";
    std::size_t slash = self.rfind('/');
    std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
    std::string beside = dir + "/" + file;
    std::string installed = dir + "/" STACKCALC_INSTALLED_PLUGIN_DIR "/" + file;
    return access(beside.c_str(), F_OK) != 0 && access(installed.c_str(), F_OK) == 0 ? installed : beside;
}

std::string PluginPath(const Options& options) {
    if (options.hasPlugin) return options.plugin;
    const char* fromEnvironment = std::getenv("STACKCALC_PLUGIN");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    return LibraryPath("libstackcalc.so");
}

// Loads the web module and runs it; the module stays loaded until the
// process ends, as its libraries keep state of their own.
int RunWebModule(const WebLaunch& launch) {
    const std::string path = LibraryPath(kWebModuleFile);
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        return UsageError(std::string("cannot load the web host: ") + (why != nullptr ? why : path.c_str()));
    }
    void* symbol = dlsym(module, kWebMainName);
    if (symbol == nullptr) return UsageError("the web host " + path + " has no " + kWebMainName);
    return BitCast<WebMainFn>(symbol)(&launch);
}

// $XDG_CONFIG_HOME/stackcalc/init, else ~/.config/stackcalc/init; empty
// when there is no home.
std::string InitPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/stackcalc/init";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return "";
    return std::string(home) + "/.config/stackcalc/init";
}

// Results that could not be written: one message and status 2.
int FinishOutput(int status) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        int error = errno != 0 ? errno : EIO;
        return UsageError(std::string("cannot write the results to standard output: ") + std::strerror(error));
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Standard input closed by the caller: known before any file the program
    // opens (the plug-in, for one) takes descriptor 0.
    const bool stdinClosed = fcntl(STDIN_FILENO, F_GETFD) < 0 && errno == EBADF;
    if (stdinClosed) {
        int placeholder = open("/dev/null", O_RDONLY);
        if (placeholder > STDIN_FILENO) close(placeholder);
    }
    // Results for a file or a pipe leave in large blocks (a terminal keeps its
    // lines); every message flushes them first, and so does the end.
    // The block outlives main, as the stream is flushed at exit.
    static char outputBlock[kOutputBlock];
    if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, outputBlock, _IOFBF, sizeof outputBlock);
    Options options;
    std::string reason;
    if (!ParseOptions(argc, argv, options, reason)) return UsageError(reason);
    if (options.help && options.helpName.empty()) {
        std::fputs(UsageText(), stdout);
        return FinishOutput(kExitClean);
    }
    if (options.version) {
        PrintLine("stackcalc " STACKCALC_VERSION);
        return FinishOutput(kExitClean);
    }
    int32_t digits = 16;
    if (options.hasPrecision && !ParsePrecision(options.precision, digits)) {
        return UsageError("option -p needs a precision from 1 to 30000 digits, not \"" + options.precision + "\"");
    }

    HostRuntime& runtime = HostRuntime::Instance();
    if (!runtime.Load(PluginPath(options), reason)) return UsageError(reason);
    Session session(runtime);
    session.EchoTo(PrintLine, PrintMessage);

    int status = kExitClean;
    if (options.help) {
        std::vector<std::string> lines;
        bool known = session.Help(options.helpName, lines);
        for (const std::string& line : lines) (known ? PrintLine : PrintMessage)(known ? line : "stackcalc: " + line);
        status = FinishOutput(known ? kExitClean : kExitUsage);
        runtime.Unload();
        return status;
    }
    if (options.list) {
        for (const HostMethod& m : runtime.Methods()) PrintLine(m.declaration);
        status = FinishOutput(kExitClean);
        runtime.Unload();
        return status;
    }

    std::vector<std::string> prefixTokens;
    if (options.hasPrecision) prefixTokens = {"MPSetPrecision", std::to_string(digits)};
    if (options.degrees) prefixTokens.push_back("MPSetDegreeMode");
    std::vector<std::string> programTokens = options.hasProgram ? SplitProgram(options.program) : std::vector<std::string>();
    programTokens.insert(programTokens.end(), options.tokens.begin(), options.tokens.end());
    TokenListSource prefix(prefixTokens);

    if (options.web) {
        if (!options.tokens.empty() || options.hasFile || options.hasProgram || options.each) {
            status = UsageError("--web takes no tokens and no -f FILE: the page is the program");
        } else {
            WebLaunch launch;
            launch.runtime = &runtime;
            launch.session = &session;
            launch.setup = &prefix;
            launch.hasPort = options.hasPort;
            launch.port = options.port;
            launch.openBrowser = !options.noBrowser;
            status = RunWebModule(launch);
        }
        runtime.Unload();
        return status;
    }
    TokenListSource arguments(programTokens);

    // Standard input holds the program, or with --each the numbers.
    bool fromStdin = options.hasFile ? options.file == "-" : programTokens.empty() && !isatty(0) && !options.each;
    if (options.each && options.hasFile && options.file == "-") {
        runtime.Unload();
        return UsageError("--each reads its numbers from standard input: the program comes from -e, -f FILE or the tokens");
    }
    std::unique_ptr<StreamSource> file;
    if ((fromStdin || options.each) && stdinClosed) {
        runtime.Unload();
        return UsageError(std::string("cannot read standard input: ") + std::strerror(EBADF));
    }
    if (fromStdin) {
        file = std::make_unique<StreamSource>(0, "standard input", false);
    } else if (options.hasFile && !StreamSource::Open(options.file, file, reason)) {
        runtime.Unload();
        return UsageError(reason);
    }
    const bool interactive = !options.hasFile && !fromStdin && programTokens.empty() && !options.each;

    session.StopAtFirstMessage(options.strict);
    session.SetMessageStyle(MessageStyle::kWithLocation);
    if (interactive) session.KeepForUndo(true);
    RunResult setup = session.Run(prefix, DisplayRule::kNever);
    if (setup.status == kExitUsage) {
        runtime.Unload();
        return UsageError(setup.error);
    }
    std::unique_ptr<StreamSource> init;
    const std::string initPath = options.noInit ? "" : InitPath();
    if (!initPath.empty() && access(initPath.c_str(), F_OK) == 0) {
        if (!StreamSource::Open(initPath, init, reason)) {
            runtime.Unload();
            return UsageError(reason + " (--no-init skips it)");
        }
        RunResult ran = session.Run(*init, DisplayRule::kNever);
        if (ran.status == kExitUsage) {
            runtime.Unload();
            return UsageError(ran.error + " (--no-init skips " + initPath + ")");
        }
        status = ran.status;
    }

    if (interactive) {
        int ended = RunInteractive(runtime, session, !options.noHistory);
        status = status != kExitClean ? status : ended;
    } else if (options.each) {
        std::vector<std::string> tokens;
        if (file) {  // the program of -f FILE, read whole: it runs many times
            for (SourceToken token; file->Next(token);) tokens.push_back(token.text);
            if (!file->Error().empty()) {
                runtime.Unload();
                return UsageError(file->Error());
            }
        }
        tokens.insert(tokens.end(), programTokens.begin(), programTokens.end());
        std::vector<std::string> each = prefixTokens;
        int ran = RunEachLine(runtime, session, each, tokens, std::cin, PrintLine, PrintMessage);
        status = ran == kExitUsage ? kExitUsage : std::max(status, ran);
    } else {
        std::vector<ProgramSource*> parts;
        if (file) parts.push_back(file.get());
        parts.push_back(&arguments);
        ChainSource program(parts);
        RunResult result = session.Run(program);
        status = result.status == kExitUsage ? UsageError(result.error) : std::max(status, result.status);
    }
    status = FinishOutput(status);
    runtime.Unload();
    return status;
}
