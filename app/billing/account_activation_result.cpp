/*
 * Turns the activation reply into a result and decides from its status whether the account counts
 * as activated.
 */
#include "billing/account_activation_result.h"

#include "notarisation/models/record_map_reader.h"

namespace quorvantis::billing {

AccountActivationResult AccountActivationResult::fromMap(const nlohmann::ordered_json& map) {
    const notarisation::RecordMapReader fields(map);
    AccountActivationResult result;
    result.status = fields.text("status", QStringLiteral("not_ready"));
    result.credited = fields.real("credited", 0);
    // The values are dropped; the three calls are made for the error they throw on a wrong kind.
    fields.boolean("freeCreditsEligible", false);
    fields.optionalText("ineligibleReason");
    fields.optionalText("referral");
    return result;
}

// Compared exactly, case included; "not_ready" or an unknown status counts as not activated.
bool isAccountActivated(const AccountActivationResult& result) {
    return result.status == QLatin1String("activated") || result.status == QLatin1String("already_activated");
}

} // namespace quorvantis::billing
