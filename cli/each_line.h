// stackcalc --each: one program run once for every line of standard input,
// each line's number pushed first, one line of results for each. Every line
// starts from the plug-in as loaded (attached again), with the same set-up
// (precision and angle mode), so that a table split into parts, run on
// several cores or machines, gives the same lines as the whole.
#ifndef STACKCALC_CLI_EACH_LINE_H
#define STACKCALC_CLI_EACH_LINE_H

#include <istream>
#include <string>
#include <vector>

#include "host/host_runtime.h"
#include "host/session.h"

// Runs `program` for each line of `in`: a blank line gives a blank line, a
// line that is not one whole number a message and a blank line; otherwise
// the line's results (query results, else the display), separated by
// blanks. The status is that of a run (2 when the program is wrong, before
// any line has printed).
int RunEachLine(HostRuntime& runtime, Session& session, const std::vector<std::string>& setup,
                const std::vector<std::string>& program, std::istream& in, const Session::LineSink& out,
                const Session::LineSink& messages);

#endif
