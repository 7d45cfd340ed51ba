// Reference tables for the numerical tests, and the comparison of shown texts.
//
// The tables under tests/data/ are written by tools/make_reference.py from
// mpmath at far higher precision; the tests never compute their expectations.
// One file per family and precision, e.g. elementary_16.txt. Format:
//
//   # comment lines start with '#'; blank lines are ignored
//   <token> <mode> <digits> <argument>... <expected>
//
// fields separated by blanks:
//   token     the method name without "MP" (sqrtx, yTox, sin, Asinh, ...)
//   mode      "rad" or "deg": the angle mode to set before the call (functions
//             that ignore the mode are listed with "rad")
//   digits    the precision P in decimal digits (MPSetPrecision(P); the
//             working precision is then 5*P bits, at least 53)
//   argument  one or more decimal texts in entry order: for a two-operand
//             method y comes first, x last (yTox 2 0.5 is 2^0.5). Each text
//             is a valid entry; the expected value is the function at the
//             argument as the calculator holds it after entry at that
//             precision (rounded to nearest)
//   expected  the exact value rounded to P significant digits (half away from
//             zero) in the display format: trailing zeros dropped, plain while
//             at most three zeros are added, else d.ddde-5 / 1.e4
//
// So every line has at least five fields: three, the arguments, the expected
// text last.
#ifndef STACKCALC_TESTS_SUPPORT_REFERENCE_TABLE_H
#define STACKCALC_TESTS_SUPPORT_REFERENCE_TABLE_H

#include <string>
#include <vector>

struct ReferenceRow {
    std::string token;                   // e.g. "sqrtx"
    bool degrees = false;                // mode "deg"
    int digits = 0;                      // precision P
    std::vector<std::string> arguments;  // entry order, x last
    std::string expected;                // display text
    std::string source;                  // "file:line", for failure messages
};

// The path of a table in tests/data/ ("elementary_16.txt").
std::string ReferenceDataPath(const std::string& fileName);

// All rows of a table in tests/data/, or only those of one token. Throws
// std::runtime_error (naming file and line) when the file cannot be read or
// a line is malformed, so a broken table fails the test that loads it.
std::vector<ReferenceRow> LoadReferenceTable(const std::string& fileName,
                                             const std::string& token = "");

// One line describing a row, for failure messages:
// "elementary_16.txt:12: sin deg 16 30 -> 0.5".
std::string DescribeRow(const ReferenceRow& row);

// True when `shown` is a well-formed display text of at most `digits`
// significant digits that equals `expected` or lies one unit of the last of
// the `digits` digits away from it. Works on the decimal digit strings:
// signs must agree, zero matches only zero, and a carry across a power of ten
// counts (at 4 digits, 9.999 and 1.e1 are one unit apart). `shown` must be in
// the display's canonical form (no trailing zeros, the plain/exponent choice
// of the display, no "+", no leading zeros in the exponent).
bool ShownDigitsMatch(const std::string& shown, const std::string& expected, int digits);

#endif
