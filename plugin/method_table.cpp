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

// The guarded form of a method, with the method's own signature.
template <auto Method>
struct Guarded;

template <typename Result, typename... Args, Result (*Method)(Args...)>
struct Guarded<Method> {
    static Result Call(Args... args) noexcept {
        return GuardedCall([&]() -> Result { return Method(args...); });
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
