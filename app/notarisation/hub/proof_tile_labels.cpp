/*
 * Turns a proof's raw numbers and identifiers into the short texts its tile shows. The size,
 * category and expiry texts go through the localisation, while the cost is built directly. The
 * functions keep no state, and the current time comes in as an argument, so the same input in the
 * same language gives the same text.
 */
#include "notarisation/hub/proof_tile_labels.h"

#include "localisation/localisation.h"
#include "shell/widgets/locale_texts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvantis::notarisation {

namespace {

constexpr qint64 kDraftLifetimeMs = 172800000;
constexpr qint64 kHourMs = 3600000;
constexpr qint64 kMinuteMs = 60000;
constexpr double kMebibyte = 1048576.0;

} // namespace

QString ProofTileLabels::localizedFileSize(const framework::Localisation& localisation, qint64 bytes) {
    static constexpr std::array<const char*, 4> units{"b", "kb", "mb", "gb"};
    double value = double(std::max<qint64>(bytes, 0));
    std::size_t unit = 0;
    // Stops at the last unit, so the index stays inside the array. The unit is chosen before
    // rounding: 1536 bytes become 1.5 and show as 2 kb, and 1048575 bytes show as 1024 kb, not 1
    // mb.
    while (value >= 1024 && unit < units.size() - 1) {
        value /= 1024;
        ++unit;
    }
    // std::round takes halves away from zero.
    const double number = unit < 2 ? std::round(value) : std::round(value * 10) / 10;
    return localisation.tr(QStringLiteral("ui.file_size.") + QLatin1String(units[unit]),
                           {{QStringLiteral("size"), shell::formatDecimal(number, localisation.language())}});
}

QString ProofTileLabels::categoryLabel(const framework::Localisation& localisation, const QString& category) {
    if (category == QLatin1String("photo")) {
        return localisation.tr("ui.proof_category.photo");
    }
    if (category == QLatin1String("video")) {
        return localisation.tr("ui.proof_category.video");
    }
    if (category == QLatin1String("audio")) {
        return localisation.tr("ui.proof_category.audio");
    }
    if (category == QLatin1String("document")) {
        return localisation.tr("ui.proof_category.document");
    }
    return localisation.tr("ui.proof_category.all");
}

QString ProofTileLabels::proofCostLabel(qint64 fileSize) {
    const double mebibytes = double(std::max<qint64>(fileSize, 0)) / kMebibyte;
    // Exactly 30 MiB gives 1 and one byte more gives 2; the lower bound covers an empty file,
    // whose quotient rounds up to 0.
    const qint64 credits = std::max<qint64>(qint64(std::ceil(mebibytes / 30)), 1);
    return QString::number(credits) + QStringLiteral(" QRV");
}

QString ProofTileLabels::draftExpiryLabel(const framework::Localisation& localisation, qint64 timestamp,
                                          qint64 now) {
    // For a draft 47 h 30 min old, 172800000 - 171000000 leaves 1800000 ms, shown as 0 hours and
    // 30 minutes.
    const qint64 remaining = timestamp + kDraftLifetimeMs - now;
    if (remaining <= 0) {
        return localisation.tr("ui.notarisation_hub_screen.expire");
    }
    // Both divisions drop the remainder, so the last minute before expiry reads 0 hours and 0
    // minutes.
    return localisation.tr("ui.notarisation_hub_screen.expire_dans_h_m",
                           {{QStringLiteral("hours"), QString::number(remaining / kHourMs)},
                            {QStringLiteral("minutes"), QString::number((remaining % kHourMs) / kMinuteMs)}});
}

} // namespace quorvantis::notarisation
