// The plug-in entry: registration order and declaration texts, the binding
// of host entry points, and a host that offers only part of its services.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "plugin/method_table.h"
#include "plugin/plugin_main.h"
#include "support/calc_session.h"

namespace {

// Every declaration the plug-in registers, in table order.
const char* const kDeclarations[] = {
    "MPSetRadianMode", "MPSetDegreeMode", "MPIsItRadianMode() As Boolean", "MPEnter", "MPAdd",
    "MPSubtract", "MPMultiply", "MPDivide", "MPInput(inputString as String)", "MPType0", "MPType1",
    "MPType2", "MPType3", "MPType4", "MPType5", "MPType6", "MPType7", "MPType8", "MPType9", "MPTypeE",
    "MPTypeMinusSign", "MPTypeDecimalPoint", "MPOutput() as String", "MPStoA", "MPRclA", "MPStoB",
    "MPRclB", "MPStoC", "MPRclC", "MPStoD", "MPRclD", "MPRollD", "MPRollU", "MPClearx", "MPChangeSignx",
    "MPSetPrecision(userPrec as integer)", "MPGetPrecision() as integer", "MPInterchangexy", "MPsqrtx",
    "MPsqrx", "MPyTox", "MPoneOverx", "MPeTox", "MPsin", "MPcos", "MPtan", "MPLnx", "MPAsin", "MPAcos",
    "MPAtan", "MPxFactorial", "MPpi", "MPEuler", "MPBeta", "MPerf", "MPerfc", "MPFresnelS",
    "MPFresnelC", "MPTenTox", "MPsinh", "MPcosh", "MPtanh", "MPlogTenx", "MPAsinh", "MPAcosh",
    "MPAtanh", "MPLnxFactorial", "MPiBeta", "MPBesselJ", "MPBesselY", "MPBesselI", "MPBesselK",
    "MPSphericalBesselj", "MPSphericalBessely", "MPSphericalBesseli", "MPSphericalBesselk",
    "MPZeroBesselJ", "MPZeroBesselY", "MPKummer", "MPHypergeometric", "MPExpInt", "MPBernoulli",
    "MPCmpxToZero() As Integer", "MPCmpxToy() As Integer", "MPCmpxToA() As Integer",
    "MPCmpxToB() As Integer", "MPCmpxToC() As Integer", "MPCmpxToD() As Integer",
};

TEST(Plugin, RegistersInTableOrderWithExactDeclarations) {
    CalcSession session;
    std::vector<std::string> registered;
    for (const HostMethod& m : session.Methods()) registered.push_back(m.declaration);
    // Every declaration, each text exactly, in the table's order.
    const std::vector<std::string> expected(std::begin(kDeclarations), std::end(kDeclarations));
    ASSERT_EQ(MethodCount(), expected.size());
    EXPECT_EQ(registered, expected);
    for (std::size_t i = 0; i < MethodCount(); ++i) {
        EXPECT_EQ(std::string(MethodTable()[i].declaration), expected[i]) << i;
        EXPECT_EQ(MethodTable()[i].setterFunction, nullptr) << i;
    }
}

// A host with only the entry points the plug-in cannot do without.
std::vector<std::string> lookups;
std::vector<const REALmethodDefinition*> registrations;

void RecordRegistration(REALmethodDefinition* d) { registrations.push_back(d); }
void IgnoreVersion(int32_t) {}

void* MinimalHost(const char* name) {
    lookups.emplace_back(name);
    if (std::string(name) == "PluginRegisterMethod") return reinterpret_cast<void*>(&RecordRegistration);
    if (std::string(name) == "RegisterPluginVersion") return reinterpret_cast<void*>(&IgnoreVersion);
    return nullptr;
}

template <typename Fn>
Fn Find(const char* declaration) {
    for (const REALmethodDefinition* d : registrations)
        if (std::string(d->declaration) == declaration) return reinterpret_cast<Fn>(d->function);
    return nullptr;
}

TEST(Plugin, HostWithoutStringsOrMessageBoxStillComputes) {
    lookups.clear();
    registrations.clear();
    REALPluginMain(&MinimalHost);
    ASSERT_EQ(registrations.size(), MethodCount());
    // PluginRegisterMethod is looked up once and kept.
    EXPECT_EQ(std::count(lookups.begin(), lookups.end(), "PluginRegisterMethod"), 1);
    auto divide = Find<PlainMethod>("MPDivide");
    auto output = Find<StringQueryMethod>("MPOutput() as String");
    ASSERT_TRUE(divide && output);
    divide();  // 0 / 0: refused, and the message cannot be shown
    EXPECT_EQ(output(), nullptr);
    divide();
    // REALBuildString was looked up once; RuntimeMsgBox never, as no string
    // could be made to show.
    EXPECT_EQ(std::count(lookups.begin(), lookups.end(), "REALBuildString"), 1);
    EXPECT_STREQ(DisplayText(), "0");
}

}  // namespace
