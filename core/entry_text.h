// Decides whether a text is a number the calculator accepts.
#ifndef STACKCALC_CORE_ENTRY_TEXT_H
#define STACKCALC_CORE_ENTRY_TEXT_H

// True when the NUL-terminated text starts with a number of the entry grammar
// whose value lies inside the calculator's number range. Never fails, never
// reports; leaves NTL's precision as it found it.
bool IsValidEntryText(const char* text);

#endif
