/*
 * Keeps one page on display that follows a set of watched provider values. The watch fills
 * m_inputs and calls back: the first call builds a page at once, later ones are gathered into one
 * rebuild() on the next turn of the event loop. rebuild() lets AuthCheckerChoice::choose() decide,
 * writes the log lines that come with the choice and replaces the page if it would differ from the
 * current one. Pages do not switch the gate themselves: completing the onboarding or retrying acts
 * on a provider, and the gate follows its value.
 */
#include "auth_checker.h"

#include "auth_providers.h"
#include "localisation/localisation_provider.h"
#include "login_screen.h"
#include "mfa_enrollment_screen.h"
#include "session_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/onboarding/onboarding_providers.h"
#include "shell/sidebar/billing_enabled.h"
#include "shell/startup/stack_trace.h"
#include "sign_out_button.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "watch_auth_checker_inputs.h"
#include "widgets/app_button.h"
#include "widgets/centred_column.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimer>

namespace quorvantis::auth {

namespace {

using Screen = AuthCheckerChoice::Screen;

// The screens that leave the gate's own place to its waiting view.
bool drawnAsWaiting(Screen screen) {
    // Must match the cases that end in waitingView() in build(). A screen missing here would have
    // an identical view built again on each move to or from waiting.
    return screen == Screen::waiting || screen == Screen::maintenance || screen == Screen::forceUpdate ||
           screen == Screen::biometricUnlock;
}

// Decides whether the existing page can stay, which preserves its state, such as half-typed input.
// Waiting to maintenance keeps the page; an error with the same key but a new text replaces it.
// The failed provider needs no comparison, because each error key belongs to one provider.
// pendingMfaPhone is left out, so a change of it alone does not restart an enrolment in progress.
bool samePage(const AuthCheckerChoice& a, const AuthCheckerChoice& b) {
    if (drawnAsWaiting(a.screen) && drawnAsWaiting(b.screen)) {
        return true;
    }
    return a.screen == b.screen && a.errorKey == b.errorKey && a.errorText == b.errorText;
}

} // namespace

AuthChecker::AuthChecker(framework::state::ProviderContainer& container, AuthCheckerPages pages,
                         QWidget* parent)
    : QWidget(parent)
    , m_ref(container)
    , m_pages(std::move(pages))
    , m_stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("authChecker"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    // At once, so the first frame has a page; afterwards once per turn of the event loop, when every
    // provider has followed a change: a sign-in must not meet the second-factor value of the signed-out
    // user and build the enrolment for a moment.
    watchAuthCheckerInputs(
        m_ref, m_inputs,
        [this] {
            // The pointer is also null if the page was destroyed from elsewhere; the next change
            // then builds a new one without delay.
            if (m_page == nullptr) {
                rebuild();
            } else {
                scheduleRebuild();
            }
        },
        m_pages.hasSovereignIdentity);
}

// The flag merges changes: three notifications in one turn start one timer, and the rebuild reads
// m_inputs when it runs, so it sees the latest values.
void AuthChecker::scheduleRebuild() {
    if (!m_rebuildScheduled) {
        m_rebuildScheduled = true;
        // Passing this as the context drops the call if the gate is destroyed before the timer
        // fires.
        QTimer::singleShot(0, this, [this] { rebuild(); });
    }
}

void AuthChecker::rebuild() {
    // Cleared before any other work, so a change that arrives during the rebuild can schedule the
    // next one.
    m_rebuildScheduled = false;
    AuthCheckerChoice next = AuthCheckerChoice::choose(m_inputs);
    // Written before the comparison of pages, so a rebuild that keeps its page still logs its
    // lines.
    if (!next.consoleLine.isEmpty()) {
        shell::DiagnosticLogger::printToStdout(next.consoleStackTrace ? next.consoleLine + QLatin1Char('\n') +
                                                                            shell::currentStackTrace()
                                                                      : next.consoleLine);
    }
    if (!next.diagnosticLine.isEmpty()) {
        shell::logDiagnostic(next.diagnosticLine);
    }
    // Has to be worked out before m_choice is overwritten, as it compares the old choice with the
    // new one.
    const bool keep = m_page != nullptr && samePage(m_choice, next);
    // Stored even when the page stays: on a move from waiting to maintenance, choice() reports
    // maintenance while page() is still the same waiting view.
    m_choice = std::move(next);
    if (keep) {
        return;
    }
    if (m_page) {
        // Deleted later: the page may be the one whose handler changed the providers.
        framework::MountedGuard::markRemoved(*m_page);
        // Removing a widget from the layout neither hides nor deletes it; it stays a child of the
        // gate. Without hide() it would remain visible beside the new page until the deferred
        // deletion runs.
        m_stack->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    // Adding the page to the stack makes the gate its parent and so its owner.
    m_page = build(m_choice);
    m_stack->addWidget(m_page);
    m_stack->setCurrentWidget(m_page);
}

QWidget* AuthChecker::build(const AuthCheckerChoice& choice) {
    framework::state::ProviderContainer& container = m_ref.container();
    switch (choice.screen) {
    case Screen::error:
        return errorView(choice);
    case Screen::login:
        return new LoginScreen(container);
    case Screen::mfaEnrollment:
        return new MfaEnrollmentScreen(container, choice.pendingMfaPhone);
    case Screen::identitySetup:
        return m_pages.identitySetup();
    case Screen::onboarding:
        // The handler captures the container by reference and not the gate, so the container has
        // to outlive the page. It just starts the completion; the page changes once the watched
        // flag does.
        return new shell::OnboardingScreen(
            container, shell::billingEnabled,
            [&container] {
                framework::startDetached(
                    container.notifier(shell::onboardingCompletedProvider).completeOnboarding());
            },
            m_pages.showReferralCodeDialog);
    case Screen::home:
        return m_pages.home();
    case Screen::waiting:
    case Screen::maintenance:
    case Screen::forceUpdate:
    case Screen::biometricUnlock:
        break;
    }
    return waitingView();
}

QWidget* AuthChecker::waitingView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("authCheckerWaiting"));
    auto* ring = new framework::CircularProgressIndicator(36);
    ring->setObjectName(QStringLiteral("authCheckerProgress"));
    ring->setColor(framework::Palette::gold);
    auto* layout = new QVBoxLayout(view);
    // The alignment keeps the ring at its own size in the centre instead of stretching it over the
    // view.
    layout->addWidget(ring, 0, Qt::AlignCenter);
    return view;
}

