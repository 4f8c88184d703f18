#include "PasswordHash.h"

#include <benchmark/benchmark.h>

// One check of the factory lock: the PBKDF2 derivation at the stored
// iteration count. It runs while the operator waits, so it should stay well
// under 100 ms.
static void BM_FactoryPasswordCheck(benchmark::State& state)
{
    const PasswordHash stored = HashPassword(QStringLiteral("moonstone"));
    state.counters["iterations"] = stored.iterations;
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyPassword(stored, QStringLiteral("moonstone")));
}
BENCHMARK(BM_FactoryPasswordCheck)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
