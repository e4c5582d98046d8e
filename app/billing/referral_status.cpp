/*
 * Builds a ReferralStatus from a JSON map in which the code is mandatory and the rest may be
 * missing. The texts and the flag go through RecordMapReader, while the counts and the date are
 * looked up directly and share one conversion to 64 bits. The first unreadable entry throws, so a
 * caller gets a complete status or none.
 */
#include "billing/referral_status.h"

#include "errors/format_error.h"
#include "notarisation/models/record_map_reader.h"

#include <cmath>
#include <limits>

namespace quorvantis::billing {

namespace {

using framework::FormatError;

// A number's whole part, which must fit in 64 bits: converting anything larger would be undefined.
qint64 wholePart(const nlohmann::ordered_json& value, const char* key) {
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    // nlohmann also answers true to is_number_integer for unsigned values, so the unsigned case
    // must be tested first.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            throw FormatError(QStringLiteral("Champ « %1 » : nombre hors limites.").arg(QLatin1String(key)));
        }
        return static_cast<qint64>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    // Truncation goes towards zero: 2.9 gives 2 and -2.9 gives -2.
    const double whole = std::trunc(value.get<double>());
    // The upper bound is excluded because 2^63 itself does not fit, while -2^63 does. The negated
    // form also refuses NaN, which fails both comparisons.
    if (!(whole >= -kLimit && whole < kLimit)) {
        throw FormatError(QStringLiteral("Champ « %1 » : nombre hors limites.").arg(QLatin1String(key)));
    }
    return static_cast<qint64>(whole);
}

// Absent or null: 0; a number: its whole part; anything else: a format error.
qint64 referralCount(const nlohmann::ordered_json& map, const char* key) {
    const auto entry = map.find(key);
    if (entry == map.end() || entry->is_null()) {
        return 0;
    }
    if (!entry->is_number()) {
        throw FormatError(QStringLiteral("Champ « %1 » : nombre attendu.").arg(QLatin1String(key)));
    }
    return wholePart(*entry, key);
}

// Milliseconds since the epoch: 1000 is one second after midnight UTC on 1 January 1970.
std::optional<QDateTime> dateOf(const nlohmann::ordered_json& map, const char* key) {
    const auto entry = map.find(key);
    if (entry == map.end() || !entry->is_number()) {
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(wholePart(*entry, key), Qt::UTC);
}

} // namespace

ReferralStatus ReferralStatus::fromMap(const nlohmann::ordered_json& map) {
    const notarisation::RecordMapReader fields(map);
    ReferralStatus status;
    const std::optional<QString> code = fields.optionalText("code");
    if (!code) {
        throw FormatError(QStringLiteral("Champ « code » : texte attendu."));
    }
    status.code = *code;
    status.canApplyUntil = dateOf(map, "canApplyUntil");
    // An absent or null flag leaves the field empty, so it stays distinct from an explicit false.
    if (const auto eligible = map.find("freeCreditsEligible");
        eligible != map.end() && !eligible->is_null()) {
        status.freeCreditsEligible = fields.boolean("freeCreditsEligible", false);
    }
    status.ineligibleReason = fields.optionalText("ineligibleReason");
    status.shareUrl = fields.optionalText("shareUrl");
    status.rewardedReferrals = referralCount(map, "rewardedReferrals");
    status.pendingReferrals = referralCount(map, "pendingReferrals");
    // Not kept, but of its kind or the reply is unreadable.
    fields.optionalText("referralStatus");
    return status;
}

} // namespace quorvantis::billing
