// How the entry grammar reads a text: the validator decides from this
// reading, and the conversion builds its number from it.
#ifndef STACKCALC_CORE_ENTRY_READING_H
#define STACKCALC_CORE_ENTRY_READING_H

#include <cstdint>

// The parts of the longest prefix of a text that the number grammar accepts.
// The mantissa's characters (digits and at most one point) run from
// mantissaBegin to mantissaEnd; without mantissa digits the text means
// 1 * 10^exponent.
struct EntryReading {
    bool accepted = false;       // a number of the grammar, inside the number range
    bool negative = false;
    bool nonZero = false;        // some mantissa digit is not 0
    int64_t mantissaDigits = 0;
    const char* mantissaBegin = nullptr;
    const char* mantissaEnd = nullptr;
    // With nonZero, the value is 0.d1d2... * 10^order, d1 the first non-zero
    // mantissa digit; without mantissa digits, order is exponent + 1.
    int64_t order = 0;
    int64_t exponent = 0;        // the signed exponent, below 2^29 in magnitude
};

// Reads the NUL-terminated text; never fails.
EntryReading ReadEntryText(const char* text);

#endif
