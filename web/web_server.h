// The HTTP side of the keypad page: serves the embedded page and the
// calculator's JSON on 127.0.0.1 only. Every request must name the loopback
// host (no other Host header, so a page of another site that rebinds its name
// to this address gets 403) and carry the access token, in the query
// ("?token=...") or in the X-StackCalc-Token header (else 401). A POST must
// come from this page's own origin as JSON (else 403), with a body of at most
// kMaxBody bytes (else 413).
#ifndef STACKCALC_WEB_WEB_SERVER_H
#define STACKCALC_WEB_WEB_SERVER_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "host/host_runtime.h"
#include "host/session.h"

constexpr std::size_t kMaxBody = 16 * 1024;

// 32 hexadecimal digits from the system's random source.
std::string NewAccessToken();

class WebServer {
public:
    // `atThreadEnd` as for CalculatorApi.
    WebServer(HostRuntime& runtime, Session& session, std::string token, std::function<void()> atThreadEnd = {});
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds 127.0.0.1:port (0 for any free port) and serves on threads of its
    // own; false with a reason when the port cannot be had.
    bool Start(int port, std::string& reason);
    // Stops serving and waits for the threads; a call computing finishes first.
    void Stop();

    int Port() const { return port_; }
    const std::string& Token() const { return token_; }
    // The address to open: http://127.0.0.1:PORT/?token=TOKEN
    std::string Address() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string token_;
    int port_ = 0;
    std::thread thread_;
};

#endif
