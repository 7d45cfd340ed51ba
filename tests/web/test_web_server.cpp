// The web host's request handling without a browser: a real server on an
// ephemeral port of 127.0.0.1 over the engine, driven by HTTP clients.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/wait.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "host/host_runtime.h"
#include "host/session.h"
#include "kernels/special_kernel.h"
#include "plugin/plugin_main.h"
#include "web/calculator_api.h"
#include "web/web_server.h"

namespace {

using nlohmann::json;

// The token given to the server and sent by Client(). The refusal cases derive from it: one
// differs in the last character alone, another is its first half.
const char kToken[] = "0123456789abcdef0123456789abcdef";

// The engine at its load-time defaults behind a started server. `setup`
// runs as a stackcalc program before the server takes the calculator.
class WebServerTest : public ::testing::Test {
protected:
    // Call this first in a test, since the other helpers use server_. The setup runs on the
    // session before the WebServer exists, so its keys are not requests and do not raise the
    // serial.
    void StartServer(const std::vector<std::string>& setup = {}) {
        runtime_.Attach(&REALPluginMain);
        session_ = std::make_unique<Session>(runtime_);
        if (!setup.empty()) session_->Run(setup, DisplayRule::kNever);
        // The engine is linked in: its caches on the calculator thread are
        // released as that thread ends.
        server_ = std::make_unique<WebServer>(runtime_, *session_, kToken, [] { ReleaseSpecialCaches(); });
        std::string reason;
        // Port 0 lets the system pick a free port, so a test cannot collide with a port in use;
        // Port() then tells which one it was.
        ASSERT_TRUE(server_->Start(0, reason)) << reason;
    }
    // The server was built on *session_, so it has to go first; the reverse order could leave a
    // running server with a destroyed session.
    void TearDown() override {
        server_.reset();
        session_.reset();
    }

    // Returns a new client per call, so threads can have one each without sharing a connection.
    // The token goes in as a default header, which a test can drop by setting empty defaults.
    // TCP_NODELAY keeps small requests from being held back to be merged.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", server_->Port());
        client.set_default_headers({{"X-StackCalc-Token", kToken}});
        client.set_tcp_nodelay(true);
        return client;
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(server_->Port()); }
    // The origin a browser would send for the server's own page. It contains the port, so it can
    // be formed only after the server has started.
    std::string Origin() const { return "http://" + Host(); }

    // POSTs keys as the page does; the reply's status and JSON.
    std::pair<int, json> Press(const std::string& body, httplib::Headers headers = {}) const {
        httplib::Client client = Client();
        headers.emplace("Origin", Origin());
        auto res = client.Post("/api/keys", headers, body, "application/json");
        // A failed transfer gives status 0, which no HTTP reply has, and null JSON, so a status
        // check fails instead of the parser throwing.
        if (!res) return {0, json()};
        return {res->status, json::parse(res->body)};
    }
    json State() const {
        httplib::Client client = Client();
        auto res = client.Get("/api/state");
        // This has to be EXPECT, as ASSERT returns without a value and cannot stand in a function
        // that returns one. The null JSON below covers a missing reply.
        EXPECT_TRUE(res && res->status == 200);
        return res ? json::parse(res->body) : json();
    }

    // The runtime is a single instance for the whole process, so the tests share it, while session
    // and server are created anew by StartServer.
    HostRuntime& runtime_ = HostRuntime::Instance();
    std::unique_ptr<Session> session_;
    std::unique_ptr<WebServer> server_;
};

