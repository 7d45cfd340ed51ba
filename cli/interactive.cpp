/*
 * Runs the calculator as a terminal session on readline's callback interface. The main loop waits
 * in select, feeds characters to readline, and takes each finished line from TakeLine through
 * gLine before handing it to the session. The handler is removed while a line runs and installed
 * again with a fresh prompt afterwards. Signal handlers share flags with this loop and with the
 * BeginMethod and EndMethod hooks, which decide whether Ctrl-C drops the typed line or waits for a
 * method, and whether the timer draws progress.
 */
#include "cli/interactive.h"

#include <readline/history.h>
#include <readline/readline.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/console.h"
#include "host/words.h"

namespace {

constexpr int kHistoryLines = 1000;

// ---- signals: only flags and write(2) in the handlers ----

volatile std::sig_atomic_t gInterrupted = 0;
// Nonzero only between BeginMethod and EndMethod; both handlers choose their behaviour by it.
volatile std::sig_atomic_t gInMethod = 0;
volatile std::sig_atomic_t gSeconds = 0;  // whole seconds the running method has taken
char gProgressLabel[160] = "";            // "BesselJ at 10000 digits: "

void WriteText(const char* text) {
    ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    (void)written;
}

void OnInterrupt(int) {
    if (gInMethod != 0) {
        // The first Ctrl-C in a method leaves the flag set, so finding it set here means a second
        // one.
        if (gInterrupted != 0) {
            // The lines typed are in the history file already (appended as
            // they were entered).
            WriteText("\nstackcalc: interrupted again: the session ends\n");
            // _exit skips the exit handlers and stdio flushing, which are not async-signal-safe;
            // 130 is 128 plus SIGINT's number 2.
            _exit(130);
        }
        WriteText("\nstackcalc: the method runs to its end, then the rest of the line is skipped; "
                  "Ctrl-C again ends the session\n");
    }
    gInterrupted = 1;
}

void OnTick(int) {
    if (gInMethod == 0) return;
    gSeconds = gSeconds + 1;
    char line[256] = "\r";
    // The label holds at most 159 characters, so the carriage return, the label, 20 digits, the
    // 5-character tail and the NUL stay well within 256.
    std::strncat(line, gProgressLabel, sizeof line - 40);
    char number[24];
    int n = 0;
    // Digits are made by hand because snprintf is not async-signal-safe. They come out in reverse:
    // 125 is stored as 5, 2, 1 and then copied back from the end.
    for (long s = gSeconds; s > 0 && n < 20; s /= 10) number[n++] = static_cast<char>('0' + s % 10);
    std::size_t at = std::strlen(line);
    while (n > 0) line[at++] = number[--n];
    line[at] = '\0';
    std::strcat(line, " s\x1b[K");
    WriteText(line);
}

// With on false the timer value stays all zero, which disarms the timer.
void ArmTimer(bool on) {
    itimerval timer{};
    if (on) {
        timer.it_value.tv_sec = 1;
        timer.it_interval.tv_sec = 1;
    }
    setitimer(ITIMER_REAL, &timer, nullptr);
}

// The label is complete before gInMethod is set and the timer armed, so OnTick cannot read it half
// written. Flushing standard output first keeps earlier results ahead of the progress text.
void BeginMethod(const HostMethod& method, int32_t precision) {
    std::snprintf(gProgressLabel, sizeof gProgressLabel, "%s at %d digits: ", WithoutPrefix(method.signature.name).c_str(),
                  static_cast<int>(precision));
    std::fflush(stdout);
    gSeconds = 0;
    gInMethod = 1;
    ArmTimer(true);
}

void EndMethod() {
    ArmTimer(false);
    gInMethod = 0;
    // Without a tick no progress was drawn, so there is nothing to erase.
    if (gSeconds > 0) WriteText("\r\x1b[K");  // the progress line goes
    gSeconds = 0;
}

// ---- completion ----

std::vector<std::string>& CompletionWords() {
    static std::vector<std::string> words;
    return words;
}

// Readline calls this with state 0 for a new word and then again until it returns null, so the
// position is kept in a static. Each match is a malloc'd copy because readline frees it. Case is
// ignored.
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
    // Stops readline from falling back to file names when no word matches.
    rl_attempted_completion_over = 1;
    return rl_completion_matches(text, CompletionCandidate);
}

// ---- the terminal ----

winsize TerminalSize() {
    winsize size{};
    // When standard output is not a terminal the size stays zero, which makes PageLines print
    // directly.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = winsize{};
    return size;
}

