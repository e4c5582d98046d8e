/*
 * Sets up what a vault screen needs to run in a test: a signed-in user, a themed application and a
 * provider container whose services are replaced by the fixture's own. SetUp prepares the backend
 * first and then builds the container; a test that changes a replaced service calls makeScope
 * again. The helpers create proofs, store them locally or wrap them as cloud backups, and read
 * back the snack bar. Screens are destroyed before the container they read from.
 */
#pragma once

#include "auth_providers.h"
#include "fake_local_verification.h"
#include "fake_secure_storage.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "notarisation/notarisation_providers.h"
#include "notarisation_backend_fixture.h"
#include "platform/screen_protector.h"
#include "platform/screen_protector_provider.h"
#include "screen_protector/screen_protector_plugin.h"
#include "session_providers.h"
#include "shell/backend/backend_providers.h"
#include "shell/sidebar/destination_pages.h"
#include "shell/sidebar/sidebar_providers.h"
#include "shell/store/secure_box_providers.h"
#include "shell/store/secure_storage_provider.h"
#include "state/provider_container.h"
#include "theme/app_theme.h"
#include "vault/records/bundle_metadata.h"
#include "vault/vault_providers.h"

#include <QApplication>
#include <QLabel>
#include <memory>

namespace quorvantis::testing {

// The file-management state as a test sets it, in place of the live mirror of the stand-in's records.
class FixedFileManagement : public vault::FileManagementNotifier {
public:
    // Replaces the whole state, not just the metadata: folders, bundles and key go back to their
    // defaults on each call.
    void publish(QHash<QString, vault::BundleMetadata> bundleMetadata) {
        vault::FileManagementState next;
        next.bundleMetadata = std::move(bundleMetadata);
        setState(framework::state::AsyncValue<vault::FileManagementState>::data(std::move(next)));
    }

protected:
    // Completes at once with an empty state, so readers have a value before the test publishes
    // one.
    QCoro::Task<vault::FileManagementState> build() override { co_return vault::FileManagementState{}; }
};

// A signed-in user of the stand-in with a phrase and a repository over a memory box (the backend
// fixture), and a scope over them whose local verification the test picks: the fake by default.
class VaultScreenFixture : public NotarisationBackendFixture {
protected:
    FakeLocalVerification fakeVerification;
    // Read when makeScope builds the overrides. A test that points it elsewhere has to call
    // makeScope again for the change to count.
    framework::LocalVerification* verification = &fakeVerification;
    // The texts the screens show: the fixture's French ones unless a test chooses others.
    framework::Localisation* shownTexts = &localisation;
    FakeSecureStorage secureStorage;
    // The Linux screen-protection plugin: it cannot keep windows out of captures.
    runner::ScreenProtectorPlugin screenProtectorPlugin{hub.hostEnd()};
    framework::ScreenProtector screenProtector{module};
    // Holds bare pointers to the members declared above and to those of the base fixture, and so
    // must not outlive them.
    std::unique_ptr<framework::state::ProviderContainer> scope;
    std::unique_ptr<framework::Navigator> navigator;
    // Filled in by the provider's override when the notifier is created. It is null until then,
    // and a new scope brings a new notifier.
    std::shared_ptr<FixedFileManagement> fileManagement;
    int proofCounter = 0;

    void SetUp() override {
        // The base comes first, because makeScope uses the box, the repository and the sign-in
        // that it prepares.
        NotarisationBackendFixture::SetUp();
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        makeScope();
    }
    void TearDown() override {
        navigator.reset();
        // Widgets released with deleteLater wait for an event loop. Delivering their deletion here
        // makes them go while the container still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A round trip to the plugin: the requests the vault sent before it are answered by then.
        runTask(screenProtector.isAvailable());
        NotarisationBackendFixture::TearDown();
        scope.reset();
    }

