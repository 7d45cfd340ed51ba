// The method table. Every entry calls its method through the call guard, so
// that no NTL error can end the host's process.
#include "host/method_table.h"

#include "core/call_guard.h"
#include "core/entry_methods.h"
#include "core/modes.h"
#include "core/stack_methods.h"
#include "elementary/circular.h"
#include "elementary/hyperbolic.h"
#include "elementary/powers.h"

namespace {

// The guarded form of a method, with the method's own signature.
template <auto Method>
struct Guarded;

// Matches a function pointer and deduces its result and argument types, so Call gets the same
// parameter list and result as the method it wraps. Each method gives its own instantiation, and
// thus its own plain function address to register.
template <typename Result, typename... Args, Result (*Method)(Args...)>
struct Guarded<Method> {
    static Result Call(Args... args) {
        // The lambda refers to the arguments by reference, so it has to run before Call returns.
        // Its spelled-out result type lets one form serve methods that return a value and those
        // that return void.
        return GuardedCall([&]() -> Result { return Method(args...); });
    }
};

// The cast to REALproc drops the method's type, so the declaration text is all the host has to go
// by. "MPCmpxToy() As Integer" makes HostRuntime::Call use IntegerQueryMethod; a text that
// disagrees with the C++ signature would mean a call through the wrong type, which is undefined.
// The text is held by pointer and must last as long as the table, as string literals do.
template <auto Method>
REALmethodDefinition Entry(const char* declaration) {
    return {reinterpret_cast<REALproc>(&Guarded<Method>::Call), nullptr, declaration};
}

// Static and never changed after load; the host receives pointers to it.
REALmethodDefinition methodTable[] = {
    Entry<&MPSetRadianMode>("MPSetRadianMode"),
    Entry<&MPSetDegreeMode>("MPSetDegreeMode"),
    Entry<&MPIsItRadianMode>("MPIsItRadianMode() As Boolean"),
    Entry<&MPEnter>("MPEnter"),
    Entry<&MPAdd>("MPAdd"),
    Entry<&MPSubtract>("MPSubtract"),
    Entry<&MPMultiply>("MPMultiply"),
    Entry<&MPDivide>("MPDivide"),
    Entry<&MPInput>("MPInput(inputString as String)"),
    Entry<&MPType0>("MPType0"),
    Entry<&MPType1>("MPType1"),
    Entry<&MPType2>("MPType2"),
    Entry<&MPType3>("MPType3"),
    Entry<&MPType4>("MPType4"),
    Entry<&MPType5>("MPType5"),
    Entry<&MPType6>("MPType6"),
    Entry<&MPType7>("MPType7"),
    Entry<&MPType8>("MPType8"),
    Entry<&MPType9>("MPType9"),
    Entry<&MPTypeE>("MPTypeE"),
    Entry<&MPTypeMinusSign>("MPTypeMinusSign"),
    Entry<&MPTypeDecimalPoint>("MPTypeDecimalPoint"),
    Entry<&MPOutput>("MPOutput() as String"),
    Entry<&MPStoA>("MPStoA"),
    Entry<&MPRclA>("MPRclA"),
    Entry<&MPStoB>("MPStoB"),
    Entry<&MPRclB>("MPRclB"),
    Entry<&MPStoC>("MPStoC"),
    Entry<&MPRclC>("MPRclC"),
    Entry<&MPStoD>("MPStoD"),
    Entry<&MPRclD>("MPRclD"),
    Entry<&MPRollD>("MPRollD"),
    Entry<&MPRollU>("MPRollU"),
    Entry<&MPClearx>("MPClearx"),
    Entry<&MPChangeSignx>("MPChangeSignx"),
    Entry<&MPSetPrecision>("MPSetPrecision(userPrec as integer)"),
    Entry<&MPGetPrecision>("MPGetPrecision() as integer"),
    Entry<&MPInterchangexy>("MPInterchangexy"),
    Entry<&MPsqrtx>("MPsqrtx"),
    Entry<&MPsqrx>("MPsqrx"),
    Entry<&MPyTox>("MPyTox"),
    Entry<&MPoneOverx>("MPoneOverx"),
    Entry<&MPeTox>("MPeTox"),
    Entry<&MPsin>("MPsin"),
    Entry<&MPcos>("MPcos"),
    Entry<&MPtan>("MPtan"),
    Entry<&MPLnx>("MPLnx"),
    Entry<&MPAsin>("MPAsin"),
    Entry<&MPAcos>("MPAcos"),
    Entry<&MPAtan>("MPAtan"),
    Entry<&MPTenTox>("MPTenTox"),
    Entry<&MPsinh>("MPsinh"),
    Entry<&MPcosh>("MPcosh"),
    Entry<&MPtanh>("MPtanh"),
    Entry<&MPlogTenx>("MPlogTenx"),
    Entry<&MPAsinh>("MPAsinh"),
    Entry<&MPAcosh>("MPAcosh"),
    Entry<&MPAtanh>("MPAtanh"),
    Entry<&MPCmpxToZero>("MPCmpxToZero() As Integer"),
    Entry<&MPCmpxToy>("MPCmpxToy() As Integer"),
    Entry<&MPCmpxToA>("MPCmpxToA() As Integer"),
    Entry<&MPCmpxToB>("MPCmpxToB() As Integer"),
    Entry<&MPCmpxToC>("MPCmpxToC() As Integer"),
    Entry<&MPCmpxToD>("MPCmpxToD() As Integer"),
};

}  // namespace

// Gives the first entry only; the caller needs MethodCount for the end, as no closing entry marks
// it. Names must differ in more than letter case, since the host looks them up in lower case and
// keeps the first.
REALmethodDefinition* MethodTable() { return methodTable; }

// Follows the table by itself when an entry is added or removed. It has to be worked out here,
// where the array type is visible: sizeof on the pointer from MethodTable would give the size of a
// pointer.
std::size_t MethodCount() { return sizeof(methodTable) / sizeof(methodTable[0]); }
