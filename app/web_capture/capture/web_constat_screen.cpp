/*
 * Hosts the two forms of the capture page and decides how it is left. The constructor first clears
 * a finished capture, then builds both layouts and hands them to the responsive layout. Back from
 * either one runs leave, which asks before captured pages are lost, resets the provider if the
 * user agrees, and pops the route.
 */
#include "web_capture/capture/web_constat_screen.h"

#include "identity/identity_providers.h"
#include "identity/widgets/identity_question_dialog.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/modal_dialog.h"
#include "navigation/navigator.h"
#include "shell/root/responsive_layout.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "web_capture/capture/web_constat_desktop_layout.h"
#include "web_capture/capture/web_constat_mobile_layout.h"
#include "web_capture/capture_session_providers.h"

#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

// A finished capture is not carried on: its pages and result are stored, and new pages added to it
// could never be finalised again without mixing two captures.
void startAfresh(framework::state::ProviderContainer& container) {
    if (container.read(webConstatProvider).phase == WebConstatPhase::done) {
        container.notifier(webConstatProvider).startNewCapture();
    }
}

// Pages that leaving would lose: a finalisation under way goes on without the page, and a finished one
// is stored.
int unfinalisedCaptures(const WebConstatState& state) {
    // With three captures while browsing this gives 3 and leave asks first; once the phase is
    // finalizing or done it gives 0 and the page closes without a question.
    const bool finalised = state.phase == WebConstatPhase::finalizing || state.phase == WebConstatPhase::done;
    return finalised ? 0 : static_cast<int>(state.captures.size());
}

} // namespace

WebConstatScreen::WebConstatScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider)) {
    setObjectName(QStringLiteral("webConstatScreen"));
    // Done before the desktop layout is built, because that layout subscribes to the provider and
    // would otherwise start from the finished capture.
    startAfresh(container);
    const QString mnemonic =
        container.read(identity::identityServiceProvider)->readUserMnemonic().value_or(QString());
    // A signal handler cannot wait for the question, so leave runs detached.
    const auto leaving = [this] {
        framework::startDetached(leave());
    };
    m_desktop = new WebConstatDesktopLayout(container, mnemonic);
    connect(m_desktop, &WebConstatDesktopLayout::backRequested, this, leaving);
    m_mobile = new WebConstatMobileLayout(m_localisation, leaving);
    m_responsive = new shell::ResponsiveLayout(m_mobile, m_desktop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_responsive);
}

QCoro::Task<> WebConstatScreen::leave() {
    const int unfinalised = unfinalisedCaptures(m_container.read(webConstatProvider));
    if (unfinalised > 0) {
        const framework::MountedGuard guard(this);
        const bool discard = co_await askDiscard(unfinalised);
        // The page may have gone while the question was open; then neither the capture nor the
        // route is touched.
        if (!discard || !guard.mounted()) {
            co_return;
        }
        // The capture lives in the provider, not in this page, so closing alone would leave the
        // discarded pages for the next one to find.
        m_container.notifier(webConstatProvider).startNewCapture();
    }
    if (framework::Navigator* navigator = framework::Navigator::of(this)) {
        navigator->pop();
    }
}

QCoro::Task<bool> WebConstatScreen::askDiscard(int captures) {
    const framework::Localisation& l = m_localisation;
    auto* dialog = new identity::IdentityQuestionDialog(
        QStringLiteral("webConstatLeaveDialog"),
        {l.tr("web_constat.leave.title"),
         l.trPositional("web_constat.leave.body", {QString::number(captures)}),
         l.tr("web_constat.leave.stay"), l.tr("web_constat.leave.discard")},
        true, this);
    // Only the primary answer discards; however else the dialog ends, the user stays.
    co_return co_await framework::showModalDialog(dialog) == identity::IdentityQuestionDialog::primaryAnswer;
}

} // namespace quorvantis::web_capture

#include "moc_web_constat_screen.cpp"
