// The session of stackcalc: runs programs (host/compiler.h says what their
// words are) on the plug-in, through the entry tracker (host/entry_tracker.h),
// and presents what they print and show. Every word is checked before
// anything runs; a wrong word is a usage error naming it (and its file and
// line) with the closest words. Query methods show their result on a line of
// their own; the display text is shown at the end when no query ran, or when
// something that changes x ran after the last one. Messages from the message
// box are kept in order; the exit status is 0 when there was none, 1 when
// there was one, 2 for a usage error or a program that could not be read.
//
// At the prompt (HandleLine) a line may also be "help [NAME]", "undo" or
// empty (Enter); after each line the stack view shows, each level shortened
// to the width given. The lines that ran are kept so that undo can run them
// again, exactly, on a freshly loaded plug-in.
#ifndef STACKCALC_HOST_SESSION_H
#define STACKCALC_HOST_SESSION_H

#include <csignal>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "host/compiler.h"
#include "host/entry_tracker.h"
#include "host/help.h"
#include "host/host_runtime.h"
#include "host/program_source.h"

constexpr int kExitClean = 0;
constexpr int kExitMessages = 1;
constexpr int kExitUsage = 2;

// What a run printed and showed.
struct RunResult {
    std::vector<std::string> out;       // lines for stdout, in order
    std::vector<std::size_t> viewLines; // indices in `out` of the lines of stack views
    std::vector<std::string> messages;  // message box texts, in order, exactly as shown
    int status = kExitClean;            // kExitClean, kExitMessages or kExitUsage
    std::string error;                  // the usage or read error, when status is kExitUsage
    bool queried = false;               // a query method showed its result
    bool changedAfterQuery = false;     // something that changes x ran after the last query
    bool quit = false;                  // a quit word ran
    bool interrupted = false;           // an interrupt stopped the run
};

// When the display text is shown after a run.
enum class DisplayRule { kWhenNoQuery, kAlways, kNever };

// How messages reach the message sink: the engine's text alone; on one line
// with the token and where it was written, "FILE:LINE: TOKEN: text" for
// tokens read from a file and "TOKEN (token N): text" for tokens of the
// command line; or as "TOKEN: text" (at the prompt).
enum class MessageStyle { kPlain, kWithLocation, kNamed };

// One level of the stack view in at most `columns` columns (0: no limit),
// or with at most `digits` significant digits when `digits` is not 0: a
// longer number keeps its first digits and its exponent, and says how many
// digits it has: "1.41421356237309504880…(30000 digits)".
std::string ShortenNumber(const std::string& text, std::size_t columns, std::size_t digits);

// The longest replay undo starts, in seconds that the lines to run again
// took the first time: beyond it undo says so and changes nothing.
constexpr double kUndoSeconds = 10;

class Session {
public:
    // Receives each line and message the moment it is produced (for a
    // terminal); the RunResult collects them all the same.
    using LineSink = std::function<void(const std::string& line)>;
    using PageSink = std::function<void(const std::vector<std::string>& lines)>;

    explicit Session(HostRuntime& runtime) : runtime_(runtime), tracker_(runtime), compiler_(runtime, tracker_) {}

    void EchoTo(LineSink out, LineSink messages);
    // Help text at the prompt goes here instead of the line sink (a pager).
    void PageHelpTo(PageSink pages) { pages_ = std::move(pages); }
    void SetMessageStyle(MessageStyle style) { style_ = style; }
    // Put before every message ("standard input:3: "), after the style's own text.
    void SetMessageContext(std::string context) { context_ = std::move(context); }
    // Stop a run at the first message (its status is then 1).
    void StopAtFirstMessage(bool stop) { strict_ = stop; }
    // A flag set from a signal handler: checked after each call; when set,
    // the run stops, says so and clears the flag.
    void WatchInterrupts(volatile std::sig_atomic_t* flag) { interrupt_ = flag; }
    // The view's width in columns (0: no limit).
    void SetViewWidth(std::size_t columns) { viewColumns_ = columns; }
    // Keep the lines run from now on for undo (the prompt), with the seconds
    // a replay may take at most.
    void KeepForUndo(bool keep, double seconds = kUndoSeconds) {
        undoKept_ = keep;
        undoSeconds_ = seconds;
    }

