// The shared vault over 2,000 shared proofs and 300 folders. Goals: a new snapshot decrypted, parsed and
// shown (snapshotShown) within 1.5 times decrypting and parsing the same metadata alone (decryptAlone) in
// the same run; a search keystroke (searchKeystroke) and opening a folder (openFolder) redrawn in under
// 16 ms. The proofs are drawn from a model, not a widget per proof.
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "run_to_end.h"
#include "scripted_session.h"
#include "shell/sidebar/destination_pages.h"
#include "shell/sidebar/sidebar_providers.h"
#include "state/provider_container.h"
#include "workspaces/screens/workspace_vault_screen.h"
#include "workspaces/workspace_cipher.h"
#include "workspaces/workspace_notifier.h"
#include "workspaces/workspace_providers.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

namespace ws = quorvantis::workspaces;
namespace fw = quorvantis::framework;

constexpr int kProofs = 2000;
constexpr int kFolders = 300;
const QString kWorkspaceId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

// The notifier with a state given in advance and snapshots delivered by the benchmark.
class DeliveredWorkspaces : public ws::WorkspaceNotifier {
public:
    // The base class is given a callback that ignores its argument.
    explicit DeliveredWorkspaces(ws::WorkspaceState state)
        : ws::WorkspaceNotifier([](const QString&) {})
        , m_state(std::move(state)) {}
    // Replaces the whole state with a loaded value, so whoever delivers must hand over a complete
    // state and not just the changed part.
    void deliver(ws::WorkspaceState state) {
        setState(fw::state::AsyncValue<ws::WorkspaceState>::data(std::move(state)));
    }

protected:
    // Takes the place of the base class's own loading: the first state is the one given to the
    // constructor.
    QCoro::Task<ws::WorkspaceState> build() override { co_return m_state; }

private:
    ws::WorkspaceState m_state;
};

// Computed from the index alone, so parents, proofs and benchmarks can name a folder without
// looking it up. Index 7 ends in 000000000007.
QString folderId(int index) {
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0'));
}

