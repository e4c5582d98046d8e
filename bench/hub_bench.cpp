// The notarisation explorer over 10,000 stored proofs and 200 folders. Goals: the screen set up and its
// first frame drawn within the store's read of the proofs (measured alone, storeRead) plus 100 ms; a
// search keystroke filtered and drawn again in under 30 ms on both layouts. Both rest on list views over
// models: no widget per proof.
#include "in_memory_secure_box_store.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "notarisation/hub/hub_providers.h"
#include "notarisation/hub/notarisation_hub_screen.h"
#include "notarisation/notarisation_providers.h"
#include "scripted_session.h"
#include "shell/sidebar/destination_pages.h"
#include "shell/sidebar/sidebar_providers.h"
#include "shell/store/secure_box_providers.h"
#include "state/provider_container.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

namespace n = quorvantis::notarisation;
namespace fw = quorvantis::framework;

// Proofs lie one second apart, so 10,000 of them span about 2.8 hours; beyond 172,800 they would
// pass the 48 hours of the drafts.
constexpr int kProofs = 10000;
constexpr int kFolders = 200;
constexpr qint64 kNow = 1800000000000;

// The data shared by the benchmarks. The folder is declared first because localisation and the
// repository take paths in it, so the directory is removed only after the other members are gone.
// The box is shared, so the repository and the provider overrides see the same stored entries.
struct Rig {
    QTemporaryDir folder;
    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  folder.filePath(QStringLiteral("language.json"))};
    std::shared_ptr<quorvantis::testing::InMemorySecureBoxStore> box =
        std::make_shared<quorvantis::testing::InMemorySecureBoxStore>();
    std::shared_ptr<n::NotarisationRepository> repository;

    Rig() {
        localisation.initialise();
        const QString uid = quorvantis::testing::kScriptedUser.uid;
        nlohmann::ordered_json proofs = nlohmann::ordered_json::array();
        for (int i = 0; i < kProofs; ++i) {
            n::NotarisationRecord record;
            // The index in hexadecimal, padded with zeros to 64 digits: 255 gives 62 zeros and
            // "ff". It is unique for each proof, so it serves as the id too.
            record.fileHash = QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0'));
            record.id = record.fileHash;
            record.title =
                (i % 2 == 0 ? QStringLiteral("Facture ") : QStringLiteral("Contrat ")) + QString::number(i);
            record.fileName = QStringLiteral("piece-%1.pdf").arg(i);
            record.fileSize = 1048576 + i;
            // All within the drafts' 48 hours: the purge at set-up finds nothing to delete.
            record.timestamp = kNow - i * 1000LL;
            // Every third proof has no folder, 3,334 in all; the others spread over the ids 1000
            // to 1199 that the folder loop below creates, so proof 205 goes to folder 1005.
            record.directoryId = i % 3 == 0 ? std::optional<QString>() : QString::number(1000 + i % kFolders);
            // One proof in four, 2,500 in all, has no txid.
            record.txid = i % 4 == 0 ? std::optional<QString>() : QStringLiteral("tx") + QString::number(i);
            proofs.push_back(record.toMap());
        }
        // All proofs go in as one JSON text, under a key that ends in the uid. It has to be the
        // uid that signedInUid returns below, or the entries would belong to another user.
        box->seed(QStringLiteral("local_notarisations_") + uid, QString::fromStdString(proofs.dump()));
        nlohmann::ordered_json folders = nlohmann::ordered_json::array();
        for (int i = 0; i < kFolders; ++i) {
            n::LocalDirectory folder;
            folder.id = QString::number(1000 + i);
            folder.name = QStringLiteral("Dossier %1").arg(i);
            // Two levels: the first 20 folders are at the root, and each holds nine of the other
            // 180. Folder 1025 has parent 1005, which always comes earlier in the array.
            folder.parentId = i < 20 ? std::optional<QString>() : QString::number(1000 + i % 20);
            folder.timestamp = kNow;
            folders.push_back(folder.toMap());
        }
        box->seed(QStringLiteral("local_directories_") + uid, QString::fromStdString(folders.dump()));
        n::NotarisationRepository::Parts parts;
        parts.store = box;
        // Captures the uid by value, since the function outlives this constructor.
        parts.signedInUid = [uid] {
            return std::optional<QString>(uid);
        };
        parts.documentsFolder = folder.path();
        parts.console = [](const QString&) {
        };
        // A fixed time, the one the timestamps are counted back from, so the age of the proofs
        // does not depend on the day of the run.
        parts.clock = [] {
            return kNow;
        };
        parts.localisation = &localisation;
        repository = std::make_shared<n::NotarisationRepository>(std::move(parts));
    }

    // Gives each caller a new container, so a screen starts without provider state left by
    // another, while the costly seeding is shared. The repository override captures this, so the
    // rig must outlive the container.
    std::unique_ptr<fw::state::ProviderContainer> scope() {
        std::vector<fw::state::ProviderOverride> overrides;
        overrides.push_back(quorvantis::shell::secureBoxStoreProvider.overrideWithValue(
            std::shared_ptr<quorvantis::shell::SecureBoxStore>(box)));
        overrides.push_back(
            n::notarisationRepositoryProvider.overrideWith([this](fw::state::Ref&) { return repository; }));
        overrides.push_back(fw::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(quorvantis::testing::scriptedSignedInUser(quorvantis::testing::Scripted::yes));
        overrides.push_back(quorvantis::shell::destinationPagesProvider.overrideWithValue(
            quorvantis::shell::DestinationPages::placeholders(localisation, [] { return QString(); })));
        overrides.push_back(n::explorerConsoleProvider.overrideWithValue([](const QString&) {}));
        // The explorer's clock counts a thousand times finer than the repository's: kNow is in
        // milliseconds, so this is the same instant in microseconds.
        overrides.push_back(n::explorerClockProvider.overrideWithValue([] { return kNow * 1000; }));
        return std::make_unique<fw::state::ProviderContainer>(std::move(overrides));
    }
};

