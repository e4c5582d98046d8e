#pragma once

#include "billing/billing_providers.h"
#include "config/environment_provider.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation_provider.h"
#include "navigation/bottom_sheet.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "notarisation/notarisation_providers.h"
#include "notarisation_backend_fixture.h"
#include "proofs/detail/bundle_detail_providers.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/detail/show_notarisation_bundle_detail.h"
#include "shell/backend/backend_providers.h"
#include "shell/sidebar/destination_pages.h"
#include "shell/sidebar/sidebar_providers.h"
#include "shell/store/secure_box_providers.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "workspaces/workspace_providers.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <memory>

namespace quorvantis::testing {

// The billing information a test sets, none for none.
class FixedBillingInfo : public billing::BillingInfoNotifier {
public:
    explicit FixedBillingInfo(std::optional<billing::BillingInfo> info)
        : m_info(std::move(info)) {}

protected:
    // Hands out the value given at construction without suspending. A new value therefore needs a
    // new notifier, which the fixture's override makes from billingInfo.
    QCoro::Task<std::optional<billing::BillingInfo>> build() override { co_return m_info; }

private:
    std::optional<billing::BillingInfo> m_info;
};

// The user's workspaces as a test lists them, and each share asked for, answered as the test says.
class WorkspaceDouble : public workspaces::WorkspaceNotifier {
public:
    QCoro::Task<bool> shareProofToWorkspace(ProofShare share) override {
        // The request is recorded before the answer is given, so a refused share can be inspected
        // just like an accepted one.
        shares.push_back(std::move(share));
        co_return answer;
    }

    // Lists workspaces by id and decrypted name (none: a name that does not decrypt).
    void list(const std::vector<std::pair<QString, std::optional<QString>>>& entries) {
        // A second call replaces the earlier list instead of adding to it. build() returns a copy
        // of listed, so this has to be called before the provider is built.
        listed.workspaces.clear();
        for (const auto& [id, name] : entries) {
            workspaces::WorkspaceModel workspace;
            workspace.id = id;
            workspace.decryptedName = name;
            listed.workspaces.push_back(std::move(workspace));
        }
    }

    workspaces::WorkspaceState listed;
    bool answer = true;
    std::vector<ProofShare> shares;

protected:
    QCoro::Task<workspaces::WorkspaceState> build() override { co_return listed; }
};

// The proof detail over a navigator whose root stands for the explorer, against the stand-in: the signed-in
// user's repository and box, the real document store, billing and clock as the test sets them, and a
// workspace double.
class BundleDetailFixture : public NotarisationBackendFixture {
protected:
    static inline const QString kHash =
        QStringLiteral("3f0a9c1d5e7b2468ace013579bdf2468ace013579bdf2468ace013579bdf2468");
    static inline const QString kTxid = QStringLiteral("Xy9_AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-aB");

    std::optional<billing::BillingInfo> billingInfo;
    // One hour after the timestamp of draftRecord(), in milliseconds: 1800000000000 against
    // 1800000000000 - 3600000.
    qint64 clockNow = 1800000000000;
    // The override hands out this same object for every container, so shares and answer carry over
    // between openings until a test resets them.
    std::shared_ptr<WorkspaceDouble> workspaces = std::make_shared<WorkspaceDouble>();
    std::optional<vault::BundleMetadata> cloudMetadata;
    // The ".env" text the detail reads, none for no environment file.
    std::optional<QString> environmentText;
    std::unique_ptr<framework::state::ProviderContainer> scope;
    std::unique_ptr<framework::Navigator> navigator;
    int changes = 0;
    bool detailEnded = false;

    void SetUp() override {
        NotarisationBackendFixture::SetUp();
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
    }
    // The navigator goes first because its widgets were attached to the container. Deletions they
    // posted are run while scope still exists, and the base comes last because the overrides hold
    // pointers to its members.
    void TearDown() override {
        navigator.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scope.reset();
        NotarisationBackendFixture::TearDown();
    }

    // Most values are pointers to fixture members or are fixed at this call. The lambdas for
    // billing, cloud metadata and the clock read their field when they run, so cloudMetadata and
    // clockNow can change under a live container.
    std::vector<framework::state::ProviderOverride> overrides() {
        std::vector<framework::state::ProviderOverride> list;
        list.push_back(
            shell::secureBoxStoreProvider.overrideWithValue(std::shared_ptr<shell::SecureBoxStore>(box)));
        list.push_back(notarisation::notarisationRepositoryProvider.overrideWith(
            [this](framework::state::Ref&) { return repository; }));
        list.push_back(framework::localisationProvider.overrideWithValue(&localisation));
        list.push_back(framework::hostedAuthProvider.overrideWithValue(&auth));
        list.push_back(framework::documents::firebaseFirestoreProvider.overrideWithValue(&documentStore));
        list.push_back(shell::backendAccessProvider.overrideWithValue(&backendAccess));
        list.push_back(shell::backendOriginProvider.overrideWithValue(origin));
        list.push_back(billing::billingInfoProvider.overrideWith(
            [this] { return std::make_shared<FixedBillingInfo>(billingInfo); }));
        list.push_back(workspaces::workspaceProvider.overrideWith([this] { return workspaces; }));
        // Only kHash has cloud metadata; for another hash the lookup answers none, even when
        // cloudMetadata is set.
        list.push_back(proofs::cloudProofMetadataProvider.overrideWithValue([this](const QString& fileHash) {
            return cloudMetadata && fileHash == kHash ? cloudMetadata : std::nullopt;
        }));
        list.push_back(proofs::detailClockProvider.overrideWithValue([this] { return clockNow; }));
        // Without a text the provider is left as it is, so the detail meets its own default rather
        // than an empty environment.
        if (environmentText) {
            list.push_back(framework::environmentProvider.overrideWithValue(
                framework::Environment::parse(*environmentText)));
        }
        list.push_back(shell::destinationPagesProvider.overrideWithValue(
            shell::DestinationPages::placeholders(localisation, [] { return QString(); })));
        return list;
    }

