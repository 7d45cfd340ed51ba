// The formatter shows the P significant digits of |v| correctly rounded, ties
// away from zero. v = a * 2^e (a an integer) scaled by 10^s is
// a * 5^s * 2^(e+s). The digits come first from the mantissa's leading limbs
// times 5^s carried to the bits the display needs, exact or rounded with a
// bound on its error, kept in the caller's cache: when that bound cannot
// carry the product across a half unit of its last digit, these are the
// digits and the rounding of the exact quotient. Where it can (a tie, or
// within 2^-64 of one), the exact integer quotient decides, its remainder
// deciding the rounding, so a tie is seen as a tie; or, where 5^|s| is far
// too large for that and no tie can occur, MPFR's P + 1 digits, correctly
// truncated toward zero, decide it the same way (the dropped digit is 5 or
// more exactly when the dropped fraction is at least 1/2). All write the
// digits with GMP's subquadratic radix conversion.
#include "core/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include <gmp.h>
#include <mpfr.h>
#include <NTL/ZZ.h>

#include "core/five_powers.h"
#include "core/gmp_integer.h"
#include "core/limb_view.h"
#include "core/number_tests.h"

namespace {

// Plain notation is used while it needs at most this many added zeros.
constexpr long kMaxAddedZeros = 3;

// Digit strings of up to this many characters live on the stack.
constexpr long kLocalDigits = 96;

// Where the rounded scaling leaves the rounding open, the exact quotient
// decides while 5^|s| has at most this many bits more than the value's own
// mantissa and the P digits together; beyond, a tie cannot occur (it needs
// 5^|s| to divide the mantissa or 10^P) and MPFR is cheaper.
constexpr double kExactExtraBits = 4096;

// Beyond this many digits the exact quotient gives way to MPFR's conversion.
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

// Digit values to characters in place, eight (0 to 9, so no carry between
// bytes) at a time.
void ToCharacters(unsigned char* raw, long count)
{
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
    long i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, raw + i, sizeof word);
        word += kZeros;
        std::memcpy(raw + i, &word, sizeof word);
    }
    for (; i < count; ++i) {
        raw[i] = static_cast<unsigned char>(raw[i] + '0');
    }
}

// Writes the decimal digits of {q, size} (clobbered) as characters, without
// leading zeros, "0" for none. Returns their count.
long WriteDigits(mp_limb_t* q, long size, char* digits)
{
    size = Trimmed(q, size);
    if (size == 0) {
        digits[0] = '0';
        digits[1] = '\0';
        return 1;
    }
    if (size == 1) {
        // Up to 20 digits, the display of 19 digits or fewer: written from
        // the last one up, without GMP's general conversion.
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        char text[24];
        char* end = text + sizeof text;
        char* first = end;
        mp_limb_t rest = q[0];
        for (; rest >= 100; rest /= 100) {
            first -= 2;
            std::memcpy(first, kPairs + 2 * (rest % 100), 2);
        }
        if (rest >= 10) {
            first -= 2;
            std::memcpy(first, kPairs + 2 * rest, 2);
        } else {
            *--first = static_cast<char>('0' + rest);
        }
        const long count = end - first;
        std::memcpy(digits, first, static_cast<std::size_t>(count));
        digits[count] = '\0';
        return count;
    }
    auto* raw = reinterpret_cast<unsigned char*>(digits);
    const auto written = static_cast<long>(mpn_get_str(raw, 10, q, size));
    long first = 0;
    while (first < written - 1 && raw[first] == 0) {
        ++first;
    }
    const long count = written - first;
    if (first > 0) {
        std::memmove(raw, raw + first, static_cast<std::size_t>(count));
    }
    ToCharacters(raw, count);
    digits[count] = '\0';
    return count;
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
    count = WriteDigits(high, n, digits);
    return true;
}

// Digits of the rounded scaling below come from a power of five carried to
// the bits the display needs, with a bound on its error: |v| * 10^s lies
// within a known distance of the integer product of the mantissa's leading
// limbs and that power, and when that distance cannot carry the product
// across a half unit of its last digit, the digits and the rounding are
// those of the exact quotient, at the cost of one product of the display's
// size. Where it can (a tie, or within 2^-64 of one), the exact quotient
// decides.
constexpr long kLimbBits = GMP_NUMB_BITS;

