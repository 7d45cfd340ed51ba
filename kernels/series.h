// The power series of the hyperbolic functions and their inverses, summed by
// rectangular splitting in fixed point; and the hard cap on the terms or
// steps of every series and iteration of the elementary functions, which
// follows from the routine's argument bound and is reported when reached.
#ifndef STACKCALC_KERNELS_SERIES_H
#define STACKCALC_KERNELS_SERIES_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <NTL/RR.h>
#include <NTL/ZZ.h>

#include "core/number_tests.h"

// A series or iteration reached its cap without converging: its argument
// broke the bound the cap follows from. Nothing is stored.
class SeriesCapReached : public std::runtime_error {
public:
    SeriesCapReached(const char* routine, long cap)
        : std::runtime_error(std::string(routine) + ": no convergence after " + std::to_string(cap) + " terms") {}
};

// Terms of SumSeries at `bits` bits for |r| < 0.01: each term is below 1/100
// of the one before, so the first one below 2^-(bits + 2) comes within
// (bits + 2) / log2(100) + 1 terms.
inline long SeriesTermCap(long bits) { return static_cast<long>(static_cast<double>(bits + 2) / 6.6438) + 2; }

// log2 |v| for v != 0, in doubles, whatever the exponent of v.
inline double Log2Abs(const NTL::RR& v) {
    const long k = BinaryMagnitude(v);
    NTL::RR fraction;
    NTL::power2(fraction, -k);
    fraction *= NTL::abs(v);  // in [1/2, 1]
    return static_cast<double>(k) + std::log2(NTL::to_double(fraction));
}

// The neighbouring doubles of x, as std::nextafter(x, +-HUGE_VAL) gives them
// (infinities and NaN included), by a step of the bit pattern: the bounds in
// doubles round each operation outwards with them, up to ten times a step,
// and glibc's nextafter takes some forty instructions a call.
inline double NextUp(double x) {
    if (!(x < HUGE_VAL)) return x;  // +inf and NaN stay
    if (x == 0) return std::numeric_limits<double>::denorm_min();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    bits = x > 0 ? bits + 1 : bits - 1;  // the magnitude steps up for x > 0, down for x < 0
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}
inline double NextDown(double x) { return -NextUp(-x); }

// Sums c_0 + c_1 r + c_2 r^2 + ... with c_0 = 1 and c_k = c_(k-1) p(k) / q(k),
// for integers 0 < p(k) <= q(k) and |r| < 0.01. Each term is below 1/100 of
// the one before and the sum lies in (0.99, 1.02), so the terms that can
// change the sum are known in advance: the first term below
// 2^-(precision + 2) and all after it add less than half a unit of the last
// bit, and it comes within precision / 6.6 + 1 terms.
//
// The sum is formed by rectangular splitting in fixed point: r^1 .. r^m are
// integers scaled by 2^fractionBits, each block of m terms is a sum of those
// powers times integer coefficients over a common denominator, and the
// blocks are joined by Horner's rule in r^m. Only about 2.5 sqrt(n) of n
// terms take a full multiplication; the others are a short integer times a long
// one. Every integer step truncates by at most one unit of 2^-fractionBits;
// the coefficients over their denominator are at most 1, so the sum is off
// by at most a few units per term, which the extra fraction bits cover.
//
// The bound |r| < 0.01 caps the terms at precision / 6.6 + 2; an argument
// that needs more breaks the bound, and the sum is refused with
// SeriesCapReached rather than taken short or looped on.
template <typename Numerator, typename Denominator>
void SumSeries(NTL::RR& sum, const NTL::RR& r, Numerator p, Denominator q) {
    const long bits = NTL::RR::precision();
    const double lastBit = -static_cast<double>(bits + 2);
    const long cap = SeriesTermCap(bits);
    const double log2R = Log2Abs(r);
    long count = 1;  // terms 0 .. count - 1 are summed
    for (double log2Term = log2R - std::log2(static_cast<double>(q(1)) / static_cast<double>(p(1)));
         log2Term >= lastBit; ++count) {
        if (count >= cap) throw SeriesCapReached("SumSeries", cap);
        log2Term += log2R - std::log2(static_cast<double>(q(count + 1)) / static_cast<double>(p(count + 1)));
    }
    const long fractionBits = bits + NTL::NumBits(count) + 4;

    // Blocks of about sqrt(n) / 2 terms keep the integer coefficients short;
    // measured, that balances the two kinds of multiplication best.
    const long m = std::max(1L, std::lround(std::sqrt(static_cast<double>(count)) / 2.0));
    std::vector<NTL::ZZ> powers(static_cast<std::size_t>(m + 1));  // r^i 2^fractionBits
    NTL::ZZ rFixed;
    NTL::RoundToZZ(rFixed, r * NTL::power2_RR(fractionBits));
    NTL::set(powers[0]);
    powers[0] <<= fractionBits;
    for (long i = 1; i <= m; ++i) {
        NTL::mul(powers[i], powers[i - 1], rFixed);
        powers[i] >>= fractionBits;
    }

    // A block of terms start .. start + length - 1, over c_start:
    //   sum over i of c_(start+i) / c_start r^i + c_(start+length) / c_start r^length tail,
    // where tail is the same sum for the next block. Multiplied out by the
    // block's denominator q(start+1) .. q(start+length), the coefficient of
    // r^i is p(start+1) .. p(start+i) times q(start+i+1) .. q(start+length).
    std::vector<NTL::ZZ> laterQ(static_cast<std::size_t>(m + 1));
    NTL::ZZ tail;  // fixed point, like the powers
    NTL::ZZ blockSum;
    NTL::ZZ earlierP;
    NTL::ZZ coefficient;
    NTL::ZZ carried;
    bool lastBlock = true;
    for (long start = ((count - 1) / m) * m; start >= 0; start -= m) {
        const long length = std::min(m, count - start);
        NTL::set(laterQ[length]);
        for (long i = length - 1; i >= 0; --i) NTL::mul(laterQ[i], laterQ[i + 1], q(start + i + 1));
        NTL::set(earlierP);
        NTL::clear(blockSum);
        for (long i = 0; i < length; ++i) {
            if (i > 0) NTL::mul(earlierP, earlierP, p(start + i));
            NTL::mul(coefficient, earlierP, laterQ[i]);
            NTL::MulAddTo(blockSum, coefficient, powers[i]);
        }
        if (!lastBlock) {
            NTL::mul(earlierP, earlierP, p(start + length));
            NTL::mul(carried, powers[length], tail);
            carried >>= fractionBits;
            NTL::MulAddTo(blockSum, earlierP, carried);
        }
        NTL::div(tail, blockSum, laterQ[0]);
        lastBlock = false;
    }
    NTL::conv(sum, tail);
    sum *= NTL::power2_RR(-fractionBits);
}

#endif
