// What stackcalc says about its words: `help`, `help NAME`, and the
// suggestions for a token it does not know.
#ifndef STACKCALC_HOST_HELP_H
#define STACKCALC_HOST_HELP_H

#include <string>
#include <vector>

#include "host/host_runtime.h"

// Up to three words for `token`: first one that means what people reach for
// by that name ("gamma": xFactorial), then the closest in spelling: method
// names without "MP", aliases (shown as "swap (Interchangexy)"), stackcalc's
// words and keywords, closest first. Tokens longer than kLongToken get none.
std::vector<std::string> ClosestWords(const HostRuntime& runtime, const std::string& token);

// The help text: with no name the words and the methods by family, else what
// one method, alias or word does. False, with one line saying so, for a name
// that is none of these.
bool HelpLines(const HostRuntime& runtime, const std::string& name, std::vector<std::string>& lines);

#endif
