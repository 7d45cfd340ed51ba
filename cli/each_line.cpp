/*
 * Runs a program over a stream of numbers, giving one output line per input line so that rows stay
 * aligned even for blank or rejected input. Each number starts from a reset session, gets the
 * set-up run, then is put in front of the program's tokens. A rejected number or a message in
 * either run raises the final status, while a usage error ends the loop at once.
 */
#include "cli/each_line.h"

#include "host/words.h"

int RunEachLine(HostRuntime& runtime, Session& session, const std::vector<std::string>& setup,
                const std::vector<std::string>& program, std::istream& in, const Session::LineSink& out,
                const Session::LineSink& messages) {
    session.EchoTo(nullptr, messages);
    session.SetMessageStyle(MessageStyle::kWithLocation);
    int status = kExitClean;
    std::string line;
    std::vector<std::string> tokens;
    for (long number = 1; std::getline(in, line); ++number) {
        const std::string where = "standard input:" + std::to_string(number) + ": ";
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            out("");
            continue;
        }
        // For " 12 \r" first is 1 and the last kept index is 2, so 2 + 1 - 1 = 2 characters
        // remain: "12".
        const std::string value = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
        if (!IsWholeNumber(value)) {
            messages("stackcalc: " + where + "bad number " + QuotedToken(value));
            out("");
            status = kExitMessages;
            continue;
        }
        if (!session.ResetToLoadState()) runtime.Reattach();
        session.SetMessageContext(where);
        RunResult ready = session.Run(setup, DisplayRule::kNever);
        tokens.assign(1, value);
        tokens.insert(tokens.end(), program.begin(), program.end());
        RunResult result = session.Run(tokens);
        if (ready.status == kExitUsage || result.status == kExitUsage) {
            messages("stackcalc: " + (ready.status == kExitUsage ? ready.error : result.error));
            return kExitUsage;
        }
        std::string shown;
        // A separator goes in only once something has been collected, so no blank leads the line.
        for (const std::string& text : result.out) shown += (shown.empty() ? "" : " ") + text;
        out(shown);
        if (result.status != kExitClean || ready.status != kExitClean) status = kExitMessages;
    }
    session.SetMessageContext("");
    return status;
}
