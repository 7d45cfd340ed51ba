// The program's two output streams: results on standard output, messages on
// standard error, with standard output flushed first so that the two keep
// their order on a terminal.
#ifndef STACKCALC_CLI_CONSOLE_H
#define STACKCALC_CLI_CONSOLE_H

#include <cstdio>
#include <string>

// A line of results on standard output.
inline void PrintLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// A message line on standard error, after what standard output holds.
inline void PrintMessage(const std::string& line) {
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

#endif