struct Rig {
    QTemporaryDir folder;
    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  folder.filePath(QStringLiteral("language.json"))};
    const ws::WorkspaceCipher cipher;
    const QByteArray key = QByteArray(32, 'k');
    ws::WorkspaceState state;
    // Runs parallel to state.bundles, as sealedFolders does to state.directories: openAll finds
    // the id for text i at index i, so the lists must be filled together and not reordered.
    std::vector<QString> sealedProofs;
    std::vector<QString> sealedFolders;
    // Set whenever a container creates its workspace notifier, so it points to the one of the
    // latest vault. A benchmark must have a ShownVault before it uses this.
    std::shared_ptr<DeliveredWorkspaces> notifier;

    Rig() {
        localisation.initialise();
        state.selectedWorkspaceId = kWorkspaceId;
        state.workspaceKey = key;
        state.directoriesLoaded = true;
        for (int i = 0; i < 3; ++i) {
            ws::WorkspaceMember member;
            member.uid = i == 0 ? quorvantis::testing::kScriptedUser.uid : QStringLiteral("uid-%1").arg(i);
            member.role = i == 0 ? ws::WorkspaceRole::owner : ws::WorkspaceRole::member;
            state.members.push_back(member);
        }
        // Folder 123 lies under folder 3, so the tree is two levels deep and each of the ten root
        // folders has 29 children.
        for (int i = 0; i < kFolders; ++i) {
            ws::WorkspaceDirectoryModel model;
            model.id = folderId(i);
            // Ten at the root, the others nested under them.
            model.parentId = i < 10 ? std::nullopt : std::optional<QString>(folderId(i % 10));
            ws::WorkspaceDirectoryMetadata metadata;
            metadata.name = QStringLiteral("Dossier %1").arg(i);
            // The metadata is kept both sealed, for openAll, and readable in the state below, so
            // that a vault can be shown without decrypting anything first.
            sealedFolders.push_back(
                seal(QString::fromStdString(ws::directoryMetadataToMap(metadata).dump())));
            model.encryptedMetadata = sealedFolders.back();
            state.directories.push_back(model);
            state.directoryMetadata.insert(model.id, metadata);
        }
        // Since 300 is a multiple of 5, the 400 proofs at the root are exactly those that would
        // have gone to folders 0, 5, 10 and so on, which therefore hold no proof. The other 1,600
        // go to the remaining 240 folders, 7 each up to folder 199 and 6 each from 201.
        for (int i = 0; i < kProofs; ++i) {
            ws::WorkspaceBundleModel model;
            model.bundleId = QString::number(i).rightJustified(64, QLatin1Char('0'));
            // Authorship rotates over the three members, so proof 4 belongs to member 1.
            model.authorUid = state.members[std::size_t(i % 3)].uid;
            // Each proof is a minute older than the one before, so the list is already newest
            // first.
            model.createdAt = 1800000000000 - qint64(i) * 60000;
            ws::WorkspaceBundleMetadata metadata;
            metadata.title = QStringLiteral("Constat d'huissier n°%1").arg(i);
            metadata.description =
                QStringLiteral("Pièces remises par le client le %1 décembre, avec l'inventaire "
                               "complet des documents et les annexes signées.")
                    .arg(i % 28 + 1);
            // Forty different client tags, so each is shared by 50 proofs, while the second tag is
            // on all of them.
            metadata.tags = {QStringLiteral("client-%1").arg(i % 40), QStringLiteral("2026")};
            metadata.authorUid = model.authorUid;
            metadata.notarisationMap =
                nlohmann::ordered_json{{"anchoringType", i % 2 ? "fullArchive" : "proofOnly"}};
            // A fifth at the root, the others spread over the folders.
            metadata.directoryId = i % 5 == 0 ? std::nullopt : std::optional<QString>(folderId(i % kFolders));
            sealedProofs.push_back(seal(ws::workspaceBundleMetadataToJson(metadata)));
            model.encryptedMetadata = sealedProofs.back();
            state.bundles.push_back(model);
            state.bundleMetadata.insert(model.bundleId, metadata);
        }
    }
    // Blocks until the text is encrypted. It is called only while the rig is being built.
    QString seal(const QString& text) const { return runToEnd(cipher.encryptWorkspaceString(text, key)); }

    // What the notifier does with a snapshot of these documents: every metadata opened and parsed.
    void openAll(QHash<QString, ws::WorkspaceBundleMetadata>& proofs,
                 QHash<QString, ws::WorkspaceDirectoryMetadata>& folders) const {
        // Opens the texts one after another and files each result under the id at the same index.
        // Both decryptAlone and snapshotShown call this, so the decrypting and parsing in the two
        // timings is the same work and the difference is what showing costs.
        for (std::size_t i = 0; i < sealedProofs.size(); ++i) {
            const QString plain = runToEnd(cipher.decryptWorkspaceString(sealedProofs[i], key));
            proofs.insert(state.bundles[i].bundleId, ws::workspaceBundleMetadataFromMap(
                                                         nlohmann::ordered_json::parse(plain.toStdString())));
        }
        for (std::size_t i = 0; i < sealedFolders.size(); ++i) {
            const QString plain = runToEnd(cipher.decryptWorkspaceString(sealedFolders[i], key));
            folders.insert(state.directories[i].id, ws::workspaceDirectoryMetadataFromMap(
                                                        nlohmann::ordered_json::parse(plain.toStdString())));
        }
    }

    std::unique_ptr<fw::state::ProviderContainer> scope() {
        std::vector<fw::state::ProviderOverride> overrides;
        overrides.push_back(fw::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(quorvantis::testing::scriptedSignedInUser(quorvantis::testing::Scripted::yes));
        overrides.push_back(quorvantis::shell::destinationPagesProvider.overrideWithValue(
            quorvantis::shell::DestinationPages::placeholders(localisation, [] { return QString(); })));
        overrides.push_back(ws::workspaceProvider.overrideWith([this] {
            // Each container gets a notifier of its own, remembered here because the benchmarks
            // deliver to it directly.
            notifier = std::make_shared<DeliveredWorkspaces>(state);
            return notifier;
        }));
        return std::make_unique<fw::state::ProviderContainer>(std::move(overrides));
    }
};

Rig& rig() {
    static Rig shared;
    return shared;
}

