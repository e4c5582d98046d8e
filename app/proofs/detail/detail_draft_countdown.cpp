/*
 * Turns a draft's timestamp into a localised countdown; the caller supplies the current time.
 */
#include "proofs/detail/detail_draft_countdown.h"

#include "notarisation/services/notarisation_repository.h"

namespace quorvantis::proofs {

QString detailDraftCountdown(const framework::Localisation& localisation,
                             const notarisation::NotarisationRecord& record, qint64 nowMs) {
    constexpr qint64 hourMs = 3600000;
    constexpr qint64 minuteMs = 60000;
    const qint64 remaining =
        record.timestamp + notarisation::NotarisationRepository::kDraftLifetimeMs - nowMs;
    // Exactly zero already counts as expired.
    if (remaining <= 0) {
        return localisation.tr("ui.notarisation_bundle_detail.compte_a_rebours_expire_suppression");
    }
    // Both divisions round down: 5,430,000 ms left shows 1 hour and 30 minutes, and anything under
    // a minute shows 0 and 0.
    return localisation.tr("ui.notarisation_bundle_detail.temps_restant_avant_destruction_h",
                           {{QStringLiteral("hours"), QString::number(remaining / hourMs)},
                            {QStringLiteral("minutes"), QString::number((remaining % hourMs) / minuteMs)}});
}

} // namespace quorvantis::proofs
