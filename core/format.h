// Number to display text.
#ifndef STACKCALC_CORE_FORMAT_H
#define STACKCALC_CORE_FORMAT_H

#include <cstddef>

#include <NTL/RR.h>

// Writes v with NTL's output precision in significant digits into `buffer`
// (NUL-terminated; the display buffer's 32000 characters always suffice).
// Leaves NTL's working precision as it found it.
void FormatNumber(char* buffer, std::size_t bufferSize, const NTL::RR& v);

#endif
