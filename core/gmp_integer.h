// A GMP integer owned for the scope of one call: the formatter's and the
// power cache's scratch numbers.
#pragma once

#include <gmp.h>

class GmpInteger {
public:
    GmpInteger() { mpz_init(value_); }
    ~GmpInteger() { mpz_clear(value_); }
    GmpInteger(const GmpInteger&) = delete;
    GmpInteger& operator=(const GmpInteger&) = delete;
    mpz_ptr get() { return value_; }

private:
    mpz_t value_;
};