// Bits kept between the half unit and the error bound.
constexpr long kGuardBits = 64;

// Bits of a rounded power left for its error count (a power computed afresh
// has one below 2^31: two more than its squarings, which double it).
constexpr long kErrorBits = 48;


// Writes {q, size} (clobbered, below 10^width) as exactly `width` digits,
// zeros in front. `digits` has room for width + 2 characters.
void WritePaddedDigits(mp_limb_t* q, long size, char* digits, long width)
{
    auto* raw = reinterpret_cast<unsigned char*>(digits);
    size = Trimmed(q, size);
    long count = 0;
    long first = 0;
    if (size > 0) {
        count = static_cast<long>(mpn_get_str(raw, 10, q, size));
        while (first < count && raw[first] == 0) {
            ++first;
        }
    }
    const long significant = count - first;
    std::memmove(raw + (width - significant), raw + first, static_cast<std::size_t>(significant));
    std::memset(raw, 0, static_cast<std::size_t>(width - significant));
    ToCharacters(raw, width);
    digits[width] = '\0';
}

// From this many digits the rounded scaling splits the digits in two halves
// (see ScaledDigitsRounded).
constexpr long kSplitDigits = 400;

// What ScaledDigitsRounded found.
enum class Scaling { kDone, kUndecided, kNoSplit };

