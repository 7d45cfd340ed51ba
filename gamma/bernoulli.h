// The exact Bernoulli numbers B0, B2, ..., B1000: the start-up table, its
// literals and the host method that reads it.
#ifndef STACKCALC_GAMMA_BERNOULLI_H
#define STACKCALC_GAMMA_BERNOULLI_H

#include <NTL/ZZ.h>

// Entry k holds B(2k), k = 0 .. 500.
constexpr int kBernoulliEntries = 501;

// The decimal literals (gamma/bernoulli_literals.cpp, written by
// tools/make_bernoulli.py): numerators carry the sign, denominators are
// positive, each pair in lowest terms.
extern const char* const kBernoulliNumeratorText[kBernoulliEntries];
extern const char* const kBernoulliDenominatorText[kBernoulliEntries];

// The table: numerator and denominator of B(2k) at index k. Zero until
// FillBernoulliTable runs at plug-in start, constant afterwards.
struct BernoulliTable {
    NTL::ZZ numerator[kBernoulliEntries];
    NTL::ZZ denominator[kBernoulliEntries];
};

extern BernoulliTable bernoulliTable;

// Sets every entry from its literal.
void FillBernoulliTable(NTL::ZZ (&numerators)[kBernoulliEntries], NTL::ZZ (&denominators)[kBernoulliEntries]);

// The gamma family's start-up step: fills bernoulliTable and, from it, the
// table of Stirling coefficients.
void StartGammaFamily();

// Host method: x := B(n) for an integer n from 0 to 1000.
void MPBernoulli();

#endif
