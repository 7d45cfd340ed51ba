// The conversion of an entry text to a number, with one rounding. The text's
// significant digits are rewritten as an integer and a power of ten
// ("-0.001230e5" becomes "-123e0") and MPFR's mpfr_strtofr, which rounds
// correctly from any number of digits, reads that at the working precision;
// its significand then passes to the RR unchanged. The rewriting keeps the
// grammar the validator's own: MPFR alone would take "@" as an exponent mark
// and read the locale's decimal point instead of ".".
#include "core/entry_text.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>

#include <gmp.h>
#include <mpfr.h>

#include <NTL/ZZ_limbs.h>

#include "core/entry_reading.h"

namespace {

// For one conversion, MPFR's exponent range at its widest, so that every
// value of the number range is an ordinary MPFR number whatever range the
// process has set; the range and the flags are put back after.
class WidestExponentRange {
public:
    WidestExponentRange()
        : savedMin_(mpfr_get_emin()), savedMax_(mpfr_get_emax()), savedFlags_(mpfr_flags_save())
    {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    ~WidestExponentRange()
    {
        mpfr_set_emin(savedMin_);
        mpfr_set_emax(savedMax_);
        mpfr_flags_restore(savedFlags_, MPFR_FLAGS_ALL);
    }
    WidestExponentRange(const WidestExponentRange&) = delete;
    WidestExponentRange& operator=(const WidestExponentRange&) = delete;

private:
    mpfr_exp_t savedMin_;
    mpfr_exp_t savedMax_;
    mpfr_flags_t savedFlags_;
};

// An mpfr_t of `bits` bits over storage of its own: in the object up to
// kLocalBits, so that an everyday entry allocates nothing for it.
class Binary {
public:
    static constexpr mpfr_prec_t kLocalBits = 1024;

    explicit Binary(mpfr_prec_t bits) : limbs_((bits + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS)
    {
        mp_limb_t* storage = local_;
        if (bits > kLocalBits) {
            heap_ = std::make_unique<mp_limb_t[]>(static_cast<std::size_t>(limbs_));
            storage = heap_.get();
        }
        mpfr_custom_init(storage, bits);
        mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, bits, storage);
    }
    Binary(const Binary&) = delete;
    Binary& operator=(const Binary&) = delete;

    mpfr_ptr get() { return value_; }

    // result := this value, exactly (it has at most RR::precision() bits);
    // 0 for anything but an ordinary number.
    void ToRR(NTL::RR& result) const
    {
        const int kind = mpfr_custom_get_kind(value_);
        if (kind != MPFR_REGULAR_KIND && kind != -MPFR_REGULAR_KIND) {
            NTL::clear(result);
            return;
        }
        NTL::ZZ mantissa;
        NTL::ZZ_limbs_set(mantissa, static_cast<const mp_limb_t*>(mpfr_custom_get_significand(value_)), limbs_);
        if (kind < 0) {
            NTL::negate(mantissa, mantissa);
        }
        // The value is 0.b1b2... * 2^exp: all limbs read as one integer, scaled.
        NTL::MakeRR(result, mantissa, mpfr_custom_get_exp(value_) - limbs_ * GMP_NUMB_BITS);
    }

private:
    long limbs_;
    mp_limb_t local_[kLocalBits / GMP_NUMB_BITS];
    std::unique_ptr<mp_limb_t[]> heap_;
    mpfr_t value_;
};

// The non-zero value read as "[-]D e q": D its significant digits without
// leading or trailing zeros, q the power of ten of D's last digit.
std::string IntegerAndPowerOfTen(const EntryReading& reading)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(reading.mantissaEnd - reading.mantissaBegin) + 24);
    if (reading.negative) {
        text += '-';
    }
    const std::size_t first = text.size();
    std::size_t significant = first;  // the length up to the last non-zero digit
    if (reading.mantissaDigits == 0) {
        text += '1';
        significant = text.size();
    }
    for (const char* c = reading.mantissaBegin; c != reading.mantissaEnd; ++c) {
        if (*c == '.' || (*c == '0' && text.size() == first)) {
            continue;
        }
        text += *c;
        if (*c != '0') {
            significant = text.size();
        }
    }
    text.resize(significant);
    // The first digit stands at 10^(order - 1), the last at 10^(order - count).
    const int64_t power = reading.order - static_cast<int64_t>(significant - first);
    char exponent[24];
    exponent[0] = 'e';
    const std::to_chars_result end = std::to_chars(exponent + 1, exponent + sizeof exponent, power);
    text.append(exponent, end.ptr);
    return text;
}

}  // namespace

namespace {

// A text that is a whole number below 2^53 in magnitude, digits with an
// optional leading '-' and nothing else, as `value`: it is held exactly at
// every working precision (53 bits or more), so the correctly rounded
// conversion gives that integer, and reading it directly skips the
// conversion, most of the cost of a short entered number.
bool SmallIntegerText(const char* text, long& value) {
    if (text == nullptr) return false;
    const bool negative = *text == '-';
    const char* digit = negative ? text + 1 : text;
    if (*digit == '\0') return false;
    long magnitude = 0;
    for (; *digit != '\0'; ++digit) {
        if (*digit < '0' || *digit > '9' || magnitude >= (1L << 49)) return false;
        magnitude = magnitude * 10 + (*digit - '0');
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

void ConvertEntryText(NTL::RR& result, const char* text)
{
    long small = 0;
    if (SmallIntegerText(text, small)) {
        NTL::conv(result, small);
        return;
    }
    const EntryReading reading = ReadEntryText(text);
    if (!reading.accepted || (reading.mantissaDigits > 0 && !reading.nonZero)) {
        NTL::clear(result);
        return;
    }
    const std::string rewritten = IntegerAndPowerOfTen(reading);
    const WidestExponentRange range;
    Binary value(static_cast<mpfr_prec_t>(NTL::RR::precision()));
    mpfr_strtofr(value.get(), rewritten.c_str(), nullptr, 10, MPFR_RNDN);
    value.ToRR(result);
}
