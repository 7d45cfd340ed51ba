// The formatter shows the P significant digits of |v| correctly rounded, ties
// away from zero. v = a * 2^e (a an integer) scaled by 10^s is
// a * 5^s * 2^(e+s): up to a few thousand digits and while |s| stays moderate
// the digits come from that exact integer quotient, its remainder deciding
// the rounding, so a tie is seen as a tie. Otherwise MPFR's P + 1 digits,
// correctly truncated toward zero, decide it the same way (the dropped digit
// is 5 or more exactly when the dropped fraction is at least 1/2). Both write
// the digits with GMP's subquadratic radix conversion.
#include "core/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <gmp.h>
#include <mpfr.h>
#include <NTL/ZZ.h>

#include "core/limb_view.h"
#include "core/number_tests.h"

namespace {

// Plain notation is used while it needs at most this many added zeros.
constexpr long kMaxAddedZeros = 3;

// Digit strings of up to this many characters live on the stack.
constexpr long kLocalDigits = 96;

// The exact quotient is used while 5^|s| has at most this many bits more than
// the value's own mantissa and the P digits together; beyond, a tie cannot
// occur (it needs 5^|s| to divide the mantissa or 10^P) and MPFR is cheaper.
constexpr double kExactExtraBits = 4096;

// Beyond this many digits MPFR's conversion is used; up to it the exact
// quotient, its product taken from the mantissa's leading bits, is the
// faster of the two (measured to 30000 digits).
constexpr long kExactDigitsLimit = 30000;

constexpr double kLog10Of2 = 0.30102999566398119521;
constexpr double kLog2Of5 = 2.32192809488736234787;
constexpr double kLog2Of10 = 3.32192809488736234787;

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
    // Whole runs at once: the digits of a long display are most of its cost
    // beyond the radix conversion when copied one at a time.
    void Put(const char* text, long count)
    {
        std::memcpy(buffer_ + length_, text, Room(count));
        length_ += static_cast<std::size_t>(count);
    }
    void PutZeros(long count)
    {
        std::memset(buffer_ + length_, '0', Room(count));
        length_ += static_cast<std::size_t>(count);
    }

private:
    // How many of `count` characters still fit before the NUL's place.
    std::size_t Room(long count) const
    {
        const std::size_t wanted = static_cast<std::size_t>(count);
        if (length_ + 1 >= size_) {
            return 0;
        }
        return std::min(wanted, size_ - 1 - length_);
    }

    char* buffer_;
    std::size_t size_;
    std::size_t length_ = 0;
};

// A GMP integer for the scope of one call.
class Integer {
public:
    Integer() { mpz_init(value_); }
    ~Integer() { mpz_clear(value_); }
    Integer(const Integer&) = delete;
    Integer& operator=(const Integer&) = delete;
    mpz_ptr get() { return value_; }

private:
    mpz_t value_;
};

// Room for a digit string: on the stack for short ones.
class DigitBuffer {
public:
    explicit DigitBuffer(long capacity)
    {
        if (capacity > kLocalDigits) {
            heap_.reset(new char[static_cast<std::size_t>(capacity)]);
        }
    }
    char* get() { return heap_ ? heap_.get() : local_; }

private:
    char local_[kLocalDigits];
    std::unique_ptr<char[]> heap_;
};

// Adds one unit to the last of the n decimal digits; a carry out of the
// first digit leaves "10...0" and adds one to the exponent k instead.
void IncrementDigits(char* digits, long n, long& k)
{
    long i = n - 1;
    while (i >= 0 && digits[i] == '9') {
        digits[i] = '0';
        --i;
    }
    if (i >= 0) {
        ++digits[i];
        return;
    }
    digits[0] = '1';
    ++k;
}

// Mantissas of up to this many limbs, scaled by a 5^s of one limb, are
// formatted from limbs on the stack.
constexpr long kSmallLimbs = 16;
constexpr long kMaxOneLimbFivePower = 27;  // 5^27 < 2^64