TEST_F(WebServerTest, KeysRunOnTheCalculatorAndTheStateComesBack) {
    StartServer();
    // 2 Enter 3 divides y by x, giving 2/3 at 16 digits with a rounded last digit. The method is
    // called mpdivide here and Divide further down.
    auto [status, state] = Press(R"({"keys": ["Type2", "Enter", "Type3", "mpdivide"]})");
    ASSERT_EQ(status, 200);
    EXPECT_EQ(state["levels"][0], "0.6666666666666667");
    EXPECT_EQ(state["levels"][1], "0");
    EXPECT_EQ(state["levels"].size(), 7u);
    EXPECT_TRUE(state["entry"].is_null());

    // A number being typed is shown and not committed; x and y stay as they were.
    std::tie(status, state) = Press(R"({"keys": ["Enter", "Type1", "TypeE", "Type5"]})");
    // Enter has copied 2/3 into y. The typed 1e5 appears as the entry alone, so levels 0 and 1
    // both still show 2/3.
    EXPECT_EQ(state["entry"], "1e5");
    EXPECT_TRUE(state["typing"]);
    EXPECT_EQ(state["levels"][0], "0.6666666666666667");
    EXPECT_EQ(state["levels"][1], "0.6666666666666667");

    // Add first commits the pending 1e5 and then adds the 2/3 in y. The query that follows reports
    // on this sum, and its answer arrives in results rather than in the stack. The precision
    // changes in the middle of the list, so 1/3 is computed at 50 digits while the older sum is
    // not recomputed.
    std::tie(status, state) = Press(R"({"keys": ["Add", "CmpxToZero", {"key": "SetPrecision", "arg": 50},
                                                 "SetDegreeMode", "Type1", "Enter", "Type3", "Divide"]})");
    EXPECT_EQ(state["levels"][0], "0.33333333333333333333333333333333333333333333333333");
    // 1e5 + 2/3 as computed at 16 digits, shown at 50
    EXPECT_EQ(state["levels"][1].get<std::string>().rfind("100000.6666666666666666", 0), 0u) << state["levels"][1];
    // Zero here shows that Add consumed both operands: only 1/3 and the sum are on the stack.
    EXPECT_EQ(state["levels"][2], "0");
    EXPECT_EQ(state["results"], json::parse(R"([{"key": "CmpxToZero", "value": "1"}])"));
    EXPECT_EQ(state["precision"], 50);
    EXPECT_EQ(state["radians"], false);
    // The serial counts requests, not keys: three have been posted so far.
    EXPECT_EQ(state["serial"], 3);

    // A refusal comes back as the engine's message, the stack unchanged.
    std::tie(status, state) = Press(R"({"keys": ["Type0", "Enter", "Type0", "Divide"]})");
    // The request itself was valid, so the status stays 200 and the refusal is told in messages.
    // Both zeros remain as operands, which moves 1/3 and the sum up to levels 2 and 3.
    EXPECT_EQ(status, 200);
    EXPECT_EQ(state["messages"], json::array({"cannot divide by zero!"}));
    EXPECT_EQ(state["levels"][0], "0");
    EXPECT_EQ(state["levels"][1], "0");
    EXPECT_EQ(state["levels"][2], "0.33333333333333333333333333333333333333333333333333");
    EXPECT_EQ(state["levels"][3].get<std::string>().rfind("100000.6666666666666666", 0), 0u) << state["levels"][3];

    // A reload reads the same state, with the messages of no request.
    json again = State();
    // Levels persist between requests, whereas messages belong to the request that caused them and
    // must be gone here.
    EXPECT_EQ(again["levels"], state["levels"]);
    EXPECT_TRUE(again["messages"].empty());
}

// The engine's working precision is kept per thread: the precision set
// before the server started must hold for the calls the server makes.
TEST_F(WebServerTest, PrecisionSetBeforeTheServerHoldsForItsCalls) {
    StartServer({"SetPrecision", "30"});
    auto [status, state] = Press(R"({"keys": ["Type2", "Enter", "Type3", "Divide"]})");
    // 2/3 rounded to 30 digits, ending in 7. The request sets no precision of its own, so these
    // digits can come only from the setup.
    EXPECT_EQ(state["levels"][0], "0.666666666666666666666666666667");
    EXPECT_EQ(state["precision"], 30);
}

TEST_F(WebServerTest, MethodsComeWithTheirFamilyAndHelp) {
    StartServer();
    auto res = Client().Get("/api/methods");
    ASSERT_TRUE(res && res->status == 200);
    json methods = json::parse(res->body);
    auto besselJ = std::find_if(methods.begin(), methods.end(), [](const json& m) { return m["name"] == "BesselJ"; });
    // This must be fatal, because the next lines dereference the iterator.
    ASSERT_NE(besselJ, methods.end());
    EXPECT_EQ((*besselJ)["family"], "Bessel functions");
    // rfind with start position 0 can match only at the beginning, so this is a starts-with test.
    EXPECT_EQ((*besselJ)["help"].get<std::string>().rfind("BesselJ: ", 0), 0u);
    // Equal counts show that the list leaves out no method of the runtime.
    EXPECT_EQ(methods.size(), runtime_.Methods().size());
}

