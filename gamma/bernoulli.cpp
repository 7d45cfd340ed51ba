// The Bernoulli table and MPBernoulli. The literals are converted by GMP,
// whose subquadratic decimal conversion keeps the start-up short (about
// 400,000 digits in all), and handed to NTL as limbs; the values are exact.
// B(n) is then the quotient of two integers rounded to the working precision.
#include "gamma/bernoulli.h"

#include <gmp.h>

#include <NTL/RR.h>
#include <NTL/ZZ_limbs.h>

#include "core/frame.h"
#include "core/number_tests.h"
#include "gamma/gamma.h"

using NTL::RR;
using NTL::ZZ;

BernoulliTable bernoulliTable;

namespace {

// value := the integer the decimal text spells (an optional '-', digits).
void IntegerFromText(ZZ& value, const char* text, mpz_t scratch) {
    mpz_set_str(scratch, text, 10);
    NTL::ZZ_limbs_set(value, mpz_limbs_read(scratch), static_cast<long>(mpz_size(scratch)));
    if (mpz_sgn(scratch) < 0) NTL::negate(value, value);
}

}  // namespace

void StartGammaFamily() {
    FillBernoulliTable(bernoulliTable.numerator, bernoulliTable.denominator);
    FillStirlingTable();
}

void FillBernoulliTable(ZZ (&numerators)[kBernoulliEntries], ZZ (&denominators)[kBernoulliEntries]) {
    mpz_t scratch;
    mpz_init(scratch);
    for (int k = 0; k < kBernoulliEntries; ++k) {
        IntegerFromText(numerators[k], kBernoulliNumeratorText[k], scratch);
        IntegerFromText(denominators[k], kBernoulliDenominatorText[k], scratch);
    }
    mpz_clear(scratch);
}

void MPBernoulli() {
    RunFunctionMethod(1, [](RR& r, const Operands& in) {
        int32_t n = 0;
        if (!IsSmallInteger(in.x, n) || n < 0 || n > 1000)
            return Outcome::Refuse("number must be an integer from 0 to 1000.");
        if (n == 1) {
            r = -0.5;
        } else if (n % 2 == 1) {
            clear(r);
        } else if (n == 0) {
            r = 1;
        } else {
            const RR numerator = NTL::conv<RR>(bernoulliTable.numerator[n / 2]);
            const RR denominator = NTL::conv<RR>(bernoulliTable.denominator[n / 2]);
            NTL::div(r, numerator, denominator);
        }
        return Outcome::Done();
    });
}