// Help longer than the screen goes through $PAGER (else less, else more).
void PageLines(const std::vector<std::string>& lines) {
    const winsize size = TerminalSize();
    const char* chosen = std::getenv("PAGER");
    std::string pager = chosen != nullptr && *chosen != '\0' ? chosen : "";
    if (pager.empty()) {
        pager = access("/usr/bin/less", X_OK) == 0 ? "less -FRX" : access("/usr/bin/more", X_OK) == 0 ? "more" : "";
    }
    // One row is spared besides the lines: on 24 rows, 22 lines are printed directly and 23 go to
    // the pager.
    if (size.ws_row == 0 || lines.size() + 1 < size.ws_row || pager.empty()) {
        for (const std::string& line : lines) PrintLine(line);
        return;
    }
    std::fflush(stdout);
    FILE* to = popen(pager.c_str(), "w");
    if (to == nullptr) {
        for (const std::string& line : lines) PrintLine(line);
        return;
    }
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);  // the pager may be left before the end
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), to);
        std::fputc('\n', to);
    }
    // pclose flushes what is still buffered, which can raise SIGPIPE too, so the old action
    // returns only after it.
    pclose(to);
    sigaction(SIGPIPE, &old, nullptr);
    gInterrupted = 0;  // a Ctrl-C in the pager was the pager's
}

std::string* gLine = nullptr;
bool gEnded = false;

// Readline calls this with a finished line, or with null at end of input. Removing the handler
// here gives the terminal its normal settings back before the line runs.
void TakeLine(char* line) {
    rl_callback_handler_remove();
    if (line == nullptr) {
        gEnded = true;
        return;
    }
    gLine = new std::string(line);
    std::free(line);
}

}  // namespace

// Returns an empty path when neither variable gives a base directory, which the caller treats as
// keeping no history file. A relative XDG_STATE_HOME is passed over.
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
    // Starting at 1 skips the root slash. For "/home/u/.local/state/stackcalc" this tries "/home",
    // "/home/u" and so on, and the call after the loop makes the last part; mkdir simply fails on
    // directories that exist.
    for (std::size_t slash = 1; slash != std::string::npos; slash = dir.find('/', slash + 1)) {
        mkdir(dir.substr(0, slash).c_str(), 0700);
    }
    mkdir(dir.c_str(), 0700);
    return dir + "/history";
}

int RunInteractive(HostRuntime& runtime, Session& session, bool keepHistory) {
    for (const HostMethod& m : runtime.Methods()) CompletionWords().push_back(WithoutPrefix(m.signature.name));
    for (const Alias& a : Aliases()) CompletionWords().push_back(a.word);
    for (const std::string& word : Keywords()) CompletionWords().push_back(word);
    for (const BuiltinWordInfo& word : BuiltinWords()) CompletionWords().push_back(word.name);
    for (const auto& [key, word] : session.Words()) CompletionWords().push_back(word.name);
    rl_readline_name = "stackcalc";
    rl_attempted_completion_function = CompleteToken;
    // Readline must not install its own handlers, or SIGINT would not go straight to OnInterrupt.
    rl_catch_signals = 0;

    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: select returns at once
    sigaction(SIGINT, &action, nullptr);
    struct sigaction tick {};
    tick.sa_handler = OnTick;
    sigemptyset(&tick.sa_mask);
    tick.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &tick, nullptr);
    session.WatchInterrupts(&gInterrupted);
    session.SetMessageStyle(MessageStyle::kNamed);
    session.PageHelpTo(PageLines);
    session.Tracker().WatchCalls(BeginMethod, EndMethod);

    std::string historyFile = keepHistory ? HistoryPath() : "";
    stifle_history(kHistoryLines);
    if (!historyFile.empty()) {
        read_history(historyFile.c_str());
        // append_history needs the file to exist.
        int fd = open(historyFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) close(fd);
    }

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
        // No line is ready after an ordinary key, nor at end of input, where the loop condition
        // then ends the session.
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
        // A flag left over from before would make the first Ctrl-C in a method count as the second
        // and end the session.
        gInterrupted = 0;
        // Read anew for each line, so a resized window takes effect.
        session.SetViewWidth(TerminalSize().ws_col);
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
    // Appending lets the file grow past the limit during a session, so it is cut back here.
    if (!historyFile.empty()) history_truncate_file(historyFile.c_str(), kHistoryLines);
    return session.AnyMessage() ? kExitMessages : kExitClean;
}
