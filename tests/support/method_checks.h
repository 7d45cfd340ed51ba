// Helpers shared by the function-method tests: the display after a program at
// a given precision, and one row of a method's check table.
#ifndef STACKCALC_TESTS_SUPPORT_METHOD_CHECKS_H
#define STACKCALC_TESTS_SUPPORT_METHOD_CHECKS_H

#include <ostream>
#include <string>

#include "support/calc_session.h"

// The last line a run printed (the display, when no query ran).
std::string DisplayOf(const RunResult& r);

// The display after `program` at `digits` digits, in a fresh calculator;
// a message shown on the way is a test failure.
std::string ShownAt(int digits, const std::string& program);

// A method's check: `setup` leaves the operands (an entered x pending), then
// `method` runs. A refusal shows `message` and leaves the display as it was;
// an accepted call shows no message and, when given, `shown` (to 16 digits).
struct CheckCase {
    const char* setup;
    const char* method;
    const char* shown;    // nullptr: any value
    const char* message;  // nullptr: accepted
};

std::ostream& operator<<(std::ostream& out, const CheckCase& c);

// Runs one row in a fresh calculator and checks its outcome.
void ExpectCheck(const CheckCase& c);

#endif
