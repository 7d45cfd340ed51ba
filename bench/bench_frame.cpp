// Cost of whole method calls through the frame: commit, fetch, compute,
// store, drop and the display refresh, called through the registered,
// guarded entry points exactly as a host calls them.
#include <benchmark/benchmark.h>

#include <cstring>

#include "host/method_table.h"
#include "host/plugin_main.h"

namespace {

void* NoHost(const char*) { return nullptr; }

PlainMethod Method(const char* declaration) {
    for (std::size_t i = 0; i < MethodCount(); ++i)
        if (std::strcmp(MethodTable()[i].declaration, declaration) == 0)
            return reinterpret_cast<PlainMethod>(MethodTable()[i].function);
    return nullptr;
}

void SetPrecision(int digits) {
    reinterpret_cast<IntegerArgumentMethod>(
        reinterpret_cast<void (*)()>(Method("MPSetPrecision(userPrec as integer)")))(digits);
}

// x and y hold 1/3 and 1/7 at the given precision; Add then Subtract keeps
// them from growing.
void BM_AddSubtract(benchmark::State& state) {
    REALPluginMain(&NoHost);
    SetPrecision(static_cast<int>(state.range(0)));
    PlainMethod enter = Method("MPEnter"), divide = Method("MPDivide"), add = Method("MPAdd"),
                subtract = Method("MPSubtract"), one = Method("MPType1"), three = Method("MPType3"),
                seven = Method("MPType7");
    one(); enter(); three(); divide(); one(); enter(); seven(); divide();
    for (auto _ : state) {
        enter();
        add();
        enter();
        subtract();
    }
    state.SetItemsProcessed(4 * state.iterations());
}
BENCHMARK(BM_AddSubtract)->Arg(16)->Arg(100)->Arg(1000)->Arg(30000);

void BM_Add(benchmark::State& state) {
    REALPluginMain(&NoHost);
    SetPrecision(static_cast<int>(state.range(0)));
    PlainMethod add = Method("MPAdd"), two = Method("MPType2"), enter = Method("MPEnter");
    two(); enter(); add();
    for (auto _ : state) add();  // 4 + 0, then x + level values copied down
}
BENCHMARK(BM_Add)->Arg(16);

}  // namespace
