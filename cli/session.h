// The token interpreter of stackcalc. A program is a sequence of tokens run
// in order:
//   NAME            a registered method, with or without "MP", in any case
//                   (BesselJ, MPBesselJ, besselj); a method taking an argument
//                   takes the next token: "SetPrecision 30", "Input ' 42'"
//   ALIAS           the usual RPN words, each standing for one registered
//                   method: + - * / ^ pow swap chs neg sqrt sq inv exp ln log
//                   clx ! fact deg rad, "sto A" and "rcl A" (Aliases())
//   Type KEYS       one typing method per key: 0-9, e, - and .
//   NUMBER          a token that begins with a digit or "." (or "-" and one of
//                   them), or an exponent form such as e5: it must be a whole
//                   number, and is passed to MPInput. A number that arrives
//                   while the entry of an earlier number token is still
//                   pending pushes that entry first (an implicit Enter), so
//                   "3 4 +" is 7.
//   Stack           shows the seven stack levels, top first
//   quit, exit, q   end the session once the rest of their line has run
// Every token is checked before anything runs; a wrong token is a usage
// error naming it (and its file and line) with the closest words. Query
// methods show their result on a line of their own; a program that calls none
// shows the display text at the end. Messages from the message box are kept
// in order; the exit status is 0 when there was none, 1 when there was one,
// 2 for a usage error or a program that could not be read.
//
// The session follows the calculator's entry state from the calls it makes
// (a number being typed, a pending entry, a disabled lift, the precision the
// display was formatted at), so that the stack view, which reads the levels
// through the rolls and MPOutput, can put every observable part of that state
// back, and never commits a pending entry.
#ifndef STACKCALC_CLI_SESSION_H
#define STACKCALC_CLI_SESSION_H

#include <csignal>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "cli/host_runtime.h"
#include "cli/program_source.h"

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
    bool quit = false;                  // a quit word ran
    bool interrupted = false;           // an interrupt stopped the run
};

// Up to three words closest to `token`: method names without "MP", aliases
// (shown as "swap (Interchangexy)") and keywords, closest first. Tokens
// longer than kLongToken get none.
std::vector<std::string> ClosestWords(const HostRuntime& runtime, const std::string& token);

// When the display text is shown after a run.
enum class DisplayRule { kWhenNoQuery, kAlways, kNever };

// How messages reach the message sink: the engine's text alone (scripts
// compare them); after a line "FILE:LINE: TOKEN" for tokens read from a file;
// or as "TOKEN: text" (at the prompt).
enum class MessageStyle { kPlain, kWithLocation, kNamed };

class Session {
public:
    // Receives each line and message the moment it is produced (for a
    // terminal); the RunResult collects them all the same.
    using LineSink = std::function<void(const std::string& line)>;

    explicit Session(HostRuntime& runtime) : runtime_(runtime) {}

    void EchoTo(LineSink out, LineSink messages);
    void SetMessageStyle(MessageStyle style) { style_ = style; }
    // Stop a run at the first message (its status is then 1).
    void StopAtFirstMessage(bool stop) { strict_ = stop; }
    // A flag set from a signal handler: checked after each call; when set,
    // the run stops, says so and clears the flag.
    void WatchInterrupts(volatile std::sig_atomic_t* flag) { interrupt_ = flag; }

    // Checks and runs a program. Nothing runs when a token is wrong or the
    // source cannot be read to its end.
    RunResult Run(ProgramSource& program, DisplayRule rule = DisplayRule::kWhenNoQuery);
    RunResult Run(const std::vector<std::string>& tokens, DisplayRule rule = DisplayRule::kWhenNoQuery);

    // Handles one line typed at the prompt: "help" or "help NAME", or a
    // program, after which the stack view is shown (unless the line showed a
    // query result or a view itself). Returns false when the session should end.
    bool HandleLine(const std::string& line, RunResult& result);

    // The stack view now: t, z, y and x (all seven levels with `all`), each
    // on its own line with its label, x last; a pending entry or a number
    // being typed is shown on a line of its own and not committed.
    std::vector<std::string> StackLines(bool all);