TEST_F(WebServerTest, PageFilesAreServedFromTheProgramWithTheToken) {
    StartServer();
    httplib::Client client = Client();
    auto page = client.Get("/");
    ASSERT_TRUE(page && page->status == 200);
    EXPECT_NE(page->body.find(kToken), std::string::npos);  // the page's requests carry it
    // The placeholder must be gone from the whole page, not just replaced in one place.
    EXPECT_EQ(page->body.find("{{token}}"), std::string::npos);
    // With default-src 'none' a browser loads nothing for which the policy has no more specific
    // permission.
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    for (const char* path : {"/app.js", "/style.css"}) {
        auto file = client.Get(path);
        ASSERT_TRUE(file) << path;
        EXPECT_EQ(file->status, 200) << path;
        // The size check catches a file that is served with status 200 but with an empty body.
        EXPECT_GT(file->body.size(), 100u) << path;
    }
    // Two paths climb with "..", the third is a path in the source tree. Each must get a proper
    // 404 reply, not a dropped connection.
    for (const char* path : {"/index.html/../../etc/passwd", "/../CMakeLists.txt", "/web/page/app.js"}) {
        auto file = client.Get(path);
        ASSERT_TRUE(file) << path;
        EXPECT_EQ(file->status, 404) << path;
    }
}

// Every refusal, each answered before any key runs: the calculator stays as
// it was (x = 49) and no request is counted.
TEST_F(WebServerTest, RefusedRequestsChangeNothing) {
    // 49 is a recognizable x: if the keys of a refused request ran, a 9 would take its place.
    StartServer({"7", "sqrx"});
    // These keys are valid, so in the cases that use them with a bad header, content type or
    // route, nothing else can cause the refusal.
    const std::string keys = R"({"keys": ["Type9", "Enter"]})";
    const std::string port = std::to_string(server_->Port());
    struct Case {
        const char* what;
        std::string path;
        httplib::Headers headers;
        std::string body;
        std::string contentType;
        int status;
    };
    // One byte over the limit, and blanks only. Parsed as JSON this would give 400, so the
    // expected 413 shows that the size is judged before the content.
    const std::string big(kMaxBody + 1, ' ');
    // Each case departs from a good request in one respect. "Frobnicate" follows two good keys, so
    // the whole list has to be checked before its first key runs. 4294967312 is 2^32 + 16: cut to
    // 32 bits it would become 16, a plausible precision, so the range must be tested before
    // narrowing.
    const std::vector<Case> cases = {
        {"no token", "/api/keys", {{"X-StackCalc-Token", ""}}, keys, "application/json", 401},
        {"wrong token", "/api/keys", {{"X-StackCalc-Token", "0123456789abcdef0123456789abcdee"}}, keys,
         "application/json", 401},
        {"token's prefix", "/api/keys", {{"X-StackCalc-Token", "0123456789abcdef"}}, keys, "application/json", 401},
        {"rebound name", "/api/keys", {{"Host", "attacker.example:" + port}}, keys, "application/json", 403},
        {"loopback lookalike", "/api/keys", {{"Host", "127.0.0.1.attacker.example:" + port}}, keys,
         "application/json", 403},
        {"other origin", "/api/keys", {{"Origin", "http://attacker.example"}}, keys, "application/json", 403},
        {"other port's origin", "/api/keys", {{"Origin", "http://127.0.0.1:1"}}, keys, "application/json", 403},
        {"cross-site fetch", "/api/keys", {{"Sec-Fetch-Site", "cross-site"}}, keys, "application/json", 403},
        {"form post", "/api/keys", {}, "keys=Type9", "application/x-www-form-urlencoded", 403},
        {"plain text post", "/api/keys", {}, keys, "text/plain", 403},
        {"body over the limit", "/api/keys", {}, big, "application/json", 413},
        {"malformed JSON", "/api/keys", {}, R"({"keys": ["Type9", )", "application/json", 400},
        {"not an object", "/api/keys", {}, R"(["Type9"])", "application/json", 400},
        {"unknown field", "/api/keys", {}, R"({"keys": ["Type9"], "then": 1})", "application/json", 400},
        {"keys not a list", "/api/keys", {}, R"({"keys": "Type9"})", "application/json", 400},
        {"unknown method after a good key", "/api/keys", {}, R"({"keys": ["Type9", "Enter", "Frobnicate"]})",
         "application/json", 400},
        {"unknown field of a key", "/api/keys", {}, R"({"keys": [{"key": "Enter", "times": 2}]})",
         "application/json", 400},
        {"key not a name", "/api/keys", {}, R"({"keys": [12]})", "application/json", 400},
        {"argument missing", "/api/keys", {}, R"({"keys": ["Type9", "SetPrecision"]})", "application/json", 400},
        {"argument of the wrong type", "/api/keys", {}, R"({"keys": [{"key": "SetPrecision", "arg": "50"}]})",
         "application/json", 400},
        {"fractional argument", "/api/keys", {}, R"({"keys": [{"key": "SetPrecision", "arg": 2.5}]})",
         "application/json", 400},
        {"argument beyond 32 bits", "/api/keys", {}, R"({"keys": [{"key": "SetPrecision", "arg": 4294967312}]})",
         "application/json", 400},
        {"argument to a method without one", "/api/keys", {}, R"({"keys": [{"key": "Enter", "arg": 1}]})",
         "application/json", 400},
        {"too many keys", "/api/keys", {}, json{{"keys", std::vector<std::string>(kMaxKeys + 1, "Enter")}}.dump(),
         "application/json", 400},
        {"no such route", "/api/other", {}, keys, "application/json", 404},
    };
    for (const Case& c : cases) {
        // A new client for each case keeps changed default headers from leaking into the next one.
        httplib::Client client = Client();
        httplib::Headers headers = {{"Origin", Origin()}};
        // A case's header replaces the page's; an empty one leaves it out.
        if (c.headers.count("X-StackCalc-Token") != 0) client.set_default_headers({});
        for (const auto& [name, value] : c.headers) {
            // Headers is a multimap, so emplace alone would send the old value and the new one
            // together; the old one has to be erased first.
            headers.erase(name);
            if (!value.empty()) headers.emplace(name, value);
        }
        auto res = client.Post(c.path, headers, c.body, c.contentType);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        // With exceptions turned off, a body that is not JSON yields a discarded value, which
        // fails the is_object check below and is reported with the case's name.
        json reply = json::parse(res->body, nullptr, false);
        ASSERT_TRUE(reply.is_object() && reply["error"].is_string()) << c.what << ": " << res->body;
        EXPECT_GT(reply["error"].get<std::string>().size(), 10u) << c.what;
    }
    // One look after the loop is enough, as a key run by an earlier case would still show in the
    // stack, the entry or the serial.
    json state = State();
    EXPECT_EQ(state["levels"][0], "49");
    EXPECT_EQ(state["levels"][1], "0");
    EXPECT_TRUE(state["entry"].is_null());
    // Neither the refused requests nor the setup keys have been counted.
    EXPECT_EQ(state["serial"], 0);
}

