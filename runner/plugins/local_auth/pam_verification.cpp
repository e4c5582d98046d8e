/*
 * Checks a user's password through PAM without blocking the interface thread. A worker thread runs
 * the attempts and sleeps on a condition variable whenever a password is needed, while the prompt
 * is created, shown and read on the interface thread. Requests to the interface side travel as
 * queued calls; replies come back through m_reply, m_cancelled and m_secret under m_mutex. A
 * thread's last act is to queue the call that joins it, and the caller's answer runs after that
 * join.
 */
#include "pam_verification.h"

#include <QApplication>
#include <algorithm>

namespace quorvantis::runner {

namespace {

// The window the prompt goes over: the active one, or else the application's window when nothing is active
// (no window manager, or the window just shown again).
QWidget* windowInFront() {
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Dialogs, popups and tooltips are top-level widgets too, but their window type differs from
    // Qt::Window, so they are passed over.
    const auto found = std::find_if(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && window->windowType() == Qt::Window;
    });
    return found != windows.end() ? *found : nullptr;
}

} // namespace

PamVerification::PamVerification(PamAuthenticator authenticator, QObject* parent)
    : QObject(parent)
    , m_authenticator(std::move(authenticator)) {}

// The flag is set under the mutex so that a worker between its check and its wait cannot miss the
// wake-up. Both threads use members of this object, so they are joined before anything is
// destroyed.
PamVerification::~PamVerification() {
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_replied.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
    if (m_probe.joinable()) {
        m_probe.join();
    }
    delete m_prompt;
}

// Before the result is known, answers queue up and the first caller starts the probe; m_probe
// stays joinable until probed joins it, so later callers start no second thread. Afterwards the
// answer runs at once, inside this call.
void PamVerification::whenAvailabilityKnown(Answer answer) {
    if (m_available) {
        answer(*m_available);
        return;
    }
    m_waitingForProbe.push_back(std::move(answer));
    if (!m_probe.joinable()) {
        m_probe = std::thread([this] { runProbe(); });
    }
}

void PamVerification::runProbe() {
    const bool available = m_authenticator.canVerify();
    QMetaObject::invokeMethod(
        this, [this, available] { probed(available); }, Qt::QueuedConnection);
}

void PamVerification::probed(bool available) {
    m_probe.join();
    m_available = available;
    // The list is emptied before the answers run and m_available is already set, so an answer may
    // call whenAvailabilityKnown again without disturbing this loop.
    for (const Answer& answer : std::exchange(m_waitingForProbe, {})) {
        answer(available);
    }
}

// A joinable m_worker marks a verification as running until finish joins it. The state below is
// reset without the lock because no worker exists yet to read it.
bool PamVerification::verify(const QString& reason, const LocalAuthPrompt::Texts& texts, Answer answer) {
    if (m_worker.joinable()) {
        return false;
    }
    m_reason = reason;
    m_texts = texts;
    m_answer = std::move(answer);
    m_reply = Reply::none;
    m_cancelled = false;
    m_failed = false;
    m_worker = std::thread([this] { runAttempts(); });
    return true;
}

// Only a refusal leads to another attempt; a pass or any other outcome ends the loop. Refused,
// refused, passed uses attempts 0, 1 and 2 and reports true. A cancellation seen after a refusal
// stops the loop early.
void PamVerification::runAttempts() {
    const PamAuthenticator::SecretSource source = [this](SecretBuffer& secret) {
        return awaitSecret(secret);
    };
    bool passed = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const PamAuthenticator::Outcome outcome = m_authenticator.attempt(source, m_secret);
        if (outcome != PamAuthenticator::Outcome::refused) {
            passed = outcome == PamAuthenticator::Outcome::passed;
            break;
        }
        const std::lock_guard lock(m_mutex);
        m_failed = true;
        if (m_cancelled) {
            break;
        }
    }
    QMetaObject::invokeMethod(
        this, [this, passed] { finish(passed); }, Qt::QueuedConnection);
}

bool PamVerification::awaitSecret(SecretBuffer& secret) {
    std::unique_lock lock(m_mutex);
    if (m_cancelled) {
        return false;
    }
    // Clearing the last reply comes before queuing the prompt; otherwise the reply from the
    // previous attempt would satisfy the wait at once. The lock is held until the wait releases
    // it, so a quick reply is not lost.
    m_reply = Reply::none;
    const bool afterFailure = m_failed;
    QMetaObject::invokeMethod(
        this, [this, afterFailure] { showPrompt(afterFailure); }, Qt::QueuedConnection);
    m_replied.wait(lock, [this] { return m_reply != Reply::none || m_cancelled; });
    // The prompt wrote the password into this buffer before replying.
    if (m_reply == Reply::given && !m_cancelled) {
        return true;
    }
    secret.wipe();
    return false;
}

void PamVerification::showPrompt(bool afterFailure) {
    if (m_prompt.isNull()) {
        // A window of its own, centred over the application's: as a child window it would vanish with a
        // parent that is hidden and shown again while the prompt waits.
        m_prompt = new LocalAuthPrompt(m_reason, m_authenticator.user(), m_texts);
        // The size is settled first because the centring depends on it. A front window at (100,
        // 100) of 800 by 600 has its centre at (499, 399); a prompt of 400 by 200 has its own at
        // (199, 99), so it moves to (300, 300).
        if (const QWidget* front = windowInFront()) {
            m_prompt->adjustSize();
            m_prompt->move(front->frameGeometry().center() - m_prompt->rect().center());
        }
        connect(m_prompt, &LocalAuthPrompt::submitted, this, [this] { reply(Reply::given); });
        connect(m_prompt, &LocalAuthPrompt::cancelled, this, [this] { reply(Reply::cancelled); });
        m_prompt->open();
    }
    // One prompt serves all attempts: later calls find it still there and only ask again.
    m_prompt->askAgain(afterFailure);
}

// Copies the password into m_secret before m_reply changes, under the same lock, so the worker
// wakes to a filled buffer. A password that does not fit still counts as given, but with the
// buffer emptied. Cancelling also sets m_cancelled, which outlasts this one reply and makes later
// requests for a password fail at once.
void PamVerification::reply(Reply reply) {
    {
        const std::lock_guard lock(m_mutex);
        if (reply == Reply::given && !m_prompt.isNull() && !m_prompt->takePassword(m_secret)) {
            // Longer than PAM takes: a refusal, not a cut-off password.
            m_secret.wipe();
        }
        m_reply = reply;
        if (reply == Reply::cancelled) {
            m_cancelled = true;
        }
    }
    m_replied.notify_all();
}

// Joining first makes m_worker free again, and m_answer is moved out before it is called, so the
// answer may itself start a new verification. The prompt is disconnected before it is hidden so
// that closing it sends no further reply.
void PamVerification::finish(bool passed) {
    m_worker.join();
    if (!m_prompt.isNull()) {
        m_prompt->disconnect(this);
        m_prompt->hide();
        m_prompt->deleteLater();
    }
    if (Answer answer = std::exchange(m_answer, {})) {
        answer(passed);
    }
}

} // namespace quorvantis::runner

#include "moc_pam_verification.cpp"
