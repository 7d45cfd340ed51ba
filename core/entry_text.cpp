// The reading of an entry text and the validator on it. The reading takes the
// number grammar in one pass and decides the range from the decimal order of
// the value (exact 64-bit integer counts of digit positions and a saturated
// exponent) together with its first 19 significant digits, compared with the
// leading digits of the range's two binary bounds. It never converts,
// allocates or touches NTL's precision, so it cannot fail on any text and
// costs one scan; the conversion (entry_conversion.cpp) starts from it.
#include "core/entry_text.h"

#include <cstdint>

#include "core/entry_reading.h"
#include "core/number_tests.h"

namespace {

// Exponent digits must denote a value below 2^29.
constexpr int64_t kExponentBound = int64_t{1} << 29;

// The significant digits kept for the range test: they fill a uint64_t.
constexpr int kLeadingDigits = 19;
constexpr uint64_t kLeadingScale = 1000000000000000000ULL;  // 10^(kLeadingDigits - 1)

// Every accepted value v satisfies 2^(-kMagnitudeRange-1) <= |v| < 2^kMagnitudeRange.
// Written as 0.d1d2d3... * 10^order, the upper bound 2^(2^28 - 1) has order
// 80807124 and first 19 digits 7156634195726239362; the lower bound 2^(-2^28)
// has order -80807124 and first 19 digits 6986524479602259580.
constexpr int64_t kUpperOrder = 80807124;
constexpr uint64_t kUpperLeading = 7156634195726239362ULL;
constexpr int64_t kLowerOrder = -80807124;
constexpr uint64_t kLowerLeading = 6986524479602259580ULL;
static_assert(kMagnitudeRange == (1L << 28) - 1, "the bounds above are those of 2^28 - 1");

// Texts within about 1.4e-15 of either bound, relatively, are refused too, so
// that rounding to any working precision (at least 53 bits) cannot carry an
// accepted text across the bound.
constexpr uint64_t kBoundMargin = 10000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSkippedBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The significant digits of the mantissa: how many digits precede the first
// non-zero one, and the first kLeadingDigits of them from there on.
struct Significand {
    int64_t leadingZeros = 0;     // mantissa digits before the first non-zero one
    bool nonZero = false;
    int keptDigits = 0;
    uint64_t leading = 0;

    void Add(char c)
    {
        const auto digit = static_cast<uint64_t>(c - '0');
        if (!nonZero) {
            if (digit == 0) {
                ++leadingZeros;
                return;
            }
            nonZero = true;
        }
        if (keptDigits < kLeadingDigits) {
            leading = leading * 10 + digit;
            ++keptDigits;
        }
    }

    // The first kLeadingDigits significant digits as an integer from 10^18 to
    // 10^19 - 1, padded with zeros.
    uint64_t Leading() const
    {
        uint64_t scaled = leading;
        for (int i = keptDigits; i < kLeadingDigits; ++i) {
            scaled *= 10;
        }
        return scaled;
    }
};

// True when the non-zero value 0.d1d2... * 10^order, with `leading` its first
// 19 digits, lies inside the number range with the margin.
bool IsInsideRange(int64_t order, uint64_t leading)
{
    if (order > kUpperOrder || order < kLowerOrder) {
        return false;
    }
    if (order == kUpperOrder && leading >= kUpperLeading - kBoundMargin) {
        return false;
    }
    if (order == kLowerOrder && leading <= kLowerLeading + kBoundMargin) {
        return false;
    }
    return true;
}

}  // namespace

EntryReading ReadEntryText(const char* text)
{
    EntryReading reading;
    if (text == nullptr) {
        return reading;
    }
    const char* s = text;
    while (IsSkippedBlank(*s)) {
        ++s;
    }
    if (*s == '-') {
        reading.negative = true;
        ++s;
    }

    reading.mantissaBegin = s;
    Significand mantissa;
    while (IsDigit(*s)) {
        mantissa.Add(*s);
        ++s;
    }
    const int64_t integerDigits = s - reading.mantissaBegin;
    bool point = false;
    if (*s == '.') {
        point = true;
        ++s;
        while (IsDigit(*s)) {
            mantissa.Add(*s);
            ++s;
        }
    }
    reading.mantissaEnd = s;
    reading.mantissaDigits = (s - reading.mantissaBegin) - (point ? 1 : 0);
    reading.nonZero = mantissa.nonZero;
    const bool anyMantissaDigit = reading.mantissaDigits > 0;
    if (point && !anyMantissaDigit) {
        return reading;
    }

    bool exponentSeen = false;
    int64_t exponent = 0;
    if (*s == 'e' || *s == 'E') {
        exponentSeen = true;
        ++s;
        bool negativeExponent = false;
        if (*s == '-' || *s == '+') {
            negativeExponent = *s == '-';
            ++s;
        }
        if (!IsDigit(*s)) {
            return reading;
        }
        // Saturates at the bound: every larger exponent is refused alike.
        for (; IsDigit(*s); ++s) {
            if (exponent < kExponentBound) {
                exponent = exponent * 10 + (*s - '0');
            }
        }
        if (exponent >= kExponentBound) {
            return reading;
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (!anyMantissaDigit && !exponentSeen) {
        return reading;
    }
    reading.exponent = exponent;

    // Without mantissa digits the text means 1 * 10^exponent.
    if (!anyMantissaDigit) {
        reading.order = 1 + exponent;
        reading.accepted = IsInsideRange(reading.order, kLeadingScale);
        return reading;
    }
    // A zero mantissa is 0 whatever the exponent.
    if (!mantissa.nonZero) {
        reading.accepted = true;
        return reading;
    }
    // The first significant digit stands at 10^(integerDigits - leadingZeros - 1),
    // so the value is 0.d1d2... * 10^order.
    reading.order = integerDigits - mantissa.leadingZeros + exponent;
    reading.accepted = IsInsideRange(reading.order, mantissa.Leading());
    return reading;
}

bool IsValidEntryText(const char* text) { return ReadEntryText(text).accepted; }
