// Reads of providers that already hold a value: what every screen update pays.
#include "state/provider.h"
#include "state/provider_container.h"
#include "state/state_provider.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <vector>

using namespace quorvantis::framework::state;

namespace {

// The benchmarks read without subscribing, hence keepAlive on all three providers.
const Provider<QString> originProvider(
    "originProvider", [](Ref&) { return QStringLiteral("https://api.example"); }, Lifetime::keepAlive);
const StateProvider<int> counterProvider(
    "counterProvider", [](Ref&) { return 0; }, Lifetime::keepAlive);
// watch ties this value to the counter: 0 gives 1, and a counter set to 5 gives 6.
const Provider<int> derivedProvider(
    "derivedProvider", [](Ref& ref) { return ref.watch(counterProvider) + 1; }, Lifetime::keepAlive);

void readPlainProvider(benchmark::State& state) {
    ProviderContainer container;
    // The first read computes the value outside the timing.
    container.read(originProvider);
    for (auto _ : state) {
        // Taking the address of the returned reference avoids timing a copy of the string.
        benchmark::DoNotOptimize(&container.read(originProvider));
    }
}
BENCHMARK(readPlainProvider);

void readDerivedProvider(benchmark::State& state) {
    ProviderContainer container;
    container.read(derivedProvider);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&container.read(derivedProvider));
    }
}
BENCHMARK(readDerivedProvider);

// A change followed by a read: the rebuild path of one dependent.
void changeThenReadDerived(benchmark::State& state) {
    ProviderContainer container;
    container.read(derivedProvider);
    int next = 0;
    for (auto _ : state) {
        // The number rises each time, so every iteration brings a real change: the first sets 1
        // and reads back 2.
        container.notifier(counterProvider).setState(++next);
        benchmark::DoNotOptimize(container.read(derivedProvider));
    }
}
BENCHMARK(changeThenReadDerived);

} // namespace

// Defines the main function that runs the benchmarks registered above.
BENCHMARK_MAIN();
