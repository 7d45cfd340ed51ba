// The frame that every computing method runs: finish entry, fetch the operand,
// check, lift, compute, store, drop, warn and refresh the display. A function
// method is then a few lines of checks and one call into its numerical routine:
//
//   void MPsqrtx() {
//       RunFunctionMethod(1, [](NTL::RR& r, const Operands& in) {
//           if (in.x < 0) return Outcome::Refuse("cannot take square root of a negative number!");
//           SqrRoot(r, in.x);
//           return Outcome::Done();
//       });
//   }
#ifndef STACKCALC_CORE_FRAME_H
#define STACKCALC_CORE_FRAME_H

#include <NTL/RR.h>

#include "core/calc_state.h"

// The operands as they will stand after the lift: x is the fetched operand,
// y, z and t are stack levels 2 to 4.
struct Operands {
    const NTL::RR& x;
    const NTL::RR& y;
    const NTL::RR& z;
    const NTL::RR& t;
};

// What a computation yields: a result (possibly with a warning to show after
// it is stored), or a refusal that leaves everything as it was.
// The refusal of a value outside the number range, shared by every method.
inline constexpr const char* kOverflowMessage = "would give overflow or underflow!";

struct Outcome {
    const char* refusal = nullptr;
    const char* warning = nullptr;

    static Outcome Done() { return {}; }
    static Outcome Refuse(const char* message) { return {message, nullptr}; }
    static Outcome DoneWithWarning(const char* message) { return {nullptr, message}; }
};

// Checks the operands and computes the result into `result`; it must not touch
// the registers. Captureless lambdas convert to this.
using Computation = Outcome (*)(NTL::RR& result, const Operands& operands);

// Produces the value that a push method brings onto the stack.
using Producer = void (*)(NTL::RR& value);

// The protocol of a computing method with `operandCount` operands (1 to 4).
void RunFunctionMethod(int operandCount, Computation compute);

// The push variant (constants and memory recalls).
void RunPushMethod(Producer produce);

// The push of a cached constant: `produce` gives the constant of `cache`
// (kPiCache or kEulerCache) at the working precision. Its display text is
// formatted on the first read at these bits and digits and kept, so that a
// later push of the same constant shows it without formatting again.
void RunConstantPushMethod(RegisterIndex cache, Producer produce);

// The steps of the frame, for the methods that run their own variant.
void FetchX();
void RefreshDisplay();
void LiftStack();
void DropStack();
bool LiftIsDue();

#endif