    EntryTracker& Tracker() { return tracker_; }
    const Definitions& Words() const { return compiler_.Words(); }

    // Checks and runs a program. Nothing runs when a token is wrong or the
    // source cannot be read to its end.
    RunResult Run(ProgramSource& program, DisplayRule rule = DisplayRule::kWhenNoQuery);
    RunResult Run(const std::vector<std::string>& tokens, DisplayRule rule = DisplayRule::kWhenNoQuery);

    // Handles one line typed at the prompt: "help" or "help NAME", "undo",
    // an empty line (Enter), or a program, after which the stack view is
    // shown (unless the line showed a query result last or a view itself).
    // Returns false when the session should end.
    bool HandleLine(const std::string& line, RunResult& result);

    // Goes back to the state before the last line kept for undo: the plug-in
    // is attached again and the lines before it run anew, silently. False,
    // with the reason, when there is no line to undo or the replay would take
    // longer than allowed.
    bool Undo(std::string& reason);

    // Puts the calculator in the state the plug-in leaves at load (every
    // register 0, the lift disabled, no entry, radians, the load precision,
    // no cached constants) through registered methods: Input 0, StoA to StoD,
    // Clearx and six times RollD Clearx, SetRadianMode and SetPrecision, which
    // drops the cached constants. Far cheaper than attaching the plug-in
    // anew. False, with nothing called, when the plug-in lacks one of them.
    bool ResetToLoadState();

    // The stack view now: t, z, y and x (all seven levels with `all`), each
    // on its own line with its label, x last; a pending entry or a number
    // being typed is shown on a line of its own and not committed.
    std::vector<std::string> StackLines(bool all);

    // The prompt: angle mode and precision, "[RAD 16] ".
    std::string Prompt();

    // The help text: with no name the words and the methods by family, else
    // what one method, alias, word or user's word does. False for a name that
    // is none of these.
    bool Help(const std::string& name, std::vector<std::string>& lines);

    // One registered method with its argument, followed like a token of a
    // program; returns a query's result. Its messages go to `result`.
    std::optional<std::string> Call(const HostMethod& method, const std::string& text, int32_t number,
                                    RunResult& result);

    // True once any message has been shown in this session.
    bool AnyMessage() const { return anyMessage_; }

private:
    // A line kept for undo: the tokens that ran, and how long they took.
    struct KeptLine {
        std::vector<std::string> tokens;
        double seconds = 0;
    };

    // Runs one step; returns false when the run must stop.
    bool Execute(const Step& step, RunResult& result, bool& queried, bool& changed);
    bool RunWord(const Step& step, RunResult& result);
    // Presents the messages of a call; returns how many there were.
    std::size_t Present(CallOutcome& outcome, RunResult* result, const SourceToken* token);
    void EmitView(RunResult& result, bool all);
    void Emit(RunResult& result, const std::string& line);
    std::vector<std::string> ViewLines(bool all, bool full);

    HostRuntime& runtime_;
    EntryTracker tracker_;
    Compiler compiler_;
    LineSink echoOut_;
    LineSink echoMessages_;
    PageSink pages_;
    MessageStyle style_ = MessageStyle::kPlain;
    std::string context_;
    bool strict_ = false;
    volatile std::sig_atomic_t* interrupt_ = nullptr;
    bool anyMessage_ = false;
    std::size_t viewColumns_ = 0;
    std::size_t viewDigits_ = 0;

    bool undoKept_ = false;
    double undoSeconds_ = kUndoSeconds;
    bool recording_ = false;
    KeptLine start_;              // what ran before the first line at the prompt
    std::vector<KeptLine> kept_;  // the lines at the prompt, oldest first
};

#endif