TEST_F(WebServerTest, ErrorsSayWhatIsWrong) {
    StartServer();
    struct Case {
        const char* body;
        const char* error;
    };
    // Positions in the messages count from 1: in Enter, Frobnicate the unknown name is key 2. Each
    // text is the expected beginning of the reply's error.
    const Case cases[] = {
        {R"({"keys": [)", "malformed JSON: "},
        {R"({"keys": ["Enter", "Frobnicate"]})", "key 2: no method \"Frobnicate\""},
        {R"({"key": ["Enter"]})", "unknown field \"key\" (a request has \"keys\")"},
        {R"({"keys": [{"key": "SetPrecision", "arg": "50"}]})",
         "key 1: SetPrecision takes an integer argument \"arg\""},
        {R"({"keys": [{"key": "Input"}]})", "key 1: Input takes a string argument \"arg\""},
        {R"({"keys": [{"key": "Add", "arg": 1}]})", "key 1: Add takes no argument"},
    };
    for (const Case& c : cases) {
        auto [status, reply] = Press(c.body);
        EXPECT_EQ(status, 400) << c.body;
        // Only the beginning is compared, because after "malformed JSON: " the parser's own
        // wording follows.
        EXPECT_EQ(reply["error"].get<std::string>().rfind(c.error, 0), 0u) << c.body << " -> " << reply["error"];
    }
}

