#include "bundle_detail_fixture.h"
#include "platform/file_selector_provider.h"
#include "proofs/decrypt/decrypt_tab.h"
#include "scripted_file_selector.h"
#include "tick_gaps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <openssl/rand.h>

namespace {

namespace qv = quorvantis;
using qv::notarisation::NotarisationInput;

// 200 MiB of chosen files, the size of a proof of a folder of photos.
constexpr int kFileCount = 20;
constexpr qint64 kFileBytes = 10 << 20;
constexpr int kRunMs = 600000;

using Stalls = std::map<std::string, double>;

// The stand-in, a signed-in user and the proof detail with its decrypt tab and a scripted folder dialog, as
// the tests hold them, outside a test; and 200 MiB of random files chosen for a new proof.
class Rig : public qv::testing::BundleDetailFixture {
public:
    void TestBody() override {}

    void start() {
        SetUp();
        std::vector<qv::framework::state::ProviderOverride> list = overrides();
        qv::proofs::BundleDetailExtensions extensions;
        extensions.decryptTab = qv::proofs::DecryptTab::factory();
        list.push_back(qv::proofs::bundleDetailExtensionsProvider.overrideWithValue(extensions));
        list.push_back(qv::framework::fileSelectorProvider.overrideWithValue(&m_selector));
        scope = std::make_unique<qv::framework::state::ProviderContainer>(std::move(list));
        for (int i = 0; i < kFileCount; ++i) {
            QByteArray bytes(kFileBytes, Qt::Uninitialized);
            RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size()));
            const QString name = QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
            QFile file(m_chosen.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
                qFatal("cannot write %s", qPrintable(file.fileName()));
            }
            m_paths.append(file.fileName());
            m_names.append(name);
            m_files.insert(name, bytes);
        }
    }
    void stop() { TearDown(); }

    // The longest gaps of a new draft proof of the chosen files: over its packing (from its "Packaging" line
    // to its "Encrypting" line), and over the whole notarisation.
    Stalls notarisationStalls() {
        NotarisationInput input;
        input.files = m_paths;
        input.title = QStringLiteral("Banc d'essai");
        input.fileName = QStringLiteral("archive_%1.zip").arg(now);
        input.password = QStringLiteral("secret-pass-1");
        input.recoveryPhrase = QString::fromLatin1(kPhrase);
        input.saveAsDraft = true;
        qint64 packing = -1;
        qint64 encrypting = -1;
        qsizetype seen = logLines.size();
        TickGaps gaps([&](qint64 at) {
            for (; seen < logLines.size(); ++seen) {
                if (logLines[seen].startsWith(QStringLiteral("[NOTARISATION] Packaging"))) {
                    packing = at;
                } else if (logLines[seen].startsWith(QStringLiteral("[NOTARISATION] Encrypting"))) {
                    encrypting = at;
                }
            }
        });
        const qint64 from = gaps.now();
        expectBackups(1);
        benchmark::DoNotOptimize(qv::testing::runTask(repository->createNotarisation(input), kRunMs));
        const qint64 to = gaps.now();
        return {{"pack_stall_ms", gaps.longestMs(packing, encrypting)},
                {"whole_notarisation_stall_ms", gaps.longestMs(from, to)}};
    }

    // The longest gap from the click on the decrypt tab's extract button to its message, with the chosen
    // files as the decrypted ones.
    Stalls extractionStalls() {
        qv::proofs::NotarisationBundleDetail* detail = open(anchoredRecord(), {1280, 720});
        button(QStringLiteral("bundleDetailTabDecrypt"))->click();
        detail->updateState([this](qv::proofs::BundleDetailState& state) {
            state.decryptedFileNames = m_names;
            state.decryptedFiles = m_files;
            state.isDecrypted = true;
        });
        QTemporaryDir target;
        m_selector.folders.push_back(target.path());
        TickGaps gaps;
        const qint64 from = gaps.now();
        button(QStringLiteral("bundleDecryptExtract"))->click();
        qv::testing::waitUntil([this] { return !snackText().isEmpty(); }, kRunMs);
        const qint64 to = gaps.now();
        const QString saved =
            localisation.tr("ui.notarisation_bundle_detail.extraction_reussie_fichier_s_enregistre",
                            {{QStringLiteral("savedCount"), QString::number(kFileCount)}});
        if (snackText() != saved) {
            qFatal("extraction: %s", qPrintable(snackText()));
        }
        return {{"extract_stall_ms", gaps.longestMs(from, to)}};
    }

private:
    QAbstractButton* button(const QString& name) {
        auto* found = navigator->findChild<QAbstractButton*>(name);
        if (found == nullptr) {
            qFatal("no button %s", qPrintable(name));
        }
        return found;
    }

    qv::testing::ScriptedFileSelector m_selector{module};
    QTemporaryDir m_chosen;
    QStringList m_paths;
    QStringList m_names;
    QHash<QString, QByteArray> m_files;
};

// Each iteration measures once; each counter is the longest of its stall over the iterations, and
// "idle_stall_ms" that of an idle loop for as long as an iteration took.
void longestStalls(benchmark::State& run, Stalls (Rig::*measure)()) {
    Rig rig;
    rig.start();
    Stalls longest;
    qint64 elapsed = 0;
    for (auto _ : run) {
        QElapsedTimer clock;
        clock.start();
        for (const auto& [name, milliseconds] : (rig.*measure)()) {
            longest[name] = std::max(longest[name], milliseconds);
        }
        elapsed += clock.nsecsElapsed();
        run.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    for (const auto& [name, milliseconds] : longest) {
        run.counters[name] = milliseconds;
    }
    run.counters["idle_stall_ms"] = TickGaps::idleLongestMs(elapsed / run.iterations());
    rig.stop();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int count = argc;
    QApplication application(count, argv);
    for (const auto& [name, measure] : {std::pair{"PackChosenFiles", &Rig::notarisationStalls},
                                        std::pair{"ExtractDecryptedFiles", &Rig::extractionStalls}}) {
        benchmark::RegisterBenchmark(name, longestStalls, measure)
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&count, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
