/*
 * Puts a pre-routing gate in front of a few fixed routes and hands the API routes to the
 * CalculatorApi it owns. The constructor installs the handlers, Start binds the port and runs the
 * listening loop on thread_, and Stop ends that loop and joins it. A request passes the Host
 * check, then the token check, then the extra tests for methods other than GET and HEAD, before a
 * route sees it. The handlers read port_ and token_ from the WebServer object, so port_ must be
 * set before listening begins.
 */
#include "web/web_server.h"

#include <sys/socket.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <random>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "web/calculator_api.h"
#include "web/page_files.h"

namespace {

// Threads answering requests: one computes at a time, the rest wait for the
// calculator or read the busy state, so a few more than the clients expected.
constexpr std::size_t kServerThreads = 16;

const char kTokenHeader[] = "X-StackCalc-Token";

// Compares in time independent of where the texts differ.
bool SameSecret(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

void SetJson(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& reason) {
    // This dump throws on invalid UTF-8, so a reason must not repeat request text; the callers
    // pass fixed ASCII words and numbers.
    SetJson(res, status, nlohmann::json{{"error", reason}}.dump());
}

// The loopback names this server answers to, with its port or without.
bool LoopbackHost(const std::string& host, int port) {
    // The whole text must match: with port 8080, "localhost" and "localhost:8080" pass,
    // "localhost:80" does not.
    const std::string suffix = ":" + std::to_string(port);
    for (const char* name : {"127.0.0.1", "localhost"}) {
        if (host == name || host == name + suffix) return true;
    }
    return false;
}

// The port is required here, since a page on another port of this machine is another origin: with
// port 8080, a page from localhost:3000 is refused.
bool OwnOrigin(const std::string& origin, int port) {
    const std::string suffix = ":" + std::to_string(port);
    return origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix;
}

}  // namespace

std::string NewAccessToken() {
    std::random_device source;  // /dev/urandom on Linux
    std::string token;
    const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        // Each draw gives 32 bits, taken four at a time from the low end: 0x1234abcd becomes
        // "dcba4321", and four draws make the 32 digits.
        unsigned value = source();
        for (int j = 0; j < 8; ++j) {
            token += digits[value & 15u];
            value >>= 4;
        }
    }
    return token;
}

struct WebServer::Impl {
    Impl(HostRuntime& runtime, Session& session, std::function<void()> atThreadEnd)
        : api(runtime, session, std::move(atThreadEnd)) {}
    // Declared before server and so destroyed after it, because the route handlers hold a
    // reference to api.
    CalculatorApi api;
    httplib::Server server;
    // Lets Stop go on when listening ended before Stop saw the server running; otherwise it would
    // wait for is_running() forever.
    std::atomic<bool> listenEnded{false};
};

