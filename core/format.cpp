// The formatter scales |v| by powers of ten into [10^(P-1), 10^P) at
// floor(P log2 10) + 20 bits, so that the P shown digits carry about 20 guard
// bits, then rounds half-up to the integer B and writes B's decimal digits.
// The digits of B come from GMP's subquadratic radix conversion applied to
// B's limbs, which keeps a 30000-digit display to a few milliseconds.
#include "core/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <gmp.h>
#include <NTL/ZZ.h>
#include <NTL/ZZ_limbs.h>

#include "core/number_tests.h"
#include "core/precision_guard.h"

namespace {

// Plain notation is used while it needs at most this many added zeros.
constexpr long kMaxAddedZeros = 3;

// Guard bits carried beyond the P digits.
constexpr long kGuardBits = 20;

// Extra room of the digit buffer beyond P digits.
constexpr long kDigitBufferSlack = 10;

// Appends characters to the caller's buffer and never writes past its end;
// what does not fit is dropped and the text stays NUL-terminated.
class BoundedText {
public:
    BoundedText(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}
    ~BoundedText()
    {
        if (size_ > 0) {
            buffer_[std::min(length_, size_ - 1)] = '\0';
        }
    }
    BoundedText(const BoundedText&) = delete;
    BoundedText& operator=(const BoundedText&) = delete;

    void Put(char c)
    {
        if (length_ + 1 < size_) {
            buffer_[length_] = c;
        }
        ++length_;
    }
    void Put(const char* text, long count)
    {
        for (long i = 0; i < count; ++i) {
            Put(text[i]);
        }
    }
    void PutZeros(long count)
    {
        for (long i = 0; i < count; ++i) {
            Put('0');
        }
    }

private:
    char* buffer_;
    std::size_t size_;
    std::size_t length_ = 0;
};

// Writes the decimal digits of the positive integer b into `digits`, which
// has room for `capacity` characters, and returns their count.
long WriteDecimalDigits(char* digits, long capacity, const NTL::ZZ& b)
{
    mpz_t view;
    mpz_roinit_n(view, NTL::ZZ_limbs_get(b), b.size());
    // mpz_get_str needs the size estimate plus sign and NUL.
    if (static_cast<long>(mpz_sizeinbase(view, 10)) + 2 > capacity) {
        NTL::LogicError("RR output: buffer overflow");
    }
    mpz_get_str(digits, 10, view);
    return static_cast<long>(std::strlen(digits));
}

// log2 10 as the quotient of the double logarithms of 10 and 2, at the
// working precision.
NTL::RR Log2Of10() { return NTL::to_RR(std::log(10.0)) / NTL::to_RR(std::log(2.0)); }

// The working precision p2 for P digits with guard bits, and e10, the decimal
// exponent of a number of binary magnitude m, possibly one too small or too
// large. Both come from log2 10 at just enough bits for P and m.
void EstimateScale(long P, long m, long& p2, long& e10)
{
    PrecisionGuard guard(std::max(NTL::NumBits(P), NTL::NumBits(m)) + 10);
    // For every number in the calculator's range this precision is NTL's
    // 53-bit minimum, where L is the same number on every call.
    static const NTL::RR L53 = Log2Of10();
    const NTL::RR L = NTL::RR::precision() == 53 ? L53 : Log2Of10();
    NTL::conv(p2, NTL::floor(NTL::to_RR(P) * L));
    p2 += kGuardBits;
    NTL::conv(e10, NTL::floor(NTL::to_RR(m) / L));
}

}  // namespace

void FormatNumber(char* buffer, std::size_t bufferSize, const NTL::RR& v)
{
    BoundedText out(buffer, bufferSize);
    if (NTL::IsZero(v)) {
        out.Put('0');
        return;
    }

    const long P = NTL::RR::OutputPrecision();
    long p2 = 0;
    long e10 = 0;
    EstimateScale(P, BinaryMagnitude(v), p2, e10);

    PrecisionGuard guard(p2);
    const bool negative = NTL::sign(v) < 0;
    NTL::RR b;
    NTL::abs(b, v);
    long k = P - e10;

    NTL::RR c;
    NTL::RR d;
    NTL::power(c, NTL::to_RR(10), P);
    NTL::power(d, NTL::to_RR(10), e10);
    b = (b / d) * c;

    // b now lies within a factor of about 100 of [10^(P-1), 10^P), since e10
    // is within one of the decimal order of |v|: each loop runs at most twice.
    while (b < c) {
        b *= 10;
        ++k;
    }
    while (b >= c) {
        b /= 10;
        --k;
    }

    b += 0.5;
    k = -k;
    NTL::ZZ integer;
    NTL::FloorToZZ(integer, b);  // 10^(P-1) <= integer <= 10^P

    const long capacity = P + kDigitBufferSlack;
    std::unique_ptr<char[]> digits(new (std::nothrow) char[static_cast<std::size_t>(capacity)]);
    if (!digits) {
        NTL::ResourceError("RR output: out of memory");
    }
    long n = WriteDecimalDigits(digits.get(), capacity, integer);

    while (n > 1 && digits[static_cast<std::size_t>(n - 1)] == '0') {
        --n;
        ++k;
    }

    // |v| is about D * 10^k, D the n digits.
    const char* D = digits.get();
    if (negative) {
        out.Put('-');
    }
    if (k > kMaxAddedZeros || k < -n - kMaxAddedZeros) {
        out.Put(D[0]);
        out.Put('.');
        out.Put(D + 1, n - 1);
        out.Put('e');
        char exponent[24];
        const int length = std::snprintf(exponent, sizeof exponent, "%ld", k + n - 1);
        out.Put(exponent, length);
    } else if (k >= 0) {
        out.Put(D, n);
        out.PutZeros(k);
    } else if (k <= -n) {
        out.Put('0');
        out.Put('.');
        out.PutZeros(-n - k);
        out.Put(D, n);
    } else {
        out.Put(D, n + k);
        out.Put('.');
        out.Put(D + n + k, -k);
    }
}
