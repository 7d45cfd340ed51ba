// stackcalc --web: the keypad page for the calculator loaded in `runtime`,
// served on the loopback address until Ctrl-C (SIGINT) or SIGTERM.
#ifndef STACKCALC_WEB_WEB_HOST_H
#define STACKCALC_WEB_WEB_HOST_H

#include <string>

#include "host/host_runtime.h"
#include "host/session.h"

struct WebHostOptions {
    int port = 0;              // 0: any free port
    bool openBrowser = true;   // start the desktop's browser on the address
};

// A --port value: decimal digits, 0 to 65535.
bool ParsePort(const std::string& text, int& port);

// Serves the page; prints the address to open on standard output. Returns the
// exit status: 0 after a clean stop, 2 when the port cannot be had.
int RunWebHost(HostRuntime& runtime, Session& session, const WebHostOptions& options);

#endif