    // The prompt: angle mode and precision, "[RAD 16] ".
    std::string Prompt();

    // The help text: with no name the words and the methods by family, else
    // what one method or alias does. False for a name that is neither.
    bool Help(const std::string& name, std::vector<std::string>& lines);

    // One registered method with its argument, followed like a token of a
    // program; returns a query's result. Its messages go to `result`.
    std::optional<std::string> Call(const HostMethod& method, const std::string& text, int32_t number,
                                    RunResult& result);

    // True once any message has been shown in this session.
    bool AnyMessage() const { return anyMessage_; }

private:
    enum class StepKind { kMethod, kNumber, kType, kView, kQuit };
    enum class Role { kComputing, kNoCommit, kSetPrecision, kTyping, kInput, kOutput, kEnter, kClearx };

    struct Step {
        StepKind kind = StepKind::kMethod;
        const HostMethod* method = nullptr;
        std::string text;     // argument text, number text or keys
        int32_t number = 0;   // argument of an Integer method
        SourceToken token;    // the first token of the step, as written
    };

    // Where the calculator's entry stands, as far as the calls made show it.
    struct Tracking {
        bool typing = false;
        std::string typed;            // keys typed since typing began (at most 255)
        bool pending = false;         // an entered number waits in the display
        bool pendingFromNumber = false;
        std::string entryText;        // the pending entry's text
        bool liftDisabled = true;
        int32_t precision = 16;
        int32_t displayPrecision = 16;  // x was last formatted at this precision
        bool displayEmpty = false;      // the display text is empty (a rejected entry)
        bool radians = true;
    };

    void Bind();
    Role RoleOf(const HostMethod* method) const;
    bool Compile(ProgramSource& source, Step& step, bool& more, std::string& error);
    bool CompileWord(ProgramSource& source, Step& step, std::string& error);
    std::string UnknownTokenError(const std::string& token) const;
    std::string Where(const SourceToken& token) const;

    // Runs one step; returns false when the run must stop.
    bool Execute(const Step& step, RunResult& result, bool& queried);
    std::optional<std::string> CallRaw(const HostMethod* method, const std::string& text = {},
                                       int32_t number = 0);
    std::size_t Collect(RunResult* result, const SourceToken* token);
    std::optional<std::string> CallTracked(const HostMethod* method, const std::string& text,
                                           int32_t number, RunResult* result, const SourceToken* token);
    void EnterNumber(const std::string& text, bool fromNumber, RunResult* result, const SourceToken* token);
    std::string DisplayNow();

    // Reads the seven levels through the rolls and MPOutput and puts back the
    // lift, the display text and the precision; messages of these calls are
    // not shown. Only while no entry is pending or being typed.
    void ReadLevels();
    void EmitView(RunResult& result, bool all);
    void Emit(RunResult& result, const std::string& line);

    HostRuntime& runtime_;
    unsigned bound_ = 0;
    LineSink echoOut_;
    LineSink echoMessages_;
    MessageStyle style_ = MessageStyle::kPlain;
    bool strict_ = false;
    volatile std::sig_atomic_t* interrupt_ = nullptr;
    bool anyMessage_ = false;

    // Methods looked up once per plug-in.
    std::vector<Role> roles_;
    const HostMethod* input_ = nullptr;
    const HostMethod* output_ = nullptr;
    const HostMethod* enter_ = nullptr;
    const HostMethod* clearx_ = nullptr;
    const HostMethod* rollDown_ = nullptr;
    const HostMethod* rollUp_ = nullptr;
    const HostMethod* setPrecision_ = nullptr;
    const HostMethod* getPrecision_ = nullptr;
    const HostMethod* isRadian_ = nullptr;
    const HostMethod* cmpZero_ = nullptr;
    const HostMethod* cmpY_ = nullptr;
    const HostMethod* typingMethods_[13] = {};

    Tracking track_;
    bool keepLevels_ = false;      // a view may follow: read the levels before an entry
    bool levelsValid_ = false;
    std::vector<std::string> levels_;  // x first

    std::string lower_;  // scratch: the current token in lower case
};

#endif
