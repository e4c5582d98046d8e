/*
 * Counts anchored notarisations in the box and, at chosen counts, spends one review request on the
 * platform. registerAnchoringForReview is the entry and stops exceptions from countAndAsk, which
 * raises the stored count, lets shouldAskForReview decide, and records the prompt time before it
 * calls the platform.
 */
#include "notarisation/services/review_prompt_service.h"

#include "errors/error_text_form.h"

namespace quorvantis::notarisation {

ReviewPromptService::StoreReview ReviewPromptService::StoreReview::unavailable() {
    return {[]() -> QCoro::Task<bool> { co_return false; },
            []() -> QCoro::Task<> {
                co_return;
            }};
}

ReviewPromptService::ReviewPromptService(std::shared_ptr<shell::SecureBoxStore> store, StoreReview review,
                                         Now now, Console console)
    : m_store(std::move(store))
    , m_review(std::move(review))
    , m_now(std::move(now))
    , m_console(std::move(console)) {}

bool ReviewPromptService::shouldAskForReview(int anchoredCount, const std::optional<QDateTime>& lastPrompt,
                                             const QDateTime& now) {
    // Tested by equality, so a count that passes while the interval still runs is not made up for:
    // after a blocked 3 the next chance is 10.
    if (anchoredCount != 1 && anchoredCount != 3 && anchoredCount != 10) {
        return false;
    }
    // A stored time later than now gives negative seconds and also blocks the request.
    return !lastPrompt.has_value() || lastPrompt->secsTo(now) >= kMinimumIntervalSeconds;
}

QCoro::Task<> ReviewPromptService::registerAnchoringForReview() {
    try {
        co_await countAndAsk();
    } catch (const std::exception& error) {
        m_console(QStringLiteral("[REVIEW] Fenêtre d'avis indisponible : ") +
                  framework::errorTextForm(error));
    }
}

QCoro::Task<> ReviewPromptService::countAndAsk() {
    bool isNumber = false;
    const int stored =
        m_store->readBoxString(QString::fromLatin1(kAnchoredCountKey)).value_or(QString()).toInt(&isNumber);
    // Missing or non-numeric text counts as 0, so the count restarts at 1.
    const int count = (isNumber ? stored : 0) + 1;
    co_await m_store->writeBoxString(QString::fromLatin1(kAnchoredCountKey), QString::number(count));

    std::optional<QDateTime> last;
    if (const auto text = m_store->readBoxString(QString::fromLatin1(kLastPromptKey))) {
        const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
        if (parsed.isValid()) {
            last = parsed;
        }
    }
    const QDateTime now = m_now();
    if (!shouldAskForReview(count, last, now)) {
        co_return;
    }
    // Stored before the platform is asked, so a failed request still uses up the interval.
    co_await m_store->writeBoxString(QString::fromLatin1(kLastPromptKey), now.toString(Qt::ISODateWithMs));
    if (co_await m_review.isAvailable()) {
        co_await m_review.requestReview();
    }
}

} // namespace quorvantis::notarisation
