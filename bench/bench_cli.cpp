// The command-line host's own costs. Start-up: one whole stackcalc process
// (load the plug-in, register the methods, run "2 Enter 3 Add", print, exit)
// per iteration, spawned and waited for; target under 20 ms. Reading a long
// program: 200000 tokens of "2 sqrtx" pairs at 16 digits run by the token
// interpreter (each token checked, then run), against the same calls made
// directly through the registered pointers; target within 1.3 times.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/host_runtime.h"
#include "host/program_source.h"
#include "host/session.h"
#include "plugin/plugin_main.h"

extern char** environ;

namespace {

// Spawns stackcalc with `args`, output to /dev/null; returns its exit status.
int RunStackcalc(std::vector<std::string> args) {
    args.insert(args.begin(), STACKCALC_CLI_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void BM_StackcalcProcess(benchmark::State& state) {
    for (auto _ : state) {
        if (RunStackcalc({"2", "Enter", "3", "Add"}) != 0) {
            state.SkipWithError("stackcalc did not exit with status 0");
            break;
        }
    }
}
BENCHMARK(BM_StackcalcProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same process asked only for its version: the part of the start-up
// that is not the plug-in's.
void BM_StackcalcVersionOnly(benchmark::State& state) {
    for (auto _ : state) {
        if (RunStackcalc({"--version"}) != 0) {
            state.SkipWithError("stackcalc --version failed");
            break;
        }
    }
}
BENCHMARK(BM_StackcalcVersionOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kPairs = 100000;  // 200000 tokens

const HostMethod& Registered(HostRuntime& runtime, const char* name) {
    const HostMethod* m = runtime.Find(name);
    if (m == nullptr) std::abort();
    return *m;
}

// The calls a program of "2 sqrtx" pairs makes, through the registered
// pointers, with a host string made for each MPInput.
void BM_SqrtPairsDirect(benchmark::State& state) {
    HostRuntime& runtime = HostRuntime::Instance();
    runtime.Attach(&REALPluginMain);
    const HostMethod& input = Registered(runtime, "MPInput");
    const HostMethod& sqrtx = Registered(runtime, "MPsqrtx");
    const HostMethod& output = Registered(runtime, "MPOutput");
    const std::string two = "2";
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            runtime.Call(input, two);
            runtime.Call(sqrtx);
        }
        benchmark::DoNotOptimize(runtime.Call(output));
    }
    state.SetItemsProcessed(state.iterations() * 2 * kPairs);
}
BENCHMARK(BM_SqrtPairsDirect)->Unit(benchmark::kMillisecond);

// The same program as tokens on the command line.
void BM_SqrtPairsTokens(benchmark::State& state) {
    HostRuntime& runtime = HostRuntime::Instance();
    runtime.Attach(&REALPluginMain);
    std::vector<std::string> tokens;
    for (int i = 0; i < kPairs; ++i) {
        tokens.push_back("2");
        tokens.push_back("sqrtx");
    }
    TokenListSource program(tokens);
    Session session(runtime);
    for (auto _ : state) {
        program.Restart();
        RunResult r = session.Run(program);
        if (r.status != kExitClean) state.SkipWithError("the program did not run cleanly");
    }
    state.SetItemsProcessed(state.iterations() * 2 * kPairs);
}
BENCHMARK(BM_SqrtPairsTokens)->Unit(benchmark::kMillisecond);

// The same program read from a file, as stackcalc -f reads it.
void BM_SqrtPairsFile(benchmark::State& state) {
    HostRuntime& runtime = HostRuntime::Instance();
    runtime.Attach(&REALPluginMain);
    char path[] = "/tmp/bench_cli_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::string text;
    for (int i = 0; i < kPairs; ++i) text += "2 sqrtx\n";
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) state.SkipWithError("write failed");
    close(fd);
    Session session(runtime);
    for (auto _ : state) {
        std::unique_ptr<StreamSource> file;
        std::string error;
        if (!StreamSource::Open(path, file, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        RunResult r = session.Run(*file);
        if (r.status != kExitClean) state.SkipWithError("the program did not run cleanly");
    }
    unlink(path);
    state.SetItemsProcessed(state.iterations() * 2 * kPairs);
}
BENCHMARK(BM_SqrtPairsFile)->Unit(benchmark::kMillisecond);

}  // namespace
