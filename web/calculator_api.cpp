/*
 * Turns JSON key presses into calls on a single calculator thread and answers with the
 * calculator's state as JSON. Press parses and checks a whole request on the caller's thread, and
 * only then queues one work item that runs its keys. State and Methods queue theirs through the
 * same OnCalculator, which blocks its caller until RunCalls has done the work. queueLock_ guards
 * the queue and quit_, while serial_ needs no lock because only queued work uses it. Busy stays
 * out of the queue and reads two atomics.
 */
#include "web/calculator_api.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/words.h"

namespace {

using nlohmann::json;

// Engine texts are ASCII; a byte that is not valid UTF-8 (echoed input) is
// replaced rather than ending the reply.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Goes through Dump because a reason can quote request text, and a strict dump throws on invalid
// UTF-8.
ApiReply Error(const std::string& reason) { return {400, Dump(json{{"error", reason}})}; }

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One checked key: the method and its argument.
struct Key {
    const HostMethod* method = nullptr;
    std::string text;
    int32_t number = 0;
};

std::string Quoted(const std::string& text) { return QuotedToken(text); }

// Checks one element of "keys"; returns false with a reason.
bool CheckKey(const HostRuntime& runtime, const json& item, std::size_t index, Key& key, std::string& reason) {
    const std::string where = "key " + std::to_string(index + 1);
    const json* name = nullptr;
    const json* arg = nullptr;
    if (item.is_string()) {
        name = &item;
    } else if (item.is_object()) {
        for (auto it = item.begin(); it != item.end(); ++it) {
            if (it.key() == "key") {
                name = &it.value();
            } else if (it.key() == "arg") {
                arg = &it.value();
            } else {
                reason = where + ": unknown field " + Quoted(it.key()) + " (a key has \"key\" and \"arg\")";
                return false;
            }
        }
        if (name == nullptr || !name->is_string()) {
            reason = where + ": \"key\" must be a method name";
            return false;
        }
    } else {
        reason = where + ": a key is a method name or {\"key\": NAME, \"arg\": VALUE}";
        return false;
    }
    const std::string& text = name->get_ref<const std::string&>();
    const HostMethod* method = runtime.Find(text);
    if (method == nullptr || !method->callable) {
        reason = where + ": no method " + Quoted(text);
        return false;
    }
    key.method = method;
    const std::string shortName = WithoutPrefix(method->signature.name);
    switch (method->signature.param) {
    case ParamKind::kNone:
        // arg points to the field itself, so {"arg": null} counts as an argument and is refused
        // here.
        if (arg != nullptr) {
            reason = where + ": " + shortName + " takes no argument";
            return false;
        }
        return true;
    case ParamKind::kString:
        if (arg == nullptr || !arg->is_string()) {
            reason = where + ": " + shortName + " takes a string argument \"arg\"";
            return false;
        }
        key.text = arg->get<std::string>();
        return true;
    case ParamKind::kInteger:
        // Holds for signed and unsigned JSON integers; 5.0 is a float to the parser and "5" a
        // string, so both are refused.
        if (arg == nullptr || !arg->is_number_integer()) {
            reason = where + ": " + shortName + " takes an integer argument \"arg\"";
            return false;
        }
        // The parser stores non-negative integers as unsigned. Reading those as int64_t first
        // would turn 18446744073709551615 into -1 and let it pass, so each kind is compared in its
        // own type: 3000000000 fails the first test, -3000000000 the second.
        if (arg->is_number_unsigned() ? arg->get<std::uint64_t>() > std::numeric_limits<int32_t>::max()
                                      : arg->get<std::int64_t>() < std::numeric_limits<int32_t>::min() ||
                                            arg->get<std::int64_t>() > std::numeric_limits<int32_t>::max()) {
            reason = where + ": the argument of " + shortName + " is out of the integer range";
            return false;
        }
        key.number = static_cast<int32_t>(arg->get<std::int64_t>());
        return true;
    }
    return false;
}

}  // namespace

