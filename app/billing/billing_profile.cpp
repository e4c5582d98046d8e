/*
 * Turns a billing profile's JSON object into a BillingProfile, reading it key by key through one
 * RecordMapReader that supplies the defaults.
 */
#include "billing/billing_profile.h"

#include "notarisation/models/record_map_reader.h"

namespace quorvantis::billing {

BillingProfile BillingProfile::fromMap(const nlohmann::ordered_json& map) {
    const notarisation::RecordMapReader fields(map);
    BillingProfile profile;
    profile.credits = fields.real("credits", kDefaultCredits);
    profile.storageUsedBytes = fields.integer("storageUsedBytes", 0);
    profile.storageLimitBytes = fields.integer("storageLimitBytes", kDefaultStorageLimitBytes);
    // The plan and subscription members stay empty when their keys are absent, so a missing
    // subscription date can be told apart from one that is 0.
    profile.plan = fields.optionalText("plan");
    profile.subscriptionId = fields.optionalText("subscriptionId");
    profile.subscriptionPeriodEnd = fields.optionalInteger("subscriptionPeriodEnd");
    profile.subscriptionStart = fields.optionalInteger("subscriptionStart");
    profile.cancelAtPeriodEnd = fields.boolean("cancelAtPeriodEnd", false);
    return profile;
}

} // namespace quorvantis::billing