TEST_F(WebServerTest, TheTokenMayComeInTheQueryAndLoopbackNamesAreAnswered) {
    StartServer();
    // Built directly instead of through Client(), so that no token header is sent and the query
    // alone decides.
    httplib::Client bare("127.0.0.1", server_->Port());
    EXPECT_EQ(bare.Get("/api/state")->status, 401);
    EXPECT_EQ(bare.Get("/?token=wrong")->status, 401);
    EXPECT_EQ(bare.Get(("/api/state?token=" + std::string(kToken)).c_str())->status, 200);
    for (const std::string& host : {"localhost:" + std::to_string(server_->Port()), std::string("localhost"),
                                    std::string("127.0.0.1")}) {
        auto res = Client().Get("/api/state", {{"Host", host}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << host;
    }
}

// Connecting to the port on any address but 127.0.0.1 is refused: another
// loopback address, and each address of this machine's interfaces.
TEST_F(WebServerTest, ListensOnLoopbackOnly) {
    StartServer();
    std::vector<std::string> others = {"127.0.0.2"};
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
            // getifaddrs may report an interface without an address, so the null test must come
            // before the family is read. Other families cannot be read as sockaddr_in.
            if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
            if (std::string(text) != "127.0.0.1") others.push_back(text);
        }
        // The list belongs to the caller; the addresses have been copied out as text by now.
        freeifaddrs(list);
    }
    // Tells whether a TCP connection can be made, and closes the socket either way. Any failure to
    // connect counts as false, not just a refusal.
    auto connects = [&](int family, const void* address, socklen_t size) {
        int fd = socket(family, SOCK_STREAM, 0);
        bool ok = connect(fd, static_cast<const sockaddr*>(address), size) == 0;
        close(fd);
        return ok;
    };
    for (const std::string& other : others) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Socket addresses hold the port in network byte order, hence htons.
        address.sin_port = htons(static_cast<uint16_t>(server_->Port()));
        inet_pton(AF_INET, other.c_str(), &address.sin_addr);
        EXPECT_FALSE(connects(AF_INET, &address, sizeof address)) << other;
    }
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(static_cast<uint16_t>(server_->Port()));
    v6.sin6_addr = in6addr_loopback;
    // The IPv6 loopback is an address of its own and must not reach the server either.
    EXPECT_FALSE(connects(AF_INET6, &v6, sizeof v6)) << "::1";
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_port = htons(static_cast<uint16_t>(server_->Port()));
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_TRUE(connects(AF_INET, &loopback, sizeof loopback));
}

// 8 clients send 125 requests each at once, each adding 1 to x: every request
// is answered, each client sees its sums rise, and together they see every
// sum from 1 to 1000 once, so no two requests computed at the same time.
TEST_F(WebServerTest, ManyClientsAtOnceAreServedOneCallAtATime) {
    StartServer();
    constexpr int kClients = 8;
    constexpr int kRequests = 125;
    // Sized before the threads start and not resized afterwards. Each thread appends to its own
    // inner vector, so no lock is needed.
    std::vector<std::vector<long>> seen(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client = Client();
            client.set_keep_alive(c % 2 == 0);  // half reuse one connection, half open one a request
            for (int i = 0; i < kRequests; ++i) {
                // Input and Add travel in one request, so the sum read from the reply belongs to
                // this request. If two requests could interleave, a sum would turn up twice or be
                // skipped.
                auto res = client.Post("/api/keys", {{"Origin", Origin()}},
                                       R"({"keys": [{"key": "Input", "arg": "1"}, "Add"]})", "application/json");
                if (!res || res->status != 200) {
                    // A failed request is recorded as -1, which keeps the count at kRequests. In
                    // first place it fails the front() check, later on it breaks the sorted order.
                    seen[c].push_back(-1);
                    continue;
                }
                seen[c].push_back(std::stol(json::parse(res->body)["levels"][0].get<std::string>()));
            }
        });
    }
    // The results may be read only after the threads have ended.
    for (std::thread& t : clients) t.join();
    std::set<long> all;
    for (int c = 0; c < kClients; ++c) {
        ASSERT_EQ(seen[c].size(), static_cast<std::size_t>(kRequests));
        EXPECT_TRUE(std::is_sorted(seen[c].begin(), seen[c].end())) << "client " << c;
        EXPECT_EQ(seen[c].front() > 0, true) << "client " << c;
        all.insert(seen[c].begin(), seen[c].end());
    }
    // A set drops duplicates, so 1000 different values with smallest 1 and largest 1000 can only
    // be 1 to 1000, once each.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kClients * kRequests));
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), kClients * kRequests);
    json state = State();
    EXPECT_EQ(state["levels"][0], std::to_string(kClients * kRequests));
    EXPECT_EQ(state["levels"][1], "0");
    // One count per posted request; reading the state adds none.
    EXPECT_EQ(state["serial"], kClients * kRequests);
}

