#include "web/web_host.h"

#include <pthread.h>
#include <spawn.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "web/web_server.h"

extern char** environ;

namespace {

// Starts the desktop's browser on `address` where there is a desktop; the
// browser runs on by itself. No shell sees the address.
void OpenBrowser(const std::string& address) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) return;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, &attributes, argv, environ) != 0) {
        std::fprintf(stderr, "stackcalc: no browser started (xdg-open is missing); open the address yourself\n");
    }
    posix_spawnattr_destroy(&attributes);
}

}  // namespace

bool ParsePort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

int RunWebHost(HostRuntime& runtime, Session& session, const WebHostOptions& options) {
    // Ctrl-C and SIGTERM are taken by sigwait below, on this thread; the
    // server's threads, started after this, inherit the blocked set.
    // A program started in the background of a script has SIGINT ignored,
    // and an ignored signal never reaches sigwait: take both back first.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::signal(SIGCHLD, SIG_IGN);  // a browser launcher that exits is reaped at once

    WebServer server(runtime, session, NewAccessToken());
    std::string reason;
    if (!server.Start(options.port, reason)) {
        std::fprintf(stderr, "stackcalc: %s\n", reason.c_str());
        return 2;
    }
    std::printf("stackcalc: the calculator is at %s\n(only on this machine; Ctrl-C stops it)\n",
                server.Address().c_str());
    std::fflush(stdout);
    if (options.openBrowser) OpenBrowser(server.Address());

    int received = 0;
    sigwait(&stops, &received);
    server.Stop();
    std::printf("stackcalc: stopped\n");
    std::fflush(stdout);
    return 0;
}
