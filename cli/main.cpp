// stackcalc: the calculator plug-in on the command line. This file reads the
// options, finds and loads the plug-in, opens the program's sources and moves
// text between the session and the terminal; the tokens are interpreted by
// Session (cli/session.h).
#include <readline/history.h>
#include <readline/readline.h>
#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/host_runtime.h"
#include "cli/program_source.h"
#include "cli/session.h"
#include "cli/usage.h"
#include "cli/words.h"
#include "web/web_host.h"

namespace {

constexpr int kHistoryLines = 1000;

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
    std::vector<std::string> tokens;
    bool web = false;
    bool hasPort = false;
    std::string port;
    bool noBrowser = false;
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

// An argument meant as an option rather than as a token: negative numbers
// ("-5", "-.5", "-e3") and the lone "-" (Subtract) are tokens.
bool LooksLikeOption(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    if (arg[1] == '-') return true;
    return !StartsLikeNumber(arg) && !IsWholeNumber(arg);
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
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--degrees") {
            options.degrees = true;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--no-history") {
            options.noHistory = true;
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
        } else if (arg == "--web") {
            options.web = true;
        } else if (arg == "--port") {
            if (!value(arg, options.port)) return false;
            options.hasPort = true;
        } else if (arg == "--no-browser") {
            options.noBrowser = true;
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
    if (!endOfOptions) {
        // An option among the tokens is a mistake, except as the text of Input.
        for (std::size_t t = 0; t < options.tokens.size(); ++t) {
            const std::string& arg = options.tokens[t];
            bool inputText = t > 0 && (Lower(options.tokens[t - 1]) == "input" || Lower(options.tokens[t - 1]) == "mpinput");
            if (!inputText && LooksLikeOption(arg)) {
                reason = "option \"" + arg + "\" after the tokens: options come first (stackcalc [OPTION ...] [TOKEN ...])";
                return false;
            }
        }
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

// libstackcalc.so in the directory of this executable, as in the build tree,
// else where cmake --install puts it beside the installed program.
std::string DefaultPluginPath() {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    std::string self = n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : "";
    std::size_t slash = self.rfind('/');
    std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
    std::string beside = dir + "/libstackcalc.so";
    std::string installed = dir + "/" STACKCALC_INSTALLED_PLUGIN_DIR "/libstackcalc.so";
    return access(beside.c_str(), F_OK) != 0 && access(installed.c_str(), F_OK) == 0 ? installed : beside;
}

std::string PluginPath(const Options& options) {
    if (options.hasPlugin) return options.plugin;
    const char* fromEnvironment = std::getenv("STACKCALC_PLUGIN");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    return DefaultPluginPath();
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

// ---- the interactive session ----

volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) { gInterrupted = 1; }

// Tab completion over the method names (without "MP"), aliases and keywords.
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

// $XDG_STATE_HOME/stackcalc/history, else ~/.local/state/stackcalc/history;
// the folders are made when missing. Empty when there is no home.
std::string HistoryPath() {
    std::string base;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') return "";
        base = std::string(home) + "/.local/state";
    }
    std::string dir = base + "/stackcalc";
    for (std::size_t slash = 1; slash != std::string::npos; slash = dir.find('/', slash + 1)) {
        mkdir(dir.substr(0, slash).c_str(), 0700);
    }
    mkdir(dir.c_str(), 0700);
    return dir + "/history";
}

std::string* gLine = nullptr;
bool gEnded = false;

void TakeLine(char* line) {
    rl_callback_handler_remove();
    if (line == nullptr) {
        gEnded = true;
        return;
    }
    gLine = new std::string(line);
    std::free(line);
}

int RunInteractive(HostRuntime& runtime, Session& session, bool keepHistory) {
    for (const HostMethod& m : runtime.Methods()) CompletionWords().push_back(WithoutPrefix(m.signature.name));
    for (const Alias& a : Aliases()) CompletionWords().push_back(a.word);
    for (const std::string& word : Keywords()) CompletionWords().push_back(word);
    rl_readline_name = "stackcalc";
    rl_attempted_completion_function = CompleteToken;
    rl_catch_signals = 0;

    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: select returns at once
    sigaction(SIGINT, &action, nullptr);
    session.WatchInterrupts(&gInterrupted);
    session.SetMessageStyle(MessageStyle::kNamed);

    std::string historyFile = keepHistory ? HistoryPath() : "";
    stifle_history(kHistoryLines);
    if (!historyFile.empty()) read_history(historyFile.c_str());

    PrintLine("stackcalc " STACKCALC_VERSION ": type help for the words, quit or Ctrl-D to leave");
    std::fflush(stdout);
    std::string prompt = session.Prompt();
    rl_callback_handler_install(prompt.c_str(), TakeLine);
    // Ctrl-C at the prompt: drop the line typed so far and prompt anew.
    auto dropLine = [] {
        gInterrupted = 0;
        rl_free_line_state();
        rl_callback_sigcleanup();
        rl_replace_line("", 0);
        rl_crlf();
        rl_on_new_line();
        rl_redisplay();
    };
    while (!gEnded) {
        fd_set in;
        FD_ZERO(&in);
        FD_SET(STDIN_FILENO, &in);
        int ready = select(STDIN_FILENO + 1, &in, nullptr, nullptr, nullptr);
        if (ready < 0) {
            if (errno != EINTR) break;
            if (gInterrupted) dropLine();
            continue;
        }
        rl_callback_read_char();
        if (gLine == nullptr) {
            if (gInterrupted) dropLine();  // it came while the key was being read
            continue;
        }
        std::unique_ptr<std::string> line(gLine);
        gLine = nullptr;
        if (line->find_first_not_of(" \t") != std::string::npos) {
            add_history(line->c_str());
            if (!historyFile.empty()) append_history(1, historyFile.c_str());
        }
        gInterrupted = 0;
        RunResult result;
        bool goOn = session.HandleLine(*line, result);
        if (result.status == kExitUsage) PrintMessage("stackcalc: " + result.error);
        std::fflush(stdout);
        if (!goOn) break;
        prompt = session.Prompt();
        rl_callback_handler_install(prompt.c_str(), TakeLine);
    }
    if (gEnded) PrintLine("");  // Ctrl-D: leave the shell's prompt on a line of its own
    rl_callback_handler_remove();
    if (!historyFile.empty()) history_truncate_file(historyFile.c_str(), kHistoryLines);
    return session.AnyMessage() ? kExitMessages : kExitClean;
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
    TokenListSource prefix(prefixTokens);

    if (options.web) {
        WebHostOptions web;
        web.openBrowser = !options.noBrowser;
        if (!options.tokens.empty() || options.hasFile) {
            status = UsageError("--web takes no tokens and no -f FILE: the page is the program");
        } else if (options.hasPort && !ParsePort(options.port, web.port)) {
            status = UsageError("option --port needs a port from 0 to 65535, not \"" + options.port + "\"");
        } else {
            RunResult setup = session.Run(prefix, DisplayRule::kNever);
            status = setup.status == kExitUsage ? UsageError(setup.error) : RunWebHost(runtime, session, web);
        }
        runtime.Unload();
        return status;
    }
    TokenListSource arguments(options.tokens);

    bool fromStdin = options.hasFile ? options.file == "-" : options.tokens.empty() && !isatty(0);
    std::unique_ptr<StreamSource> file;
    if (fromStdin && stdinClosed) {
        runtime.Unload();
        return UsageError(std::string("cannot read standard input: ") + std::strerror(EBADF));
    }
    if (fromStdin) {
        file = std::make_unique<StreamSource>(0, "standard input", false);
    } else if (options.hasFile && !StreamSource::Open(options.file, file, reason)) {
        runtime.Unload();
        return UsageError(reason);
    }
    bool interactive = !options.hasFile && !fromStdin && options.tokens.empty();

    session.StopAtFirstMessage(options.strict);
    if (interactive) {
        RunResult setup = session.Run(prefix, DisplayRule::kNever);
        status = setup.status == kExitUsage ? UsageError(setup.error)
                                            : RunInteractive(runtime, session, !options.noHistory);
    } else {
        if (options.hasFile) session.SetMessageStyle(MessageStyle::kWithLocation);
        std::vector<ProgramSource*> parts = {&prefix};
        if (file) parts.push_back(file.get());
        parts.push_back(&arguments);
        ChainSource program(parts);
        RunResult result = session.Run(program);
        status = result.status == kExitUsage ? UsageError(result.error) : result.status;
    }
    status = FinishOutput(status);
    runtime.Unload();
    return status;
}
