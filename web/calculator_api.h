// The calculator behind the keypad page: key presses arrive as JSON, run on
// the one calculator of the process through the session's tracked calls, and
// the state goes back as JSON. Every call to the plug-in is made on one
// thread of the API's own, one request at a time, in the order they arrive:
// the engine's working precision belongs to the thread that set it (NTL keeps
// it per thread), so a call from another thread would compute at the wrong
// precision. A request whose keys do not all check runs none of them.
//
// A request:  {"keys": ["Type2", "Enter", {"key": "SetPrecision", "arg": 50}]}
//   each key a registered method, with or without "MP", in any case; a method
//   taking a String or an Integer takes it as "arg", of that JSON type.
// The state:  {"levels": [x, y, z, t, 5, 6, 7], "entry": "12"|null,
//   "typing": bool, "radians": bool, "precision": 16, "messages": [...],
//   "results": [{"key": "CmpxToy", "value": "1"}], "serial": 3}
//   messages and results are those of this request; serial counts the
//   requests that ran keys.
#ifndef STACKCALC_WEB_CALCULATOR_API_H
#define STACKCALC_WEB_CALCULATOR_API_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "host/host_runtime.h"
#include "host/session.h"

// Keys in one request at most: the entry takes 255 typed keys, plus the
// operation that ends it.
constexpr std::size_t kMaxKeys = 300;

struct ApiReply {
    int status = 200;
    std::string body;  // JSON
};

class CalculatorApi {
public:
    // Starts the calculator thread, which takes over the plug-in: from now
    // on only that thread calls it. `session` must be bound to `runtime`.
    // `atThreadEnd` runs on that thread as it ends: a program that links the
    // engine itself releases the engine's per-thread caches there (Arb keeps
    // its caches per thread).
    CalculatorApi(HostRuntime& runtime, Session& session, std::function<void()> atThreadEnd = {});
    // Finishes the call running and the requests waiting, then ends the thread.
    ~CalculatorApi();
    CalculatorApi(const CalculatorApi&) = delete;
    CalculatorApi& operator=(const CalculatorApi&) = delete;

    // The state now, with no key run.
    ApiReply State();
    // The registered methods with their family and help, in registration
    // order: [{"name": "BesselJ", "family": "Bessel functions",
    //          "help": "BesselJ: ...", "details": [...], "argument": "none"}].
    ApiReply Methods();
    // Checks a request body and runs its keys; 400 with {"error": reason}
    // for a body that does not check.
    ApiReply Press(const std::string& body);
    // Whether a request is running now, and for how long (no waiting).
    ApiReply Busy() const;

private:
    // Runs `work` on the calculator thread after the requests before it and
    // waits for its reply.
    ApiReply OnCalculator(std::function<ApiReply()> work);
    void RunCalls();
    ApiReply MethodsJson();
    std::string StateJson(const RunResult& result, const std::string& resultsJson);

    HostRuntime& runtime_;
    Session& session_;
    std::mutex queueLock_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> queue_;
    bool quit_ = false;
    std::function<void()> atThreadEnd_;
    std::atomic<bool> running_{false};
    std::atomic<long long> startedNs_{0};
    long long serial_ = 0;  // calculator thread only
    std::thread thread_;
};

#endif
