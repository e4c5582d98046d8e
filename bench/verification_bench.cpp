/*
 * Times the import of a random 100 MiB file by the hash verifier and sets it against the sha256sum
 * program on the same file. A selector with a fixed answer stands in for the open dialog, and the
 * notifier taken from a provider scope does the picking and hashing. Each iteration runs
 * sha256sum, then the import, checks the resulting state and resets the notifier for the next. The
 * import's seconds are reported by hand, while times, ratio and peak memory go out as counters.
 */
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "messenger_hub.h"
#include "peak_memory.h"
#include "platform/file_selector.h"
#include "platform/file_selector_provider.h"
#include "state/provider_container.h"
#include "task_runner.h"
#include "verification/verification_providers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <openssl/rand.h>

namespace {

using namespace quorvantis;

constexpr qint64 kMiB = 1 << 20;

// The open dialog answering one path, as a user picking the same file each time.
class FixedFileSelector : public framework::FileSelector {
public:
    FixedFileSelector(channels::BinaryMessenger& messenger, QString path)
        : FileSelector(messenger)
        , m_path(std::move(path)) {}
    QCoro::Task<std::optional<QString>> openFile() override { co_return std::optional<QString>(m_path); }

private:
    QString m_path;
};

// Writes whole blocks of 1 MiB, so a size between two blocks is rounded up: 1.5 MiB would give a
// file of 2 MiB.
QString randomFile(const QTemporaryDir& folder, qint64 size) {
    const QString path = folder.filePath(QStringLiteral("import.bin"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(kMiB, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        // The one buffer is refilled for each block, so memory stays at 1 MiB whatever the file's
        // size.
        RAND_bytes(reinterpret_cast<unsigned char*>(block.data()), int(block.size()));
        file.write(block);
    }
    return path;
}

// The clock includes starting the process and waiting for its end, with no time limit.
double sha256sumSeconds(const QString& path) {
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(QStringLiteral("sha256sum"), {path});
    process.waitForFinished(-1);
    return double(clock.nsecsElapsed()) / 1e9;
}

// Each iteration times sha256sum and then the import of the same file (read, hash, state), both from the
// page cache; the iteration's time is the import's, the counters give both and their ratio.
void pickAndHashFile(benchmark::State& run) {
    const qint64 size = run.range(0) * kMiB;
    QTemporaryDir folder;
    const QString path = randomFile(folder, size);
    engine::MessengerHub hub;
    channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    // Declared before the scope, which holds plain pointers to it and to the localisation and so
    // must be destroyed first.
    FixedFileSelector selector(module, path);
    framework::Localisation localisation(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                         folder.filePath(QStringLiteral("language.json")));
    localisation.initialise();
    framework::state::ProviderContainer scope(
        {framework::localisationProvider.overrideWithValue(&localisation),
         framework::fileSelectorProvider.overrideWithValue(
             static_cast<framework::FileSelector*>(&selector))});
    verification::HashVerifierNotifier& notifier = scope.notifier(verification::hashVerifierProvider);
    // An uncounted first pass that brings the file into the page cache, so the first counted one
    // does not pay for the disk.
    sha256sumSeconds(path);
    double floor = 0;
    double import = 0;
    qint64 peak = 0;
    for (auto _ : run) {
        floor += sha256sumSeconds(path);
        // Created after sha256sum has ended and just before the import, so the extra memory is the
        // import's.
        const PeakMemory memory;
        QElapsedTimer clock;
        clock.start();
        testing::runTask(notifier.pickAndHashFile(), 120000);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        peak = std::max(peak, memory.extraBytes());
        const verification::HashVerifierState& state = scope.read(verification::hashVerifierProvider);
        // The task can end without a hash, so the phase decides. On failure the return also skips
        // the counters, which would otherwise describe an unfinished run.
        if (state.hashPhase != verification::HashPhase::done) {
            run.SkipWithError(
                ("the import failed: " + state.hashError.value_or(QString()).toStdString()).c_str());
            return;
        }
        // Clears the finished state, so the next iteration's check cannot pass on this one's
        // result.
        notifier.reset();
        import += seconds;
        // With UseManualTime this is the iteration's reported time; sha256sum and the checks do
        // not enter it.
        run.SetIterationTime(seconds);
    }
    const double iterations = double(run.iterations());
    run.counters["sha256sum_ms"] = floor / iterations * 1000;
    run.counters["import_ms"] = import / iterations * 1000;
    // A ratio of the two sums, in which the iteration count cancels out: 0.6 s of imports over 0.5
    // s of sha256sum gives 1.2.
    run.counters["ratio_to_sha256sum"] = import / floor;
    // The highest peak of the iterations, not their mean; 1.0 means extra memory as large as the
    // file.
    run.counters["peak_over_file"] = double(peak) / double(size);
}

} // namespace

int main(int argc, char** argv) {
    // Large buffers in their own mappings, returned on release, so one run's peak is its own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    int count = argc;
    QCoreApplication application(count, argv);
    // The argument is in MiB, so 100 stands for 104,857,600 bytes.
    benchmark::RegisterBenchmark("PickAndHashFile", pickAndHashFile)
        ->Arg(100)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&count, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