// The digits of floor(|v| * 10^s) and whether its fraction is at least 1/2,
// for a value scaled to P or P + 1 digits, from the mantissa's leading limbs
// times a power of five of the display's size; kUndecided, with nothing
// decided, when the bound on the product's error leaves the rounding open.
// With split = k > 0, |v| 10^s = Y 10^k: Y's integer part gives the leading
// digits and its fraction, times 5^k 2^k, the last k and the rounding: two
// products of half the size in place of the whole product and the radix
// conversion's first division (kNoSplit where Y has too few fraction bits
// or no integer part).
Scaling ScaledDigitsRounded(const NTL::RR& v, long s, long P, long split, char* digits, long& count,
                            bool& halfOrMore, FormatCache& cache)
{
    const NTL::ZZ& mantissa = v.mantissa();
    const long mantissaLimbs = mantissa.size();
    const long mantissaBits = NTL::NumBits(mantissa);
    // |v| 10^s < 10^(P + 2) even where the order was misjudged by one.
    const long integerBits = static_cast<long>(static_cast<double>(P + 2) * kLog2Of10) + 2;
    const long needed = integerBits + kGuardBits + 4;
    const long n = (needed + kErrorBits + kLimbBits - 1) / kLimbBits;
    long leading = mantissaLimbs;
    if (mantissaBits > needed) {
        leading -= (mantissaBits - needed) / kLimbBits;
    }
    const mp_limb_t* a = NTL::ZZ_limbs_get(mantissa) + (mantissaLimbs - leading);
    const long dropped = (mantissaLimbs - leading) * kLimbBits;

    const PowerView five = PowerOfFive(cache.powers, s - split, n);
    const long productSize = leading + five.size;
    cache.product.resize(static_cast<std::size_t>(productSize + 1));
    mp_limb_t* z = cache.product.data();
    z[productSize] = 0;  // a clear bit above the product for mpn_scan0
    if (leading >= five.size) {
        mpn_mul(z, a, leading, five.limbs, five.size);
    } else {
        mpn_mul(z, five.limbs, five.size, a, leading);
    }
    // |v| 10^(s - split) = z 2^exponent, z carrying the error of both factors.
    const long exponent = dropped + five.shift + v.exponent() + s - split;
    const bool exact = dropped == 0 && five.error == 0;
    if (split > 0 && exponent > -(split + 4)) {
        return Scaling::kNoSplit;
    }
    if (exponent >= 0) {
        if (!exact) {
            return Scaling::kUndecided;
        }
        // An integer: z shifted up, no fraction.
        const long whole = exponent / kLimbBits;
        const auto rest = static_cast<unsigned>(exponent % kLimbBits);
        cache.powers.scratch.assign(static_cast<std::size_t>(productSize + whole + 1), 0);
        mp_limb_t* shifted = cache.powers.scratch.data();
        if (rest == 0) {
            std::copy(z, z + productSize, shifted + whole);
        } else {
            shifted[productSize + whole] = mpn_lshift(shifted + whole, z, productSize, rest);
        }
        halfOrMore = false;
        count = WriteDigits(shifted, productSize + whole + 1, digits);
        return Scaling::kDone;
    }
    auto fraction = static_cast<mp_bitcnt_t>(-exponent);
    // z is off by less than 2^lowest (0 when exact): the relative error is
    // below 2^(1 - bits) for a mantissa cut to `bits` bits and below
    // error 2^(1 - 64 n) for the power, together below 2^(2 - precision).
    long lowest = 0;
    long zBits = static_cast<long>(mpn_sizeinbase(z, Trimmed(z, productSize), 2));
    if (!exact) {
        long precision = mantissaBits - dropped - 1;
        if (five.error != 0) {
            precision = five.size * kLimbBits - 1 - BitLength(five.error);
            if (dropped != 0) {
                precision = std::min(precision, mantissaBits - dropped - 1);
            }
        }
        lowest = std::max(0L, zBits + 2 - precision);
    }
    const auto wholeLimbs = static_cast<long>(fraction / kLimbBits);
    const auto rest = static_cast<unsigned>(fraction % kLimbBits);
    long highDigits = 0;
    if (split > 0) {
        // z = high 2^fraction + low: the leading digits are high's, and
        // |v| 10^s - high 10^k lies within (low 5^k +- 2^lowest 5^k) 2^(k - fraction).
        const PowerView fiveToK = PowerOfFive(cache.powers, split, n);
        if (fiveToK.error != 0 || wholeLimbs >= productSize) {
            return Scaling::kNoSplit;
        }
        const long lowSize = wholeLimbs + (rest != 0 ? 1 : 0);
        cache.powers.scratch.assign(z, z + lowSize);
        if (rest != 0) {
            cache.powers.scratch[static_cast<std::size_t>(lowSize - 1)] &= (mp_limb_t{1} << rest) - 1;
        }
        if (rest != 0) {
            mpn_rshift(z + wholeLimbs, z + wholeLimbs, productSize - wholeLimbs, rest);
        }
        const long highSize = Trimmed(z + wholeLimbs, productSize - wholeLimbs);
        if (highSize == 0) {
            return Scaling::kNoSplit;
        }
        const long low = Trimmed(cache.powers.scratch.data(), lowSize);
        const long lowProductSize = low + fiveToK.size;
        cache.lowProduct.assign(static_cast<std::size_t>(lowProductSize + 1), 0);
        if (low >= fiveToK.size) {
            mpn_mul(cache.lowProduct.data(), cache.powers.scratch.data(), low, fiveToK.limbs, fiveToK.size);
        } else if (low > 0) {
            mpn_mul(cache.lowProduct.data(), fiveToK.limbs, fiveToK.size, cache.powers.scratch.data(), low);
        }
        highDigits = WriteDigits(z + wholeLimbs, highSize, digits);
        // From here on the low product and its fraction bits take z's place.
        z = cache.lowProduct.data();
        zBits = static_cast<long>(mpn_sizeinbase(z, std::max(1L, Trimmed(z, lowProductSize)), 2));
        if (!exact) {
            lowest += static_cast<long>(mpn_sizeinbase(fiveToK.limbs, fiveToK.size, 2));
        }
        fraction -= static_cast<mp_bitcnt_t>(split);
        if (exact && Trimmed(z, lowProductSize) == 0) {
            halfOrMore = false;
            std::memset(digits + highDigits, '0', static_cast<std::size_t>(split));
            digits[highDigits + split] = '\0';
            count = highDigits + split;
            return Scaling::kDone;
        }
    }
    if (!exact) {
        // z +- 2^lowest must not leave the half unit z lies in: the bits from
        // lowest up to the one under the half bit are neither all zeros nor
        // all ones.
        if (lowest >= zBits || static_cast<mp_bitcnt_t>(lowest) + 2 > fraction) {
            return Scaling::kUndecided;
        }
        const auto from = static_cast<mp_bitcnt_t>(lowest);
        if (mpn_scan0(z, from) >= fraction - 1 || mpn_scan1(z, from) >= fraction - 1) {
            return Scaling::kUndecided;
        }
    }
    const long size = split > 0 ? static_cast<long>(cache.lowProduct.size()) - 1 : productSize;
    halfOrMore = ((z[(fraction - 1) / kLimbBits] >> ((fraction - 1) % kLimbBits)) & 1) != 0;
    const auto whole = static_cast<long>(fraction / kLimbBits);
    const auto shift = static_cast<unsigned>(fraction % kLimbBits);
    if (whole >= size) {
        if (split > 0) {
            WritePaddedDigits(z, 0, digits + highDigits, split);
            count = highDigits + split;
        } else {
            count = WriteDigits(z, 0, digits);
        }
        return Scaling::kDone;
    }
    if (shift != 0) {
        mpn_rshift(z + whole, z + whole, size - whole, shift);
    }
    if (split > 0) {
        WritePaddedDigits(z + whole, size - whole, digits + highDigits, split);
        count = highDigits + split;
    } else {
        count = WriteDigits(z + whole, size - whole, digits);
    }
    return Scaling::kDone;
}

