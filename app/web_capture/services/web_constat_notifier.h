#pragma once

#include "localisation/localisation.h"
#include "state/notifier.h"
#include "web_capture/models/web_constat_state.h"
#include "web_capture/services/environment_audit.h"
#include "web_capture/services/page_capture_service.h"
#include "web_capture/services/web_constat_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

namespace quorvantis::web_capture {

// The capture in progress and its operations. The operations do not check the phase: the capture screen
// offers each one in its step. Failures end in the state, except addCapture's, which reach the caller.
class WebConstatNotifier : public framework::state::Notifier<WebConstatState> {
public:
    // The waits between the finalisation's steps, so that each step's text is seen.
    using Pause = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    static constexpr std::chrono::milliseconds kStepPause{500};

    explicit WebConstatNotifier(Pause pause = timerPause);

    QCoro::Task<> runAudit();
    // The error view's retry: back to the pages, the error message kept.
    void continueToNavigation();
    // Records one page: its DNS answer, its screenshot file and the time; the state holds it when this
    // completes. The blank page, an address that is no absolute URL, or a screenshot that cannot be
    // written fails with a message in the interface language and records nothing.
    QCoro::Task<> addCapture(QString html, QByteArray png, QString address);
    // Packs, signs and anchors the recorded pages, showing each step's text first (the work all happens in
    // the last step); ends in done with the saved record, or in error. Nothing without an audit and a page.
    QCoro::Task<> finalize(QString password, QString recoveryPhrase, QString title);
    // A new capture from the initial state, which the capture screen asks for when it opens after one was
    // finished.
    void startNewCapture();

    static QCoro::Task<> timerPause(std::chrono::milliseconds duration);

protected:
    WebConstatState build() override;

private:
    QUrl pageUrl(const QString& address) const;

    Pause m_pause;
    std::shared_ptr<EnvironmentAudit> m_audit;
    std::shared_ptr<PageCaptureService> m_pages;
    std::shared_ptr<WebConstatService> m_service;
    const framework::Localisation* m_localisation = nullptr;
};

} // namespace quorvantis::web_capture