CalculatorApi::CalculatorApi(HostRuntime& runtime, Session& session, std::function<void()> atThreadEnd)
    : runtime_(runtime), session_(session), atThreadEnd_(std::move(atThreadEnd)) {
    session_.EchoTo(nullptr, nullptr);  // the replies carry the lines and messages
    // Started in the body, when all members are constructed, since RunCalls uses the queue, the
    // lock and the flags at once.
    thread_ = std::thread([this] { RunCalls(); });
    // Waits for this first work item, so no request can be queued ahead of the precision set-up.
    OnCalculator([this] {
        // The precision the calculator has, applied on this thread too.
        const HostMethod* get = runtime_.Find("MPGetPrecision");
        const HostMethod* set = runtime_.Find("MPSetPrecision");
        if (get != nullptr && set != nullptr && get->callable && set->callable) {
            long digits = std::strtol(runtime_.Call(*get).value_or("16").c_str(), nullptr, 10);
            runtime_.Call(*set, {}, static_cast<int32_t>(digits));
            runtime_.TakeMessages();
        }
        // The levels are read before an entry begins, so that the stack view
        // can show them while a number is typed.
        session_.Tracker().Bind();
        session_.Tracker().KeepLevels(true);
        return ApiReply();
    });
}

CalculatorApi::~CalculatorApi() {
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        // Set under the lock, so that RunCalls cannot test quit_, miss the change and then sleep
        // through the notify.
        quit_ = true;
    }
    queued_.notify_one();
    thread_.join();
}

void CalculatorApi::RunCalls() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock<std::mutex> lock(queueLock_);
            queued_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            // Looks at the queue even when quitting: with quit_ set and two requests left, both
            // still run, and only the third pass leaves work empty.
            if (!queue_.empty()) {
                work = std::move(queue_.front());
                queue_.pop_front();
            }
        }
        if (!work) break;  // asked to quit, and every request answered
        // Stored before running_ turns true, so that Busy never pairs a true flag with the start
        // of an earlier request.
        startedNs_.store(NowNs());
        running_.store(true);
        // Runs without queueLock_, so other threads can queue meanwhile. An exception in the work
        // does not end this thread: packaged_task stores it in the future.
        work();
        running_.store(false);
    }
    if (atThreadEnd_) atThreadEnd_();
}

ApiReply CalculatorApi::OnCalculator(std::function<ApiReply()> work) {
    // std::function needs a copyable callable and packaged_task can only be moved, so the queue
    // holds a shared pointer to it.
    auto task = std::make_shared<std::packaged_task<ApiReply()>>(std::move(work));
    std::future<ApiReply> reply = task->get_future();
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        queue_.emplace_back([task] { (*task)(); });
    }
    queued_.notify_one();
    // Blocks until the work is done and rethrows what it threw. Work already on the calculator
    // thread must not call OnCalculator: it would wait for an item queued behind itself.
    return reply.get();
}

// Must run on the calculator thread, as it calls the session and reads serial_.
std::string CalculatorApi::StateJson(const RunResult& result, const std::string& resultsJson) {
    // The levels in full, x first, read from the entry tracker (the terminal
    // view shortens long numbers; the page wraps them).
    EntryTracker& tracker = session_.Tracker();
    tracker.Bind();
    json levels = json::array();
    if (std::optional<std::vector<std::string>> read = tracker.Levels()) {
        for (const std::string& value : *read) levels.push_back(value);
    } else {
        for (int level = 0; level < 7; ++level) levels.push_back("?");
    }
    json entry = nullptr;
    const bool typing = tracker.Typing();
    // An entry being typed wins over a pending one; with neither, entry stays null.
    if (typing) {
        entry = tracker.Typed();
    } else if (tracker.Pending()) {
        entry = tracker.EntryText();
    }
    // Separate from result, so that nothing these two queries record gets into the reply's
    // messages.
    RunResult modes;
    std::string precision = "16";
    bool radians = true;
    if (const HostMethod* m = runtime_.Find("MPGetPrecision")) {
        precision = session_.Call(*m, {}, 0, modes).value_or(precision);
    }
    if (const HostMethod* m = runtime_.Find("MPIsItRadianMode")) {
        radians = session_.Call(*m, {}, 0, modes).value_or("true") == "true";
    }
    // resultsJson arrives as text and is parsed back, so that it nests as an array instead of a
    // quoted string.
    json state = {{"levels", levels},
                  {"entry", entry},
                  {"typing", typing},
                  {"radians", radians},
                  {"precision", std::strtol(precision.c_str(), nullptr, 10)},
                  {"messages", result.messages},
                  {"results", json::parse(resultsJson)},
                  {"serial", serial_}};
    return Dump(state);
}