    // Builds the container, or replaces an existing one. The navigator and its widgets go first,
    // since they may still read from the old container.
    void makeScope() {
        navigator.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<framework::state::ProviderOverride> list;
        list.push_back(
            shell::secureBoxStoreProvider.overrideWithValue(std::shared_ptr<shell::SecureBoxStore>(box)));
        // The repository is looked up when the provider is built, not when this list is put
        // together.
        list.push_back(notarisation::notarisationRepositoryProvider.overrideWith(
            [this](framework::state::Ref&) { return repository; }));
        list.push_back(framework::localisationProvider.overrideWithValue(shownTexts));
        list.push_back(framework::hostedAuthProvider.overrideWithValue(&auth));
        list.push_back(framework::documents::firebaseFirestoreProvider.overrideWithValue(&documentStore));
        list.push_back(shell::backendAccessProvider.overrideWithValue(&backendAccess));
        list.push_back(shell::backendOriginProvider.overrideWithValue(origin));
        list.push_back(shell::secureStorageProvider.overrideWithValue(&secureStorage));
        list.push_back(auth::localVerificationProvider.overrideWithValue(verification));
        list.push_back(framework::screenProtectorProvider.overrideWithValue(&screenProtector));
        list.push_back(vault::fileManagementProvider.overrideWith([this] {
            fileManagement = std::make_shared<FixedFileManagement>();
            return fileManagement;
        }));
        shell::DestinationPages pages =
            shell::DestinationPages::placeholders(*shownTexts, [] { return QString(); });
        // The home page is a plain label with an object name, which lets a test find it among the
        // placeholders.
        pages.home = [] {
            auto* home = new QLabel(QStringLiteral("accueil"));
            home->setObjectName(QStringLiteral("homeTestPage"));
            return home;
        };
        list.push_back(shell::destinationPagesProvider.overrideWithValue(pages));
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
        // The sign-in state arrives asynchronously. A null pointer means no value yet and an empty
        // optional means signed out; a test may begin only once a user is there.
        waitUntil([this] {
            const auto* user = scope->read(auth::authStateProvider).valueOrNull();
            return user != nullptr && user->has_value();
        });
    }

    // An anchored proof (or a draft without txid) with a 64-character fingerprint.
    notarisation::NotarisationRecord proof(const QString& title, bool anchored = true,
                                           const QString& description = {}) {
        ++proofCounter;
        notarisation::NotarisationRecord record;
        // The counter is written in base 16 and padded with a to 64 places, so the first proof
        // gets 63 times a followed by 1.
        record.fileHash = QStringLiteral("%1").arg(proofCounter, 64, 16, QLatin1Char('a'));
        record.id = record.fileHash;
        record.title = title;
        record.description = description;
        record.fileName = title + QStringLiteral(".pdf");
        record.fileSize = 2048;
        // One hour before the fixture's current time, in milliseconds.
        record.timestamp = now - 3600000;
        record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
        record.signature = QStringLiteral("ab").repeated(30);
        if (anchored) {
            record.txid = QStringLiteral("T").repeated(43);
        }
        return record;
    }
    // Stores the record, then its password under the account's key if there is one. The provider
    // reads its list again only when told to, so without the last step the screens would miss the
    // new proof.
    void saveLocal(const notarisation::NotarisationRecord& record, const QString& password = {}) {
        runTask(repository->saveNotarisation(record));
        if (!password.isEmpty()) {
            runTask(box->writeBoxString(
                notarisation::NotarisationRepository::passwordKey(record.fileHash, uid), password));
        }
        scope->notifier(notarisation::localNotarisationsProvider).reloadNotarisations();
    }
    // An absent password and an empty one stay distinct in the backup. Without the record the map
    // is left unset, which gives a backup that can't be restored.
    static vault::BundleMetadata backupOf(const notarisation::NotarisationRecord& record,
                                          std::optional<QString> password = std::nullopt,
                                          bool withRecord = true) {
        vault::BundleMetadata backup;
        backup.title = record.title;
        backup.filePassword = std::move(password);
        if (withRecord) {
            backup.notarisationMap = record.toMap();
        }
        return backup;
    }
    // With no bar on the host the text is empty, so a comparison with an expected message fails
    // instead of crashing.
    QString snackText(const QWidget& host) const {
        const framework::SnackBar* bar = framework::SnackBar::current(host);
        return bar != nullptr ? bar->text() : QString();
    }
    bool snackIn(const QWidget& host, const QColor& background) const {
        const framework::SnackBar* bar = framework::SnackBar::current(host);
        // Looks for the colour in the form with its alpha value, so the style sheet must spell it
        // as #AARRGGBB to match.
        return bar != nullptr && bar->styleSheet().contains(background.name(QColor::HexArgb));
    }
    void signOutOfStandIn() {
        runTask(auth.signOut());
        // Signing out reaches the providers later than the call returns. Waiting for an empty
        // user, and not just for a missing value, makes sure that the next operation sees the
        // signed-out state.
        waitUntil([this] {
            const auto* user = scope->read(auth::authStateProvider).valueOrNull();
            return user != nullptr && !user->has_value();
        });
        signedIn = false;
    }
};

} // namespace quorvantis::testing
