// Cost of whole method calls through the frame: commit, fetch, compute,
// store, drop and the display refresh, called through the registered,
// guarded entry points exactly as a host calls them.
#include "method_bench.h"

namespace {

// Levels 2 to 7 hold 1/7 and x holds 1/3: Add then Subtract cycle x through
// 1/3 + 1/7, -1/3, 1/7 - 1/3, 1/3 while the stack stays as it is (each drop
// copies the top level down), so every call formats a full-length number.
void PrepareStack(int digits) {
    StartCalculator(digits);
    for (int level = 1; level < kStackLevels; ++level) Reg(static_cast<RegisterIndex>(level)) = NTL::inv(NTL::to_RR(7));
    Reg(kX) = NTL::inv(NTL::to_RR(3));
    calc.liftDisabled = false;
}

void BM_AddSubtract(benchmark::State& state) {
    PrepareStack(static_cast<int>(state.range(0)));
    PlainMethod add = Method("MPAdd"), subtract = Method("MPSubtract");
    for (auto _ : state) {
        add();
        subtract();
    }
    state.SetItemsProcessed(2 * state.iterations());
    state.SetLabel("per item: one whole method call");
}
BENCHMARK(BM_AddSubtract)->Arg(16)->Arg(100)->Arg(1000)->Arg(30000);

// One 16-digit MPAdd through its registered pointer: x grows by 1/7 a call
// and keeps its 16 shown digits. The display is noted, not formatted, until
// it is read; BM_AddOutput reads it after every call.
void BM_Add(benchmark::State& state) {
    PrepareStack(static_cast<int>(state.range(0)));
    PlainMethod add = Method("MPAdd");
    for (auto _ : state) add();
    state.SetLabel("per iteration: one MPAdd, display unread");
}
BENCHMARK(BM_Add)->Arg(16);

void BM_AddOutput(benchmark::State& state) {
    PrepareStack(static_cast<int>(state.range(0)));
    PlainMethod add = Method("MPAdd");
    StringQueryMethod output = StringQuery("MPOutput() as String");
    for (auto _ : state) {
        add();
        benchmark::DoNotOptimize(output());
    }
    state.SetLabel("per iteration: one MPAdd and one MPOutput");
}
BENCHMARK(BM_AddOutput)->Arg(16);

// A typed entry through the whole path: keys, commit, validation, conversion,
// lift, add and display.
void BM_TypedEntryAdd(benchmark::State& state) {
    PrepareStack(16);
    PlainMethod add = Method("MPAdd"), subtract = Method("MPSubtract"), two = Method("MPType2"),
                point = Method("MPTypeDecimalPoint"), five = Method("MPType5");
    for (auto _ : state) {
        two(); point(); five(); add();
        two(); point(); five(); subtract();
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_TypedEntryAdd);

}  // namespace