// A client that gives up during a long call: the call finishes, the server
// goes on answering, and the result is in the state. E_3.7(100) at 5000
// digits takes about half a second; mpmath gives 3.588556586494817292365965473624547437e-46.
TEST_F(WebServerTest, AClientLeavingDuringALongCallDoesNotStopTheServer) {
    StartServer({"SetPrecision", "5000"});
    std::thread impatient([&] {
        httplib::Client client = Client();
        // 0 seconds and 50000 microseconds, i.e. 50 ms, well below the half second that the call
        // takes.
        client.set_read_timeout(0, 50000);
        auto res = client.Post("/api/keys", {{"Origin", Origin()}},
                               R"({"keys": ["Type3", "TypeDecimalPoint", "Type7", "Enter", "Type1", "Type0", "Type0", "ExpInt"]})",
                               "application/json");
        EXPECT_FALSE(res);  // gone before the answer
    });
    // The join waits for the client to give up, not for the calculation, which is still running on
    // the server.
    impatient.join();
    // This has to come before State(), which returns only when the call is done and would leave
    // nothing busy to observe.
    auto busy = Client().Get("/api/busy");
    ASSERT_TRUE(busy);
    EXPECT_EQ(json::parse(busy->body)["busy"], true);  // answered at once, while the call runs
    json state = State();  // waits for the call
    // The abandoned request ran to its end and is counted like any other.
    EXPECT_EQ(state["serial"], 1);
    EXPECT_EQ(state["levels"][0].get<std::string>().rfind("3.588556586494817292365965473624547437", 0), 0u)
        << state["levels"][0].get<std::string>().substr(0, 40);
    // The display ends with the exponent after some 5000 digits, so it is checked apart from the
    // leading digits.
    EXPECT_EQ(state["levels"][0].get<std::string>().substr(state["levels"][0].get<std::string>().size() - 4), "e-46");
    // After the abandoned call the server still accepts keys and runs them.
    auto [status, after] = Press(R"({"keys": ["Clearx"]})");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(after["levels"][0], "0");
}

}  // namespace

namespace {

// stackcalc --web refuses what it cannot serve with a usage error (status 2)
// and exits at once: the port already taken here is the fixture server's.
TEST_F(WebServerTest, StackcalcWebRefusesWhatItCannotServe) {
    StartServer();
    struct Case {
        std::string arguments;
        std::string message;
    };
    // The first four are refused for their arguments. The last one is well formed and fails only
    // because the fixture's server already holds the port.
    const Case cases[] = {
        {"--web --port 65536", "stackcalc: option --port needs a port from 0 to 65535, not \"65536\""},
        {"--web --port 80x", "stackcalc: option --port needs a port from 0 to 65535, not \"80x\""},
        {"--web --port", "stackcalc: option --port needs an argument"},
        {"--web 2 Enter", "stackcalc: --web takes no tokens and no -f FILE: the page is the program"},
        {"--web --no-browser --port " + std::to_string(server_->Port()),
         "stackcalc: cannot listen on 127.0.0.1:" + std::to_string(server_->Port()) + " (in use?)"},
    };
    for (const Case& c : cases) {
        // timeout: a server that started after all must not hold the test
        const std::string command = "timeout 20 " + std::string(STACKCALC_CLI_PATH) + " " + c.arguments + " 2>&1 </dev/null";
        // popen reads standard output only, so the command merges the error stream into it.
        // Standard input is /dev/null, so the program cannot wait for typing.
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        int status = pclose(pipe);
        // pclose returns a wait status, so the exit code is valid only after a normal exit. If the
        // time limit strikes, timeout exits with 124, which fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.arguments << ": " << status;
        // The whole output is compared, so a further line beside the message is a failure as well.
        EXPECT_EQ(output, c.message + "\n") << c.arguments;
    }
}

}  // namespace
