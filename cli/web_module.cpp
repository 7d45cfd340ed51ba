/*
 * Checks the port before any set-up runs, so a bad one leaves the session untouched, then serves
 * from that same session.
 */
#include "cli/web_module.h"

#include "cli/console.h"
#include "web/web_host.h"

extern "C" int StackcalcWebMain(const WebLaunch* launch) {
    auto usageError = [](const std::string& reason) {
        PrintMessage("stackcalc: " + reason);
        return kExitUsage;
    };
    WebHostOptions web;
    web.openBrowser = launch->openBrowser;
    if (launch->hasPort && !ParsePort(launch->port, web.port)) {
        return usageError("option --port needs a port from 0 to 65535, not \"" + launch->port + "\"");
    }
    RunResult setup = launch->session->Run(*launch->setup, DisplayRule::kNever);
    // Only a usage failure stops the launch; a set-up ending with another status still goes on to
    // serve.
    if (setup.status == kExitUsage) return usageError(setup.error);
    return RunWebHost(*launch->runtime, *launch->session, web);
}
