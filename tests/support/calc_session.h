// CalcSession: the calculator in-process, for tests. Each CalcSession attaches
// the engine's REALPluginMain to a fresh host runtime, which puts the
// calculator at its load-time defaults (precision 16, radians, every register
// 0, display "0"); a new CalcSession in the next test starts afresh.
//
//   CalcSession calc;
//   RunResult r = calc.Run("SetPrecision 30 2 Enter 3 Divide");
//     // the stackcalc token grammar, all tokens checked before any runs;
//     // '#' starts a comment. Run({"Input", "  42"}) passes tokens verbatim.
//   r.out       lines stackcalc would print: query results, else the display
//               text at the end ({"0.666666666666666666666666666667"})
//   r.messages  message box texts of this run, in order
//   r.status    0 no message, 1 a message was shown, 2 usage error (r.error)
//   calc.Line("2 Enter")  one line as typed at the prompt (help, or a program
//                         followed by the stack view unless it showed one)
//   calc.Display()        MPOutput's text now (commits typing, as MPOutput does)
//   calc.Call("MPAdd")    one method by any accepted spelling ("Add", "add");
//                         returns a query's result text ("true", "16", ...),
//                         "" for other methods; throws for an unknown name
//                         or a method taking an argument (use Run for those)
//   calc.Input("1.5")     MPInput with this text
//   calc.Messages()       every message since construction or ClearMessages()
//   calc.Methods()        the registered methods, in registration order
//   calc.Stack(all)       the stack view (t, z, y, x; all seven with `all`),
//                         which leaves the calculator as it was
//   calc.Host()           the Session itself, for its settings (view width, undo)
#ifndef STACKCALC_TESTS_SUPPORT_CALC_SESSION_H
#define STACKCALC_TESTS_SUPPORT_CALC_SESSION_H

#include <string>
#include <vector>

#include "host/host_runtime.h"
#include "host/session.h"

class CalcSession {
public:
    CalcSession();

    RunResult Run(const std::string& program);
    RunResult Run(const std::vector<std::string>& tokens, DisplayRule rule = DisplayRule::kWhenNoQuery);
    RunResult Line(const std::string& line);

    std::string Display();
    std::string Call(const std::string& method);
    void Input(const std::string& text);

    const std::vector<std::string>& Messages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }

    const std::vector<HostMethod>& Methods() const { return runtime_.Methods(); }
    std::vector<std::string> Stack(bool all = true) { return session_.StackLines(all); }
    int32_t PluginVersion() const { return runtime_.PluginVersion(); }
    Session& Host() { return session_; }

private:
    std::string CallWith(const std::string& method, ParamKind param, const std::string& text);
    void KeepMessages();

    HostRuntime& runtime_;
    Session session_;
    std::vector<std::string> messages_;
};

#endif