// ScaledDigitsExact for 0 <= s <= 27 and a value below 2^-s (|v| * 10^s an
// integer part shifted out of a * 5^s, the everyday case of a number shown
// at the working precision): the same digits and rounding bit, without a
// heap integer. False, writing nothing, outside those bounds.
bool ScaledDigitsSmall(const NTL::RR& v, long s, char* digits, long& count, bool& halfOrMore)
{
    const long size = v.mantissa().size();
    const long shift = -(v.exponent() + s);
    if (s < 0 || s > kMaxOneLimbFivePower || size > kSmallLimbs || shift <= 0 || shift >= size * GMP_NUMB_BITS) {
        return false;
    }
    mp_limb_t five = 1;
    for (long i = 0; i < s; ++i) {
        five *= 5;
    }
    mp_limb_t q[kSmallLimbs + 2];
    q[size] = mpn_mul_1(q, NTL::ZZ_limbs_get(v.mantissa()), size, five);
    const long dropped = shift / GMP_NUMB_BITS;
    const auto bits = static_cast<unsigned>(shift % GMP_NUMB_BITS);
    halfOrMore = ((q[(shift - 1) / GMP_NUMB_BITS] >> ((shift - 1) % GMP_NUMB_BITS)) & 1) != 0;
    mp_limb_t* high = q + dropped;
    long n = size + 1 - dropped;
    if (bits > 0) {
        mpn_rshift(high, high, n, bits);
    }
    while (n > 0 && high[n - 1] == 0) {
        --n;
    }
    if (n == 0) {
        digits[0] = '0';
        digits[1] = '\0';
        count = 1;
        return true;
    }
    auto* raw = reinterpret_cast<unsigned char*>(digits);
    const auto written = static_cast<long>(mpn_get_str(raw, 10, high, n));
    long first = 0;
    while (first < written - 1 && raw[first] == 0) {
        ++first;
    }
    count = written - first;
    for (long i = 0; i < count; ++i) {
        digits[i] = static_cast<char>('0' + raw[first + i]);
    }
    digits[count] = '\0';
    return true;
}

// Bits of a * 5^s kept below the rounding bit when its low part is dropped.
constexpr mp_bitcnt_t kTruncationGuardBits = 64;

// q := floor(a * 5^s / 2^shift) and halfOrMore := its fraction >= 1/2, from
// the leading bits of a alone when the rest cannot matter: a = h 2^d + l
// with l < 2^d, and the dropped l 5^s < 2^(shift - 64) adds less than 2^-64
// to the fraction of h 5^s / 2^(shift - d); unless the 63 bits under its
// rounding bit are all ones, that neither carries into the rounding bit nor
// past it, so the digits and the rounding are those of the whole product.
// False (q and five then hold anything) when nothing worth dropping or that
// carry is possible; five ends as 5^s either way it returns true.
bool TruncatedScaledDigits(mpz_srcptr a, long s, mp_bitcnt_t shift, mpz_ptr q, mpz_ptr five, bool& halfOrMore)
{
    // Dropping less than a few limbs saves nothing.
    const auto fiveBitsEstimate = static_cast<mp_bitcnt_t>(static_cast<double>(s) * kLog2Of5) + 1;
    if (shift < fiveBitsEstimate + kTruncationGuardBits + 4 * GMP_NUMB_BITS) {
        return false;
    }
    mpz_ui_pow_ui(five, 5, static_cast<unsigned long>(s));
    const mp_bitcnt_t fiveBits = mpz_sizeinbase(five, 2);
    if (shift <= fiveBits + kTruncationGuardBits) {
        return false;
    }
    const mp_bitcnt_t dropped = shift - fiveBits - kTruncationGuardBits;
    mpz_fdiv_q_2exp(q, a, dropped);
    mpz_mul(q, q, five);
    const mp_bitcnt_t rest = fiveBits + kTruncationGuardBits;  // shift - dropped
    if (mpz_scan0(q, fiveBits) >= rest - 1) {
        return false;
    }
    halfOrMore = mpz_tstbit(q, rest - 1) != 0;
    mpz_fdiv_q_2exp(q, q, rest);
    return true;
}

