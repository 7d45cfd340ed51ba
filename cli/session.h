// The token interpreter of stackcalc. A program is a list of tokens run in
// order:
//   NAME            a registered method, with or without "MP", in any case
//                   (BesselJ, MPBesselJ, besselj); a method taking an argument
//                   takes the next token: "SetPrecision 30", "Input ' 42'"
//   Type KEYS       one typing method per key: 0-9, e, - and .
//   NUMBER          a token beginning with a digit, ".", "-", or e/E and a
//                   digit, passed to MPInput as it stands
// Every token is checked before anything runs; an unknown token is a usage
// error naming the closest method names. Query methods show their result on
// a line of its own; a program that calls none shows the display text at the
// end. Messages from the message box are kept in order; the exit status is 0
// when there was none, 1 when there was one, 2 for a usage error.
#ifndef STACKCALC_CLI_SESSION_H
#define STACKCALC_CLI_SESSION_H

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "cli/host_runtime.h"

constexpr int kExitClean = 0;
constexpr int kExitMessages = 1;
constexpr int kExitUsage = 2;

// What a run printed and showed.
struct RunResult {
    std::vector<std::string> out;       // lines for stdout, in order
    std::vector<std::string> messages;  // message box texts, in order
    int status = kExitClean;            // kExitClean, kExitMessages or kExitUsage
    std::string error;                  // the usage error, when status is kExitUsage
};

// One method call of a checked program.
struct Step {
    const HostMethod* method = nullptr;
    std::string text;     // argument of a String method
    int32_t number = 0;   // argument of an Integer method
};

// Checks `tokens` against the registered methods. On success fills `steps`;
// otherwise returns false with a one-line reason.
bool CompileTokens(const HostRuntime& runtime, const std::vector<std::string>& tokens,
                   std::vector<Step>& steps, std::string& error);

// Splits program text into tokens: whitespace separates, "#" starts a comment
// that runs to the end of the line.
std::vector<std::string> SplitProgram(const std::string& text);
std::vector<std::string> ReadProgram(std::istream& in);

// Up to three registered names closest to `token` (edit distance, ignoring
// case and the "MP" prefix), closest first.
std::vector<std::string> ClosestMethodNames(const HostRuntime& runtime, const std::string& token);

// When the display text is shown after a run.
enum class DisplayRule { kWhenNoQuery, kAlways, kNever };

class Session {
public:
    // Receives each line and message the moment it is produced (for a
    // terminal); the RunResult collects them all the same.
    using LineSink = std::function<void(const std::string& line)>;

    explicit Session(HostRuntime& runtime) : runtime_(runtime) {}

    void EchoTo(LineSink out, LineSink messages);

    // Checks and runs a program. Nothing runs when a token is wrong.
    RunResult Run(const std::vector<std::string>& tokens,
                  DisplayRule rule = DisplayRule::kWhenNoQuery);

    // Handles one line typed at the prompt: "help", "quit"/"exit", or a
    // program, after which the display text is shown. Returns false when the
    // session should end.
    bool HandleLine(const std::string& line, RunResult& result);

    // The help text listing the methods.
    std::vector<std::string> HelpLines() const;

    // True once any message has been shown in this session.
    bool AnyMessage() const { return anyMessage_; }

private:
    void Emit(RunResult& result, const std::string& line);
    void CollectMessages(RunResult& result);

    HostRuntime& runtime_;
    LineSink echoOut_;
    LineSink echoMessages_;
    bool anyMessage_ = false;
};

#endif
