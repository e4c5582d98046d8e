/*
 * Wires the subsystems together: it turns the clients from the start-up into provider overrides,
 * adds the page factories that the subsystems cannot link themselves, and builds the root scope
 * from that list. Most factories capture this and look at m_scope only when called, so they can be
 * written down before the scope exists. Once the scope is made, the background lock, the session
 * guard and the cloud mirror's subscription are set up over it. makeRoot comes after that and
 * builds the visible tree, with the sign-in gate reading the same scope.
 */
#include "module_interface.h"

#include "auth_checker.h"
#include "auth_providers.h"
#include "background_lock.h"
#include "billing/billing_providers.h"
#include "billing/credit_account_activation.h"
#include "billing/screens/billing_screen.h"
#include "billing/screens/page_snack_bar.h"
#include "billing/screens/referral_code_dialog.h"
#include "billing/screens/referral_screen.h"
#include "config/environment_provider.h"
#include "dashboards/admin/admin_dashboard_screen.h"
#include "dashboards/dashboards_providers.h"
#include "dashboards/home_desktop_layout.h"
#include "dashboards/home_screen.h"
#include "dashboards/signed_in_email.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/hosted_auth_provider.h"
#include "identity/screens/identity_setup_screen.h"
#include "identity_providers.h"
#include "lifecycle/app_lifecycle_provider.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "notarisation/hub/notarisation_hub_screen.h"
#include "notarisation/notarisation_providers.h"
#include "notarisation/screens/certified_audio_screen.h"
#include "notarisation/screens/certified_photo_screen.h"
#include "notarisation/screens/certified_video_screen.h"
#include "notarisation/screens/new_notarisation_screen.h"
#include "platform/audio_recorder_provider.h"
#include "platform/file_selector_provider.h"
#include "platform/geolocator_provider.h"
#include "platform/platform_view_host_provider.h"
#include "platform/printing_client_provider.h"
#include "platform/screen_protector_provider.h"
#include "platform/share_client_provider.h"
#include "platform/url_launcher_provider.h"
#include "proofs/decrypt/decrypt_tab.h"
#include "proofs/detail/bundle_detail_providers.h"
#include "proofs/exports/proof_certificate_service.h"
#include "proofs/exports/proof_export_actions.h"
#include "session_guard.h"
#include "shell/backend/backend_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/help/help_support_screen.h"
#include "shell/notifications/notification_providers.h"
#include "shell/onboarding/consume_pending_first_action.h"
#include "shell/remote_config/remote_config_providers.h"
#include "shell/root/app_root.h"
#include "shell/sidebar/sidebar_providers.h"
#include "shell/store/secure_box_providers.h"
#include "shell/store/secure_storage_provider.h"
#include "tasks/start_detached.h"
#include "vault/screens/local_vault_screen.h"
#include "vault/vault_providers.h"
#include "verification/audit_screen.h"
#include "verification/screens/hash_verifier_screen.h"
#include "web_capture/capture/web_constat_mobile_layout.h"
#include "web_capture/capture/web_constat_screen.h"
#include "web_capture/hub/web_capture_hub_providers.h"
#include "web_capture/hub/web_constat_hub_screen.h"
#include "workspaces/screens/workspace_hub_screen.h"
#include "workspaces/screens/workspace_vault_page.h"
#include "workspaces/screens/workspace_vault_screen.h"
#include "workspaces/workspace_providers.h"

