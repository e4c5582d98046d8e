#pragma once

#include "shell/store/secure_box_store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace quorvantis::notarisation {

// Asks for a store review after the first, third and tenth anchored notarisation confirmed on this
// machine, at most once in 120 days. The counters are the machine's, shared by every user of it.
class ReviewPromptService {
public:
    // The platform's store review prompt.
    struct StoreReview {
        std::function<QCoro::Task<bool>()> isAvailable;
        std::function<QCoro::Task<>()> requestReview;

        // This platform has no store: the prompt reports itself unavailable.
        static StoreReview unavailable();
    };
    using Console = std::function<void(const QString&)>;
    // The local time now.
    using Now = std::function<QDateTime()>;

    static constexpr char kAnchoredCountKey[] = "review_prompt_anchored_count";
    static constexpr char kLastPromptKey[] = "review_prompt_last_at";
    static constexpr qint64 kMinimumIntervalSeconds = 10368000;

    ReviewPromptService(std::shared_ptr<shell::SecureBoxStore> store, StoreReview review, Now now,
                        Console console);

    // Counts one more anchored notarisation and asks for a review when it is time. Never fails: a failure
    // is only printed.
    QCoro::Task<> registerAnchoringForReview();

    static bool shouldAskForReview(int anchoredCount, const std::optional<QDateTime>& lastPrompt,
                                   const QDateTime& now);

private:
    QCoro::Task<> countAndAsk();

    std::shared_ptr<shell::SecureBoxStore> m_store;
    StoreReview m_review;
    Now m_now;
    Console m_console;
};

} // namespace quorvantis::notarisation
