// Start-up cost of the command-line host: one whole stackcalc process (load
// the plug-in, register the methods, run "2 Enter 3 Add", print, exit) per
// iteration, spawned and waited for. Target: under 20 ms.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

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

}  // namespace