namespace quorvantis::app {

namespace {

// Onboarding only opens the code dialog; what came of it does not matter there.
QCoro::Task<> openReferralCodeDialog(framework::state::ProviderContainer& container, QWidget& context) {
    // The coroutine keeps references, not copies, so the container and the widget must both live
    // until the dialog has closed.
    co_await billing::showReferralCodeDialog(container, context);
}

} // namespace

// The order inside matters: first the overrides, then the scope, then what runs over the scope.
// The clients are copied into m_clients because makeRoot needs the localisation later, but that
// copies pointers, not the clients behind them. The factories hold this, so the object must stay
// where it is; its unique_ptr members and declared destructor already rule out copying and moving.
ModuleInterface::ModuleInterface(const ModuleClients& clients)
    : m_clients(clients) {
    // Must not be null, as it is dereferenced at once. The reference is bound to the localisation
    // object itself, so the factories that capture it by reference stay valid after the
    // constructor has returned.
    framework::Localisation& localisation = *clients.localisation;
    // Collects every override until the scope is made from it; an override pushed after that point
    // would have no effect.
    std::vector<framework::state::ProviderOverride> overrides;
    overrides.push_back(shell::secureBoxProvider.overrideWithValue(clients.box));
    // The remote configuration is the module's own client of its plugin, made at start like the box.
    overrides.push_back(shell::remoteConfigServiceProvider.overrideWithValue(clients.remoteConfig));
    // The clients the account services sign in, call the backend and keep credentials through.
    overrides.push_back(framework::hostedAuthProvider.overrideWithValue(clients.hostedAuth));
    overrides.push_back(
        framework::documents::firebaseFirestoreProvider.overrideWithValue(clients.documentStore));
    overrides.push_back(shell::backendAccessProvider.overrideWithValue(clients.backendAccess));
    overrides.push_back(shell::backendOriginProvider.overrideWithValue(clients.backendOrigin));
    overrides.push_back(shell::secureStorageProvider.overrideWithValue(clients.secureStorage));
    overrides.push_back(auth::localVerificationProvider.overrideWithValue(clients.localVerification));
    overrides.push_back(framework::urlLauncherProvider.overrideWithValue(clients.urlLauncher));
    overrides.push_back(framework::screenProtectorProvider.overrideWithValue(clients.screenProtector));
    overrides.push_back(framework::fileSelectorProvider.overrideWithValue(clients.fileSelector));
    overrides.push_back(framework::shareClientProvider.overrideWithValue(clients.share));
    overrides.push_back(framework::printingClientProvider.overrideWithValue(clients.printing));
    overrides.push_back(framework::geolocatorProvider.overrideWithValue(clients.geolocator));
    overrides.push_back(framework::audioRecorderProvider.overrideWithValue(clients.audioRecorder));
    // Overridden even when the pointer is null, as in a test without a web view, so users of this
    // provider have to expect null.
    overrides.push_back(framework::platformViewHostProvider.overrideWithValue(clients.platformViews));
    overrides.push_back(framework::environmentProvider.overrideWithValue(clients.environment));
    overrides.push_back(framework::localisationProvider.overrideWithValue(&localisation));
    // Overridden only when a lifecycle was given; otherwise the provider stays as it is and
    // supplies the windows' own. The shared_ptr gets a deleter that does nothing, because the
    // object belongs to the caller and would otherwise be deleted together with the last
    // reference.
    if (clients.lifecycle != nullptr) {
        overrides.push_back(framework::appLifecycleProvider.overrideWithValue(
            std::shared_ptr<framework::AppLifecycle>(clients.lifecycle, [](framework::AppLifecycle*) {})));
    }
    // The sidebar's destinations: the home, the explorer, the hash verifier, the vault, and a placeholder for
    // every part this version does not have.
    shell::DestinationPages pages = shell::DestinationPages::placeholders(
        localisation, [this] { return dashboards::signedInEmail(*m_scope); });
    // Replaces the placeholder for the home. Like the factories after it, it makes a new page on
    // each call and leaves the widget to the caller.
    pages.home = [this] {
        return new dashboards::HomeScreen(*m_scope);
    };
    pages.helpSupport = [this, &localisation] {
        return new shell::HelpSupportScreen(localisation, *m_scope);
    };
    // The email is looked up when the page is opened, not when the factory is written, so after a
    // change of account a newly opened page gets the new address.
    pages.audit = [this] {
        return new verification::AuditScreen(*m_scope, dashboards::signedInEmail(*m_scope));
    };
    pages.notarisationHub = [this] {
        return new notarisation::NotarisationHubScreen(*m_scope);
    };
    // This factory serves twice: as a sidebar destination and, further down, as the page that the
    // pending first action may open.
    pages.newNotarisation = [this] {
        return new notarisation::NewNotarisationScreen(*m_scope);
    };
    pages.hashVerifier = [this] {
        return new verification::HashVerifierScreen(*m_scope, dashboards::signedInEmail(*m_scope));
    };
    pages.localVault = [this] {
        return new vault::LocalVaultScreen(*m_scope);
    };
    pages.referral = [this] {
        return new billing::ReferralScreen(*m_scope);
    };
    pages.billing = [this] {
        return new billing::BillingScreen(*m_scope);
    };
    pages.adminDashboard = [this] {
        return new dashboards::AdminDashboardScreen(*m_scope);
    };
    pages.workspaceHub = [this] {
        return new workspaces::WorkspaceHubScreen(*m_scope);
    };
    // Passed without std::move, because newNotarisation is taken out of pages once more for the
    // home's start tasks.
    overrides.push_back(shell::destinationPagesProvider.overrideWithValue(pages));
    // The hub and the join page open the shared vault, which their target does not build itself.
    overrides.push_back(workspaces::workspaceVaultPageProvider.overrideWithValue(
        workspaces::WorkspaceVaultPage([this](const QString& workspaceId) -> QWidget* {
            // The workspace is known only when the page is opened, so its id comes in as an
            // argument while the scope comes from this.
            return new workspaces::WorkspaceVaultScreen(*m_scope, workspaceId);
        })));
    // May be null, in a test that shows no notification.
    overrides.push_back(shell::notificationServiceProvider.overrideWithValue(clients.notifications));
    // The proof list read again, the timestamps that arrived since brought into it, the billing figures
    // read again, what onboarding asked to do first, and the account's one-time activation: all started
    // at once, so that one failing stops none of the others.
    overrides.push_back(dashboards::homeStartTasksProvider.overrideWithValue(
        [this, newNotarisation = pages.newNotarisation](QWidget& layout) {
            // One notifier serves both the reload and the catch-up, so both work on the same list
            // of proofs.
            notarisation::LocalNotarisationsNotifier& proofs =
                m_scope->notifier(notarisation::localNotarisationsProvider);
            // Called directly and before the catch-up is started; the four tasks that follow are
            // detached, so none of them waits for another to finish.
            proofs.reloadNotarisations();
            framework::startDetached(proofs.catchUpPendingTimestamps());
            framework::startDetached(m_scope->notifier(billing::billingInfoProvider).refreshBillingInfo());
            // The cast decides which variant runs: a HomeDesktopLayout gives a non-null pointer
            // and so the desktop variant, and any other widget gives null and so the mobile one.
            // Both get the same page factory.
            framework::startDetached(
                qobject_cast<dashboards::HomeDesktopLayout*>(&layout) != nullptr
                    ? shell::consumePendingFirstActionDesktop(*m_scope, layout, newNotarisation)
                    : shell::consumePendingFirstActionMobile(*m_scope, layout, newNotarisation));
            framework::startDetached(
                billing::creditAccountActivation(*m_scope, billing::pageSnackBar(layout)));
        }));
    // The narrow home's capture tiles open the field-capture screens, which the home cannot link.
    dashboards::HomeCapturePages homeCaptures;
    // These screens get the scope in the same way as the sidebar pages: through this, at the time
    // of the tap.
    homeCaptures.photo = [this] {
        return new notarisation::CertifiedPhotoScreen(*m_scope);
    };
    homeCaptures.video = [this] {
        return new notarisation::CertifiedVideoScreen(*m_scope);
    };
    homeCaptures.audio = [this] {
        return new notarisation::CertifiedAudioScreen(*m_scope);
    };
    // Can be moved, unlike pages above, since nothing reads homeCaptures afterwards.
    overrides.push_back(dashboards::homeCapturePagesProvider.overrideWithValue(std::move(homeCaptures)));
    // The wide home's web capture card opens the hub over the home.
    overrides.push_back(dashboards::webCaptureHubPageProvider.overrideWithValue(
        dashboards::WebCaptureHubPage([this] { return new web_capture::WebConstatHubScreen(*m_scope); })));
    // The hub and the detail open the capture screen and the narrow-window notice, which they cannot link.
    web_capture::WebCapturePages capturePages;
    capturePages.newCapture = [this] {
        return new web_capture::WebConstatScreen(*m_scope);
    };
    // Needs only the localisation, so it captures neither this nor the scope.
    capturePages.desktopOnlyNotice = [&localisation] {
        return new web_capture::WebConstatMobileLayout(localisation);
    };
    overrides.push_back(web_capture::webCapturePagesProvider.overrideWithValue(std::move(capturePages)));
    // The identity binding tries workspace key wraps with the workspace cipher, which it cannot link.
    overrides.push_back(identity::workspaceKeyUnwrapperProvider.overrideWith(
        [](framework::state::Ref& ref) -> std::shared_ptr<const identity::WorkspaceKeyUnwrapper> {
            // Built inside the scope and not given as a ready value, because the cipher is itself
            // a provider. Watching it means that a rebuilt cipher also gives a new unwrapper,
            // where a single read would keep the old one.
            return ref.watch(workspaces::workspaceCipherProvider);
        }));
    // A restored phrase gives another metadata key and member key: the cloud mirror and the workspaces
    // derive theirs again.
    overrides.push_back(identity::phraseRestoreDependentsProvider.overrideWithValue(
        std::vector<const framework::state::ProviderBase*>{&vault::fileManagementProvider,
                                                           &workspaces::workspaceProvider}));
    // The proof detail reads a proof's cloud backup as the mirror holds it when asked.
    overrides.push_back(proofs::cloudProofMetadataProvider.overrideWithValue(
        proofs::CloudProofMetadata([this](const QString& fileHash) -> std::optional<vault::BundleMetadata> {
            // Read and not watched: the caller gets the state of this moment and is not told of
            // later changes. The pointer is used only within this call.
            const vault::FileManagementState* mirror =
                m_scope->read(vault::fileManagementProvider).valueOrNull();
            // Two cases give the same answer: the mirror has no value yet, or it has one without
            // this file hash. The caller cannot tell them apart.
            if (mirror == nullptr || !mirror->bundleMetadata.contains(fileHash)) {
                return std::nullopt;
            }
            // The check above is needed because value() on an absent key gives a default-made
            // entry, which would pass for a real backup.
            return mirror->bundleMetadata.value(fileHash);
        })));
    // Filled in three steps, the tab first and then the certificate and the exports, which are
    // added to the same object. All of them must be done before it is moved into the override.
    proofs::BundleDetailExtensions detailExtensions;
    detailExtensions.decryptTab = proofs::DecryptTab::factory();
    proofs::addProofCertificate(detailExtensions);
    proofs::addProofExports(detailExtensions);
    overrides.push_back(proofs::assetFolderProvider.overrideWithValue(clients.assetFolder));
    overrides.push_back(
        proofs::bundleDetailExtensionsProvider.overrideWithValue(std::move(detailExtensions)));
    // Must come after the last override and before everything below, which dereferences m_scope at
    // once. From here on the factories above can be called.
    m_scope = std::make_unique<framework::state::ProviderContainer>(std::move(overrides));
    // For the whole run, so that neither depends on the gate being in the navigation stack.
    m_lock = std::make_unique<auth::BackgroundLock>(*m_scope, *m_scope->read(framework::appLifecycleProvider),
                                                    clients.clock, shell::logDiagnostic);
    // The navigator is looked up on each call, because no root exists yet when the guard is made.
    // m_root is a QPointer, so the guard gets null before makeRoot and again after the root has
    // been deleted.
    m_guard = std::make_unique<auth::SessionGuard>(
        *m_scope, [this]() -> framework::Navigator* { return m_root ? m_root->navigator() : nullptr; });
    // The callback is empty because only the listening counts: the subscription kept in
    // m_cloudMirror holds the mirror in use even while no page shows it.
    m_cloudMirror = m_scope->listen(vault::fileManagementProvider,
                                    [](const framework::state::AsyncValue<vault::FileManagementState>*,
                                       const framework::state::AsyncValue<vault::FileManagementState>&) {});
}

// Defined here, where BackgroundLock and SessionGuard are complete types; the header only declares
// them. The members go in reverse order, so the subscription, the guard and the lock are gone
// before the scope they use. The root view is not deleted, since m_root only observes it.
ModuleInterface::~ModuleInterface() = default;

// Makes a new root on each call and remembers only the latest, so after a second call the session
// guard navigates in the newer one.
shell::AppRoot* ModuleInterface::makeRoot(const QString& fontsFolder) {
    framework::Localisation& localisation = *m_clients.localisation;
    auth::AuthCheckerPages gatePages;
    // The gate gets the provider's address and not its present value, so it can ask the scope
    // itself.
    gatePages.hasSovereignIdentity = &identity::hasSovereignIdentityProvider;
    gatePages.identitySetup = [this, &localisation] {
        return new identity::IdentitySetupScreen(localisation, *m_scope);
    };
    gatePages.home = [this] {
        return new dashboards::HomeScreen(*m_scope);
    };
    // The gate's callback is a plain function while the dialog is a coroutine, so it is started
    // detached and the gate does not wait for it.
    gatePages.showReferralCodeDialog = [this](QWidget& context) {
        framework::startDetached(openReferralCodeDialog(*m_scope, context));
    };
    // The gate's factory holds gatePages by value, because the local variable is gone by the time
    // the root calls it.
    m_root = new shell::AppRoot(*m_scope, localisation, fontsFolder,
                                [this, gatePages] { return new auth::AuthChecker(*m_scope, gatePages); });
    return m_root;
}

} // namespace quorvantis::app