// The digits of floor(|v| * 10^s) and whether its fraction is at least 1/2,
// from the exact quotient a * 5^s * 2^(e+s). Returns the digit count.
long ScaledDigitsExact(const NTL::RR& v, long s, char* digits, bool& halfOrMore)
{
    long count = 0;
    if (ScaledDigitsSmall(v, s, digits, count, halfOrMore)) {
        return count;
    }
    mpz_t view;
    mpz_srcptr a = MagnitudeView(view, v.mantissa());
    const long t = v.exponent() + s;
    Integer q;
    Integer scratch;
    if (s >= 0 && t < 0 && TruncatedScaledDigits(a, s, static_cast<mp_bitcnt_t>(-t), q.get(), scratch.get(), halfOrMore)) {
        // q and the rounding bit came from the mantissa's leading bits.
    } else if (s >= 0) {
        mpz_ui_pow_ui(scratch.get(), 5, static_cast<unsigned long>(s));
        mpz_mul(q.get(), a, scratch.get());
        if (t >= 0) {
            mpz_mul_2exp(q.get(), q.get(), static_cast<mp_bitcnt_t>(t));
            halfOrMore = false;
        } else {
            const auto shift = static_cast<mp_bitcnt_t>(-t);
            halfOrMore = mpz_tstbit(q.get(), shift - 1) != 0;
            mpz_fdiv_q_2exp(q.get(), q.get(), shift);
        }
    } else {
        // a * 2^t / 5^-s: numerator and divisor both integers.
        Integer numerator;
        mpz_ui_pow_ui(scratch.get(), 5, static_cast<unsigned long>(-s));
        if (t >= 0) {
            mpz_mul_2exp(numerator.get(), a, static_cast<mp_bitcnt_t>(t));
        } else {
            mpz_set(numerator.get(), a);
            mpz_mul_2exp(scratch.get(), scratch.get(), static_cast<mp_bitcnt_t>(-t));
        }
        Integer remainder;
        mpz_fdiv_qr(q.get(), remainder.get(), numerator.get(), scratch.get());
        mpz_mul_2exp(remainder.get(), remainder.get(), 1);
        halfOrMore = mpz_cmp(remainder.get(), scratch.get()) >= 0;
    }
    mpz_get_str(digits, 10, q.get());
    return static_cast<long>(std::strlen(digits));
}

// |v|'s first P digits rounded half away from zero, as a digit string of
// length P and the exponent k with |v| ~ digits * 10^k, from MPFR's P + 1
// digits truncated toward zero: the dropped digit is 5 or more exactly when
// the dropped fraction is at least 1/2.
void RoundedDigitsByMpfr(const NTL::RR& v, long P, char* digits, long& k)
{
    mpz_t view;
    mpz_srcptr a = MagnitudeView(view, v.mantissa());
    mpfr_t x;
    mpfr_init2(x, std::max<mpfr_prec_t>(MPFR_PREC_MIN, static_cast<mpfr_prec_t>(mpz_sizeinbase(a, 2))));
    mpfr_set_z_2exp(x, a, v.exponent(), MPFR_RNDN);  // exact: as many bits as a
    mpfr_exp_t order = 0;
    mpfr_get_str(digits, &order, 10, static_cast<std::size_t>(P + 1), x, MPFR_RNDZ);
    mpfr_clear(x);
    const bool up = digits[P] >= '5';
    digits[P] = '\0';
    k = static_cast<long>(order) - P;
    if (up) {
        IncrementDigits(digits, P, k);
    }
}

// The first P digits of |v| rounded half away from zero, as a string of P
// digits (a carry gives "10...0" and a larger k), with |v| ~ digits * 10^k.
// `digits` has room for P + 6 characters.
void RoundedDigits(const NTL::RR& v, long P, char* digits, long& k)
{
    const long mantissaBits = NTL::NumBits(v.mantissa());
    const long magnitude = mantissaBits + v.exponent();  // 2^(m-1) <= |v| < 2^m
    // The decimal order o, with 10^(o-1) <= |v| < 10^o, is this or one more.
    const long order = static_cast<long>(std::floor(static_cast<double>(magnitude - 1) * kLog10Of2)) + 1;
    long s = P - order;  // |v| * 10^s then has P or P + 1 digits
    const double extraBits = std::fabs(static_cast<double>(s)) * kLog2Of5 -
                             static_cast<double>(mantissaBits) - static_cast<double>(P) * kLog2Of10;
    if (P > kExactDigitsLimit || extraBits > kExactExtraBits) {
        RoundedDigitsByMpfr(v, P, digits, k);
        return;
    }
    for (;;) {
        bool halfOrMore = false;
        const long n = ScaledDigitsExact(v, s, digits, halfOrMore);
        // A misjudged order (the double estimate near a decade) shows as a
        // digit count off by more than the one allowed: scale again.
        if (n < P) {
            ++s;
            continue;
        }
        if (n > P + 1) {
            --s;
            continue;
        }
        k = -s;
        if (n == P + 1) {
            // One digit too many: it decides the rounding, as a truncated
            // digit does.
            halfOrMore = digits[P] >= '5';
            digits[P] = '\0';
            ++k;
        }
        if (halfOrMore) {
            IncrementDigits(digits, P, k);
        }
        return;
    }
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
    // The exact quotient may carry two digits more than P; GMP asks for room
    // for its size estimate (up to one digit more), a sign and the NUL.
    DigitBuffer digitBuffer(P + 6);
    char* D = digitBuffer.get();
    long k = 0;
    RoundedDigits(v, P, D, k);

    long n = P;
    while (n > 1 && D[n - 1] == '0') {
        --n;
        ++k;
    }

    // |v| is about D * 10^k, D the n digits.
    if (NTL::sign(v) < 0) {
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