// Retry and sign-out: without them a failure at start (offline, for one) would hold the user for good.
QWidget* AuthChecker::errorView(const AuthCheckerChoice& choice) {
    const framework::Localisation& localisation = *m_ref.read(framework::localisationProvider);
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("authCheckerError"));
    // The message fills the argument "e" of the translated text; the separate errorText is not
    // shown here.
    auto* text = new framework::PlainLabel(
        localisation.tr(choice.errorKey, {{QStringLiteral("e"), choice.errorMessage}}));
    text->setObjectName(QStringLiteral("authCheckerErrorText"));
    text->setFont(framework::TextStyles::body());
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto* retry =
        new framework::AppButton(QStringLiteral("authCheckerRetry"), localisation.tr("ui.main.reessayer"));
    auto* signOut = new SignOutButton(QStringLiteral("authCheckerSignOut"), m_ref.container(), localisation);
    // failed is copied because choice refers to m_choice, which later rebuilds overwrite. The call
    // goes through this because the local button named retry hides the method.
    connect(retry, &QPushButton::clicked, this, [this, failed = choice.failed] { this->retry(failed); });

    auto* column = new framework::CentredColumn(480);
    QVBoxLayout* columnLayout = column->column();
    columnLayout->setSpacing(24);
    columnLayout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // Together with the stretch after the buttons, this keeps the pair centred in the row.
    buttons->addStretch();
    buttons->addWidget(signOut);
    buttons->addWidget(retry);
    buttons->addStretch();
    columnLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(column);
    return view;
}

// Invalidates just the provider that failed, so the values of the others are kept. The error view
// is not touched here; it goes when a changed input leads to another choice.
void AuthChecker::retry(AuthCheckerChoice::Failed failed) {
    framework::state::ProviderContainer& container = m_ref.container();
    switch (failed) {
    case AuthCheckerChoice::Failed::signedInUser:
        container.invalidate(authStateProvider);
        break;
    case AuthCheckerChoice::Failed::mfaEnrolled:
        container.invalidate(mfaEnrolledProvider);
        break;
    case AuthCheckerChoice::Failed::hasSovereignIdentity:
        // This provider comes with the pages given to the constructor, unlike the two fixed ones
        // above.
        container.invalidate(*m_pages.hasSovereignIdentity);
        break;
    case AuthCheckerChoice::Failed::none:
        break;
    }
}

} // namespace quorvantis::auth

#include "moc_auth_checker.cpp"
