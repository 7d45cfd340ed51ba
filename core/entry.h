// Keyboard and text number entry.
#ifndef STACKCALC_CORE_ENTRY_H
#define STACKCALC_CORE_ENTRY_H

// Ends typing: the typed text becomes the pending entry, or is reported with
// "bad entry number!" and dropped.
void CommitEntry();

#endif