ApiReply CalculatorApi::State() {
    return OnCalculator([this] { return ApiReply{200, StateJson(RunResult(), "[]")}; });
}

ApiReply CalculatorApi::Press(const std::string& body) {
    json request;
    try {
        request = json::parse(body);
    } catch (const json::parse_error& e) {
        return Error(std::string("malformed JSON: ") + e.what());
    }
    if (!request.is_object()) return Error("the request must be an object {\"keys\": [...]}");
    const json* keys = nullptr;
    for (auto it = request.begin(); it != request.end(); ++it) {
        if (it.key() != "keys") return Error("unknown field " + Quoted(it.key()) + " (a request has \"keys\")");
        keys = &it.value();
    }
    if (keys == nullptr || !keys->is_array()) return Error("\"keys\" must be a list of keys");
    if (keys->size() > kMaxKeys) return Error("at most " + std::to_string(kMaxKeys) + " keys in one request");
    std::vector<Key> checked(keys->size());
    std::string reason;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        if (!CheckKey(runtime_, (*keys)[i], i, checked[i], reason)) return Error(reason);
    }

    // checked can be captured by reference because OnCalculator does not return before the work is
    // done.
    return OnCalculator([this, &checked] {
        RunResult result;
        json results = json::array();
        for (const Key& key : checked) {
            std::optional<std::string> shown = session_.Call(*key.method, key.text, key.number, result);
            // Only a call that returned a value adds a result, in key order; the same query
            // pressed twice gives two entries.
            if (shown) results.push_back({{"key", WithoutPrefix(key.method->signature.name)}, {"value", *shown}});
        }
        // Counts requests, not keys, and an accepted empty list too; raised before StateJson so
        // that the reply carries the new number.
        ++serial_;
        return ApiReply{200, StateJson(result, Dump(results))};
    });
}

ApiReply CalculatorApi::Methods() {
    return OnCalculator([this] { return MethodsJson(); });
}

ApiReply CalculatorApi::MethodsJson() {
    json methods = json::array();
    for (const HostMethod& m : runtime_.Methods()) {
        if (!m.callable) continue;
        std::string name = WithoutPrefix(m.signature.name);
        const MethodHelp* help = FindMethodHelp(name);
        std::vector<std::string> lines;
        session_.Help(name, lines);
        const char* argument = m.signature.param == ParamKind::kString    ? "string"
                               : m.signature.param == ParamKind::kInteger ? "integer"
                                                                          : "none";
        // Without a help entry the family is "other"; without help lines the name stands in for
        // the summary, which is otherwise the first line.
        methods.push_back({{"name", name},
                           {"family", help != nullptr ? help->family : "other"},
                           {"help", lines.empty() ? name : lines.front()},
                           {"details", lines},
                           {"argument", argument},
                           {"query", m.signature.result != ReturnKind::kNone}});
    }
    return {200, Dump(methods)};
}

ApiReply CalculatorApi::Busy() const {
    bool running = running_.load();
    // The atomics are read without a lock, so this answers while a long call holds the calculator
    // thread. A difference of 2500000000 ns becomes 2.5 seconds.
    double seconds = running ? static_cast<double>(NowNs() - startedNs_.load()) / 1e9 : 0.0;
    return {200, Dump(json{{"busy", running}, {"seconds", seconds}})};
}
