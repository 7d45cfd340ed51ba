// The method table, assembled from the rows each family declares in its
// methods.h. Every entry is a noexcept function that calls its method through
// the call guard, so that no exception reaches the host and no NTL error can
// end the host's process.
//
// Adding a function family:
//   1. Put its sources in its own folder; list the folder in STACKCALC_FAMILIES
//      in CMakeLists.txt.
//   2. Declare its host methods in <family>/methods.h as MethodRow entries
//      (table position and the exact declaration text).
//   3. Add that tuple to kAllMethods below, and its start-up step, if it
//      declares one, to kAllStartUps.
//   4. Add its reference functions and cases as tools/reference/<family>.py;
//      the tables tests/data/<family>_<digits>.txt it writes are run by the
//      shared runner in tests/support without further code.
// The compile-time checks below reject a declaration that does not fit its
// function's signature and a position used twice or outside the table.
#include "plugin/method_table.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "bessel/methods.h"
#include "core/methods.h"
#include "elementary/methods.h"
#include "gamma/methods.h"
#include "integrals/methods.h"
#include "plugin/call_guard.h"

namespace {

inline constexpr auto kAllMethods =
    std::tuple_cat(kCoreMethods, kElementaryMethods, kGammaMethods, kIntegralsMethods, kBesselMethods);

constexpr FamilyStartUp kAllStartUps[] = {kGammaStartUp};

constexpr std::size_t kRowCount = std::tuple_size_v<std::decay_t<decltype(kAllMethods)>>;

template <std::size_t... I>
constexpr bool AllDeclarationsFit(std::index_sequence<I...>) {
    return (DeclarationFitsSignature(std::get<I>(kAllMethods)) && ...);
}

template <std::size_t... I>
constexpr std::array<int, kRowCount> Positions(std::index_sequence<I...>) {
    return {std::get<I>(kAllMethods).position...};
}

constexpr bool PositionsAreDistinctAndInTable() {
    const std::array<int, kRowCount> positions = Positions(std::make_index_sequence<kRowCount>());
    bool used[kMethodTableSize] = {};
    for (int p : positions) {
        if (p < 0 || p >= kMethodTableSize || used[p]) return false;
        used[p] = true;
    }
    return true;
}

static_assert(AllDeclarationsFit(std::make_index_sequence<kRowCount>()),
              "a declaration text does not state its method's signature");
static_assert(PositionsAreDistinctAndInTable(), "a table position is used twice or lies outside 0..87");

template <auto A, auto B>
constexpr bool SameMethod() {
    if constexpr (std::is_same_v<decltype(A), decltype(B)>)
        return A == B;
    else
        return false;
}

template <auto Method, auto... Listed>
constexpr bool Among() {
    return (SameMethod<Method, Listed>() || ...);
}

// What a failed call may have to put back. The queries and the mode setters
// change nothing that can fail, and MPSetPrecision changes the state only
// after its one message; the typing keys, MPOutput and MPInput change only
// the entry and the display; the methods with frames of their own (the stack
// and memory moves) may change anything; every other method runs the
// function frame. A new method with a frame of its own belongs in the last
// list.
template <auto Method>
constexpr CallFootprint FootprintOf() {
    if constexpr (Among<Method, &MPSetRadianMode, &MPSetDegreeMode, &MPIsItRadianMode, &MPSetPrecision,
                        &MPGetPrecision, &MPCmpxToZero, &MPCmpxToy, &MPCmpxToA, &MPCmpxToB, &MPCmpxToC,
                        &MPCmpxToD>())
        return CallFootprint::kNothing;
    else if constexpr (Among<Method, &MPType0, &MPType1, &MPType2, &MPType3, &MPType4, &MPType5, &MPType6,
                             &MPType7, &MPType8, &MPType9, &MPTypeE, &MPTypeMinusSign, &MPTypeDecimalPoint,
                             &MPOutput>())
        return CallFootprint::kEntry;
    else if constexpr (Among<Method, &MPInput>())
        return CallFootprint::kTextEntry;
    else if constexpr (Among<Method, &MPEnter, &MPStoA, &MPStoB, &MPStoC, &MPStoD, &MPRollD,
                             &MPRollU, &MPClearx, &MPChangeSignx, &MPInterchangexy>())
        return CallFootprint::kWholeState;
    else
        return CallFootprint::kFrame;
}

// The guarded form of a method, with the method's own signature.
template <auto Method>
struct Guarded;

template <typename Result, typename... Args, Result (*Method)(Args...)>
struct Guarded<Method> {
    static Result Call(Args... args) noexcept {
        return GuardedCall<FootprintOf<Method>()>([&]() -> Result { return Method(args...); });
    }
    // No exception may reach the host: the entry point it calls says so.
    static_assert(noexcept(Call(std::declval<Args>()...)), "a registered entry point may throw");
};

struct PositionedRecord {
    int position;
    REALmethodDefinition record;
};

template <auto Method>
PositionedRecord Record(const MethodRow<Method>& row) {
    return {row.position, {reinterpret_cast<REALproc>(&Guarded<Method>::Call), nullptr, row.declaration}};
}

// The records in table order; built once and never changed after, the host
// receives pointers into it.
std::array<REALmethodDefinition, kRowCount> BuildTable() {
    std::array<PositionedRecord, kRowCount> rows =
        std::apply([](const auto&... row) { return std::array<PositionedRecord, kRowCount>{Record(row)...}; },
                   kAllMethods);
    std::sort(rows.begin(), rows.end(),
              [](const PositionedRecord& a, const PositionedRecord& b) { return a.position < b.position; });
    std::array<REALmethodDefinition, kRowCount> table{};
    for (std::size_t i = 0; i < kRowCount; ++i) table[i] = rows[i].record;
    return table;
}

std::array<REALmethodDefinition, kRowCount> methodTable = BuildTable();

}  // namespace

REALmethodDefinition* MethodTable() { return methodTable.data(); }

std::size_t MethodCount() { return kRowCount; }

void RunFamilyStartUps() {
    for (FamilyStartUp start : kAllStartUps) start();
}
