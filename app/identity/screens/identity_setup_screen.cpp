/*
 * Sends the user either to create a phrase or to import one. The continue button first asks the
 * service whether the account has earlier identity data, and the answer decides: none opens the
 * generation, some leads to askAboutExistingIdentity(), and no answer shows a message with the
 * sign-out button. The import button skips that question and opens the recovery screen directly.
 * The coroutines take a guard before they await and test it before they use the screen again.
 */
#include "identity/screens/identity_setup_screen.h"

#include "hosted/hosted_auth_provider.h"
#include "identity/screens/identity_recovery_screen.h"
#include "identity/screens/recovery_phrase_generation_screen.h"
#include "identity/widgets/identity_icons.h"
#include "identity/widgets/identity_page.h"
#include "identity/widgets/identity_question_dialog.h"
#include "identity/widgets/notice_box.h"
#include "identity_providers.h"
#include "localisation/localisation.h"
#include "navigation/modal_dialog.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "sign_out_button.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/app_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvantis::identity {

using framework::AppButton;

namespace {

constexpr int kEmblemSize = 88;

} // namespace

IdentitySetupScreen::IdentitySetupScreen(const framework::Localisation& localisation,
                                         framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_container(container) {
    setObjectName(QStringLiteral("identitySetupScreen"));
    auto* page = new IdentityPage(QStringLiteral("identitySetup"), localisation, false);
    QVBoxLayout* column = page->column();

    auto* emblem = new QLabel();
    emblem->setObjectName(QStringLiteral("identitySetupEmblem"));
    emblem->setPixmap(IdentityIcons::emblem(kEmblemSize));
    emblem->setAlignment(Qt::AlignCenter);
    column->addSpacing(16);
    column->addWidget(emblem);
    column->addSpacing(24);
    auto* title =
        IdentityPage::title(QStringLiteral("identitySetupTitle"), localisation.tr("sovereignty.setup.title"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(10);
    auto* subtitle = IdentityPage::subtitle(QStringLiteral("identitySetupSubtitle"),
                                            localisation.tr("sovereignty.setup.subtitle"));
    subtitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(subtitle);
    column->addSpacing(28);
    // This order of arguments puts the body before the title.
    column->addWidget(new NoticeBox(QStringLiteral("identitySetupWarning"), NoticeBox::Tone::caution,
                                    localisation.tr("sovereignty.setup.warning_body"),
                                    localisation.tr("sovereignty.setup.warning_title")));
    // Without a back button, the way out when the check cannot run (offline, for one). In the column,
    // so the snack bar that says why does not cover it.
    m_signOut = new auth::SignOutButton(QStringLiteral("identitySetupSignOut"), container, localisation);
    // Shown by startIdentityCreation() when the check gives no answer. Nothing here hides it
    // again, so it stays available during later attempts.
    m_signOut->hide();
    column->addSpacing(24);
    column->addWidget(m_signOut, 0, Qt::AlignHCenter);
    column->addStretch(1);

    m_continue = new AppButton(QStringLiteral("identitySetupContinue"),
                               localisation.tr("sovereignty.setup.button_continue"));
    m_continue->setIcon(IdentityIcons::forward(framework::Palette::white, localisation.layoutDirection()));
    // The arrow follows the label, on the trailing side.
    m_continue->setLayoutDirection(localisation.layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight
                                                                                     : Qt::RightToLeft);
    auto* import =
        new AppButton(QStringLiteral("identitySetupImport"),
                      localisation.tr("sovereignty.setup.button_import"), AppButton::Kind::outlined);
    page->footer()->addWidget(m_continue);
    page->footer()->addWidget(import);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // The task is detached because a click handler cannot await. With the screen as context, the
    // connection ends when the screen does.
    connect(m_continue, &QPushButton::clicked, this,
            [this] { framework::startDetached(startIdentityCreation()); });
    connect(import, &QPushButton::clicked, this, &IdentitySetupScreen::openRecovery);
}

// Keeps the flag and the button in step, so both should be changed through here. Only the continue
// button is locked; importing stays possible while the check runs.
void IdentitySetupScreen::setBusy(bool busy) {
    m_busy = busy;
    m_continue->setEnabled(!busy);
}

QCoro::Task<> IdentitySetupScreen::startIdentityCreation() {
    if (m_busy) {
        co_return;
    }
    // Set before the first await, so another call during the check stops at the test above.
    setBusy(true);
    const framework::MountedGuard guard(this);
    // Both are fetched before the await, so the container member is not needed after it. The
    // shared pointer in the coroutine keeps the binding service alive even if the screen goes
    // away.
    framework::HostedAuth* auth = m_container.read(framework::hostedAuthProvider);
    const std::shared_ptr<IdentityBindingService> binding = m_container.read(identityBindingServiceProvider);
    // Has three states: true for earlier identity data, false for none, and empty for no answer.
    // It stays empty when nobody is signed in or when one of the awaited calls throws.
    std::optional<bool> prior;
    try {
        const std::optional<framework::HostedUser> user = co_await auth->currentUser();
        if (user) {
            prior = co_await binding->hasPriorIdentityData(user->uid);
        }
    } catch (const std::exception&) {
        // The signed-in user cannot be read: no answer, as without a user.
    }
    // Has to precede setBusy(), which writes to a member and to a button that are gone if the
    // screen was closed meanwhile.
    if (!guard.mounted()) {
        co_return;
    }
    setBusy(false);
    // No answer must not pass for "no": that would let a user who is merely offline create a
    // second phrase for an account that may already have one. The button is enabled again by now,
    // so the user can retry.
    if (!prior) {
        m_signOut->show();
        framework::SnackBar::showOn(*window(), m_localisation.tr("sovereignty.identity.error_unverified"),
                                    {});
        co_return;
    }
    if (!*prior) {
        openGeneration();
        co_return;
    }
    co_await askAboutExistingIdentity();
}

// Asks up to two questions. Import opens the recovery; a lost phrase needs a second confirmation
// before the generation opens; closing a dialog without choosing leaves the user on this screen.
QCoro::Task<> IdentitySetupScreen::askAboutExistingIdentity() {
    const framework::MountedGuard guard(this);
    // Dialogs are made before the await: a braced argument inside co_await is mishandled by GCC 12.
    auto* existing = new IdentityQuestionDialog(QStringLiteral("existingIdentityDialog"),
                                                {m_localisation.tr("sovereignty.identity.existing_title"),
                                                 m_localisation.tr("sovereignty.identity.existing_body"),
                                                 m_localisation.tr("sovereignty.identity.lost_phrase"),
                                                 m_localisation.tr("sovereignty.identity.existing_import")},
                                                false, this);
    const int answer = co_await framework::showModalDialog(existing);
    // Anything but the two known answers becomes an empty choice, so dismissing the dialog is not
    // taken for a lost phrase. The primary answer goes with the import label, the last of the four
    // texts above, and the secondary with the one before it.
    const std::optional<ExistingIdentityChoice> choice =
        answer == IdentityQuestionDialog::primaryAnswer     ? std::optional(ExistingIdentityChoice::import)
        : answer == IdentityQuestionDialog::secondaryAnswer ? std::optional(ExistingIdentityChoice::lost)
                                                            : std::nullopt;
    // The guard is asked after each dialog, since the screen can disappear while one is open, and
    // the steps that follow use its members.
    if (!choice || !guard.mounted()) {
        co_return;
    }
    if (*choice == ExistingIdentityChoice::import) {
        openRecovery();
        co_return;
    }
    // Built only after the first answer, as a separate step before a new phrase replaces the idea
    // of recovering the old one.
    auto* lost = new IdentityQuestionDialog(QStringLiteral("lostPhraseDialog"),
                                            {m_localisation.tr("sovereignty.identity.lost_confirm_title"),
                                             m_localisation.tr("sovereignty.identity.lost_confirm_body"),
                                             m_localisation.tr("sovereignty.identity.cancel"),
                                             m_localisation.tr("sovereignty.identity.lost_confirm_action")},
                                            true, this);
    const int confirmed = co_await framework::showModalDialog(lost);
    // Here the primary answer is the confirmation and the other button cancels, so any other
    // result opens nothing.
    if (guard.mounted() && confirmed == IdentityQuestionDialog::primaryAnswer) {
        openGeneration();
    }
}

// The new screen is created only once a navigator is found, so without one there is no widget left
// without an owner. Both references are passed on and must outlive the pushed screen.
void IdentitySetupScreen::openGeneration() {
    if (auto* navigator = framework::Navigator::of(this)) {
        navigator->push(new RecoveryPhraseGenerationScreen(m_localisation, m_container));
    }
}

// Reached from the import button and from the dialog. No account check is needed beforehand,
// because the recovery screen compares the phrase with the binding before it stores it.
void IdentitySetupScreen::openRecovery() {
    if (auto* navigator = framework::Navigator::of(this)) {
        navigator->push(new IdentityRecoveryScreen(m_localisation, m_container));
    }
}

} // namespace quorvantis::identity

#include "moc_identity_setup_screen.cpp"
