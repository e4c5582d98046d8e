#pragma once

#include "local_auth_prompt.h"
#include "pam_authenticator.h"
#include "secret_buffer.h"

#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quorvantis::runner {

// The local-auth plugin's work on the interface thread's side: whether PAM can verify the user (probed
// once, off the interface thread), and the verification itself, with PAM on a worker thread that waits
// for each password from the prompt. Up to three attempts, the failure shown between them.
class PamVerification : public QObject {
    Q_OBJECT

public:
    static constexpr int kAttempts = 3;
    using Answer = std::function<void(bool)>;

    explicit PamVerification(PamAuthenticator authenticator, QObject* parent = nullptr);
    // Cancels a verification under way and waits for PAM to let go.
    ~PamVerification() override;

    // Answers on the interface thread once the probe is known.
    void whenAvailabilityKnown(Answer answer);
    // Answers true only when the user passed; false when refused three times, cancelled or unavailable.
    // False at once (no prompt) while another verification runs.
    bool verify(const QString& reason, const LocalAuthPrompt::Texts& texts, Answer answer);

    // The buffer every password passes through, wiped after each use.
    const SecretBuffer& secretBuffer() const { return m_secret; }

private:
    enum class Reply { none, given, cancelled };

    // Worker side.
    void runProbe();
    void runAttempts();
    bool awaitSecret(SecretBuffer& secret);
    // Interface side.
    void probed(bool available);
    void showPrompt(bool afterFailure);
    void reply(Reply reply);
    void finish(bool passed);

    PamAuthenticator m_authenticator;
    std::optional<bool> m_available;
    std::vector<Answer> m_waitingForProbe;
    std::thread m_probe;

    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_replied;
    Reply m_reply = Reply::none;
    bool m_cancelled = false;
    bool m_failed = false;
    SecretBuffer m_secret;

    QString m_reason;
    LocalAuthPrompt::Texts m_texts;
    Answer m_answer;
    QPointer<LocalAuthPrompt> m_prompt;
};

} // namespace quorvantis::runner