    // The draft has no txid set. Its file size of 0 gives the lowest cost, and id equals fileHash,
    // which is the key stored() searches by.
    static notarisation::NotarisationRecord draftRecord() {
        notarisation::NotarisationRecord record;
        record.id = kHash;
        record.fileHash = kHash;
        record.title = QStringLiteral("Contrat de bail");
        record.description = QStringLiteral("Signé chez le notaire");
        record.fileName = QStringLiteral("bail.pdf");
        record.fileSize = 0;
        record.timestamp = 1800000000000 - 3600000;
        record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
        record.publicKey = QStringLiteral("ab12");
        record.signature =
            QStringLiteral("5f3c9a0e11d2b7c48e6f0a1b2c3d4e5f60718293a4b5c6d7e8f9011223344556677");
        return record;
    }
    // Differs from the draft only in txid and status, so a difference seen between the two on
    // screen comes from those fields.
    static notarisation::NotarisationRecord anchoredRecord() {
        notarisation::NotarisationRecord record = draftRecord();
        record.txid = kTxid;
        record.status = notarisation::NotarisationStatus::anchored;
        return record;
    }

    // The detail of record over a window of size, shown the way the explorer shows it.
    proofs::NotarisationBundleDetail* open(const notarisation::NotarisationRecord& record,
                                           QSize size = {600, 900},
                                           std::vector<notarisation::LocalDirectory> folders = {}) {
        // An existing container is kept, with the provider values it has already built. This lets
        // a test install its own container with extra overrides before calling open().
        if (!scope) {
            scope = std::make_unique<framework::state::ProviderContainer>(overrides());
        }
        // Assigning the new navigator destroys the previous one with its sheets, so a loop can
        // call open() once per case without closing the last detail.
        navigator = std::make_unique<framework::Navigator>([] {
            auto* explorer = new QLabel(QStringLiteral("explorateur"));
            explorer->setObjectName(QStringLiteral("explorerTestPage"));
            return explorer;
        });
        scope->attachTo(*navigator);
        navigator->resize(size);
        navigator->show();
        // Cleared before the coroutine starts, so that a true value afterwards can only mean that
        // this opening has ended.
        detailEnded = false;
        // The lambda captures nothing and takes its data as parameters, because a coroutine keeps
        // its parameters in its frame while captures would die with the temporary lambda. The
        // record and folders are moved in for the same reason.
        framework::startDetached([](BundleDetailFixture& fixture, notarisation::NotarisationRecord shown,
                                    std::vector<notarisation::LocalDirectory> list) -> QCoro::Task<> {
            co_await proofs::showNotarisationBundleDetail(*fixture.navigator, *fixture.scope,
                                                          std::move(shown), std::move(list),
                                                          [&fixture] { ++fixture.changes; });
            fixture.detailEnded = true;
        }(*this, record, std::move(folders)));
        // Lets pending events run before the search, so layout and focus have had a turn. The
        // result is null when no detail is found, which callers check.
        QCoreApplication::processEvents();
        return navigator->findChild<proofs::NotarisationBundleDetail*>(
            QStringLiteral("notarisationBundleDetail"));
    }

    // A missing widget is reported but does not stop the test: null comes back, and a caller that
    // goes on to use it must check. With several widgets of one name, the first one found is
    // returned.
    template <typename W> W* find(const QString& name) {
        auto* widget = navigator->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QString snackText() {
        const framework::SnackBar* snack = framework::SnackBar::current(*navigator);
        return snack == nullptr ? QString() : snack->text();
    }
    // The colour is compared as #AARRGGBB text within the style sheet, so the snack bar has to
    // write it in that form, alpha included.
    bool snackIn(const QColor& colour) {
        const framework::SnackBar* snack = framework::SnackBar::current(*navigator);
        return snack != nullptr && snack->styleSheet().contains(colour.name(QColor::HexArgb));
    }
    // A click on the dimmed backdrop of the sheet open on top, beside its panel.
    void tapOutside() {
        // The last sheet found is taken as the top one. The press lands 4 pixels from its corner,
        // which is outside a centred or bottom panel.
        QList<framework::BottomSheet*> sheets = navigator->findChildren<framework::BottomSheet*>();
        ASSERT_FALSE(sheets.isEmpty());
        framework::BottomSheet* top = sheets.back();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), top->mapToGlobal(QPointF(4, 4)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(top, &press);
    }
    // Reads the repository again rather than the open detail, so it shows what was really saved.
    // Records with another hash are not found here.
    std::optional<notarisation::NotarisationRecord> stored() {
        for (const notarisation::NotarisationRecord& record : repository->loadNotarisations()) {
            if (record.fileHash == kHash) {
                return record;
            }
        }
        return std::nullopt;
    }
};

} // namespace quorvantis::testing
