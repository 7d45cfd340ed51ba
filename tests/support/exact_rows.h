// Tables of exact binary numbers (MANpEXP = MAN * 2^EXP) for the routines
// tested at the precision they run at: one row a routine, its precision in
// bits, its arguments and the exact value rounded to 64 more bits.
#ifndef STACKCALC_TESTS_SUPPORT_EXACT_ROWS_H
#define STACKCALC_TESTS_SUPPORT_EXACT_ROWS_H

#include <string>
#include <vector>

#include <NTL/RR.h>

// An exact number written MANpEXP.
NTL::RR ExactBinary(const std::string& text);

struct ExactRow {
    std::string name;
    long bits = 0;
    std::vector<NTL::RR> arguments;
    NTL::RR expected;
    std::string source;  // file:line: the row, for failure messages
};

// The rows of tests/data/<fileName>; '#' starts a comment.
std::vector<ExactRow> LoadExactRows(const std::string& fileName);

// |value - expected| in units of the last bit of `bits`-bit numbers at
// expected's magnitude.
double ErrorInUlps(const NTL::RR& value, const NTL::RR& expected, long bits);

#endif
