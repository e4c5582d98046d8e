// The local box: writes and reads of 1 KiB values, each write committed to disk before it returns.
#include "shell/store/local_box.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QByteArray kKey(32, '\x42');
const QString kValue(1024, QLatin1Char('v'));

void BM_BoxWrite(benchmark::State& state) {
    // Declared before the box, so the box is destroyed first and the folder is removed after it.
    QTemporaryDir dir;
    auto box = quorvantis::shell::LocalBox::open(dir.path(), "bench", kKey);
    int i = 0;
    for (auto _ : state) {
        // With the 10,000 iterations fixed below, i runs from 0 to 9,999, so each key is written
        // once and no write replaces an earlier one.
        box->put(QStringLiteral("entry_%1").arg(i++ % 10000), kValue);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BoxRead(benchmark::State& state) {
    QTemporaryDir dir;
    auto box = quorvantis::shell::LocalBox::open(dir.path(), "bench", kKey);
    // Fills all 10,000 keys before the timed loop, so each read asks for an entry that was put.
    for (int i = 0; i < 10000; ++i) {
        box->put(QStringLiteral("entry_%1").arg(i), kValue);
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(box->get(QStringLiteral("entry_%1").arg(i++ % 10000)));
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_BoxWrite)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxRead)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