WebServer::WebServer(HostRuntime& runtime, Session& session, std::string token, std::function<void()> atThreadEnd)
    : impl_(std::make_unique<Impl>(runtime, session, std::move(atThreadEnd))), token_(std::move(token)) {
    httplib::Server& server = impl_->server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    server.set_payload_max_length(kMaxBody);
    server.set_tcp_nodelay(true);
    // The library's default shares the port with any other socket of this
    // user that asks (SO_REUSEPORT), which would let another program take
    // half the requests; a port in use is refused instead. SO_REUSEADDR only
    // lets a restart take the port of a server just ended.
    server.set_socket_options([](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });  // an answer is written in parts: no waiting for acknowledgements between them

    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("X-Frame-Options", "DENY");
        res.set_header("Referrer-Policy", "no-referrer");
        if (!LoopbackHost(req.get_header_value("Host"), port_)) {
            Refuse(res, 403, "this server answers only to 127.0.0.1 and localhost");
            return httplib::Server::HandlerResponse::Handled;
        }
        // A token in the query is the one tested, even if the header holds another.
        std::string given = req.has_param("token") ? req.get_param_value("token") : req.get_header_value(kTokenHeader);
        if (!SameSecret(given, token_)) {
            Refuse(res, 401, "the access token is missing or wrong: open the address stackcalc --web printed");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method != "GET" && req.method != "HEAD") {
            const std::string fetchSite = req.get_header_value("Sec-Fetch-Site");
            // An absent header passes, as programs other than browsers do not normally send it;
            // "none" marks a request the user started. "same-site" is refused, which covers pages
            // on other ports of this machine.
            const bool crossSite = !fetchSite.empty() && fetchSite != "same-origin" && fetchSite != "none";
            if ((req.has_header("Origin") && !OwnOrigin(req.get_header_value("Origin"), port_)) || crossSite) {
                Refuse(res, 403, "requests from other pages are refused");
                return httplib::Server::HandlerResponse::Handled;
            }
            // Sixteen characters cover the media type alone, so "application/json; charset=utf-8"
            // passes. An HTML form cannot send this type.
            if (req.get_header_value("Content-Type").compare(0, 16, "application/json") != 0) {
                Refuse(res, 403, "a request must be sent as application/json");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        // Refuse and the API routes have written their own reason; only an error reply still
        // without a body gets one here.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const std::string reason = res.status == 413   ? "the request is larger than " + std::to_string(kMaxBody) + " bytes"
                                   : res.status == 404 ? "no such page"
                                                       : "the request was refused";
        Refuse(res, res.status, reason);
        return httplib::Server::HandlerResponse::Handled;
    }));
    // An exception thrown by queued work reaches the route handler through OnCalculator's future
    // and ends here; its text is not sent.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Refuse(res, 500, "the request could not be answered");
    });

    // Builds a handler for one fixed name, so no path from a request reaches FindPageFile.
    auto page = [this](const std::string& name) {
        return [this, name](const httplib::Request&, httplib::Response& res) {
            const PageFile* file = FindPageFile(name);
            if (file == nullptr) {
                Refuse(res, 404, "no such page");
                return;
            }
            std::string body(file->body);
            if (name == "index.html") {
                // The page takes the token from here for its own requests.
                const std::string mark = "{{token}}";
                // The search goes on at the token just written, so the token must not contain the
                // mark, or the loop would not end.
                for (std::size_t at = body.find(mark); at != std::string::npos; at = body.find(mark, at)) {
                    body.replace(at, mark.size(), token_);
                }
                // This policy blocks inline scripts and styles in index.html; they have to come
                // from files of this server.
                res.set_header("Content-Security-Policy",
                               "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                               "img-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
            }
            res.set_content(body, std::string(file->type).c_str());
        };
    };
    server.Get("/", page("index.html"));
    server.Get("/app.js", page("app.js"));
    server.Get("/style.css", page("style.css"));

    CalculatorApi& api = impl_->api;
    auto reply = [](httplib::Response& res, const ApiReply& r) { SetJson(res, r.status, r.body); };
    server.Get("/api/state", [&api, reply](const httplib::Request&, httplib::Response& res) { reply(res, api.State()); });
    server.Get("/api/methods", [&api, reply](const httplib::Request&, httplib::Response& res) { reply(res, api.Methods()); });
    server.Get("/api/busy", [&api, reply](const httplib::Request&, httplib::Response& res) { reply(res, api.Busy()); });
    server.Post("/api/keys", [&api, reply](const httplib::Request& req, httplib::Response& res) {
        reply(res, api.Press(req.body));
    });
}

WebServer::~WebServer() { Stop(); }

bool WebServer::Start(int port, std::string& reason) {
    // A client that goes away while its answer is written must not end the
    // process: the write fails instead.
    struct sigaction current {};
    sigaction(SIGPIPE, nullptr, &current);
    // Replaces only the default action; a handler the program installed stays.
    if (current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);

    httplib::Server& server = impl_->server;
    if (port == 0) {
        port_ = server.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            reason = "cannot listen on 127.0.0.1";
            return false;
        }
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        reason = "cannot listen on 127.0.0.1:" + std::to_string(port) + " (in use?)";
        return false;
    } else {
        port_ = port;
    }
    impl_->listenEnded = false;
    // The port is already bound here, so a failure to get it was returned to the caller;
    // listen_after_bind blocks until the server stops.
    thread_ = std::thread([this] {
        impl_->server.listen_after_bind();
        impl_->listenEnded = true;
    });
    return true;
}

void WebServer::Stop() {
    // Nothing to do before a successful Start or after an earlier Stop, so the destructor may
    // follow an explicit Stop.
    if (!thread_.joinable()) return;
    // stop() only reaches a server that has begun to listen.
    while (!impl_->server.is_running() && !impl_->listenEnded) std::this_thread::yield();
    impl_->server.stop();
    thread_.join();
}

std::string WebServer::Address() const {
    // port_ is 0 until a Start succeeds, so call this after it. The token goes in unescaped, which
    // suits the hexadecimal digits of NewAccessToken.
    return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}
