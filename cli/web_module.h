// stackcalc --web runs in a module of its own, libstackcalc_web.so, which
// the program loads only for --web: the server's libraries (HTTP, TLS,
// compression) and their start-up stay out of every other run. The module
// takes the host runtime, the session and their code from the program that
// loads it, so that there is one runtime in the process.
#ifndef STACKCALC_CLI_WEB_MODULE_H
#define STACKCALC_CLI_WEB_MODULE_H

#include <string>

#include "host/program_source.h"
#include "host/session.h"

// What the program hands to the module.
struct WebLaunch {
    HostRuntime* runtime = nullptr;
    Session* session = nullptr;
    ProgramSource* setup = nullptr;  // run first, silently: -p and --degrees
    bool hasPort = false;
    std::string port;                // the --port text, checked by the module
    bool openBrowser = true;
};

// The module's entry point, found by this name: checks the port, runs the
// set-up, serves the page until stopped. Returns the exit status; a usage
// error is printed as the program prints its own.
extern "C" int StackcalcWebMain(const WebLaunch* launch);
using WebMainFn = int (*)(const WebLaunch* launch);
constexpr const char* kWebMainName = "StackcalcWebMain";
constexpr const char* kWebModuleFile = "libstackcalc_web.so";

#endif
