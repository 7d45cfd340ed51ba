// Decides whether a text is a number the calculator accepts, and converts it.
#ifndef STACKCALC_CORE_ENTRY_TEXT_H
#define STACKCALC_CORE_ENTRY_TEXT_H

#include <NTL/RR.h>

// True when the NUL-terminated text starts with a number of the entry grammar
// whose value lies inside the calculator's number range. Never fails, never
// reports; leaves NTL's precision as it found it.
bool IsValidEntryText(const char* text);

// result := the number that the text's longest valid prefix denotes, rounded
// once to the working precision, ties to even, however it is spelled. A text
// that IsValidEntryText refuses gives 0. Never fails.
void ConvertEntryText(NTL::RR& result, const char* text);

#endif
