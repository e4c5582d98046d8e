/*
 * Combines the local records, the cloud's backups and the vault's screen state into two tabs, each
 * behind a locked page until the gate is passed. Watches on three providers store what they
 * deliver in members and, like the session's changed signal, lead to render(), which brings pages
 * and tabs up to date. Unlocking, revealing and synchronising go the other way: lambdas given to
 * the views run VaultOperations, whose state changes come back through the session. render() also
 * switches screen-capture protection when a first secret appears or the last one goes.
 */
#include "vault/screens/vault_tabs.h"

#include "identity_providers.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "localisation/translation_key.h"
#include "notarisation/notarisation_providers.h"
#include "platform/platform_exception.h"
#include "platform/screen_protector_provider.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/start_detached.h"
#include "vault/screens/vault_archives_tab.h"
#include "vault/screens/vault_keys_tab.h"
#include "vault/screens/vault_locked_view.h"
#include "vault/vault_providers.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace quorvantis::vault {

using framework::translationKey;

VaultTabs::VaultTabs(VaultForm form, framework::state::ProviderContainer& container, QWidget& host,
                     std::function<void()> signOut, std::shared_ptr<VaultSession> session, QWidget* parent)
    : QWidget(parent)
    , m_form(form)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_ref(container) {
    setObjectName(QStringLiteral("vaultTabs"));
    // The mobile form gives VaultOperations a source to call for the current map; the desktop
    // gives none, so sync() has to pass the map itself. A missing map yields no value rather than
    // an empty map, which would mean that nothing is backed up.
    VaultOperations::CloudMapSource readCloudMap;
    if (form == VaultForm::mobile) {
        readCloudMap = [this] {
            return m_cloudMap ? std::optional(renderedCloudMap()) : std::nullopt;
        };
    }
    // The changed callback is null because this widget listens to the session's signal, connected
    // next, which also reports changes made through another layout sharing the session.
    m_operations = std::make_unique<VaultOperations>(
        container, host, form == VaultForm::mobile ? VaultOperationKeys::mobile : VaultOperationKeys::desktop,
        nullptr, std::move(readCloudMap), std::move(session));
    connect(&m_operations->session(), &VaultSession::changed, this, [this] { render(); });

    m_tabBar = new QTabBar();
    m_tabBar->setObjectName(QStringLiteral("vaultTabBar"));
    m_tabBar->setExpanding(form == VaultForm::mobile);
    // A tab's "&" would mark a shortcut letter.
    const auto tabText = [this](const char* key) {
        return m_localisation.tr(key).replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    m_tabBar->addTab(tabText(formKey(form, translationKey("ui.local_vault_screen.archives_locales"),
                                     translationKey("ui.local_vault_desktop_layout.archives_locales"))));
    m_tabBar->addTab(tabText(formKey(form, translationKey("ui.local_vault_screen.cles_mots_de_passe"),
                                     translationKey("ui.local_vault_desktop_layout.cles_mots_de_passe"))));

    const auto unlock = [this] {
        framework::startDetached(m_operations->unlockVault());
    };
    VaultProofCard::Actions cardActions;
    cardActions.togglePassword = [this](const notarisation::NotarisationRecord& record) {
        framework::startDetached(m_operations->toggleProofPassword(record));
    };
    cardActions.hidePassword = [this](const QString& fileHash) {
        m_operations->hidePassword(fileHash);
    };
    cardActions.copy = [this](const VaultCopyRequest& request) {
        copy(request);
    };
    m_archives = new VaultArchivesTab(form, m_localisation, cardActions, [this] { sync(); });
    VaultKeysTab::Actions keyActions;
    keyActions.reveal = [this] {
        framework::startDetached(m_operations->revealRecoveryPhrase());
    };
    keyActions.hide = [this] {
        m_operations->hidePhrase();
    };
    keyActions.sync = [this] {
        sync();
    };
    keyActions.signOut = std::move(signOut);
    keyActions.copy = cardActions.copy;
    m_keys = new VaultKeysTab(form, container, m_localisation, keyActions);

    // In both stacks index 0 is the locked view and index 1 the tab itself; render() picks by that
    // number, so the order of the addWidget calls matters.
    m_archivesPage = new QStackedWidget();
    m_archivesPage->setObjectName(QStringLiteral("vaultArchivesPage"));
    m_archivesPage->addWidget(
        new VaultLockedView(form, QStringLiteral("vaultArchives"), m_localisation, unlock));
    m_archivesPage->addWidget(m_archives);
    m_keysPage = new QStackedWidget();
    m_keysPage->setObjectName(QStringLiteral("vaultKeysPage"));
    m_keysPage->addWidget(new VaultLockedView(form, QStringLiteral("vaultKeys"), m_localisation, unlock));
    m_keysPage->addWidget(m_keys);
    m_pages = new QStackedWidget();
    m_pages->setObjectName(QStringLiteral("vaultPages"));
    m_pages->addWidget(m_archivesPage);
    m_pages->addWidget(m_keysPage);
    // The tab's index is used as the page's, so tabs and pages must be added in the same order:
    // archives, then keys.
    connect(m_tabBar, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* tabRow = new QHBoxLayout();
    // The desktop's tabs line up with its header and cards.
    tabRow->setContentsMargins(form == VaultForm::mobile ? 0 : 32, 0, 0, 0);
    tabRow->addWidget(m_tabBar, form == VaultForm::mobile ? 1 : 0);
    if (form == VaultForm::desktop) {
        tabRow->addStretch();
    }
    column->addLayout(tabRow);
    column->addWidget(m_pages, 1);

    // The watches come after the pages and tabs because their callbacks lead to render(), which
    // uses them. m_phrase holds the recovery phrase or, without a service or a phrase, a
    // translated text shown in its place.
    m_ref.watch(identity::identityServiceProvider, [this](const auto& service) {
        const auto phrase = service ? service->readUserMnemonic() : std::nullopt;
        m_phrase =
            phrase
                ? *phrase
                : m_localisation.tr(formKey(
                      m_form, translationKey("ui.local_vault_screen.aucune_identite_souveraine_configuree"),
                      translationKey("ui.local_vault_desktop_layout.aucune_identite_souveraine_configuree")));
        render();
    });
    m_ref.watch(notarisation::localNotarisationsProvider, [this](const auto& records) {
        m_records = records;
        render();
    });
    m_ref.watch(fileManagementProvider, [this](const auto& value) {
        const FileManagementState* state = value.valueOrNull();
        setCloudMap(state != nullptr ? std::optional(state->bundleMetadata) : std::nullopt);
    });
}

VaultTabs::~VaultTabs() = default;

// Adds the backups that synchronisations wrote to those in the cloud map, whose entry wins where
// both have one. With A and B in the cloud and B and C saved, the result is A, B and C, with B
// from the cloud. Without a cloud map it is just the saved ones.
VaultOperations::CloudMap VaultTabs::renderedCloudMap() const {
    VaultOperations::CloudMap map = m_cloudMap.value_or(VaultOperations::CloudMap{});
    const auto& saved = m_operations->state().savedBackups;
    for (auto backup = saved.cbegin(); backup != saved.cend(); ++backup) {
        if (!map.contains(backup.key())) {
            map.insert(backup.key(), backup.value());
        }
    }
    return map;
}

// The new map is stored before saved backups are dropped, so a render set off by the drop already
// finds them in the cloud map. Without a value nothing is dropped, since nothing shows that the
// cloud has them.
void VaultTabs::setCloudMap(std::optional<VaultOperations::CloudMap> cloudMap) {
    m_cloudMap = std::move(cloudMap);
    if (m_cloudMap) {
        m_operations->forgetShownBackups(*m_cloudMap);
    }
    render();
}

void VaultTabs::sync() {
    if (m_operations->state().isSyncing) {
        return;
    }
    if (m_form == VaultForm::mobile) {
        framework::startDetached(m_operations->syncVault());
    } else {
        // The desktop run works on the map as it is at this moment, saved backups included.
        framework::startDetached(m_operations->syncVault(renderedCloudMap()));
    }
}

void VaultTabs::copy(const VaultCopyRequest& request) {
    const QString message = m_localisation.tr(formKey(m_form, translationKey("ui.local_vault_screen.copie"),
                                                      translationKey("ui.local_vault_desktop_layout.copie")),
                                              {{QStringLiteral("label"), request.label}});
    shell::CopyToClipboardOptions options;
    options.sensitive = request.secret;
    framework::startDetached(shell::copyToClipboard(*this, request.value, message, options));
}

void VaultTabs::render() {
    if (m_operations == nullptr || m_keys == nullptr) {
        return;
    }
    const VaultScreenState& state = m_operations->state();
    // Counted while locked too, because setMissing below runs in either state; the records and the
    // phrase are handed to the tabs only once the gate is passed.
    m_counts = VaultCloudCounts::of(m_records, renderedCloudMap());
    const int page = state.isAuthenticated ? 1 : 0;
    m_archivesPage->setCurrentIndex(page);
    m_keysPage->setCurrentIndex(page);
    if (state.isAuthenticated) {
        m_archives->setRecords(m_records);
        m_archives->render(state);
        m_keys->render(state, m_phrase, m_counts);
    }
    m_archives->setMissing(m_counts.missing, state.isSyncing);
    const bool secretShown =
        state.isAuthenticated && (state.isPhraseRevealed || !state.shownPasswordIds.isEmpty());
    // Acts only on a change and notes it before the task starts, so renders during the call do not
    // ask again. With the phrase and one password shown, hiding either keeps secretShown true and
    // calls nothing; hiding the other then ends the protection.
    if (secretShown != m_protecting) {
        m_protecting = secretShown;
        framework::startDetached(protectScreen(secretShown));
    }
    emit rendered();
}

// Runs detached and can outlive the widget. The protector is therefore read before the first
// await, and after it members are reached only through self, which is null once the widget is
// gone. A platform error with another code than kUnavailable is thrown on.
QCoro::Task<> VaultTabs::protectScreen(bool protect) {
    const QPointer<VaultTabs> self(this);
    framework::ScreenProtector* protector = m_container.read(framework::screenProtectorProvider);
    try {
        // Two awaits, not one over a conditional: g++ 12 destroys the chosen task too early.
        if (protect) {
            co_await protector->protect();
        } else {
            co_await protector->unprotect();
        }
    } catch (const framework::PlatformException& error) {
        if (error.code() != QLatin1String(framework::ScreenProtector::kUnavailable)) {
            throw;
        }
        // The desktop cannot keep the window out of captures: said once while the vault is open.
        if (self && !self->m_unprotectedReported) {
            self->m_unprotectedReported = true;
            shell::DiagnosticLogger::printToStdout(QStringLiteral(
                "[VAULT] Screen-capture protection unavailable: secrets are shown unprotected"));
        }
    }
}

} // namespace quorvantis::vault

#include "moc_vault_tabs.cpp"