void draw(QWidget& widget, QImage& frame) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Calls queued between objects are delivered here, so that a change passed on that way has
    // reached the widgets before the frame is drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    widget.render(&frame);
}

// The vault shown at 1280 x 720 over the rig's state, its first frame drawn.
struct ShownVault {
    // Declared before the screen, which is built on it, so that destruction takes the screen
    // first.
    std::unique_ptr<fw::state::ProviderContainer> scope = rig().scope();
    std::unique_ptr<ws::WorkspaceVaultScreen> screen;
    QImage frame{QSize(1280, 720), QImage::Format_ARGB32_Premultiplied};

    ShownVault() {
        screen = std::make_unique<ws::WorkspaceVaultScreen>(*scope, kWorkspaceId);
        screen->resize(1280, 720);
        screen->show();
        // The first state arrives through a task, so events are processed until there is a value;
        // otherwise the first frame could be drawn without the rig's state.
        while (scope->read(ws::workspaceProvider).valueOrNull() == nullptr) {
            QCoreApplication::processEvents();
        }
        draw(*screen, frame);
    }
};

void decryptAlone(benchmark::State& state) {
    for (auto _ : state) {
        // New in every iteration, so the cost of filling them from empty is counted, as it is in
        // snapshotShown.
        QHash<QString, ws::WorkspaceBundleMetadata> proofs;
        QHash<QString, ws::WorkspaceDirectoryMetadata> folders;
        rig().openAll(proofs, folders);
        benchmark::DoNotOptimize(proofs);
    }
}
BENCHMARK(decryptAlone)->Unit(benchmark::kMillisecond);

void snapshotShown(benchmark::State& state) {
    // Opened before the loop, so setting up the page and drawing its first frame are not part of
    // the time.
    ShownVault vault;
    int round = 0;
    for (auto _ : state) {
        // Copied inside the timed part, and the copy is what gets changed, so the shared state
        // keeps all 2,000 proofs for the next round.
        ws::WorkspaceState next = rig().state;
        // As the notifier builds them: from nothing.
        next.bundleMetadata.clear();
        next.directoryMetadata.clear();
        rig().openAll(next.bundleMetadata, next.directoryMetadata);
        // Every other snapshot carries one more proof, so each one changes what is shown.
        if (++round % 2 == 0) {
            // Odd rounds deliver 2,000 proofs and even rounds 1,999, lacking the last and oldest
            // one. Its metadata stays in the hash.
            next.bundles.pop_back();
        }
        rig().notifier->deliver(std::move(next));
        draw(*vault.screen, vault.frame);
    }
}
BENCHMARK(snapshotShown)->Unit(benchmark::kMillisecond);

void searchKeystroke(benchmark::State& state) {
    ShownVault vault;
    auto* search = vault.screen->findChild<QLineEdit*>(QStringLiteral("workspaceVaultSearch"));
    // Typed before the loop, so each timed step is a single key on a search already narrowed.
    QTest::keyClicks(search, QStringLiteral("constat"));
    draw(*vault.screen, vault.frame);
    int round = 0;
    for (auto _ : state) {
        // One more letter, then one less: the list changes each time.
        if (++round % 2 == 0) {
            // Even rounds take off the character odd rounds add, so the text swaps between
            // "constat" and "constat1" and does not grow with the iterations.
            QTest::keyClick(search, Qt::Key_Backspace);
        } else {
            QTest::keyClick(search, Qt::Key_1);
        }
        draw(*vault.screen, vault.frame);
    }
}
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond);

void openFolder(benchmark::State& state) {
    ShownVault vault;
    int round = 0;
    for (auto _ : state) {
        // Odd rounds open a folder and even rounds go back to the root, so each iteration changes
        // the folder shown. As only odd numbers reach folderId, the folders opened are 1, 3, 5, 7
        // and 9, all at the root with 29 folders inside.
        rig().notifier->navigateToDirectory(++round % 2 == 0 ? std::nullopt
                                                             : std::optional<QString>(folderId(round % 10)));
        draw(*vault.screen, vault.frame);
    }
}
BENCHMARK(openFolder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Made before the benchmarks run, because the rig is built and the widgets are created from
    // inside them.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