Rig& rig() {
    // Built on first use and not before main, so that the QApplication already exists by then.
    static Rig shared;
    return shared;
}

// Layout 0 is the narrow one and 1 the wide one, matching the arguments of the benchmarks.
QSize sizeOf(int layout) {
    return layout == 0 ? QSize(600, 900) : QSize(1280, 720);
}

void draw(QWidget& widget, QImage& frame) {
    // No event loop runs between the steps, so the pending layout is applied here; otherwise the
    // frame could be drawn with stale geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget.render(&frame);
}

void storeRead(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig().repository->loadNotarisations());
    }
}
BENCHMARK(storeRead)->Unit(benchmark::kMillisecond);

void setUpToFirstFrame(benchmark::State& state) {
    // The width of the wide layout and the height of the narrow one, so that either fits.
    QImage frame(QSize(1280, 900), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<fw::state::ProviderContainer> scope = rig().scope();
        auto hub = std::make_unique<n::NotarisationHubScreen>(*scope);
        hub->resize(sizeOf(int(state.range(0))));
        hub->show();
        draw(*hub, frame);
        // Taking the screen down is left out of the time. The order counts: the hub was built on
        // the container, so it goes first, then the widgets waiting for deletion, and the
        // container last.
        state.PauseTiming();
        hub.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scope.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(setUpToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void searchKeystroke(benchmark::State& state) {
    const int layout = int(state.range(0));
    // Container and screen are built once, so the loop times only the change of text and the
    // redraw.
    std::unique_ptr<fw::state::ProviderContainer> scope = rig().scope();
    n::NotarisationHubScreen hub(*scope);
    hub.resize(sizeOf(layout));
    hub.show();
    QImage frame(QSize(1280, 900), QImage::Format_ARGB32_Premultiplied);
    // Lets work queued by showing the screen run before the timing starts.
    QCoreApplication::processEvents();
    draw(hub, frame);
    // Each layout has its own search field, found by object name; the names must match those the
    // screen sets, as the pointer is used without a check.
    auto* field = hub.findChild<QLineEdit*>(layout == 0 ? QStringLiteral("hubSearch")
                                                        : QStringLiteral("hubDesktopSearch"));
    // A first letter that keeps part of the list, and taking it back.
    bool longer = false;
    for (auto _ : state) {
        // QLineEdit emits no textChanged when given the text it already holds, so the text
        // alternates between a letter and nothing.
        field->setText(longer ? QStringLiteral("f") : QString());
        longer = !longer;
        draw(hub, frame);
    }
}
BENCHMARK(searchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which chooses its platform on construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
