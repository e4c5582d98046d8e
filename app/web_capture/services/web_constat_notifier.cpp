/*
 * Steers a web capture through its phases: the audit, the navigation during which pages are
 * captured, then the finalisation that ends in a record or an error. The services are fetched in
 * build and every step publishes its progress through setState. runAudit supplies the report and
 * addCapture the pages; finalize does nothing until both are there. Audit and finalisation
 * failures become a translated message in the state, while addCapture passes its exceptions to
 * whoever awaits it.
 */
#include "web_capture/services/web_constat_notifier.h"

#include "errors/error_text_form.h"
#include "errors/format_error.h"
#include "localisation/localisation_provider.h"
#include "web_capture/capture_session_providers.h"
#include "web_capture/models/web_constat_time.h"
#include "web_capture/services/ntp_sync_exception.h"
#include "web_capture/web_capture_providers.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QTimer>
#include <QUrl>

namespace quorvantis::web_capture {

WebConstatNotifier::WebConstatNotifier(Pause pause)
    : m_pause(std::move(pause)) {}

WebConstatState WebConstatNotifier::build() {
    m_audit = ref().watch(environmentAuditProvider);
    m_pages = ref().watch(pageCaptureServiceProvider);
    m_service = ref().watch(webConstatServiceProvider);
    m_localisation = ref().watch(framework::localisationProvider);
    return WebConstatState::initial();
}

// The timer lives in the coroutine's frame and so lasts until the await is over; the wait leaves
// the event loop free.
QCoro::Task<> WebConstatNotifier::timerPause(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

QCoro::Task<> WebConstatNotifier::runAudit() {
    const auto self = retain();
    setState(state().copyWith({.phase = WebConstatPhase::auditing}));
    // A copy of the pointer keeps this audit alive during the await, even if build replaces the
    // member meanwhile.
    const std::shared_ptr<EnvironmentAudit> audit = m_audit;
    try {
        WebConstatAuditReport report = co_await audit->auditEnvironment();
        // Report and phase change in one step, so no observer sees the navigation phase before its
        // report.
        setState(state().copyWith({.phase = WebConstatPhase::navigating, .auditReport = std::move(report)}));
    } catch (const NtpSyncException&) {
        // Has to stand before the general handler, since NtpSyncException is a std::exception too
        // and would otherwise get the other message.
        setState(state().copyWith({.phase = WebConstatPhase::error,
                                   .errorMessage = m_localisation->tr("web_constat.audit.ntp_failed")}));
    } catch (const std::exception& error) {
        setState(
            state().copyWith({.phase = WebConstatPhase::error,
                              .errorMessage = m_localisation->tr("ui.web_constat_provider.audit_echoue",
                                                                 {{"e", framework::errorTextForm(error)}})}));
    }
}

void WebConstatNotifier::continueToNavigation() {
    // Does not look at the audit's outcome. Without a report in the state, finalize later returns
    // at once.
    setState(state().copyWith({.phase = WebConstatPhase::navigating}));
}

QUrl WebConstatNotifier::pageUrl(const QString& address) const {
    // The browser's blank start page proves nothing, and says nothing of an address either.
    if (address.trimmed().isEmpty() || address.trimmed() == QLatin1String("about:blank")) {
        throw framework::AppException(m_localisation->tr("web_constat.capture.no_page"));
    }
    const QUrl url(address, QUrl::StrictMode);
    // A text without a scheme, such as "example/page", parses as a relative URL and is refused.
    if (!url.isValid() || url.isRelative()) {
        throw framework::FormatError(
            m_localisation->tr("web_constat.capture.bad_address", {{QStringLiteral("address"), address}}));
    }
    return url;
}

QCoro::Task<> WebConstatNotifier::addCapture(QString html, QByteArray png, QString address) {
    const auto self = retain();
    // Checked before the first await, so a bad address fails without a lookup or a file.
    const QUrl url = pageUrl(address);
    const std::shared_ptr<PageCaptureService> pages = m_pages;
    const QString dnsResult = co_await pages->resolveHost(url);
    // If saving throws, the lines below are not reached and the state gets no capture without its
    // picture.
    const QString screenshotPath =
        pages->saveScreenshot(png, url.host().replace(QLatin1Char('.'), QLatin1Char('_')));
    // Taken after the lookup and the save, from the system clock and without applying the audit's
    // offset.
    const QString capturedAt = webConstatTimeText(QDateTime::currentDateTimeUtc());
    // The state as it is now: other captures may have landed during the lookup.
    WebConstatState current = state();
    // Captures and screenshots are parallel lists: entry i of one belongs to entry i of the other,
    // so both have to grow together.
    current.captures.push_back({address, screenshotPath, html, dnsResult, capturedAt});
    current.screenshots.push_back(std::move(png));
    setState(std::move(current));
}

QCoro::Task<> WebConstatNotifier::finalize(QString password, QString recoveryPhrase, QString title) {
    const auto self = retain();
    // Nothing to finalise without a report and at least one page; the state stays untouched and no
    // error is shown.
    if (!state().auditReport || state().captures.empty()) {
        co_return;
    }
    // The four step texts are display only: they change between pauses before the service is
    // called. The work itself happens in the single finalizeWebConstat call, during which the last
    // text and 0.85 remain.
    setState(state().copyWith({.phase = WebConstatPhase::finalizing,
                               .statusText = QStringLiteral("web_constat.finalize.step_zip"),
                               .progress = 0.2}));
    const std::shared_ptr<WebConstatService> service = m_service;
    try {
        co_await m_pause(kStepPause);
        setState(state().copyWith(
            {.statusText = QStringLiteral("web_constat.finalize.step_encrypt"), .progress = 0.4}));
        co_await m_pause(kStepPause);
        setState(state().copyWith(
            {.statusText = QStringLiteral("web_constat.finalize.step_sign"), .progress = 0.65}));
        co_await m_pause(kStepPause);
        setState(state().copyWith(
            {.statusText = QStringLiteral("web_constat.finalize.step_anchor"), .progress = 0.85}));
        // The pages as they stand now, each with the screenshot bytes the capture took. A named input:
        // g++ 12 destroys a temporary aggregate in a co_await expression twice.
        const WebConstatState& current = state();
        // The state is read after the pauses, so a page captured during them is included.
        // Password, recovery phrase and title are moved out and must not be used below.
        WebConstatService::FinalizeInput input{*current.auditReport,      current.captures,
                                               current.screenshots,       std::move(password),
                                               std::move(recoveryPhrase), std::move(title)};
        WebConstat record = co_await service->finalizeWebConstat(std::move(input));
        // Starts from the state as it is after the await, not from the reference taken before it.
        setState(
            state().copyWith({.phase = WebConstatPhase::done, .result = std::move(record), .progress = 1.0}));
    } catch (const std::exception& error) {
        setState(state().copyWith(
            {.phase = WebConstatPhase::error,
             .errorMessage = m_localisation->tr("ui.web_constat_provider.finalisation_echouee",
                                                {{"e", framework::errorTextForm(error)}})}));
    }
}

void WebConstatNotifier::startNewCapture() {
    // Goes back to the state that build gives. The screenshot files already written stay in the
    // documents folder.
    setState(WebConstatState::initial());
}

} // namespace quorvantis::web_capture
