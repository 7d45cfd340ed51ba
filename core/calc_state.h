// The calculator's one state: the register file, the display and typed texts,
// the entry and mode flags and the precision. It lives in static storage for
// the life of the library; every host method reads or changes it.
#ifndef STACKCALC_CORE_CALC_STATE_H
#define STACKCALC_CORE_CALC_STATE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include <NTL/RR.h>

#include "core/format.h"

// Positions in the register file.
enum RegisterIndex {
    kX = 0,  // stack level 1, the value shown
    kY = 1,
    kZ = 2,
    kT = 3,
    kLevel5 = 4,
    kLevel6 = 5,
    kLevel7 = 6,  // top of the stack
    kMemA = 7,
    kMemB = 8,
    kMemC = 9,
    kMemD = 10,
    kFetchedX = 11,  // operand of the running operation
    kPiCache = 12,
    kEulerCache = 13,
    kRegisterCount = 14
};

constexpr int kStackLevels = 7;
constexpr std::size_t kDisplayBufferSize = 32000;  // 30000 digits, sign, point, exponent
constexpr std::size_t kTypedBufferSize = 256;      // 255 typed characters and the NUL
constexpr int32_t kMinPrecisionDigits = 1;
constexpr int32_t kMaxPrecisionDigits = 30000;
constexpr int32_t kDefaultPrecisionDigits = 16;
constexpr long kBitsPerDigit = 5;

// The state is kept in three parts, so that a snapshot of the whole state
// (core/state_snapshot.h) copies each part by its own rule and a field added
// to any part is covered without further code: the registers, the two texts
// (copied up to their NUL) and the plain fields (copied whole); and a fourth,
// the caches, which no snapshot needs.
struct CalcRegisters {
    NTL::RR registers[kRegisterCount];
};

struct CalcTexts {
    char displayBuffer[kDisplayBufferSize] = {'0', '\0'};
    char typedBuffer[kTypedBufferSize] = {'\0'};
};

struct CalcFlags {
    int32_t typedCount = 0;
    bool typingActive = false;
    bool entryPending = false;
    bool liftDisabled = true;
    bool piCacheValid = false;
    bool eulerCacheValid = false;
    long piCacheBits = 0;     // working precision the pi cache was computed at
    long eulerCacheBits = 0;  // likewise for Euler's gamma
    bool radianMode = true;
    int32_t precisionDigits = kDefaultPrecisionDigits;
    // The display shows register x at displayDigits significant digits, and
    // displayBuffer does not hold that text yet: it is formatted when first
    // read (DisplayText). Every path that changes x refreshes the display
    // after it, so x is the value to show while this is set.
    bool displayAwaitsFormat = false;
    int32_t displayDigits = 0;
    // While the display awaits its format: the cache (kPiCache or
    // kEulerCache) whose constant x is, as its key pushed it, rounded at
    // displayConstantBits; kX when x is no such constant. Its text is then
    // the one kept for that constant (CalcCaches::constantTexts).
    RegisterIndex displayConstant = kX;
    long displayConstantBits = 0;
};

// The display text of a cached constant rounded at `bits` working bits and
// shown at `digits` digits; bits 0 while it holds none. The text is a
// function of the two alone, as the constant at given bits is one value.
struct ConstantText {
    long bits = 0;
    int32_t digits = 0;
    std::string text;
};

// What the state keeps only to save time: it changes no result, so a
// snapshot neither copies nor restores it.
struct CalcCaches {
    FormatCache formatCache;  // the display's powers of five
    ConstantText constantTexts[kEulerCache - kPiCache + 1];  // by cache, from kPiCache on
};

struct CalcState : CalcRegisters, CalcTexts, CalcFlags, CalcCaches {};

// A new field belongs in one of the parts: plain values in CalcFlags, a new
// text in CalcTexts together with its copy in StateSnapshot.
static_assert(std::is_trivially_copyable_v<CalcFlags>, "CalcFlags holds plain values only");
static_assert(sizeof(CalcTexts) == kDisplayBufferSize + kTypedBufferSize,
              "a new text in CalcTexts needs its copy in StateSnapshot");
static_assert(sizeof(CalcState) == sizeof(CalcRegisters) + sizeof(CalcTexts) + sizeof(CalcFlags) + sizeof(CalcCaches),
              "every field of CalcState belongs in one of its parts");

// The single global calculator state.
extern CalcState calc;

inline NTL::RR& Reg(RegisterIndex i) { return calc.registers[i]; }

// Puts the state and NTL's precision settings at their load-time defaults.
void ResetCalcState();

// Sets NTL's working precision (5 bits a digit) and output precision for
// `digits` decimal digits.
void ApplyPrecision(int32_t digits);

// Replaces the display text (truncating only what cannot fit the buffer).
void SetDisplayText(const char* text, std::size_t length);

// The display text, formatted first if it awaits that (core/frame.cpp).
const char* DisplayText();

#endif
