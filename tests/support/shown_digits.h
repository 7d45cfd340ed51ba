// The calculator's shown digits for a scope, without touching the working
// precision: a call's budget follows them (the slow one above 1000 digits).
#ifndef STACKCALC_TESTS_SUPPORT_SHOWN_DIGITS_H
#define STACKCALC_TESTS_SUPPORT_SHOWN_DIGITS_H

#include <cstdint>

#include "core/calc_state.h"

class ShownDigits {
public:
    explicit ShownDigits(int32_t digits) : saved_(calc.precisionDigits) { calc.precisionDigits = digits; }
    ~ShownDigits() { calc.precisionDigits = saved_; }
    ShownDigits(const ShownDigits&) = delete;
    ShownDigits& operator=(const ShownDigits&) = delete;

private:
    int32_t saved_;
};

#endif
