/*
 * Runs programs, typed lines and single methods through one host session and gathers the messages
 * of every run into a list that outlives the individual results. Programs and lines go to the
 * session directly, while display, call and input share one checked lookup in the runtime.
 */
#include "support/calc_session.h"

#include <stdexcept>

#include "plugin/plugin_main.h"

CalcSession::CalcSession() : runtime_(HostRuntime::Instance()), session_(runtime_) {
    runtime_.Attach(&REALPluginMain);
    // Messages raised while attaching belong to no RunResult, so they are collected here.
    KeepMessages();
}

RunResult CalcSession::Run(const std::string& program) { return Run(SplitProgram(program)); }

RunResult CalcSession::Run(const std::vector<std::string>& tokens, DisplayRule rule) {
    RunResult result = session_.Run(tokens, rule);
    // Copied rather than moved, because the caller also receives them in the result.
    messages_.insert(messages_.end(), result.messages.begin(), result.messages.end());
    return result;
}

RunResult CalcSession::Line(const std::string& line) {
    RunResult result;
    session_.HandleLine(line, result);
    messages_.insert(messages_.end(), result.messages.begin(), result.messages.end());
    return result;
}

std::string CalcSession::Display() { return CallWith("MPOutput", ParamKind::kNone, ""); }

std::string CalcSession::Call(const std::string& method) {
    return CallWith(method, ParamKind::kNone, "");
}

void CalcSession::Input(const std::string& text) { CallWith("MPInput", ParamKind::kString, text); }

std::string CalcSession::CallWith(const std::string& method, ParamKind param,
                                  const std::string& text) {
    const HostMethod* m = runtime_.Find(method);
    if (m == nullptr || !m->callable) throw std::invalid_argument("no callable method " + method);
    // Display and Call pass kNone and Input passes kString, so a mismatch throws before the method
    // runs.
    if (m->signature.param != param) {
        throw std::invalid_argument(method + " takes an argument: use Run(\"" + method + " ...\")");
    }
    RunResult result;
    std::optional<std::string> shown = session_.Call(*m, text, 0, result);
    messages_.insert(messages_.end(), result.messages.begin(), result.messages.end());
    return shown.value_or("");
}

void CalcSession::KeepMessages() {
    for (std::string& message : runtime_.TakeMessages()) messages_.push_back(std::move(message));
}