// The digits of floor(|v| * 10^s) and whether its fraction is at least 1/2,
// from the exact quotient a * 5^s * 2^(e+s). Returns the digit count.
long ScaledDigitsExact(const NTL::RR& v, long s, char* digits, bool& halfOrMore)
{
    mpz_t view;
    mpz_srcptr a = MagnitudeView(view, v.mantissa());
    const long t = v.exponent() + s;
    GmpInteger q;
    GmpInteger scratch;
    if (s >= 0) {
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
        GmpInteger numerator;
        mpz_ui_pow_ui(scratch.get(), 5, static_cast<unsigned long>(-s));
        if (t >= 0) {
            mpz_mul_2exp(numerator.get(), a, static_cast<mp_bitcnt_t>(t));
        } else {
            mpz_set(numerator.get(), a);
            mpz_mul_2exp(scratch.get(), scratch.get(), static_cast<mp_bitcnt_t>(-t));
        }
        GmpInteger remainder;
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
// `digits` has room for P + 6 characters. With a cache, the one-limb and the
// rounded scalings come first; without, only the exact quotient and MPFR.
void RoundedDigits(const NTL::RR& v, long P, char* digits, long& k, FormatCache* cache)
{
    const long mantissaBits = NTL::NumBits(v.mantissa());
    const long magnitude = mantissaBits + v.exponent();  // 2^(m-1) <= |v| < 2^m
    // The decimal order o, with 10^(o-1) <= |v| < 10^o, is this or one more.
    const long order = static_cast<long>(std::floor(static_cast<double>(magnitude - 1) * kLog10Of2)) + 1;
    long s = P - order;  // |v| * 10^s then has P or P + 1 digits
    const double extraBits = std::fabs(static_cast<double>(s)) * kLog2Of5 -
                             static_cast<double>(mantissaBits) - static_cast<double>(P) * kLog2Of10;
    const bool exactAffordable = P <= kExactDigitsLimit && extraBits <= kExactExtraBits;
    for (;;) {
        bool halfOrMore = false;
        long n = 0;
        bool fast = cache != nullptr && ScaledDigitsSmall(v, s, digits, n, halfOrMore);
        if (cache != nullptr && !fast) {
            Scaling scaling = Scaling::kNoSplit;
            if (P >= kSplitDigits) {
                scaling = ScaledDigitsRounded(v, s, P, P / 2, digits, n, halfOrMore, *cache);
            }
            if (scaling == Scaling::kNoSplit) {
                scaling = ScaledDigitsRounded(v, s, P, 0, digits, n, halfOrMore, *cache);
            }
            fast = scaling == Scaling::kDone;
        }
        if (!fast) {
            if (!exactAffordable) {
                RoundedDigitsByMpfr(v, P, digits, k);
                return;
            }
            n = ScaledDigitsExact(v, s, digits, halfOrMore);
        }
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

void Format(char* buffer, std::size_t bufferSize, const NTL::RR& v, FormatCache* cache)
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
    RoundedDigits(v, P, D, k, cache);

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

}  // namespace

void FormatNumber(char* buffer, std::size_t bufferSize, const NTL::RR& v, FormatCache& cache)
{
    Format(buffer, bufferSize, v, &cache);
}

void FormatNumber(char* buffer, std::size_t bufferSize, const NTL::RR& v)
{
    FormatCache cache;
    Format(buffer, bufferSize, v, &cache);
}

void FormatNumberExactly(char* buffer, std::size_t bufferSize, const NTL::RR& v)
{
    Format(buffer, bufferSize, v, nullptr);
}
