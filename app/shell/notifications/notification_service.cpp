/*
 * Turns the end of a long operation into a translated notification. initNotificationService() has
 * to succeed first, as it sets m_ready, and until then both notify methods return at once. After
 * that they follow the same path: choose keys by the outcome, translate them, await the facility,
 * and keep the message of a caught exception to log it after the catch block.
 */
#include "shell/notifications/notification_service.h"

#include "localisation/translation_key.h"
#include "shell/diagnostics/diagnostic_logger.h"

namespace quorvantis::shell {

NotificationService::NotificationService(NotificationFacility& facility, Translate translate,
                                         InForeground inForeground)
    : m_facility(facility)
    , m_translate(std::move(translate))
    , m_inForeground(std::move(inForeground)) {}

QCoro::Task<> NotificationService::initNotificationService() {
    // When this throws, the exception passes to the caller and m_ready stays false.
    co_await m_facility.initialise();
    m_ready = true;
}

QCoro::Task<> NotificationService::notifyDocumentResult(bool success, QString title) {
    // m_ready is tested first, so m_inForeground is not asked while notifications are off. The
    // foreground state is sampled here only; a change while show() is awaited has no effect.
    if (!m_ready || m_inForeground()) {
        co_return;
    }
    QString failure;
    try {
        const QVariantMap arguments{{QStringLiteral("title"), title}};
        co_await m_facility.show(
            m_translate(success ? QStringLiteral("ui.notification_service.document_pret")
                                : QStringLiteral("ui.notification_service.document_echec"),
                        {}),
            m_translate(success ? QStringLiteral("ui.notification_service.document_pret_corps")
                                : QStringLiteral("ui.notification_service.document_echec_corps"),
                        arguments),
            m_translate(QStringLiteral("ui.notification_service.canal_documents"), {}),
            m_translate(QStringLiteral("ui.notification_service.canal_documents_desc"), {}));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Null, not empty, means success: an exception with an empty message gives an empty but
    // non-null string and is still logged.
    if (!failure.isNull()) {
        DiagnosticLogger::printToStdout(
            QStringLiteral("[NOTIFICATION] Notification de document impossible : ") + failure);
    }
}

namespace {

// Chooses the body text for an outcome. The key starts as the failure without a draft, so
// failedNothingKept only has to leave it alone. The switch has no default, which lets a compiler
// warn when an outcome is added but not handled.
QString anchoringBodyKey(NotificationService::AnchoringOutcome outcome) {
    const char* key =
        framework::translationKey("ui.notification_service.une_erreur_est_survenue_sans_brouillon");
    switch (outcome) {
    case NotificationService::AnchoringOutcome::anchored:
        key = framework::translationKey("ui.notification_service.est_ancre_sur_la_blockchain");
        break;
    case NotificationService::AnchoringOutcome::failedDraftKept:
        key = framework::translationKey("ui.notification_service.une_erreur_est_survenue_un");
        break;
    case NotificationService::AnchoringOutcome::failedNothingKept:
        break;
    }
    return QString::fromLatin1(key);
}

} // namespace

QCoro::Task<> NotificationService::notifyAnchoringResult(AnchoringOutcome outcome, QString proofTitle) {
    if (!m_ready) {
        co_return;
    }
    QString failure;
    try {
        const QVariantMap arguments{{QStringLiteral("proofTitle"), proofTitle}};
        // Both failures share one title; only the body tells whether a draft was kept.
        co_await m_facility.show(
            m_translate(outcome == AnchoringOutcome::anchored
                            ? QStringLiteral("ui.notification_service.ancrage_termine")
                            : QStringLiteral("ui.notification_service.ancrage_echoue"),
                        {}),
            m_translate(anchoringBodyKey(outcome), arguments),
            m_translate(QStringLiteral("ui.notification_service.ancrage_blockchain"), {}),
            m_translate(QStringLiteral("ui.notification_service.notifications_d_ancrage_quorvantis"), {}));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // The notarisation does not wait for this notice: a failure must not escape as an unhandled error.
    if (!failure.isNull()) {
        DiagnosticLogger::printToStdout(
            QStringLiteral("[NOTIFICATION] Notification d'ancrage impossible : ") + failure);
    }
}

} // namespace quorvantis::shell
