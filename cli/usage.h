// The text of `stackcalc --help`, and the manual page made from the same text.
#ifndef STACKCALC_CLI_USAGE_H
#define STACKCALC_CLI_USAGE_H

#include <string>

// The usage text, ending in a line feed.
const char* UsageText();

// The manual page stackcalc.1 in troff, from UsageText(): the usage lines
// become the synopsis, "Heading:" lines sections, indented "ITEM  text"
// lines tagged paragraphs, other lines running text.
std::string ManPage(const std::string& version);

#endif
