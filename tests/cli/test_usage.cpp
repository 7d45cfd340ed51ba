// The manual page is made from the text of stackcalc --help: every option of
// that text must become an entry of the page, and no line of running text may
// read as a troff request.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "cli/usage.h"

namespace {

TEST(ManPageTest, EveryOptionOfTheUsageTextIsAnEntry) {
    const std::string page = ManPage("9.9");
    EXPECT_EQ(page.find(".TH STACKCALC 1 \"\" \"stackcalc 9.9\""), 0u);
    std::istringstream usage(UsageText());
    int options = 0;
    for (std::string line; std::getline(usage, line);) {
        if (line.compare(0, 3, "  -") != 0) continue;
        std::string item = line.substr(2, line.find("  ", 2) - 2);
        std::string escaped;
        for (char c : item) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find("\n.TP\n.B " + escaped + "\n"), std::string::npos) << item;
        ++options;
    }
    EXPECT_GT(options, 5);
    EXPECT_NE(page.find("\n.SH EXIT STATUS\n"), std::string::npos);
}

TEST(ManPageTest, RunningTextNeverStartsARequest) {
    const std::set<std::string> requests = {".TH", ".SH", ".TP", ".B", ".PP", ".br"};
    std::istringstream page(ManPage("1"));
    for (std::string line; std::getline(page, line);) {
        if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
        EXPECT_EQ(requests.count(line.substr(0, line.find(' '))), 1u) << line;
    }
}

// Running text after an entry is a paragraph of its own, not the entry's
// text (the query paragraph once read as part of "quit"), and the examples
// are entries with the command in bold.
TEST(ManPageTest, ParagraphsAfterEntriesAndExamplesStandApart) {
    const std::string page = ManPage("1");
    EXPECT_NE(page.find("\n.PP\nQuery methods"), std::string::npos);
    const std::size_t examples = page.find("\n.SH EXAMPLES\n");
    ASSERT_NE(examples, std::string::npos);
    EXPECT_NE(page.find("\n.TP\n.B stackcalc \\-e '2 3 + 4 x'\n", examples), std::string::npos)
        << page.substr(examples, 300);
}

}  // namespace
