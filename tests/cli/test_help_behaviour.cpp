// What `help NAME` says a special function refuses, checked against what the
// method does: every clause of its refusal text has a call that shows it
// (a message, the calculator unchanged), and operands that the text does not
// name are computed without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/words.h"
#include "support/calc_session.h"

namespace {

// One row names a method, a clause and the operands to try. In kRefused the clause must equal a
// clause of the help text letter for letter; in kComputed it only labels a failure.
struct Witness {
    const char* method;
    const char* clause;   // a clause of the help's refusal text
    const char* program;  // sets up the operands
};

// Rows may share a clause to reach it from different sides: Beta is tried with a negative operand
// and with a very large one.
const Witness kRefused[] = {
    {"Beta", "y or x <= 0 or too large", "2 Enter -1"},
    {"Beta", "y or x <= 0 or too large", "11792349 Enter 2"},
    {"iBeta", "a or b <= 0 or too large", "0 Enter 2 Enter 0.5"},
    {"iBeta", "x outside 0 to 1", "2 Enter 3 Enter 1.5"},
    {"iBeta", "a call too long at the precision", "SetPrecision 1000 1e7 Enter 1e7 Enter 0.5"},
    {"erfc", "a result that would underflow", "1e10"},
    {"FresnelS", "|x| too large", "1e300"},
    {"FresnelC", "|x| too large", "-1e300"},
    {"ExpInt", "n < 0", "-1 Enter 1"},
    {"ExpInt", "x < 0", "1 Enter -1"},
    {"ExpInt", "x = 0 with n <= 1", "1 Enter 0"},
    {"Kummer", "b an integer <= 0", "1 Enter -2 Enter 1"},
    {"Kummer", "a call too long at the precision", "1e5 Enter 10 Enter -1e4"},
    {"Hypergeometric", "c an integer <= 0", "1 Enter 1 Enter -2 Enter 0.5"},
    {"Hypergeometric", "|x| >= 1", "1 Enter 1 Enter 2 Enter -1"},
    {"Hypergeometric", "a call too long at the precision",
     "SetPrecision 20000 -0.5 Enter -0.5 Enter 0.9999 Enter 0.5"},
};

// Operands next to the refused ones that the help does not name.
const Witness kComputed[] = {
    {"ExpInt", "a non-integer order", "0.5 Enter 1"},
    {"ExpInt", "x = 0 with n > 1", "2.5 Enter 0"},
    {"iBeta", "x = 1", "2 Enter 3 Enter 1"},
    {"Kummer", "b a negative non-integer", "1 Enter -2.5 Enter 1"},
    {"Hypergeometric", "c a negative non-integer", "1 Enter 1 Enter -2.5 Enter 0.5"},
    {"erf", "a huge x", "1e300"},
};

// Splits at each semicolon and drops leading blanks, so "n < 0; x < 0" gives "n < 0" and "x < 0".
// Blank pieces are skipped, so an empty text has no clauses; trailing blanks stay and would break
// an exact match.
std::vector<std::string> Clauses(const std::string& refuses) {
    std::vector<std::string> clauses;
    std::stringstream in(refuses);
    for (std::string clause; std::getline(in, clause, ';');) {
        const std::size_t start = clause.find_first_not_of(' ');
        if (start != std::string::npos) clauses.push_back(clause.substr(start));
    }
    return clauses;
}

TEST(HelpBehaviourTest, EveryClauseOfARefusalTextIsShownByACall) {
    for (const Witness& w : kRefused) {
        const MethodHelp* help = FindMethodHelp(w.method);
        ASSERT_NE(help, nullptr) << w.method;
        const std::vector<std::string> clauses = Clauses(help->refuses);
        EXPECT_NE(std::find(clauses.begin(), clauses.end(), w.clause), clauses.end())
            << w.method << ": help no longer says \"" << w.clause << "\"";
        // A session for each row keeps a SetPrecision 1000 or 20000 in one program from slowing or
        // changing the next row.
        CalcSession calc;
        calc.Run(w.program);
        const std::vector<std::string> before = calc.Stack();
        // Clearing after the operands are set up makes the count below cover the call alone.
        calc.ClearMessages();
        calc.Call(w.method);
        EXPECT_EQ(calc.Messages().size(), 1u) << w.method << " after " << w.program;
        EXPECT_EQ(calc.Stack(), before) << w.method << " after " << w.program;
    }
}

// Checks the opposite direction to the test above, from help text to table, so a clause added to
// the help needs a row in kRefused. erf has no row there, so its text must yield no clauses.
TEST(HelpBehaviourTest, EveryClauseOfTheseFamiliesHasAWitness) {
    std::set<std::string> witnessed;
    // The method is part of the key because several share a clause, such as "a call too long at
    // the precision"; one method's row must not count for another.
    for (const Witness& w : kRefused) witnessed.insert(std::string(w.method) + ": " + w.clause);
    for (const char* method : {"Beta", "iBeta", "erf", "erfc", "FresnelS", "FresnelC", "ExpInt", "Kummer",
                               "Hypergeometric"}) {
        const MethodHelp* help = FindMethodHelp(method);
        ASSERT_NE(help, nullptr) << method;
        for (const std::string& clause : Clauses(help->refuses))
            EXPECT_TRUE(witnessed.count(std::string(method) + ": " + clause)) << method << ": " << clause;
    }
}

TEST(HelpBehaviourTest, OperandsTheHelpDoesNotNameAreComputed) {
    for (const Witness& w : kComputed) {
        CalcSession calc;
        const RunResult r = calc.Run(std::string(w.program) + " " + w.method);
        // The macro evaluates the streamed text only on failure, when messages is not empty, so
        // front() has an element to return.
        EXPECT_TRUE(r.messages.empty()) << w.method << " with " << w.clause << ": " << r.messages.front();
    }
}

}  // namespace
