// The interactive session of stackcalc on a terminal: readline with history
// and completion, the stack view at the terminal's width, Ctrl-C at the
// prompt and during a method, a progress line for a long method, and help
// through a pager.
#ifndef STACKCALC_CLI_INTERACTIVE_H
#define STACKCALC_CLI_INTERACTIVE_H

#include <string>

#include "host/host_runtime.h"
#include "host/session.h"

// $XDG_STATE_HOME/stackcalc/history, else ~/.local/state/stackcalc/history;
// the folders are made when missing. Empty when there is no home.
std::string HistoryPath();

// Runs the prompt until quit or Ctrl-D; the exit status (1 when any message
// was shown). A second Ctrl-C while a method runs ends the process with
// status 130, the history kept.
int RunInteractive(HostRuntime& runtime, Session& session, bool keepHistory);

#endif
