// Start-up of the command line: `kelmor version` as a whole process, from
// spawning to exit. Scripts call the program many times, so the command
// line path must not pay for the interface (fonts, windows, translations);
// the figure to watch is the median, which should stay under 10 ms.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace {

void runOnce(benchmark::State& state, const char* argument, std::string program = KELMOR_BINARY) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string arg = argument;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
    state.SkipWithError("cannot start the program");
  } else {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the program failed");
  }
  posix_spawn_file_actions_destroy(&actions);
}

void BM_Version(benchmark::State& state) {
  for (auto _ : state) runOnce(state, "version");
}
BENCHMARK(BM_Version)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The same for a process that only prints the usage: what any start costs
// before a command does its work.
void BM_Help(benchmark::State& state) {
  for (auto _ : state) runOnce(state, "help");
}
BENCHMARK(BM_Help)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Spawning a process that does nothing, for scale on a busy machine.
void BM_TrueBaseline(benchmark::State& state) {
  for (auto _ : state) runOnce(state, "", "/bin/true");
}
BENCHMARK(BM_TrueBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
