// How a function family declares the host methods it provides. Each family
// lists its rows in `<family>/methods.h` as a constexpr tuple:
//
//   inline constexpr auto kElementaryMethods = std::make_tuple(
//       MethodRow<&MPsqrtx>{38, "MPsqrtx"},
//       MethodRow<&MPsqrx>{39, "MPsqrx"});
//
// The plug-in assembles the rows of every family into the method table and
// checks at compile time that each declaration text fits its function's
// signature and that no table position is used twice. A family that must
// prepare something before its methods are called declares its start-up
// step beside its rows:
//
//   inline constexpr FamilyStartUp kGammaStartUp = &StartGammaFamily;
#ifndef STACKCALC_CORE_METHOD_ROW_H
#define STACKCALC_CORE_METHOD_ROW_H

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "binding/host_api.h"

// A family's start-up step: run once at plug-in start, after every method is
// registered and the calculator state is reset.
using FamilyStartUp = void (*)();

// Positions in the host's method table run from 0 to kMethodTableSize - 1.
constexpr int kMethodTableSize = 88;

// One method: its table position and its declaration text in the host's
// syntax ("MPOutput() as String"). The function is part of the type, so that
// the plug-in can make one host entry point per method.
template <auto Method>
struct MethodRow {
    int position;
    const char* declaration;
};

namespace method_row_detail {

constexpr char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when text[from, from + n) equals word, ignoring case.
constexpr bool SameWord(const char* text, std::size_t from, std::size_t n, const char* word) {
    std::size_t i = 0;
    for (; i < n; ++i) {
        if (word[i] == '\0' || Lower(text[from + i]) != Lower(word[i])) return false;
    }
    return word[i] == '\0';
}

constexpr std::size_t Length(const char* s) {
    std::size_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

constexpr std::size_t Find(const char* s, char c, std::size_t from) {
    const std::size_t n = Length(s);
    for (std::size_t i = from; i < n; ++i)
        if (s[i] == c) return i;
    return n;
}

// The host type a declaration names ("Boolean", "integer", "String"), or
// kNone for an empty text.
enum class HostType { kNone, kBoolean, kInteger, kString, kUnknown };

constexpr HostType TypeWord(const char* s, std::size_t from, std::size_t n) {
    if (n == 0) return HostType::kNone;
    if (SameWord(s, from, n, "boolean")) return HostType::kBoolean;
    if (SameWord(s, from, n, "integer")) return HostType::kInteger;
    if (SameWord(s, from, n, "string")) return HostType::kString;
    return HostType::kUnknown;
}

// The type of an " As T" / " as T" clause that starts at `from` (or kNone
// when the text ends there).
constexpr HostType AsClause(const char* s, std::size_t from) {
    const std::size_t n = Length(s);
    if (from == n) return HostType::kNone;
    if (n - from < 5 || s[from] != ' ' || !SameWord(s, from + 1, 2, "as") || s[from + 3] != ' ')
        return HostType::kUnknown;
    return TypeWord(s, from + 4, n - from - 4);
}

// The parameter's type of "(name as T)", kNone for "()" or no list.
constexpr HostType ParameterType(const char* s) {
    const std::size_t open = Find(s, '(', 0);
    if (open == Length(s)) return HostType::kNone;
    const std::size_t close = Find(s, ')', open);
    if (close == Length(s)) return HostType::kUnknown;
    if (close == open + 1) return HostType::kNone;
    const std::size_t blank = Find(s, ' ', open);
    if (blank >= close) return HostType::kUnknown;
    const std::size_t typeAt = blank + 4;
    if (typeAt > close || !SameWord(s, blank + 1, 2, "as") || s[blank + 3] != ' ') return HostType::kUnknown;
    return TypeWord(s, typeAt, close - typeAt);
}

// The return type named after the parameter list (or after the name).
constexpr HostType ReturnType(const char* s) {
    const std::size_t open = Find(s, '(', 0);
    if (open == Length(s)) return AsClause(s, Find(s, ' ', 0));
    const std::size_t close = Find(s, ')', open);
    if (close == Length(s)) return HostType::kUnknown;
    return AsClause(s, close + 1);
}

template <typename T>
constexpr HostType HostTypeOf() {
    if constexpr (std::is_same_v<T, void>) return HostType::kNone;
    else if constexpr (std::is_same_v<T, bool>) return HostType::kBoolean;
    else if constexpr (std::is_same_v<T, int32_t>) return HostType::kInteger;
    else if constexpr (std::is_same_v<T, REALstring>) return HostType::kString;
    else return HostType::kUnknown;
}

template <typename Result>
constexpr bool Fits(Result (*)(), const char* declaration) {
    return ParameterType(declaration) == HostType::kNone && ReturnType(declaration) == HostTypeOf<Result>();
}

template <typename Result, typename Argument>
constexpr bool Fits(Result (*)(Argument), const char* declaration) {
    return ParameterType(declaration) == HostTypeOf<Argument>() &&
           ParameterType(declaration) != HostType::kNone && ReturnType(declaration) == HostTypeOf<Result>();
}

}  // namespace method_row_detail

// True when the declaration text states the function's signature: its
// parameter ("(userPrec as integer)") and its result ("() As Boolean").
template <auto Method>
constexpr bool DeclarationFitsSignature(const MethodRow<Method>& row) {
    return method_row_detail::Fits(Method, row.declaration);
}

#endif
